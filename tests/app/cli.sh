#!/usr/bin/env bash
# The command line without a display: --help and --version print and end, a wrong option is
# refused, and a start without a reachable display says so and ends with status 2, instead of
# the window system aborting the program.
#
#   cli.sh QUORVEL VERSION
set -euo pipefail

quorvel=$1
version=$2

fail() { echo "FAIL: $*" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Nothing of the person's own may be touched, whatever happens.
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/run
mkdir -m 700 -p "$HOME" "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# The messages are checked in English, the source language.
export LC_ALL=C.UTF-8 LANGUAGE=

# run NAME ARGS...: status in $status, output in $tmp/NAME.out and .err
run() {
  local name=$1; shift
  status=0
  "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" || status=$?
}

run help "$quorvel" --help
[ "$status" -eq 0 ] || fail "--help ended with $status: $(cat "$tmp/help.err")"
grep -q '^Usage: ' "$tmp/help.out" || fail "--help printed no usage: $(cat "$tmp/help.out")"
grep -q -- '--version' "$tmp/help.out" || fail "--help does not list --version"
grep -q -- '-platform' "$tmp/help.out" && fail "--help lists Qt's hidden options"

run version "$quorvel" --version
[ "$status" -eq 0 ] || fail "--version ended with $status: $(cat "$tmp/version.err")"
[ "$(head -n 1 "$tmp/version.out")" = "quorvel $version" ] || fail "--version printed '$(cat "$tmp/version.out")'"
grep -q '^License GPLv3+: GNU GPL version 3 or later' "$tmp/version.out" \
  || fail "--version does not name the licence: $(cat "$tmp/version.out")"

run wrong "$quorvel" --no-such-option
[ "$status" -eq 1 ] || fail "a wrong option ended with $status"
grep -q "no-such-option" "$tmp/wrong.err" || fail "the wrong option is not named: $(cat "$tmp/wrong.err")"

run nodisplay "$quorvel"
[ "$status" -eq 2 ] || fail "without a display the status is $status (not 2): $(cat "$tmp/nodisplay.err")"
grep -q "no graphical display" "$tmp/nodisplay.err" || fail "without a display it said: $(cat "$tmp/nodisplay.err")"

DISPLAY=:7391 run gone "$quorvel"
[ "$status" -eq 2 ] || fail "with an unreachable display the status is $status (not 2): $(cat "$tmp/gone.err")"
grep -q "cannot be reached" "$tmp/gone.err" || fail "with an unreachable display it said: $(cat "$tmp/gone.err")"

QT_QPA_PLATFORM=xcb DISPLAY=:7391 run xcb "$quorvel"
[ "$status" -eq 2 ] || fail "with xcb and an unreachable display the status is $status"

# The message is in the person's language, whether the program was started with arguments or,
# as from the desktop, without any (the translations are then loaded for the message alone).
run frnodisplay env LC_ALL=fr_FR.UTF-8 "$quorvel"
[ "$status" -eq 2 ] || fail "without a display, in French, the status is $status"
grep -q "pas d'affichage graphique" "$tmp/frnodisplay.err" \
  || fail "without a display, in French, it said: $(cat "$tmp/frnodisplay.err")"
run frxcb env LC_ALL=fr_FR.UTF-8 DISPLAY=:7391 "$quorvel" -platform xcb
[ "$status" -eq 2 ] || fail "with -platform xcb, in French, the status is $status"
grep -q "aucun affichage X11 n'est joignable" "$tmp/frxcb.err" \
  || fail "with -platform xcb, in French, it said: $(cat "$tmp/frxcb.err")"

# Nothing was written: no data folder, no lock.
[ ! -e "$XDG_DATA_HOME/quorvel" ] || fail "the data folder was created"
[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "something was left in the runtime folder"
echo "OK: --help, --version, a wrong option and no display, all without a display"
