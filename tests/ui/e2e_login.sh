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

isp="e2e login link"
store=$XDG_DATA_HOME/quorvel/settings.sqlite
log="$XDG_DATA_HOME/quorvel/blackbox/Supervisor/$isp.log"
mkdir -m 700 -p "$XDG_DATA_HOME/quorvel/blackbox/alice"

# A store as a previous run today left it (schema of docs/settings.md): the Supervisor and alice,
# the ISP known with some time already counted today.
today=$(date +%F)
sqlite3 "$store" <<SQL
BEGIN;
CREATE TABLE setting(section TEXT, key TEXT, value TEXT, section_fold TEXT, key_fold TEXT,
                     PRIMARY KEY(section_fold, key_fold)) WITHOUT ROWID;
PRAGMA user_version = 1;
INSERT INTO setting VALUES('Setup', 'LastExecDate', '$today', 'setup', 'lastexecdate');
INSERT INTO setting VALUES('Setup', 'Tooltip', '1', 'setup', 'tooltip');
INSERT INTO setting VALUES('Users', 'List', 'Supervisor\\alice\\', 'users', 'list');
INSERT INTO setting VALUES('Users\\Supervisor', 'Password', '', 'users\\supervisor', 'password');
INSERT INTO setting VALUES('Users\\alice', 'Password', '', 'users\\alice', 'password');
INSERT INTO setting VALUES('ISP', 'List', '$isp\\', 'isp', 'list');
INSERT INTO setting VALUES('ISP\\$isp', 'ResetDate', '1', 'isp\\$isp', 'resetdate');
INSERT INTO setting VALUES('ISP\\$isp', 'TotalDayTime', '500', 'isp\\$isp', 'totaldaytime');
INSERT INTO setting VALUES('Users\\Supervisor\\$isp', 'DayTime', '40', 'users\\supervisor\\$isp', 'daytime');
INSERT INTO setting VALUES('Users\\Supervisor\\$isp', 'DayNbConnect', '3', 'users\\supervisor\\$isp', 'daynbconnect');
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
  sqlite3 "$store" "SELECT value FROM setting WHERE section_fold = '$1' AND key_fold = '$2';"
}

"$fake_pppd" "$isp" >"$tmp/link.out" 2>"$tmp/link.err" &
lpid=$!
pids+=("$lpid")
for _ in $(seq 100); do [ -s "$tmp/link.out" ] && break; sleep 0.05; done
[ -s "$tmp/link.out" ] || fail "fake-pppd did not bring the link up: $(cat "$tmp/link.err")"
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
day=$(query "users\\supervisor\\$isp" daytime)
[ "$day" = 55 ] || fail "the Supervisor's DayTime is '$day', not 40 + 15"
[ "$(query "users\\supervisor\\$isp" daynbconnect)" = 4 ] || fail "DayNbConnect is not 3 + 1"
[ "$(query "isp\\$isp" totaldaytime)" = 515 ] || fail "TotalDayTime is not 500 + 15"
[ -z "$(query "users\\alice\\$isp" daytime)" ] || fail "alice was charged"

# The closing message waits for an answer; the end of the session closes it.
kill -TERM "$qpid"
for _ in $(seq 100); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$qpid" 2>/dev/null && fail "quorvel did not end on SIGTERM"
status=0; wait "$qpid" || status=$?
[ "$status" -eq 0 ] || fail "quorvel ended with status $status on SIGTERM: $(cat "$tmp/quorvel.log")"
[ "$(wc -l <"$log")" -eq 1 ] || fail "the end of the program added a line: $(cat "$log")"
echo "OK: hung up after $down_after s; Supervisor's DayTime $day; Black box:"
cat "$log"
