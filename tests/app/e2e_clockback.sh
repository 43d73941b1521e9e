#!/usr/bin/env bash
# End to end: the real quorvel under Xvfb, its wall clock moved by libfaketime (the clock it
# counts seconds by, CLOCK_BOOTTIME, stays the real one, as a clock set back leaves it). Midnight
# of a month's end passes, the clock is set back an hour across that midnight and a month's
# end, the program is started again while the clock is behind, and the clock runs on past the
# same midnight once more. Only the first midnight rolls anything; the next real change of date
# rolls once. The stored counters and both logs say so.
#
#   e2e_clockback.sh QUORVEL
#
# Exit 77 (skipped) when Xvfb is missing.
set -euo pipefail

quorvel=$1

source "$(dirname "$0")/e2e_common.sh"

e2e_need_xvfb
e2e_need_sqlite3
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1 || true)
[ -n "$faketime_lib" ] || fail "libfaketime is missing (package libfaketime)"

e2e_setup_env
export TZ=UTC

isp="clock isp"
folder="$XDG_DATA_HOME/quorvel/blackbox/Supervisor"
# Billing day 15: no period begins on the 1st, so no message waits on anyone; a period begun on
# a 31 December that the clock went back to would show in the counters and the logs.
{
  e2e_users Supervisor
  e2e_isp "$isp" 15
  e2e_row "ISP\\$isp" WarnedFlag 1
  e2e_row "ISP\\$isp" TotalDayTime 500
  e2e_row "Users\\Supervisor\\$isp" DayTime 500
  e2e_row "Users\\Supervisor\\$isp" BillingPeriodTime 7000
  e2e_row "Users\\Supervisor\\$isp" LastBillingPeriodTime 3000
  echo "UPDATE setting SET value = '2026-12-31' WHERE section_fold = 'setup' AND key_fold = 'lastexecdate';"
} | e2e_create_store
printf -- '- 12/20/26   8:00:00 AM   8:10:00 AM  10 minutes. \r\n' >"$folder/$isp.log"
printf -- '- 11/20/26   8:00:00 AM   8:10:00 AM  10 minutes. \r\n' >"$folder/$isp.old"
chmod 600 "$folder/$isp.log" "$folder/$isp.old"
log_before=$(cat "$folder/$isp.log")
old_before=$(cat "$folder/$isp.old")

# The wall clock libfaketime gives quorvel: the real one plus an offset, read again at every call.
clock_file=$tmp/faketime
set_clock() { # "YYYY-MM-DD HH:MM:SS" (UTC) from now on
  local offset=$(( $(date -u -d "$1" +%s) - $(date -u +%s) ))
  if [ "$offset" -ge 0 ]; then echo "+$offset" >"$clock_file"; else echo "$offset" >"$clock_file"; fi
}
wrapper=$tmp/quorvel-faketime
cat >"$wrapper" <<EOF
#!/bin/sh
export LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$clock_file" FAKETIME_NO_CACHE=1
export FAKETIME_DONT_FAKE_MONOTONIC=1
# A sanitizer build wants its runtime first; libfaketime only wraps the clock calls.
export ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}verify_asan_link_order=0"
exec "$quorvel" "\$@"
EOF
chmod 700 "$wrapper"

# A pair's counter as the program's getters give it: from the live row while the connection is
# timed (its base + the seconds), else as stored; one that holds its default (0) is absent.
pair() {
  local v="" live=""
  case "$1" in
    daytime) live=day_time_base ;;
    billingperiodtime) live=period_time_base ;;
  esac
  [ -n "$live" ] && v=$(sqlite3 "$store" "SELECT max($live + seconds, 0) FROM live;")
  [ -n "$v" ] || v=$(e2e_value "users\\supervisor\\$isp" "$1")
  echo "${v:-0}"
}
ispkey() { e2e_value "isp\\$isp" "$1"; }
setup() { e2e_value setup "$1"; }
wait_for_exec_date() {
  for _ in $(seq 200); do [ "$(setup lastexecdate)" = "$1" ] && return 0; sleep 0.05; done
  fail "LastExecDate is '$(setup lastexecdate)', not $1; quorvel said: $(cat "$tmp/quorvel.log")"
}
expect() { # what, key reader output, wanted value
  [ "$2" = "$3" ] || fail "$1: '$2', not '$3'; quorvel said: $(cat "$tmp/quorvel.log")"
}
# What the first midnight rolled, and nothing more.
rolled_once() {
  expect "$1: LastDayTime" "$(pair lastdaytime)" 500
  expect "$1: LastTotalDayTime" "$(ispkey lasttotaldaytime)" 500
  expect "$1: DayTime" "$(pair daytime)" 40
  expect "$1: BillingPeriodTime" "$(pair billingperiodtime)" 7000
  expect "$1: LastBillingPeriodTime" "$(pair lastbillingperiodtime)" 3000
  expect "$1: WarnedFlag" "$(ispkey warnedflag)" 0
  expect "$1: LastExecDate" "$(setup lastexecdate)" 2027-01-01
  expect "$1: the current log" "$(cat "$folder/$isp.log")" "$log_before"
  expect "$1: last period's log" "$(cat "$folder/$isp.old")" "$old_before"
}

e2e_start_xvfb
set_clock "2026-12-31 23:59:57"
e2e_start_quorvel "$wrapper"
wait_for_exec_date 2027-01-01
expect "after midnight: DayTime" "$(pair daytime)" 0
# What the new day counted (as a connection on it would have).
# (The roll left the key absent, at its default, so the row is written whole.)
sqlite3 "$store" "INSERT OR REPLACE INTO setting VALUES('Users\\Supervisor\\$isp', 'DayTime', '40', 'users\\supervisor\\$isp', 'daytime');"
rolled_once "after midnight"

# Back an hour, across midnight and the month's end.
set_clock "2026-12-31 23:00:03"
sleep 3
rolled_once "with the clock set back"

e2e_stop_quorvel
e2e_start_quorvel "$wrapper"
sleep 1
rolled_once "after a start with the clock set back"

set_clock "2026-12-31 23:59:58"
sleep 4
rolled_once "past the same midnight again"

# The next real change of date rolls once, and begins no period.
set_clock "2027-01-01 23:59:58"
wait_for_exec_date 2027-01-02
sleep 1
expect "next day: LastDayTime" "$(pair lastdaytime)" 40
expect "next day: DayTime" "$(pair daytime)" 0
expect "next day: BillingPeriodTime" "$(pair billingperiodtime)" 7000
expect "next day: the current log" "$(cat "$folder/$isp.log")" "$log_before"
e2e_stop_quorvel
echo "OK: one roll at the first midnight, none while the clock was behind, one the next day"
