#!/usr/bin/env bash
# End to end: the real quorvel and the real probe library under Xvfb, in a private network
# namespace, with two users. A fake-pppd link comes up, the login window asks who is
# connecting, and nobody answers: 30 seconds later the link is hung up, the Supervisor's Black
# box for the ISP holds the "(login timeout)" line and the Supervisor's day time grew by 15.
#
#   e2e_login.sh QUORVEL FAKE_PPPD
#
# Exit 77 (skipped) when no private network namespace can be made or Xvfb is missing.
set -euo pipefail

quorvel=$1
fake_pppd=$2

source "$(dirname "$0")/e2e_common.sh"

e2e_link_setup "$@"

isp="e2e login link"
log="$XDG_DATA_HOME/quorvel/blackbox/Supervisor/$isp.log"
mkdir -m 700 -p "$XDG_DATA_HOME/quorvel/blackbox/alice"

# The Supervisor and alice, the ISP known with some time already counted today.
{
  e2e_users Supervisor alice
  e2e_isp "$isp" 1
  e2e_row "ISP\\$isp" TotalDayTime 500
  e2e_row "Users\\Supervisor\\$isp" DayTime 40
  e2e_row "Users\\Supervisor\\$isp" DayNbConnect 3
} | e2e_create_store

e2e_start_xvfb
e2e_start_quorvel "$quorvel"

e2e_link_up "$fake_pppd" "$isp"
up_at=$(date +%s)

# Nobody answers the login. Well before the time-out the link is still up and nothing is logged.
sleep 20
kill -0 "$lpid" 2>/dev/null || fail "the link went down before the login timed out"
[ ! -s "$log" ] || fail "a Black box line came before the time-out: $(cat "$log")"

# The time-out hangs up: fake-pppd ends on the SIGTERM it gets.
for _ in $(seq 400); do kill -0 "$lpid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$lpid" 2>/dev/null && fail "the link is still up 40 s after it came up; quorvel said: $(cat "$tmp/quorvel.log")"
down_after=$(( $(date +%s) - up_at ))
[ "$down_after" -ge 29 ] || fail "the link was hung up after $down_after s, before the 30-s time-out"
wait "$lpid" || true

[ -s "$log" ] || fail "the Supervisor's Black box has no line"
[ "$(wc -l <"$log")" -eq 1 ] || fail "expected one Black box line, found: $(cat "$log")"
tr -d '\r' <"$log" | grep -q '^- .* 15 seconds\. (login timeout)$' \
  || fail "the Black box line is not the time-out's: $(cat "$log")"
day=$(e2e_value "users\\supervisor\\$isp" daytime)
[ "$day" = 55 ] || fail "the Supervisor's DayTime is '$day', not 40 + 15"
[ "$(e2e_value "users\\supervisor\\$isp" daynbconnect)" = 4 ] || fail "DayNbConnect is not 3 + 1"
[ "$(e2e_value "isp\\$isp" totaldaytime)" = 515 ] || fail "TotalDayTime is not 500 + 15"
[ -z "$(e2e_value "users\\alice\\$isp" daytime)" ] || fail "alice was charged"

# The closing message waits for an answer; the end of the session closes it.
e2e_stop_quorvel
[ "$(wc -l <"$log")" -eq 1 ] || fail "the end of the program added a line: $(cat "$log")"
echo "OK: hung up after $down_after s; Supervisor's DayTime $day; Black box:"
cat "$log"
