#!/usr/bin/python3
"""The probe against NetworkManager: a private dbus-daemon serves as the system bus, with
python3-dbusmock's NetworkManager template on it, plus the device and IPv4 configuration objects
that the template does not make.

    networkmanager.py CASE

Exit status 0 passed, 1 failed, 77 skipped.
"""

import os
import signal
import subprocess
import sys
import time

try:
    import dbus
except ImportError:
    print("SKIP: python3-dbus is missing; install python3-dbusmock (scripts/packages.txt)")
    sys.exit(77)

from probetest import (FakePppd, Failure, FolderOpens, ProbeClient, check, enter_network_namespace, expect,
                       expect_within, read_line, run_case, skip, TIMEOUT)

NM_SERVICE = "org.freedesktop.NetworkManager"
NM_PATH = "/org/freedesktop/NetworkManager"
NM_IFACE = "org.freedesktop.NetworkManager"
ACTIVE_IFACE = "org.freedesktop.NetworkManager.Connection.Active"
DEVICE_IFACE = "org.freedesktop.NetworkManager.Device"
IP4_IFACE = "org.freedesktop.NetworkManager.IP4Config"
MOCK_IFACE = "org.freedesktop.DBus.Mock"

ACTIVATING, ACTIVATED, DEACTIVATING, DEACTIVATED = 1, 2, 3, 4
METERED_UNKNOWN, METERED_YES, METERED_NO, METERED_GUESS_YES, METERED_GUESS_NO = 0, 1, 2, 3, 4

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
"""


def stop(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class SystemBus:
    """A private dbus-daemon, used as the system bus by everything this test starts."""

    def __init__(self, folder):
        config = os.path.join(folder, "system-bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(socket=os.path.join(folder, "system_bus_socket")))
        self.daemon = subprocess.Popen(["dbus-daemon", "--config-file", config, "--nofork",
                                        "--print-address=1"], stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL)
        try:
            self.address = read_line(self.daemon.stdout, TIMEOUT, "dbus-daemon")
        except Failure:
            stop(self.daemon)
            raise
        os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = self.address

    def close(self):
        stop(self.daemon)


class NetworkManager:
    """dbusmock's NetworkManager template on the private bus, and the objects a case needs."""

    def __init__(self, bus_address, logfile=None):
        self.logfile = logfile
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-m", "dbusmock", "--template", "networkmanager"] +
            (["--logfile", logfile] if logfile else []),
            env=dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=bus_address),
            stdout=subprocess.DEVNULL)
        self.bus = dbus.bus.BusConnection(bus_address)
        deadline = time.monotonic() + TIMEOUT
        while not self.bus.name_has_owner(NM_SERVICE):
            if self.process.poll() is not None or time.monotonic() > deadline:
                stop(self.process)
                raise Failure("the NetworkManager mock did not come up on the private bus")
            time.sleep(0.02)
        self.manager = self.bus.get_object(NM_SERVICE, NM_PATH)
        self.mock = dbus.Interface(self.manager, MOCK_IFACE)
        self.serial = 0
        self.active = []

    def close(self):
        self.bus.close()
        stop(self.process)

    def reads(self):
        """The property reads NetworkManager was asked for so far."""
        with open(self.logfile) as f:
            return [line for line in f if " Get" in line]

    def connections(self):
        """The bus's connections by their unique names."""
        return sorted(str(n) for n in self.bus.list_names() if n.startswith(":"))

    def device(self, metered, ip_interface=None):
        """A device; ip_interface, when given, is the interface that carries its address."""
        self.serial += 1
        path = f"{NM_PATH}/Devices/test{self.serial}"
        props = {
            "Interface": f"dev{self.serial}",
            "Metered": dbus.UInt32(metered),
            "State": dbus.UInt32(100),
        }
        if ip_interface is not None:
            props["IpInterface"] = ip_interface
        self.mock.AddObject(path, DEVICE_IFACE, props, [])
        return path

    def ip4_config(self, *addresses):
        self.serial += 1
        path = f"{NM_PATH}/IP4Config/{self.serial}"
        data = dbus.Array([dbus.Dictionary({"address": a, "prefix": dbus.UInt32(32)},
                                           signature="sv") for a in addresses],
                          signature="a{sv}")
        self.mock.AddObject(path, IP4_IFACE, {"AddressData": data}, [])
        return path

    def activate(self, conn_id, conn_type, state=ACTIVATED, devices=(), address=None,
                 without=()):
        """Adds an active connection at the end of ActiveConnections; returns its path."""
        self.serial += 1
        path = f"{NM_PATH}/ActiveConnection/{self.serial}"
        props = {
            "Id": conn_id,
            "Uuid": f"00000000-0000-4000-8000-{self.serial:012}",
            "Type": conn_type,
            "State": dbus.UInt32(state),
            "Devices": dbus.Array([dbus.ObjectPath(d) for d in devices], signature="o"),
            # None: no IPv4 configuration ("/"); "": one without addresses.
            "Ip4Config": dbus.ObjectPath("/" if address is None else
                                         self.ip4_config(*([address] if address else []))),
            "Default": True,
            "Vpn": conn_type == "vpn",
        }
        for name in without:
            del props[name]
        self.mock.AddObject(path, ACTIVE_IFACE, props, [])
        self.active.append(dbus.ObjectPath(path))
        self.mock.SetProperty(NM_PATH, NM_IFACE, "ActiveConnections",
                              dbus.Array(self.active, signature="o", variant_level=1))
        return path

    def touch(self):
        """Sets ActiveConnections to what it is, which NetworkManager announces as a change."""
        self.mock.SetProperty(NM_PATH, NM_IFACE, "ActiveConnections",
                              dbus.Array(self.active, signature="o", variant_level=1))

    def deactivations(self):
        return [str(args[0]) for _, method, args in self.mock.GetCalls()
                if method == "DeactivateConnection"]

    def accept_deactivation(self):
        """DeactivateConnection takes the connection out of ActiveConnections, as the real one
        does once the link is down (the template's own version expects its own devices)."""
        self.mock.AddMethod(NM_IFACE, "DeactivateConnection", "o", "",
                            # No comprehension: exec'd code does not see args inside one.
                            f"active = list(self.Get('{NM_IFACE}', 'ActiveConnections'))\n"
                            "active.remove(args[0])\n"
                            f"self.Set('{NM_IFACE}', 'ActiveConnections', "
                            "dbus.Array(active, signature='o'))")

    def refuse_deactivation(self, error_name):
        self.mock.AddMethod(NM_IFACE, "DeactivateConnection", "o", "",
                            f"raise dbus.exceptions.DBusException('refused', name='{error_name}')")


def with_network_manager(case):
    """Runs case(folder, nm, env) with a fresh bus and mock, and an empty pppd run folder."""
    def run(folder):
        rundir = os.path.join(folder, "run")
        os.mkdir(rundir, 0o755)
        bus = SystemBus(folder)
        nm = None
        try:
            nm = NetworkManager(bus.address, os.path.join(folder, "networkmanager.log"))
            env = dict(os.environ, DIALPROBE_RUNDIR=rundir)
            case(folder, nm, env)
        finally:
            if nm:
                nm.close()
            bus.close()
    return run


@with_network_manager
def case_gsm(folder, nm, env):
    modem = nm.device(METERED_UNKNOWN)
    nm.activate("Mobile Broadband", "gsm", devices=[modem], address="10.64.12.34")
    with ProbeClient(env) as probe:
        expect(probe.probe(), (1, "Mobile Broadband", "10.64.12.34"), "an activated gsm link")


@with_network_manager
def case_kinds(folder, nm, env):
    # Dial-up kinds are reported on an unmetered device too; others are not.
    kinds = {"gsm": True, "cdma": True, "pppoe": True, "bluetooth": True,
             "802-3-ethernet": False, "802-11-wireless": False, "vpn": False}
    with ProbeClient(env) as probe:
        for n, (kind, reported) in enumerate(kinds.items()):
            nm.active.clear()
            nm.activate(f"conn {kind}", kind, devices=[nm.device(METERED_NO)],
                        address=f"192.0.2.{n + 1}")
            expected = (1, f"conn {kind}", f"192.0.2.{n + 1}") if reported else (0, "untouched")
            expect(probe.probe(), expected, f"type {kind}")


@with_network_manager
def case_metered(folder, nm, env):
    levels = {"unknown": (METERED_UNKNOWN, False), "yes": (METERED_YES, True),
              "no": (METERED_NO, False), "guess-yes": (METERED_GUESS_YES, True),
              "guess-no": (METERED_GUESS_NO, False)}
    for level, (value, reported) in levels.items():
        nm.active.clear()
        wifi = nm.device(value)
        nm.activate(f"Wi-Fi {level}", "802-11-wireless", devices=[wifi], address="192.0.2.7")
        with ProbeClient(env) as probe:
            expected = (1, f"Wi-Fi {level}", "192.0.2.7") if reported else (0, "untouched")
            expect(probe.probe(), expected, f"Wi-Fi on a device metered {level}")


@with_network_manager
def case_changes(folder, nm, env):
    # Changes NetworkManager announces on the connection and its device, one after another,
    # under one probe that keeps what it was told.
    wifi = nm.device(METERED_NO)
    active = nm.activate("Wi-Fi", "802-11-wireless", devices=[wifi], address="192.0.2.90")
    steps = [
        ("an unmetered device", None, None, None, (0, "untouched")),
        ("the device metered", wifi, DEVICE_IFACE, ("Metered", dbus.UInt32(METERED_GUESS_YES)),
         (1, "Wi-Fi", "192.0.2.90")),
        ("renamed", active, ACTIVE_IFACE, ("Id", "Home Wi-Fi"), (1, "Home Wi-Fi", "192.0.2.90")),
        ("its IPv4 configuration gone", active, ACTIVE_IFACE, ("Ip4Config", dbus.ObjectPath("/")),
         (0, "untouched")),
        ("a new IPv4 configuration", active, ACTIVE_IFACE,
         ("Ip4Config", dbus.ObjectPath(nm.ip4_config("192.0.2.91"))),
         (1, "Home Wi-Fi", "192.0.2.91")),
        ("deactivating", active, ACTIVE_IFACE, ("State", dbus.UInt32(DEACTIVATING)),
         (0, "untouched")),
        ("activated again", active, ACTIVE_IFACE, ("State", dbus.UInt32(ACTIVATED)),
         (1, "Home Wi-Fi", "192.0.2.91")),
        ("the device unmetered", wifi, DEVICE_IFACE, ("Metered", dbus.UInt32(METERED_NO)),
         (0, "untouched")),
    ]
    with ProbeClient(env) as probe:
        for what, path, iface, change, expected in steps:
            if change:
                nm.mock.SetProperty(path, iface, *change)
            expect(probe.probe(), expected, what)


@with_network_manager
def case_states(folder, nm, env):
    states = {"activating": ACTIVATING, "deactivating": DEACTIVATING,
              "deactivated": DEACTIVATED}
    for name, state in states.items():
        nm.active.clear()
        nm.activate(f"gsm {name}", "gsm", state=state, address="192.0.2.9")
        with ProbeClient(env) as probe:
            expect(probe.probe(), (0, "untouched"), f"a gsm link {name}")
    # A state that cannot be read does not disqualify a connection with an address.
    nm.active.clear()
    nm.activate("gsm without state", "gsm", address="192.0.2.10", without=["State"])
    with ProbeClient(env) as probe:
        expect(probe.probe(), (1, "gsm without state", "192.0.2.10"), "state unreadable")


@with_network_manager
def case_no_address(folder, nm, env):
    nm.activate("no IPv4", "gsm")  # Ip4Config "/"
    nm.activate("no IPv4 property", "pppoe", without=["Ip4Config"])
    nm.activate("empty IPv4", "bluetooth", address="")
    with ProbeClient(env) as probe:
        expect(probe.probe(), (0, "untouched"), "activated links without an IPv4 address")
        nm.activate("with IPv4", "cdma", address="192.0.2.20")
        expect(probe.probe(), (1, "with IPv4", "192.0.2.20"), "the one with an address")


@with_network_manager
def case_order(folder, nm, env):
    nm.activate("office", "802-3-ethernet", devices=[nm.device(METERED_NO)],
                address="192.0.2.30")
    nm.activate("first modem", "gsm", address="192.0.2.31")
    nm.activate("second modem", "gsm", address="192.0.2.32")
    with ProbeClient(env) as probe:
        expect(probe.probe(), (1, "first modem", "192.0.2.31"), "the first that qualifies")


@with_network_manager
def case_kept(folder, nm, env):
    # The connection found stays the answer while it is up, even when one seen before it
    # finishes activating; NetworkManager publishes no start time to go by.
    slow = nm.activate("slow modem", "gsm", state=ACTIVATING, address="192.0.2.33")
    nm.activate("quick modem", "gsm", address="192.0.2.34")
    with ProbeClient(env) as probe:
        expect(probe.probe(), (1, "quick modem", "192.0.2.34"), "the only one activated")
        nm.mock.SetProperty(slow, ACTIVE_IFACE, "State", dbus.UInt32(ACTIVATED))
        expect(probe.probe(), (1, "quick modem", "192.0.2.34"), "the other one activated too")
        nm.active.pop()
        nm.touch()
        expect(probe.probe(), (1, "slow modem", "192.0.2.33"), "the one found gone")


@with_network_manager
def case_hang_up(folder, nm, env):
    nm.activate("office", "802-3-ethernet", devices=[nm.device(METERED_NO)],
                address="192.0.2.40")
    modem = nm.activate("modem", "gsm", address="192.0.2.41")
    nm.accept_deactivation()
    with ProbeClient(env) as probe:
        expect(probe.hang_up(), 0, "hang-up before any probe")
        expect(nm.deactivations(), [], "deactivations before any probe")
        expect(probe.probe(), (1, "modem", "192.0.2.41"), "probe")
        expect(probe.hang_up(), 0, "hang-up")
        expect(nm.deactivations(), [modem], "connections deactivated")
        expect(probe.probe(), (0, "untouched"), "probe after the hang-up")
        expect(probe.hang_up(), 0, "hang-up once nothing is remembered")
        expect(nm.deactivations(), [modem], "connections deactivated in the end")


@with_network_manager
def case_hang_up_refused(folder, nm, env):
    nm.activate("modem", "gsm", address="192.0.2.50")
    refusals = {"org.freedesktop.NetworkManager.PermissionDenied": 1,
                "org.freedesktop.DBus.Error.AccessDenied": 1,
                # Already down: nothing was left to hang up.
                "org.freedesktop.NetworkManager.ConnectionNotActive": 0}
    with ProbeClient(env) as probe:
        expect(probe.probe()[0], 1, "probe")
        for error, result in refusals.items():
            nm.refuse_deactivation(error)
            expect(probe.hang_up(), result, f"hang-up answered with {error}")


# The probe runs once a second on the program's window thread: a NetworkManager that has
# stopped answering may cost it a quarter of a second, and the hang-up well under seconds.
PROBE_BOUND = 0.45  # the probe's budget is 0.2 s; the rest is slack for a loaded machine
HANG_UP_BOUND = 1.5  # the hang-up waits 0.5 s


@with_network_manager
def case_stuck(folder, nm, env):
    nm.activate("modem", "gsm", address="192.0.2.70")
    rundir = env["DIALPROBE_RUNDIR"]
    with ProbeClient(env) as probe:
        expect(probe.probe(), (1, "modem", "192.0.2.70"), "probe while NetworkManager answers")
        nm.process.send_signal(signal.SIGSTOP)
        try:
            # Nothing changed since: the probe answers from what NetworkManager said, without
            # asking it (a question would go unanswered).
            expect(probe.probe(), (1, "modem", "192.0.2.70"), "probe with nothing changed")
            # A connection NetworkManager announces before it stops answering: the probe must
            # ask about it.
            nm.process.send_signal(signal.SIGCONT)
            nm.activate("second modem", "gsm", address="192.0.2.71")
            nm.process.send_signal(signal.SIGSTOP)
            # The quickest of three, so that a busy machine's scheduling does not count.
            took = []
            for attempt in range(3):
                started = time.monotonic()
                answer = probe.probe()
                took.append(time.monotonic() - started)
                expect(answer, (0, "untouched"), "probe while NetworkManager is stuck")
            check(min(took) < PROBE_BOUND,
                  f"probes with NetworkManager stuck took {', '.join(f'{t:.2f}' for t in took)} s")
            # The remembered connection was forgotten by the probes that found nothing; probe
            # once more while it answers, then ask for the hang-up while it is stuck.
            nm.process.send_signal(signal.SIGCONT)
            expect(probe.probe(), (1, "modem", "192.0.2.70"), "probe once it answers again")
            nm.process.send_signal(signal.SIGSTOP)
            started = time.monotonic()
            expect(probe.hang_up(), 1, "hang-up NetworkManager does not answer")
            took = time.monotonic() - started
            check(took < HANG_UP_BOUND, f"the hang-up with NetworkManager stuck took {took:.2f} s")
        finally:
            nm.process.send_signal(signal.SIGCONT)
        expect(probe.probe(), (1, "modem", "192.0.2.70"), "probe after NetworkManager recovered")
    check(os.path.isdir(rundir), "run folder kept")


def case_restarts(folder):
    # What the probe keeps of NetworkManager does not outlive NetworkManager, nor the bus
    # connection outlive the bus.
    rundir = os.path.join(folder, "run")
    os.mkdir(rundir, 0o755)
    bus = SystemBus(folder)
    nm = NetworkManager(bus.address)
    try:
        # As the system bus's address is given, without the daemon's guid, which changes.
        env = dict(os.environ, DIALPROBE_RUNDIR=rundir,
                   DBUS_SYSTEM_BUS_ADDRESS=bus.address.split(",")[0])
        nm.activate("modem", "gsm", address="192.0.2.80")
        with ProbeClient(env) as probe:
            expect(probe.probe(), (1, "modem", "192.0.2.80"), "probe")
            nm.close()
            expect_within(probe.probe, (0, "untouched"), "NetworkManager ended")
            nm = NetworkManager(bus.address)
            nm.activate("other modem", "gsm", address="192.0.2.81")
            expect_within(probe.probe, (1, "other modem", "192.0.2.81"),
                          "NetworkManager started")
            nm.close()
            bus.close()
            bus = SystemBus(folder)  # the same address
            nm = NetworkManager(bus.address)
            nm.activate("third modem", "gsm", address="192.0.2.82")
            expect_within(probe.probe, (1, "third modem", "192.0.2.82"),
                          "the bus started again")
            nm.accept_deactivation()
            expect(probe.hang_up(), 0, "hang-up over the new bus connection")
            expect(probe.probe(), (0, "untouched"), "probe after the hang-up")
    finally:
        nm.close()
        bus.close()


@with_network_manager
def case_idle(folder, nm, env):
    with ProbeClient(env) as probe, FolderOpens(env["DIALPROBE_RUNDIR"]) as opens:
        expect(probe.probe(), (0, "untouched"), "the first probe")
        # The subscriptions' answers arrive after the first probe; the probes they wake read
        # NetworkManager's state in full.
        expect_within(probe.probe, (0, "untouched"), "settled")
        for _ in range(3):
            probe.probe()
        opens.take()
        reads = len(nm.reads())
        connections = nm.connections()
        for n in range(5):
            expect(probe.probe(), (0, "untouched"), f"idle probe {n}")
        expect(opens.take(), 0, "run folder listings while nothing happened")
        expect(len(nm.reads()), reads, "reads of NetworkManager while nothing happened")
        expect(nm.connections(), connections, "the bus's connections while nothing happened")
        # A modem coming up is news on the bus: found by the next probe once the signal is in.
        nm.activate("modem", "gsm", address="192.0.2.70")
        expect_within(probe.probe, (1, "modem", "192.0.2.70"), "the modem that came up")


def case_no_networkmanager(folder):
    rundir = os.path.join(folder, "run")
    os.mkdir(rundir, 0o755)
    bus = SystemBus(folder)
    try:
        with ProbeClient(dict(os.environ, DIALPROBE_RUNDIR=rundir)) as probe:
            expect(probe.probe(), (0, "untouched"), "a system bus without NetworkManager")
            expect(probe.hang_up(), 0, "hang-up")
    finally:
        bus.close()


@with_network_manager
def case_before_pppd(folder, nm, env):
    rundir = env["DIALPROBE_RUNDIR"]
    with FakePppd(rundir, "dsl") as link, ProbeClient(env) as probe:
        expect(probe.probe(), (1, "dsl", link.address), "pppd link, NetworkManager idle")
        nm.activate("modem", "gsm", address="192.0.2.60")
        expect(probe.probe(), (1, "modem", "192.0.2.60"), "NetworkManager's first")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    if sys.argv[1] == "before_pppd":
        enter_network_namespace()
    run_case(CASES, sys.argv[1])
