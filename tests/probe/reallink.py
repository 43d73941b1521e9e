#!/usr/bin/python3
"""The probe against real kernel links made by tools/fake-pppd, each case in its own private
network namespace.

    reallink.py CASE

Exit status 0 passed, 1 failed, 77 skipped (no namespace can be made here).
"""

import os
import subprocess
import sys

from probetest import (FakePppd, Failure, FolderOpens, NamedProcess, ProbeClient, check,
                       enter_network_namespace, expect, interface_exists, quiet_bus_address,
                       run_case, skip, TIMEOUT)


def setup(folder):
    rundir = os.path.join(folder, "run")
    os.mkdir(rundir, 0o755)
    env = dict(os.environ, DIALPROBE_RUNDIR=rundir,
               DBUS_SYSTEM_BUS_ADDRESS=quiet_bus_address(folder))
    return rundir, env


def write(path, content):
    with open(path, "w") as f:
        f.write(content)


def case_no_link(folder):
    rundir, env = setup(folder)
    with ProbeClient(env) as probe:
        expect(probe.probe(), (0, "untouched"), "probe without a link")
        expect(probe.hang_up(), 0, "hang-up with nothing remembered")
        expect(probe.ask("null"), "ok", "null")
        expect(probe.probe(), (0, "untouched"), "probe with NULL texts")
    missing = dict(env, DIALPROBE_RUNDIR=os.path.join(folder, "no-such-folder"))
    with ProbeClient(missing) as probe:
        expect(probe.probe(), (0, "untouched"), "probe without a run folder")


def case_idle(folder):
    rundir, env = setup(folder)
    bus_socket = quiet_bus_address(folder)[len("unix:path="):]
    with ProbeClient(env) as probe, FolderOpens(rundir) as opens:
        expect(probe.probe(), (0, "untouched"), "the first probe")
        check(opens.take() > 0, "the first probe lists the run folder")
        for n in range(5):
            expect(probe.probe(), (0, "untouched"), f"idle probe {n}")
        expect(opens.take(), 0, "listings while nothing happened")
        # A link coming up is found by the very next call.
        with FakePppd(rundir, "isp") as link:
            expect(probe.probe(), (1, "isp", link.address), "the probe after a link came up")
            expect(probe.probe(), (1, "isp", link.address), "the probe while it is up")
            check(opens.take() >= 2, "a probe while connected lists the run folder")
        expect(probe.probe(), (0, "untouched"), "the probe after the link went")
        opens.take()
        expect(probe.probe(), (0, "untouched"), "idle again")
        expect(opens.take(), 0, "listings once idle again")
        # An interface that comes up or gets an address is news: the next probe looks.
        subprocess.run(["ip", "link", "add", "ppp9", "type", "veth", "peer", "name", "ppp10"], check=True)
        expect(probe.probe(), (0, "untouched"), "the probe after a link was made")
        expect(opens.take(), 1, "listings after a link was made")
        expect(probe.probe(), (0, "untouched"), "idle once more")
        expect(opens.take(), 0, "listings once more")
        # The system bus appearing may bring NetworkManager: the next probe looks.
        with open(bus_socket, "w"):
            pass
        expect(probe.probe(), (0, "untouched"), "the probe after the bus socket appeared")
        expect(opens.take(), 1, "listings after the bus socket appeared")


def case_one_link(folder):
    rundir, env = setup(folder)
    with FakePppd(rundir, "a") as link:
        with ProbeClient(env) as probe:
            expect(probe.probe(), (1, "a", link.address), "a one-character name")
            expect(probe.ask("null"), "ok", "null")
            expect(probe.probe(), (1, "a", link.address), "the same link into NULL texts")


def case_names(folder):
    rundir, env = setup(folder)
    # Texts come back exactly: no padding, whatever the length, and UTF-8 untouched.
    names = ["ab", "abc", "My ISP", "Café Orange 3G", "x" * 200]
    with ProbeClient(env) as probe:
        for name in names:
            with FakePppd(rundir, name) as link:
                expect(probe.probe(), (1, name, link.address), f"link {name!r}")


def case_unit_only(folder):
    rundir, env = setup(folder)
    with FakePppd(rundir, None) as link, ProbeClient(env) as probe:
        expect(probe.probe(), (1, link.ifname, link.address), "a pppd without linkname")


def case_veth(folder):
    rundir, env = setup(folder)
    with FakePppd(rundir, "isp", "--veth") as link, ProbeClient(env) as probe:
        expect(probe.probe(), (1, "isp", link.address), "a link over a veth pair")


def case_dialling(folder):
    rundir, env = setup(folder)
    with ProbeClient(env) as probe:
        with FakePppd(rundir, "early", "--dialling"):
            expect(probe.probe(), (0, "untouched"), "a link still dialling")
            # The dialling link comes first (it has the older interface) and must not end
            # the search.
            with FakePppd(rundir, "later") as up:
                expect(probe.probe(), (1, "later", up.address), "the link that is up")
                # An interface taken down keeps its address; it is no longer a link that is up.
                subprocess.run(["ip", "link", "set", "dev", up.ifname, "down"], check=True)
                expect(probe.probe(), (0, "untouched"), "a link whose interface is down")


def case_two_links(folder):
    rundir, env = setup(folder)
    # Made first but last by name: the order is the interfaces', not the names'.
    with ProbeClient(env) as probe, FakePppd(rundir, "zeta") as first:
        with FakePppd(rundir, "alpha") as second:
            expect(probe.probe(), (1, "zeta", first.address), "two links up")
            first.stop()
            expect(probe.probe(), (1, "alpha", second.address), "the second after the first")


def case_hang_up(folder):
    rundir, env = setup(folder)
    with ProbeClient(env) as probe, FakePppd(rundir, "isp") as link:
        expect(probe.probe(), (1, "isp", link.address), "probe")
        expect(probe.hang_up(), 0, "hang-up")
        expect(link.wait_ended(), 0, "fake-pppd's exit status after the hang-up")
        check(not interface_exists(link.ifname), "the interface is gone")
        expect(sorted(os.listdir(rundir)), [], "run folder after the hang-up")
        expect(probe.probe(), (0, "untouched"), "probe after the hang-up")
        expect(probe.hang_up(), 0, "hang-up once nothing is remembered")


def case_hang_up_gone(folder):
    rundir, env = setup(folder)
    with ProbeClient(env) as probe, FakePppd(rundir, "isp") as link:
        expect(probe.probe()[0], 1, "probe")
        link.stop()
        expect(probe.hang_up(), 0, "hang-up of a link that has already ended")


def case_hang_up_refused(folder):
    rundir, env = setup(folder)
    if os.environ.get("DIALPROBE_TEST_NETNS") != "root":
        skip("needs root to run the probe as another user than fake-pppd")
    # fake-pppd runs as root, the probe as nobody: the kernel refuses the signal.
    with FakePppd(rundir, "isp") as link, ProbeClient(env, user=65534) as probe:
        expect(probe.probe(), (1, "isp", link.address), "probe as another user")
        expect(probe.hang_up(), 1, "hang-up the system refuses")
        check(link.running(), "fake-pppd still runs after a refused hang-up")


def case_bad_pid_files(folder):
    rundir, env = setup(folder)
    dead = subprocess.Popen(["true"])
    dead.wait()
    with FakePppd(rundir, None) as link, ProbeClient(env) as probe:
        os.unlink(os.path.join(rundir, link.ifname + ".pid"))
        # Each names the live interface; none names a live pppd. Pid 0 and negative pids
        # would reach a whole process group if they were taken for pids.
        contents = {
            "zero": f"0\n{link.ifname}\n",
            "negative": f"-1\n{link.ifname}\n",
            "dead": f"{dead.pid}\n{link.ifname}\n",
            "garbage": f"pppd\n{link.ifname}\n",
            "huge": f"99999999999999999999\n{link.ifname}\n",
            "empty": "",
        }
        for case, content in contents.items():
            path = os.path.join(rundir, f"ppp-{case}.pid")
            write(path, content)
            expect(probe.probe(), (0, "untouched"), f"pid file {case!r}")
            expect(probe.hang_up(), 0, f"hang-up after pid file {case!r}")
            os.unlink(path)
        os.mkfifo(os.path.join(rundir, "ppp-fifo.pid"))
        expect(probe.probe(), (0, "untouched"), "a FIFO under a pid file's name")
        check(link.running(), "fake-pppd was not signalled")
        write(os.path.join(rundir, link.ifname + ".pid"), f"{link.pid}\n")


def case_too_many(folder):
    rundir, env = setup(folder)
    # Fillers: live pppds (by name) with pid files but no interface yet, listed after the link.
    with NamedProcess(folder, "pppd") as sleeper:
        with FakePppd(rundir, "isp") as link, ProbeClient(env) as probe:
            for n in range(63):
                write(os.path.join(rundir, f"ppp-filler{n:02}.pid"), f"{sleeper.pid}\n\n")
            expect(probe.probe(), (1, "isp", link.address), "64 links listed")
            write(os.path.join(rundir, "ppp-filler63.pid"), f"{sleeper.pid}\n\n")
            expect(probe.probe(), (0, "untouched"), "65 links listed")
            expect(probe.hang_up(), 0, "hang-up after a failed enumeration")
            check(link.running(), "the link was not hung up")


def planted(rundir, link, stranger):
    """A pid file that sorts before the link's own ("ppp-isp .pid" < "ppp-isp.pid") and names
    the stranger with the link's interface."""
    path = os.path.join(rundir, "ppp-isp .pid")
    write(path, f"{stranger.pid}\n{link.ifname}\n")
    return path


def case_planted_world_writable(folder):
    rundir, env = setup(folder)
    os.chmod(rundir, 0o1777)  # sticky and world-writable, as /tmp
    with NamedProcess(folder, "sleep") as stranger, NamedProcess(folder, "pppd") as pppd_named:
        with FakePppd(rundir, "isp") as link, ProbeClient(env) as probe:
            planted(rundir, link, stranger)
            # Not a pppd: not a link, so the real one is found.
            expect(probe.probe(), (1, "isp", link.address), "probe beside a planted pid file")
            expect(probe.hang_up(), 1, "hang-up in a folder anyone may write")
            check(stranger.running(), "the stranger's process survives")
            check(link.running(), "the link is left up: the hang-up was refused")
            # A process that calls itself pppd, named by a planted file listed first.
            write(os.path.join(rundir, "ppp-isp .pid"), f"{pppd_named.pid}\n{link.ifname}\n")
            expect(probe.probe(), (1, "isp ", link.address), "the planted file listed first")
            expect(probe.hang_up(), 1, "hang-up of what a planted file names")
            check(pppd_named.running(), "the process named by the planted file survives")
            check(link.running(), "the link is left up")


def case_planted_private_folder(folder):
    rundir, env = setup(folder)
    with NamedProcess(folder, "sleep") as stranger:
        with FakePppd(rundir, "isp") as link, ProbeClient(env) as probe:
            planted(rundir, link, stranger)
            expect(probe.probe(), (1, "isp", link.address), "probe beside a planted pid file")
            expect(probe.hang_up(), 0, "hang-up")
            expect(link.wait_ended(), 0, "the real pppd ended")
            check(stranger.running(), "the stranger's process survives")


def case_planted_strangers_pppd(folder):
    rundir, env = setup(folder)
    if os.environ.get("DIALPROBE_TEST_NETNS") != "root":
        skip("needs root to run a process and own a file as another user")
    with NamedProcess(folder, "pppd", user=65534) as stranger:
        with FakePppd(rundir, "isp") as link, ProbeClient(env) as probe:
            planted(rundir, link, stranger)
            expect(probe.probe(), (1, "isp ", link.address), "the planted file listed first")
            expect(probe.hang_up(), 1, "hang-up of another user's process")
            check(stranger.running(), "the other user's process survives")
            os.unlink(os.path.join(rundir, "ppp-isp .pid"))
            # The link's own file, owned by another user: anyone could have written it.
            os.chown(os.path.join(rundir, "ppp-isp.pid"), 65534, 65534)
            expect(probe.probe(), (1, "isp", link.address), "probe")
            expect(probe.hang_up(), 1, "hang-up named by another user's pid file")
            check(link.running(), "the link is left up")


CASES = {name[len("case_"):]: f for name, f in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    enter_network_namespace()
    run_case(CASES, sys.argv[1])
