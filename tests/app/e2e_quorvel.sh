#!/usr/bin/env bash
# End to end: the real quorvel and the real probe library under Xvfb, in a private network
# namespace with its own sysfs, time a fake-pppd link that is up for a few seconds and moves a
# known traffic, then another that is still up when the program is ended by SIGTERM. Afterwards
# the settings store holds the seconds, the first connection's history row and last session its
# bytes, and the Black box the two lines, the second marked "*".
#
#   e2e_quorvel.sh QUORVEL FAKE_PPPD
#
# Exit 77 (skipped) when no private network namespace can be made or Xvfb is missing.
set -euo pipefail

quorvel=$1
fake_pppd=$2

source "$(dirname "$0")/e2e_common.sh"

e2e_link_setup "$@"

isp="e2e link"
log="$XDG_DATA_HOME/quorvel/blackbox/Supervisor/$isp.log"

# The Supervisor account and the ISP known, so that no billing-date window waits either.
{ e2e_users Supervisor; e2e_isp "$isp" 1; } | e2e_create_store

e2e_start_xvfb
e2e_start_quorvel "$quorvel"

query() { e2e_value "users\\supervisor\\$isp" "$1"; }

# 0. A second start from another session's runtime folder meets the same store's lock: it brings
# the running one forward, prints one line and ends with status 0, while the first goes on.
mkdir -m 700 "$tmp/runtime2"
second_status=0
XDG_RUNTIME_DIR=$tmp/runtime2 timeout 20 "$quorvel" >"$tmp/second.log" 2>&1 || second_status=$?
[ "$second_status" -eq 0 ] || fail "a second start ended with status $second_status: $(cat "$tmp/second.log")"
[ "$(wc -l <"$tmp/second.log")" -eq 1 ] || fail "a second start said more than one line: $(cat "$tmp/second.log")"
grep -q "already running" "$tmp/second.log" || fail "a second start said: $(cat "$tmp/second.log")"
kill -0 "$qpid" 2>/dev/null || fail "the first quorvel ended at a second start: $(cat "$tmp/quorvel.log")"

# 1. A link up for four seconds, moving a known traffic both ways, then hung up by its end. The
# link is a veth pair, whose far end the script can send from; the history row keeps the bytes
# the last tick read, which are the interface's counters once the traffic has settled for more
# than a tick.
bytes_missing=$(e2e_bytes_missing)
e2e_link_up "$fake_pppd" "$isp" --veth
sleep 1
if [ -z "$bytes_missing" ]; then
  # Unequal, so that received and sent taken for each other show.
  frames_out=200 frames_in=120 frame_size=1000
  e2e_link_traffic "$frames_out" "$frames_in" "$frame_size" \
    || fail "the traffic could not be moved over $link_if"
fi
sleep 2
[ -n "$bytes_missing" ] || { received=$(e2e_link_counter rx_bytes); sent=$(e2e_link_counter tx_bytes); }
sleep 1
kill -TERM "$lpid"; wait "$lpid" || true
sleep 2.5
day=$(query daytime)
[ -n "$day" ] && [ "$day" -ge 3 ] && [ "$day" -le 7 ] \
  || fail "after a link of about 4 s the stored DayTime is '$day'; quorvel said: $(cat "$tmp/quorvel.log")"
[ "$(wc -l <"$log")" -eq 1 ] || fail "expected one Black box line, found: $(cat "$log" 2>&1)"
tr -d '\r' <"$log" | grep -q '^- .* seconds\. $' || fail "the Black box line is not a finished connection's: $(cat "$log")"
if [ -n "$bytes_missing" ]; then
  echo "SKIPPED CHECK: the connection's bytes are not checked: $bytes_missing"
else
  moved_out=$((frames_out * frame_size)) moved_in=$((frames_in * frame_size))
  history=$(sqlite3 "$store" "SELECT bytes_received || ' ' || bytes_sent FROM connection_history;")
  [ "$history" = "$received $sent" ] \
    || fail "the history row's bytes (received sent) are '$history', the link's counters $received $sent"
  # Nothing else moves over the link (no IPv6 in the namespace), so its counters are the frames.
  [ "$received $sent" = "$moved_in $moved_out" ] \
    || fail "the link counted $received received and $sent sent for $moved_in in and $moved_out out"
fi

# 2. A link still up when the session ends the program.
e2e_link_up "$fake_pppd" "$isp"
sleep 3
# The first session's bytes are its pair's last session's once the second has started.
if [ -z "$bytes_missing" ]; then
  [ "$(query lastsessionreceived) $(query lastsessionsent)" = "$received $sent" ] \
    || fail "LastSessionReceived and LastSessionSent are '$(query lastsessionreceived) $(query lastsessionsent)', not $received $sent"
fi
e2e_stop_quorvel
[ "$(wc -l <"$log")" -eq 2 ] || fail "expected two Black box lines, found: $(cat "$log")"
tail -n 1 "$log" | tr -d '\r' | grep -q '^- .* seconds\. \*$' || fail "the last line lacks its '*': $(tail -n 1 "$log")"
[ "$(query daynbconnect)" = 2 ] || fail "DayNbConnect is '$(query daynbconnect)', not 2"
[ "$(query lastsessiontime)" -ge 2 ] || fail "LastSessionTime is '$(query lastsessiontime)'"
total=$(query daytime)
[ "$total" -gt "$day" ] || fail "the second connection added nothing to DayTime ($day, then $total)"
if [ -z "$bytes_missing" ]; then
  # The day's volume counts both connections as their history rows do.
  rows=$(sqlite3 "$store" "SELECT total(bytes_received) || ' ' || total(bytes_sent) FROM connection_history;")
  [ "$(query dayreceived).0 $(query daysent).0" = "$rows" ] \
    || fail "DayReceived and DaySent are '$(query dayreceived) $(query daysent)', the history rows' sums $rows"
fi
[ ! -e "$XDG_DATA_HOME/quorvel/quorvel.socket" ] || fail "the socket for second starts was left behind"
volume="bytes not checked"
[ -n "$bytes_missing" ] || volume="the first's bytes $received received, $sent sent"
echo "OK: stored DayTime $total s over two connections, $volume; Black box:"
cat "$log"
