# shellcheck shell=bash
# The set-up shared by the end-to-end scripts that run the real quorvel under Xvfb (e2e_quorvel.sh,
# e2e_login.sh, e2e_clockback.sh, tray_late.sh). Sourced, never run:
#
#   source "$(dirname "$0")/e2e_common.sh"
#
# The functions set these globals for the script: tmp (a private folder, removed on exit), pids
# (processes killed on exit), store (the settings store's path), qpid (quorvel's pid) and lpid
# (fake-pppd's pid).

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

# The tools every script needs: without Xvfb the test is skipped; sqlite3 writes and reads the
# settings store, and a test without it fails.
e2e_need_xvfb() { command -v Xvfb >/dev/null || skip "Xvfb is not installed (package xvfb)"; }
e2e_need_sqlite3() {
  command -v sqlite3 >/dev/null || fail "the sqlite3 command is missing (package sqlite3)"
}

# Runs the calling script again, with the same arguments, in a private network namespace, so
# that a fake link never touches the host's network. Returns inside the namespace; skips (77)
# where none can be made. $0 is the calling script's own path.
e2e_enter_netns() {
  [ -n "${QUORVEL_E2E_INSIDE:-}" ] && return 0
  export QUORVEL_E2E_INSIDE=1
  if unshare --user --map-root-user --net true 2>/dev/null; then
    exec unshare --user --map-root-user --net "$0" "$@"
  elif [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
    exec unshare --net "$0" "$@"
  fi
  skip "no private network namespace can be made here (unprivileged user namespaces are" \
       "disabled and this is not root), so a fake link cannot be brought up safely"
}

# The opening of a script that times a fake-pppd link: run again inside a private network
# namespace (e2e_enter_netns, so call it with the script's own arguments), Xvfb and sqlite3 at
# hand, and the private folder made (e2e_setup_env).
e2e_link_setup() {
  e2e_enter_netns "$@"
  e2e_need_xvfb
  e2e_need_sqlite3
  e2e_setup_env
}

# A private folder for everything quorvel reads and writes, removed on exit together with every
# process listed in pids. Neither the host's NetworkManager nor a desktop session may take part:
# both D-Bus addresses point at sockets that do not exist.
e2e_setup_env() {
  tmp=$(mktemp -d)
  pids=()
  trap e2e_cleanup EXIT

  export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp/runtime
  export DIALPROBE_RUNDIR=$tmp/run
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$tmp/no-system-bus
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/no-session-bus
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  mkdir -p "$XDG_CONFIG_HOME" "$DIALPROBE_RUNDIR"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/quorvel/blackbox/Supervisor"
  store=$XDG_DATA_HOME/quorvel/settings.sqlite
}

e2e_cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}

# One stored value, its section and key folded as the store folds them (ASCII names: lower case).
e2e_row() {
  echo "INSERT INTO setting VALUES('$1', '$2', '$3', '${1,,}', '${2,,}');"
}
# The users named (none with a password), in this order.
e2e_users() {
  local user list=
  for user in "$@"; do list+="$user\\"; done
  e2e_row Users List "$list"
  for user in "$@"; do e2e_row "Users\\$user" Password ''; done
}
# One known ISP ($1) with its billing day ($2).
e2e_isp() {
  e2e_row ISP List "$1\\"
  e2e_row "ISP\\$1" ResetDate "$2"
}
# The value stored under the section and key named in their folded (lower-case) forms.
e2e_value() {
  sqlite3 "$store" "SELECT value FROM setting WHERE section_fold = '$1' AND key_fold = '$2';"
}

# A store as a previous run today left it (schema of docs/settings.md), so that no first-run
# window waits for an answer. The caller's own rows (SQL statements, such as e2e_row, e2e_users
# and e2e_isp print) come on standard input and go into the same transaction.
e2e_create_store() {
  local today
  today=$(date +%F)
  {
    cat <<SQL
BEGIN;
CREATE TABLE setting(section TEXT, key TEXT, value TEXT, section_fold TEXT, key_fold TEXT,
                     PRIMARY KEY(section_fold, key_fold)) WITHOUT ROWID;
PRAGMA user_version = 1;
INSERT INTO setting VALUES('Setup', 'LastExecDate', '$today', 'setup', 'lastexecdate');
INSERT INTO setting VALUES('Setup', 'Tooltip', '1', 'setup', 'tooltip');
SQL
    cat
    echo "COMMIT;"
  } | sqlite3 "$store"
  chmod 600 "$store"
}

# Xvfb on the first free display, which it names itself (-displayfd); exports DISPLAY.
e2e_start_xvfb() {
  exec 3>"$tmp/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 >"$tmp/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
  [ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  export DISPLAY=:$(cat "$tmp/display")
}

# Starts quorvel ($1) and waits until it listens for second starts (beside its instance lock in
# the data folder), then a second more for its windows and its probe; sets qpid. Half a minute
# at most: a sanitizer build under a full parallel suite can take several seconds to start.
e2e_start_quorvel() {
  "$1" >"$tmp/quorvel.log" 2>&1 &
  qpid=$!
  pids+=("$qpid")
  for _ in $(seq 600); do [ -S "$XDG_DATA_HOME/quorvel/quorvel.socket" ] && break; sleep 0.05; done
  [ -S "$XDG_DATA_HOME/quorvel/quorvel.socket" ] || fail "quorvel did not start: $(cat "$tmp/quorvel.log")"
  sleep 1
}

# Ends quorvel as the end of a session does (SIGTERM): it must be gone within five seconds with
# status 0.
e2e_stop_quorvel() {
  local status
  kill -TERM "$qpid"
  for _ in $(seq 100); do kill -0 "$qpid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$qpid" 2>/dev/null && fail "quorvel did not end on SIGTERM"
  status=0; wait "$qpid" || status=$?
  [ "$status" -eq 0 ] || fail "quorvel ended with status $status on SIGTERM: $(cat "$tmp/quorvel.log")"
}

# Brings a fake-pppd ($1) link for the ISP $2 up and waits until it says so; sets lpid.
e2e_link_up() {
  "$1" "$2" >"$tmp/link.out" 2>"$tmp/link.err" &
  lpid=$!
  pids+=("$lpid")
  for _ in $(seq 100); do [ -s "$tmp/link.out" ] && break; sleep 0.05; done
  [ -s "$tmp/link.out" ] || fail "fake-pppd did not bring the link up: $(cat "$tmp/link.err")"
}
