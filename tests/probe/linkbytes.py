#!/usr/bin/python3
"""The probe's byte counts against a real kernel link: a tun interface named like pppd's, made
and driven by this script in a private network namespace (with its own sysfs, so that
/sys/class/net is that namespace's), so that every byte through it is one the script pushed.

    linkbytes.py CASE

Exit status 0 passed, 1 failed, 77 skipped (no namespace can be made here).
"""

import fcntl
import os
import select
import socket
import struct
import subprocess
import sys

from probetest import (Failure, NamedProcess, ProbeClient, check, expect, expect_within,
                       quiet_bus_address, run_case, skip, TIMEOUT)

TUNSETIFF = 0x400454CA
IFF_TUN = 0x0001
IFF_NO_PI = 0x1000

LOCAL = "192.0.2.1"
PEER = "192.0.2.2"
# A second link's ends, for one made while the first is still there.
OTHER_LOCAL = "192.0.2.3"
OTHER_PEER = "192.0.2.4"
PORT = 5555


def enter_namespaces():
    """Re-runs this script in private network and mount namespaces with sysfs mounted afresh."""
    if os.environ.get("DIALPROBE_TEST_NETNS"):
        return
    script = ("mount -t sysfs sysfs /sys && "
              "sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1"
              ' && exec "$0" "$@"')
    tried = []
    for kind, command in (("root", ["unshare", "--net", "--mount"]),
                          ("user", ["unshare", "--user", "--map-root-user", "--net", "--mount"])):
        try:
            trial = subprocess.run(command + ["sh", "-c", script, "true"], capture_output=True,
                                   text=True, timeout=TIMEOUT)
        except (OSError, subprocess.TimeoutExpired) as error:
            tried.append(f"{' '.join(command)}: {error}")
            continue
        if trial.returncode == 0:
            sys.stdout.flush()
            env = dict(os.environ, DIALPROBE_TEST_NETNS=kind)
            os.execvpe(command[0], command + ["sh", "-c", script, sys.executable] + sys.argv,
                       env)
        tried.append(f"{' '.join(command)}: {trial.stderr.strip()}")
    skip("no private network and mount namespace can be made here (" + "; ".join(tried) + ")")


def checksum(header):
    total = sum(struct.unpack(f"!{len(header) // 2}H", header))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def udp_packet(source, destination, payload):
    """An IPv4 UDP packet (no UDP checksum, as IPv4 allows)."""
    length = 20 + 8 + len(payload)
    header = struct.pack("!BBHHHBBH4s4s", 0x45, 0, length, 0, 0x4000, 64, 17, 0,
                         socket.inet_aton(source), socket.inet_aton(destination))
    header = header[:10] + struct.pack("!H", checksum(header)) + header[12:]
    return header + struct.pack("!HHHH", 40000, PORT, 8 + len(payload), 0) + payload


class TunLink:
    """A tun interface named pppN with LOCAL/PEER (or other ends), up; the script is its far
    end."""

    def __init__(self, local=LOCAL, peer=PEER):
        self.local, self.peer = local, peer
        self.fd = os.open("/dev/net/tun", os.O_RDWR | os.O_NONBLOCK)
        answer = fcntl.ioctl(self.fd, TUNSETIFF, struct.pack("16sH", b"ppp%d", IFF_TUN | IFF_NO_PI))
        self.ifname = answer[:16].rstrip(b"\0").decode()
        subprocess.run(["ip", "address", "add", local, "peer", peer, "dev", self.ifname],
                       check=True)
        subprocess.run(["ip", "link", "set", "dev", self.ifname, "up"], check=True)

    def rename(self, name):
        subprocess.run(["ip", "link", "set", "dev", self.ifname, "down"], check=True)
        subprocess.run(["ip", "link", "set", "dev", self.ifname, "name", name], check=True)
        subprocess.run(["ip", "link", "set", "dev", name, "up"], check=True)
        self.ifname = name

    def counters(self):
        def read(name):
            with open(f"/sys/class/net/{self.ifname}/statistics/{name}") as f:
                return int(f.read())
        return (read("rx_bytes"), read("tx_bytes"))

    def push_in(self, sizes):
        """Delivers UDP packets with payloads of these sizes to LOCAL:PORT; the bytes the
        interface received."""
        receiver = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        receiver.bind((self.local, PORT))
        total = 0
        for size in sizes:
            packet = udp_packet(self.peer, self.local, bytes(size))
            os.write(self.fd, packet)
            total += len(packet)
            ready = select.select([receiver], [], [], TIMEOUT)[0]
            check(ready, f"a {size}-byte payload pushed in was not delivered")
            expect(len(receiver.recv(65536)), size, "the payload delivered")
        receiver.close()
        return total

    def push_out(self, sizes):
        """Sends UDP payloads of these sizes to PEER and reads them off the link; the bytes the
        interface sent (every packet read must be one of those)."""
        sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        total = 0
        for size in sizes:
            sender.sendto(bytes(size), (self.peer, PORT))
            check(select.select([self.fd], [], [], TIMEOUT)[0], "nothing came out of the link")
            packet = os.read(self.fd, 65536)
            expect(len(packet), 28 + size, "the packet that came out of the link")
            total += len(packet)
        sender.close()
        return total

    def close(self):
        os.close(self.fd)  # the interface goes with it
        self.fd = -1


def setup(folder):
    rundir = os.path.join(folder, "run")
    os.mkdir(rundir, 0o755)
    env = dict(os.environ, DIALPROBE_RUNDIR=rundir,
               DBUS_SYSTEM_BUS_ADDRESS=quiet_bus_address(folder))
    return rundir, env


def pid_file(rundir, pppd, link):
    with open(os.path.join(rundir, "ppp-isp.pid"), "w") as f:
        f.write(f"{pppd.pid}\n{link.ifname}\n")


def counter_files_open(probe):
    """How many interface counter files the probe's process holds open."""
    folder = f"/proc/{probe.process.pid}/fd"
    held = 0
    for fd in os.listdir(folder):
        try:
            held += "/statistics/" in os.readlink(os.path.join(folder, fd))
        except FileNotFoundError:
            pass
    return held


def case_exact(folder):
    rundir, env = setup(folder)
    with NamedProcess(folder, "pppd") as pppd, ProbeClient(env) as probe:
        link = TunLink()
        try:
            pid_file(rundir, pppd, link)
            expect(probe.byte_counts(), None, "counts before any probe found a link")
            expect(probe.probe(), (1, "isp", LOCAL), "probe")
            # pppd makes its interface with the link: its counters are the connection's.
            expect(probe.byte_counts(), link.counters(), "counts of a new link")
            before = probe.byte_counts()
            received = link.push_in([0, 1, 1000, 1472])
            sent = link.push_out([3, 1200, 64])
            expect(received, 28 * 4 + 2473, "bytes pushed in")
            expect(probe.probe(), (1, "isp", LOCAL), "probe after the traffic")
            expect(probe.byte_counts(), (before[0] + received, before[1] + sent),
                   "counts after a known traffic")
            link.close()
            link = None
            expect(probe.probe(), (0, "untouched"), "probe once the link is gone")
            expect(probe.byte_counts(), None, "counts once nothing is remembered")
            expect(counter_files_open(probe), 0, "counter files held once the link is gone")
        finally:
            if link:
                link.close()


def case_interface_change(folder):
    rundir, env = setup(folder)
    with NamedProcess(folder, "pppd") as pppd, ProbeClient(env) as probe:
        link = TunLink()
        pid_file(rundir, pppd, link)
        expect(probe.probe(), (1, "isp", LOCAL), "probe")
        link.push_in([500])
        link.push_out([700])
        first = probe.byte_counts()
        check(first[0] >= 528 and first[1] >= 728, f"counts of the first interface: {first}")
        # The same pppd, pid file and interface name, but another interface: a new connection.
        name = link.ifname
        link.close()
        link = TunLink()
        try:
            expect(link.ifname, name, "the interface made again")
            expect(probe.probe(), (1, "isp", LOCAL), "probe on the new interface")
            expect(probe.byte_counts(), (0, 0), "counts on another interface start again")
            received = link.push_in([100])
            sent = link.push_out([10])
            expect(probe.byte_counts(), (received, sent), "counts on the new interface")
        finally:
            link.close()


def gone(link):
    link.close()
    return None


def replaced(link):
    link.close()
    return TunLink()


def renamed(link):
    link.rename("renamed0")
    return None


def renamed_then_replaced(link):
    """The old interface stays, under another name, moving traffic of its own; a new one takes
    its name."""
    link.rename("renamed0")
    new = TunLink(OTHER_LOCAL, OTHER_PEER)
    link.push_in([321])
    link.push_out([123])
    return new


# How the counted interface changes between two byte counts with no probe between (the program
# asks for the counts right after its probe, but the link can change at any moment): its
# counters are never read as the connection's once it has gone, been renamed, or another
# interface has its name; the counters found under the name then count from 0.
UNPROBED = {
    "gone": gone,
    "replaced": replaced,
    "renamed": renamed,
    "renamed_then_replaced": renamed_then_replaced,
}


def unprobed_change(change):
    def case(folder):
        rundir, env = setup(folder)
        with NamedProcess(folder, "pppd") as pppd, ProbeClient(env) as probe:
            links = [TunLink()]
            try:
                name = links[0].ifname
                pid_file(rundir, pppd, links[0])
                expect(probe.probe(), (1, "isp", LOCAL), "probe")
                start = probe.byte_counts()
                received = links[0].push_in([700])
                sent = links[0].push_out([900])
                expect(probe.byte_counts(), (start[0] + received, start[1] + sent),
                       "counts before the change")
                check(counter_files_open(probe) <= 2, "more than two counter files held")
                new = change(links[0])
                if new:
                    links.append(new)
                    expect(new.ifname, name, "the interface made under the old name")
                    expect(probe.byte_counts(), (0, 0), "counts of the interface now named so")
                    received = new.push_in([50, 60])
                    sent = new.push_out([70])
                    expect(probe.byte_counts(), (received, sent), "counts of its traffic")
                    expect(probe.probe(), (1, "isp", new.local), "probe on the new interface")
                    expect(probe.byte_counts(), (received, sent), "counts after that probe")
                    check(counter_files_open(probe) <= 2, "more than two counter files held")
                else:
                    expect(probe.byte_counts(), None, "counts with no interface of that name")
                    expect(probe.byte_counts(), None, "counts asked again")
                    expect(probe.probe(), (0, "untouched"), "probe with no interface")
                    expect(counter_files_open(probe), 0, "counter files held with no link")
            finally:
                for link in links:
                    if link.fd >= 0:
                        link.close()
    return case


def case_networkmanager_device(folder):
    """A NetworkManager device's interface outlives its connections: a connection's bytes are
    those from the first probe that found it."""
    from networkmanager import NetworkManager, SystemBus
    rundir, env = setup(folder)
    bus = SystemBus(folder)
    nm = None
    link = TunLink()
    try:
        nm = NetworkManager(bus.address)
        env = dict(env, DBUS_SYSTEM_BUS_ADDRESS=bus.address)
        device = nm.device(0, link.ifname)
        link.push_in([900])  # before any connection: not the connection's
        link.push_out([300])
        nm.activate("modem", "gsm", devices=[device], address=LOCAL)
        with ProbeClient(env) as probe:
            expect(probe.probe(), (1, "modem", LOCAL), "probe")
            expect(probe.byte_counts(), (0, 0), "counts at the first probe that found it")
            received = link.push_in([10, 1000])
            sent = link.push_out([20])
            expect(probe.probe(), (1, "modem", LOCAL), "probe after the traffic")
            expect(probe.byte_counts(), (received, sent), "counts of the connection's traffic")
            # Another connection on the same device: counted from when it was found.
            nm.active.clear()
            nm.activate("second modem", "gsm", devices=[device], address=LOCAL)
            expect_within(probe.probe, (1, "second modem", LOCAL), "the second connection")
            expect(probe.byte_counts(), (0, 0), "counts of the second connection")
            received = link.push_in([64])
            expect(probe.byte_counts(), (received, 0), "counts of the second connection's traffic")
    finally:
        link.close()
        if nm:
            nm.close()
        bus.close()


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}
CASES.update({"unprobed_" + name: unprobed_change(change) for name, change in UNPROBED.items()})

if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    enter_namespaces()
    run_case(CASES, sys.argv[1])
