#!/usr/bin/python3
"""The probe against the real NetworkManager, run in private network, mount and pid namespaces
with a private system bus, managing veth devices with keyfile connections of its own.

    real_networkmanager.py CASE

NetworkManager never sees this machine's network: it runs in its own network namespace, with
/run, its state folder and /sys mounted privately (a read-only /sys makes it manage devices
without udev), and talks only to a dbus-daemon of this test's (DBUS_SYSTEM_BUS_ADDRESS). The probe
runs in the same pid namespace, since NetworkManager identifies its callers by their pid.

Exit status 0 passed, 1 failed, 77 skipped (a host running systemd, whose own NetworkManager
could be disturbed).
"""

import os
import shutil
import subprocess
import sys
import time

from probetest import Failure, ProbeClient, check, expect, run_case, skip, TIMEOUT

INSIDE = "DIALPROBE_TEST_NM_NAMESPACES"
NM_SERVICE = "org.freedesktop.NetworkManager"
NM_PATH = "/org/freedesktop/NetworkManager"
PROPERTIES = "org.freedesktop.DBus.Properties"

NM_CONFIG = """[main]
plugins=keyfile
dns=none
rc-manager=unmanaged
hostname-mode=none
no-auto-default=*
auth-polkit=false

[keyfile]
path={connections}
unmanaged-devices={unmanaged}

[connectivity]
enabled=false

[logging]
level={log_level}
"""

PROFILE = """[connection]
id={name}
type=ethernet
interface-name={ifname}
autoconnect=false
metered={metered}

[ethernet]

[ipv4]
method=manual
{addresses}

[ipv6]
method=disabled
"""

METERED_YES, METERED_NO = 1, 2


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT * 3)
    if done.returncode != 0:
        raise Failure(f"{' '.join(command)} failed ({done.returncode}): "
                      f"{(done.stderr or done.stdout).strip()}")
    return done.stdout


def host_reason():
    """Why NetworkManager must not be run on this host, or None."""
    try:
        with open("/proc/1/comm") as f:
            init = f.read().strip()
    except OSError:
        init = ""
    if init == "systemd":
        return ("this host runs systemd, and its own NetworkManager could be disturbed; this "
                "runs where PID 1 is not systemd (a container, as in CI)")
    return None


def inside_namespaces():
    return bool(os.environ.get(INSIDE))


def enter_namespaces():
    """Re-runs this script in private network, mount and pid namespaces (or fails saying why
    they cannot be made); skips on a host running systemd."""
    if inside_namespaces():
        return
    reason = host_reason()
    if reason:
        skip(reason)
    if not shutil.which("NetworkManager") or not shutil.which("nmcli"):
        raise Failure("NetworkManager or nmcli is missing: install network-manager "
                      "(scripts/packages.txt)")
    command = ["unshare", "--net", "--mount", "--pid", "--fork", "--mount-proc"]
    if os.geteuid() != 0:
        command[1:1] = ["--user", "--map-root-user"]
    trial = subprocess.run(command + ["true"], capture_output=True, text=True, timeout=TIMEOUT)
    if trial.returncode != 0:
        raise Failure(f"{' '.join(command)} does not work here ({trial.stderr.strip()}); run "
                      "the test as root")
    sys.stdout.flush()
    os.execvpe(command[0], command + [sys.executable] + sys.argv, dict(os.environ, **{INSIDE: "1"}))


def private_mounts():
    """What NetworkManager reads and writes outside its configuration, made private to this
    mount namespace."""
    run("mount", "--make-rprivate", "/")
    run("mount", "-t", "sysfs", "-o", "ro", "sysfs", "/sys")
    run("mount", "-t", "tmpfs", "-o", "mode=755", "tmpfs", "/run")
    check(os.path.isdir("/var/lib/NetworkManager"),
          "/var/lib/NetworkManager is missing: install network-manager")
    run("mount", "-t", "tmpfs", "-o", "mode=700", "tmpfs", "/var/lib/NetworkManager")


class RealNetworkManager:
    """NetworkManager managing the veth devices of the profiles given: {name: (ifname, metered,
    [address/prefix, ...])}; each device's peer is up, so it has a carrier."""

    def __init__(self, folder, bus_address, profiles, log_level="DEBUG"):
        self.folder = folder
        self.env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=bus_address)
        connections = os.path.join(folder, "connections")
        os.mkdir(connections, 0o700)
        run("ip", "link", "set", "lo", "up")
        for name, (ifname, metered, addresses) in profiles.items():
            run("ip", "link", "add", ifname, "type", "veth", "peer", "name", ifname + "p")
            run("ip", "link", "set", ifname + "p", "up")
            path = os.path.join(connections, ifname + ".nmconnection")
            with open(os.open(path, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
                f.write(PROFILE.format(name=name, ifname=ifname, metered=metered, addresses="\n".join(
                    f"address{n}={a}" for n, a in enumerate(addresses, 1))))
        self.ifnames = [ifname for ifname, _, _ in profiles.values()]
        config = os.path.join(folder, "NetworkManager.conf")
        with open(config, "w") as f:
            f.write(NM_CONFIG.format(connections=connections, log_level=log_level,
                                     unmanaged=";".join(f"except:interface-name:{i}"
                                                        for i in self.ifnames)))
        for sub in ("conf.d", "system-conf.d"):
            os.mkdir(os.path.join(folder, sub))
        self.log_path = os.path.join(folder, "NetworkManager.log")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(
                ["NetworkManager", "--debug", f"--config={config}",
                 f"--config-dir={folder}/conf.d", f"--system-config-dir={folder}/system-conf.d",
                 f"--intern-config={folder}/intern.conf", f"--state-file={folder}/state",
                 f"--pid-file={folder}/NetworkManager.pid"],
                env=self.env, stdout=log, stderr=subprocess.STDOUT)
        try:
            self.wait(lambda: all(self.device_state(i) == "disconnected" for i in self.ifnames),
                      "NetworkManager managing the test's devices")
        except Failure:
            self.close()
            raise

    def failure(self, message):
        with open(self.log_path) as f:
            tail = "".join(f.readlines()[-15:])
        return Failure(f"{message}; the end of NetworkManager's log:\n{tail}")

    def wait(self, condition, what):
        deadline = time.monotonic() + TIMEOUT
        while not condition():
            if self.process.poll() is not None:
                raise self.failure(f"NetworkManager ended ({self.process.returncode})")
            if time.monotonic() > deadline:
                raise self.failure(f"no {what} within {TIMEOUT} s")
            time.sleep(0.05)

    def nmcli(self, *arguments):
        done = subprocess.run(["nmcli", *arguments], env=self.env, capture_output=True, text=True,
                              timeout=TIMEOUT * 3)
        if done.returncode != 0:
            raise self.failure(f"nmcli {' '.join(arguments)} failed: {done.stderr.strip()}")
        return done.stdout

    def device_state(self, ifname):
        done = subprocess.run(["nmcli", "-t", "-f", "DEVICE,STATE", "device"], env=self.env,
                              capture_output=True, text=True, timeout=TIMEOUT)
        for line in done.stdout.splitlines():
            device, _, state = line.partition(":")
            if device == ifname:
                return state
        return None

    def up(self, name):
        self.nmcli("--wait", str(int(TIMEOUT)), "connection", "up", "id", name)

    def down(self, name):
        self.nmcli("--wait", str(int(TIMEOUT)), "connection", "down", "id", name)

    def active(self):
        """The active connections' names in NetworkManager's ActiveConnections order."""
        return [str(props["Id"]) for _, props in self.active_objects()]

    def active_objects(self):
        import dbus
        bus = dbus.bus.BusConnection(self.env["DBUS_SYSTEM_BUS_ADDRESS"])
        try:
            manager = bus.get_object(NM_SERVICE, NM_PATH)
            paths = manager.Get(NM_SERVICE, "ActiveConnections", dbus_interface=PROPERTIES)
            found = []
            for path in paths:
                try:
                    found.append((path, bus.get_object(NM_SERVICE, path).GetAll(
                        NM_SERVICE + ".Connection.Active", dbus_interface=PROPERTIES)))
                except dbus.exceptions.DBusException:
                    pass  # gone since the list was read
            return found
        finally:
            bus.close()

    def listed_addresses(self, name):
        """The addresses of the active connection's IPv4 configuration, in NetworkManager's
        order."""
        import dbus
        for _, props in self.active_objects():
            if props["Id"] == name:
                bus = dbus.bus.BusConnection(self.env["DBUS_SYSTEM_BUS_ADDRESS"])
                try:
                    data = bus.get_object(NM_SERVICE, props["Ip4Config"]).Get(
                        NM_SERVICE + ".IP4Config", "AddressData", dbus_interface=PROPERTIES)
                finally:
                    bus.close()
                return [str(entry["address"]) for entry in data]
        raise Failure(f"{name} is not active")

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def with_real_network_manager(profiles):
    """Runs case(nm, env) with NetworkManager managing the profiles, on a private bus."""
    def wrap(case):
        def run_it(folder):
            from networkmanager import SystemBus  # needs python3-dbus
            private_mounts()
            bus = SystemBus(folder)
            nm = None
            try:
                nm = RealNetworkManager(folder, bus.address, profiles)
                rundir = os.path.join(folder, "run")
                os.mkdir(rundir, 0o700)
                case(nm, dict(nm.env, DIALPROBE_RUNDIR=rundir))
            finally:
                if nm:
                    nm.close()
                bus.close()
        return run_it
    return wrap


# Two metered links and an unmetered one, as Ethernet profiles on veth devices.
LINKS = {
    "Mobile A": ("dpnma", METERED_YES, ["10.77.1.1/24"]),
    "Mobile B": ("dpnmb", METERED_YES, ["10.77.2.1/24"]),
    "Office": ("dpnmc", METERED_NO, ["10.77.3.1/24"]),
}


def address_of(name):
    return LINKS[name][2][0].split("/")[0]


@with_real_network_manager(LINKS)
def case_either_order(nm, env):
    nm.up("Office")
    with ProbeClient(env) as probe:
        expect(probe.probe(), (0, "untouched"), "only an unmetered connection up")
    for first, second in (("Mobile A", "Mobile B"), ("Mobile B", "Mobile A")):
        order = f"{first} then {second}"
        with ProbeClient(env) as probe:
            nm.up(first)
            expect(probe.probe(), (1, first, address_of(first)), f"{order}: the first up")
            nm.up(second)
            check(nm.active()[0] == second,
                  f"{order}: NetworkManager lists the newest first ({nm.active()})")
            expect(probe.probe(), (1, first, address_of(first)),
                   f"{order}: the second up does not displace the first")
            # The second was seen all along: it is the answer once the first goes down.
            nm.down(first)
            expect(probe.probe(), (1, second, address_of(second)), f"{order}: the first down")
            nm.up(first)
            expect(probe.probe(), (1, second, address_of(second)),
                   f"{order}: the first up again does not displace the second")
            nm.down(second)
            nm.down(first)
            expect(probe.probe(), (0, "untouched"), f"{order}: both down, the unmetered up")


@with_real_network_manager(LINKS)
def case_first_probe(nm, env):
    # Both already up when the probe first looks: the older activation is the answer.
    for first, second in (("Mobile A", "Mobile B"), ("Mobile B", "Mobile A")):
        nm.up(first)
        nm.up(second)
        with ProbeClient(env) as probe:
            expect(probe.probe(), (1, first, address_of(first)), f"{first} activated first")
        nm.down(first)
        nm.down(second)


@with_real_network_manager({
    # NetworkManager's AddressData lists these in reverse; the kernel's primary address is the
    # profile's first.
    "Several addresses": ("dpnma", METERED_YES, ["10.77.2.9/24", "10.77.2.2/24", "10.1.1.1/8"]),
})
def case_addresses(nm, env):
    nm.up("Several addresses")
    with ProbeClient(env) as probe:
        listed = nm.listed_addresses("Several addresses")
        check(listed[0] != "10.77.2.9", f"NetworkManager's list starts elsewhere ({listed})")
        expect(probe.probe(), (1, "Several addresses", "10.77.2.9"), "the primary address")


@with_real_network_manager(LINKS)
def case_hang_up(nm, env):
    nm.up("Office")
    nm.up("Mobile A")
    with ProbeClient(env) as probe:
        expect(probe.probe(), (1, "Mobile A", address_of("Mobile A")), "probe")
        expect(probe.hang_up(), 0, "hang-up")
        nm.wait(lambda: "Mobile A" not in nm.active(), "deactivation after the hang-up")
        check("Office" in nm.active(), f"the unmetered connection stays up ({nm.active()})")
        expect(probe.probe(), (0, "untouched"), "probe after the hang-up")
        expect(probe.hang_up(), 0, "hang-up with nothing remembered")
        # Taken down by someone else between the probe and the hang-up: already gone is no
        # refusal.
        nm.up("Mobile B")
        expect(probe.probe(), (1, "Mobile B", address_of("Mobile B")), "probe")
        nm.down("Mobile B")
        expect(probe.hang_up(), 0, "hang-up of a connection already down")
        check("Office" in nm.active(), f"the unmetered connection stays up ({nm.active()})")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    if len(sys.argv) != 2 or sys.argv[1] not in CASES:
        print(__doc__)
        print(f"cases: {', '.join(CASES)}")
        sys.exit(2)
    try:
        enter_namespaces()
    except Failure as failure:
        print(f"FAIL {sys.argv[1]}: {failure}")
        sys.exit(1)
    run_case(CASES, sys.argv[1])
