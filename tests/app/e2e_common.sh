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

# Runs the calling script again, with the same arguments, in private network and mount
# namespaces, so that a fake link never touches the host's network. Returns inside the namespace;
# skips (77) where none can be made. $0 is the calling script's own path. Inside, the namespace's
# own sysfs is mounted over /sys (the host's lists the host's interfaces, whose counters the probe
# refuses as not the link's), so that the probe can read the link's byte counts; where the host
# does not allow that, e2e_sysfs_missing says why and the byte checks are skipped, saying so.
e2e_enter_netns() {
  if [ -n "${QUORVEL_E2E_INSIDE:-}" ]; then
    local said
    e2e_sysfs_missing=
    said=$(mount -t sysfs sysfs /sys 2>&1) \
      || e2e_sysfs_missing="the namespace's own sysfs could not be mounted ($said)"
    # No IPv6 on the namespace's links: its solicitations would add bytes of the kernel's own
    # to a link's counts at moments of its choosing.
    for f in /proc/sys/net/ipv6/conf/{default,all}/disable_ipv6; do
      [ -w "$f" ] && echo 1 >"$f"
    done
    return 0
  fi
  export QUORVEL_E2E_INSIDE=1
  if unshare --user --map-root-user --net --mount true 2>/dev/null; then
    exec unshare --user --map-root-user --net --mount "$0" "$@"
  elif [ "$(id -u)" -eq 0 ] && unshare --net --mount true 2>/dev/null; then
    exec unshare --net --mount "$0" "$@"
  fi
  skip "no private network and mount namespace can be made here (unprivileged user namespaces" \
       "are disabled and this is not root), so a fake link cannot be brought up safely"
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

# Brings a fake-pppd ($1) link for the ISP $2 up, with fake-pppd's options that follow
# (--veth), and waits until it says so; sets lpid, and link_if to the link's interface.
e2e_link_up() {
  "$1" "${@:3}" "$2" >"$tmp/link.out" 2>"$tmp/link.err" &
  lpid=$!
  pids+=("$lpid")
  for _ in $(seq 100); do [ -s "$tmp/link.out" ] && break; sleep 0.05; done
  [ -s "$tmp/link.out" ] || fail "fake-pppd did not bring the link up: $(cat "$tmp/link.err")"
  link_if=$(cut -d' ' -f1 "$tmp/link.out")
}

# Why the link's byte counts cannot be checked here, or nothing when they can: the namespace's
# own sysfs mounted (e2e_enter_netns), and python3 at hand to move the traffic.
e2e_bytes_missing() {
  if [ -n "${e2e_sysfs_missing:-}" ]; then
    echo "$e2e_sysfs_missing"
  elif [ ! -x /usr/bin/python3 ]; then
    echo "/usr/bin/python3 is missing (package python3), which moves the traffic"
  fi
}

# One interface counter (rx_bytes, tx_bytes) of the link's interface, from the namespace's sysfs.
e2e_link_counter() {
  cat "/sys/class/net/$link_if/statistics/$1"
}

# Moves a known traffic over a fake-pppd --veth link, both ways: $1 Ethernet frames of $3 bytes
# sent out of the link's interface (its bytes sent), and $2 sent by its far end into it (its bytes
# received). The frames are of a local experimental type, so no stack answers them, and a veth
# counts each frame's whole length.
e2e_link_traffic() {
  /usr/bin/python3 - "$link_if" "$link_if-peer" "$1" "$2" "$3" <<'PY'
import socket, sys
near, far = sys.argv[1], sys.argv[2]
out_count, in_count, size = (int(a) for a in sys.argv[3:6])
def mac(name):
    with open(f"/sys/class/net/{name}/address") as f:
        return bytes.fromhex(f.read().strip().replace(":", ""))
for source, destination, count in ((near, far, out_count), (far, near, in_count)):
    s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
    s.bind((source, 0))
    frame = mac(destination) + mac(source) + b"\x88\xb5"
    for _ in range(count):
        s.send(frame + bytes(size - len(frame)))
    s.close()
PY
}
