#!/usr/bin/env bash
# A notification area that comes after the program: the real quorvel under Xvfb starts with no
# tray (its window stays on the screen), then an XEmbed tray host (trayer) starts; Quorvel must
# move into it: the icon is embedded in the tray and the window goes away. When the tray host
# ends, the window comes back.
#
#   tray_late.sh QUORVEL
#
# Exit 77 (skipped) when Xvfb, trayer or xwininfo is missing.
set -euo pipefail

quorvel=$1

source "$(dirname "$0")/e2e_common.sh"

# No private network namespace: no link is brought up here, only X windows.
e2e_need_xvfb
command -v trayer >/dev/null || skip "trayer, an XEmbed tray host, is not installed (package trayer)"
command -v xwininfo >/dev/null || skip "xwininfo is not installed (package x11-utils)"
e2e_need_sqlite3

# No session bus: the icon is an XEmbed one, and no StatusNotifierItem host can answer.
e2e_setup_env
export LC_ALL=C.UTF-8 LANGUAGE=

{ e2e_row Setup HideNoTrayNotice 1; e2e_users Supervisor; } | e2e_create_store

e2e_start_xvfb

# What the X server shows: "window" prints the map state of Quorvel's main window (found by its
# title), "embedded" prints yes when a window of the quorvel class is a descendant of the tray
# host's window.
state() {
  xwininfo -root -tree | python3 -c '
import re, sys
what = sys.argv[1]
lines = sys.stdin.read().splitlines()
if what == "window":
    for line in lines:
        m = re.match(r"\s*(0x[0-9a-f]+) \"(Quorvel 3\.0|S: \d{3}:\d\d:\d\d)( \S+ Quorvel)?\":", line)
        if m:
            print(m.group(2))
            break
    sys.exit(0)
tray_indent = None
for line in lines:
    indent = len(line) - len(line.lstrip())
    if tray_indent is not None and indent <= tray_indent:
        tray_indent = None
    if re.search(r"\(\"trayer\" \"Trayer\"\)|\(\"panel\" \"trayer\"\)", line):
        tray_indent = indent
    elif tray_indent is not None and re.search(r"\(\"quorvel\" ", line):
        print("yes")
        break
' "$1"
}
mapped() {
  local id
  id=$(xwininfo -root -tree | grep -E '"(Quorvel 3\.0|S: [0-9]{3}:[0-9]{2}:[0-9]{2})( \S+ Quorvel)?":' | head -n 1 | awk '{print $1}')
  [ -n "$id" ] && xwininfo -id "$id" | grep -q 'Map State: IsViewable'
}
embedded() { [ "$(state embedded)" = yes ]; }
unmapped() { ! mapped; }
wait_for() { # seconds, then a command
  local n=$(( $1 * 10 )); shift
  for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}

"$quorvel" >"$tmp/quorvel.log" 2>&1 &
qpid=$!
pids+=("$qpid")
wait_for 30 test -S "$XDG_DATA_HOME/quorvel/quorvel.socket" || fail "quorvel did not start: $(cat "$tmp/quorvel.log")"

# 1. No tray: the window is on the screen, with the product caption.
wait_for 30 mapped || fail "without a tray the main window is not shown: $(xwininfo -root -tree)"
[ "$(state window)" = "Quorvel 3.0" ] || fail "the window's title is '$(state window)', not 'Quorvel 3.0'"
[ -z "$(state embedded)" ] || fail "an icon is embedded although no tray runs"

# 2. The tray host starts: the icon is taken in and the window goes into the tray.
trayer --edge bottom --widthtype request >"$tmp/trayer.log" 2>&1 &
tpid=$!
pids+=("$tpid")
wait_for 30 embedded || fail "the icon was not embedded in the tray: $(xwininfo -root -tree)"
wait_for 30 unmapped || fail "the window stayed on the screen after the tray came"
[ "$(state window)" = "S: 000:00:00" ] || fail "in the tray the title is '$(state window)', not the session timer"

# 3. The tray host ends: the window comes back.
kill "$tpid"; wait "$tpid" 2>/dev/null || true
wait_for 30 mapped || fail "the window did not come back when the tray went away"
[ "$(state window)" = "Quorvel 3.0" ] || fail "back on the screen the title is '$(state window)'"

kill -TERM "$qpid"
status=0; wait "$qpid" || status=$?
[ "$status" -eq 0 ] || fail "quorvel ended with status $status: $(cat "$tmp/quorvel.log")"
echo "OK: the window went into a tray that came late, and came back when it went"
