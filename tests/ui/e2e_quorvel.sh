#!/usr/bin/env bash
# End to end: the real quorvel and the real probe library under Xvfb, in a private network
# namespace, time a fake-pppd link that is up for a few seconds, then another that is still up
# when the program is ended by SIGTERM. Afterwards the settings store holds the seconds and the
# Black box the two lines, the second marked "*".
#
#   e2e_quorvel.sh QUORVEL FAKE_PPPD
#
# Exit 77 (skipped) when no private network namespace can be made or Xvfb is missing.
set -euo pipefail

quorvel=$1
fake_pppd=$2

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -z "${QUORVEL_E2E_INSIDE:-}" ]; then
  export QUORVEL_E2E_INSIDE=1
  if unshare --user --map-root-user --net true 2>/dev/null; then
    exec unshare --user --map-root-user --net "$0" "$@"
  elif [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    exec unshare --net "$0" "$@"
  fi
  skip "no private network namespace can be made here (unprivileged user namespaces are" \
       "disabled and this is not root), so a fake link cannot be brought up safely"
fi

command -v Xvfb >/dev/null || skip "Xvfb is not installed (package xvfb)"
command -v sqlite3 >/dev/null || fail "the sqlite3 command is missing (package sqlite3)"

tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
export DIALPROBE_RUNDIR=$tmp/run
# Neither the host's NetworkManager nor a desktop session may take part.
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$tmp/no-system-bus
export DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/no-session-bus
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$DIALPROBE_RUNDIR"
mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/quorvel/blackbox/Supervisor"

isp="e2e link"
store=$XDG_DATA_HOME/quorvel/settings.sqlite
log="$XDG_DATA_HOME/quorvel/blackbox/Supervisor/$isp.log"

# A store as a previous run today left it (schema of docs/settings.md): the Supervisor account
# and the ISP known, so that no first-run or billing-date window waits for an answer.
today=$(date +%F)
sqlite3 "$store" <<SQL
BEGIN;
CREATE TABLE setting(section TEXT, key TEXT, value TEXT, section_fold TEXT, key_fold TEXT,
                     PRIMARY KEY(section_fold, key_fold)) WITHOUT ROWID;
PRAGMA user_version = 1;
INSERT INTO setting VALUES('Setup', 'LastExecDate', '$today', 'setup', 'lastexecdate');
INSERT INTO setting VALUES('Setup', 'Tooltip', '1', 'setup', 'tooltip');
INSERT INTO setting VALUES('Users', 'List', 'Supervisor\\', 'users', 'list');
INSERT INTO setting VALUES('Users\\Supervisor', 'Password', '', 'users\\supervisor', 'password');
INSERT INTO setting VALUES('ISP', 'List', '$isp\\', 'isp', 'list');
INSERT INTO setting VALUES('ISP\\$isp', 'ResetDate', '1', 'isp\\$isp', 'resetdate');
COMMIT;
SQL
chmod 600 "$store"

exec 3>"$tmp/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >"$tmp/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=:$(cat "$tmp/display")

"$quorvel" >"$tmp/quorvel.log" 2>&1 &
qpid=$!
pids+=("$qpid")
for _ in $(seq 100); do [ -e "$XDG_RUNTIME_DIR/quorvel.lock" ] && break; sleep 0.05; done
[ -e "$XDG_RUNTIME_DIR/quorvel.lock" ] || fail "quorvel did not start: $(cat "$tmp/quorvel.log")"
sleep 1

query() {
  sqlite3 "$store" "SELECT value FROM setting WHERE section_fold = 'users\\supervisor\\$isp' AND key_fold = '$1';"
}

link_up() {
  "$fake_pppd" "$isp" >"$tmp/link.out" 2>"$tmp/link.err" &
  lpid=$!
  pids+=("$lpid")
  for _ in $(seq 100); do [ -s "$tmp/link.out" ] && break; sleep 0.05; done
  [ -s "$tmp/link.out" ] || fail "fake-pppd did not bring the link up: $(cat "$tmp/link.err")"
}

# 1. A link up for four seconds, then hung up by its end.
link_up
sleep 4
kill -TERM "$lpid"; wait "$lpid" || true
sleep 2.5
day=$(query daytime)
[ -n "$day" ] && [ "$day" -ge 3 ] && [ "$day" -le 7 ] \
  || fail "after a link of about 4 s the stored DayTime is '$day'; quorvel said: $(cat "$tmp/quorvel.log")"
[ "$(wc -l <"$log")" -eq 1 ] || fail "expected one Black box line, found: $(cat "$log" 2>&1)"
tr -d '\r' <"$log" | grep -q '^- .* seconds\. $' || fail "the Black box line is not a finished connection's: $(cat "$log")"

# 2. A link still up when the session ends the program.
link_up
sleep 3
kill -TERM "$qpid"
for _ in $(seq 100); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$qpid" 2>/dev/null && fail "quorvel did not end on SIGTERM"
status=0; wait "$qpid" || status=$?
[ "$status" -eq 0 ] || fail "quorvel ended with status $status on SIGTERM: $(cat "$tmp/quorvel.log")"
[ "$(wc -l <"$log")" -eq 2 ] || fail "expected two Black box lines, found: $(cat "$log")"
tail -n 1 "$log" | tr -d '\r' | grep -q '^- .* seconds\. \*$' || fail "the last line lacks its '*': $(tail -n 1 "$log")"
[ "$(query daynbconnect)" = 2 ] || fail "DayNbConnect is '$(query daynbconnect)', not 2"
[ "$(query lastsessiontime)" -ge 2 ] || fail "LastSessionTime is '$(query lastsessiontime)'"
total=$(query daytime)
[ "$total" -gt "$day" ] || fail "the second connection added nothing to DayTime ($day, then $total)"
[ ! -e "$XDG_RUNTIME_DIR/quorvel.lock" ] || fail "the instance lock was left behind"
echo "OK: stored DayTime $total s over two connections; Black box:"
cat "$log"
