#!/usr/bin/python3
"""Sets up each scenario of the probe's benchmark and runs dialprobe_bench in it: no link, one
pppd link (tools/fake-pppd in a private network namespace), NetworkManager's mock answering (the
dbusmock template on a private system bus), each measured and then soaked for leaks; then the
real NetworkManager (in private network, mount and pid namespaces with a private system bus, as
tests/probe/real_networkmanager.py runs it): an idle stretch with nothing up, and two metered
connections up, with nothing changed and after a change, each probe next to one Get on a kept
bus connection.

    run_bench.py BENCH FAKE_PPPD TESTS_DIR FLOOR_LIBRARY LIBRARY

The idle second with the real NetworkManager running and nothing up is measured through three
libraries loaded by path, in turn, each in a process of its own, for ROUNDS rounds: the floor
(FLOOR_LIBRARY, whose probe answers 0 at once), this build's LIBRARY and, when
DIALPROBE_BENCH_BEFORE names one, another build's (main's, say); the goal is at most
IDLE_GOAL times the floor's median, with no bus connection opened by the idle probes.

The byte counts of the pppd link are measured the same way, through this build's library and
DIALPROBE_BENCH_BEFORE's, each in a process of its own, for ROUNDS rounds: BYTES_PAIRS pairs of
one GetConnectionByteCounts and the floor (one pread of each counter file kept open, in the same
process), taking turns at going first, each call after BYTES_SPACING_US asleep; then once back
to back. The goal is at most BYTES_GOAL times the floor's median. Each runs in a mount
namespace of its own with the network namespace's sysfs; where that cannot be mounted they are
left out, saying why.

build/bench/probe/run-bench calls it with the built programs' paths. Needs root, or
unprivileged user namespaces, for the namespaces. The real NetworkManager's scenarios are left
out (saying why) on a host running systemd or without network-manager.
"""

import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile

# The goal, as a multiple of one Get on a kept connection; the probe after a change is
# reported without one (0).
GOAL_NOTHING_CHANGED = 1.0
ROUNDS = 5
# The idle second, as a multiple of the floor's; and the seconds of each round.
IDLE_GOAL = 2.0
IDLE_SECONDS = 5
# The idle time before each pair with nothing changed: the program's tick. Probes back to back
# would find the caches and the processor as the probe before left them, which the tick's
# probe, a second after the last, never does.
TICK_MS = 1000
# The byte counts: the most their median may be, as a multiple of the floor's; pairs per round;
# and the sleep before each call. The program asks once a second, after its probe; 5 ms asleep
# is long enough for the processor to leave the call's path (other work, a deeper idle state,
# the timer's wake-up) as a tick finds it, and short enough for hundreds of pairs a round.
BYTES_GOAL = 2.0
BYTES_PAIRS = 300
BYTES_SPACING_US = 5000


def main():
    bench, fake_pppd, tests_dir, floor_library, library = sys.argv[1:6]
    sys.path.insert(0, tests_dir)
    os.environ["FAKE_PPPD"] = fake_pppd
    import probetest
    import real_networkmanager as real

    reason = real.host_reason()
    if not reason and not (shutil.which("NetworkManager") and shutil.which("nmcli")):
        reason = "network-manager is not installed"
    if reason:
        print(f"The real NetworkManager's scenarios are left out: {reason}.")
        probetest.enter_network_namespace()
    else:
        real.enter_namespaces()
    from networkmanager import NetworkManager, SystemBus

    missed = []

    def run(mode, label, *arguments, env):
        done = subprocess.run([bench, mode, label, *map(str, arguments)], env=env)
        if done.returncode != 0:
            if mode == "bus":
                missed.append(label)  # the figures are printed; the others still run
            else:
                sys.exit(f"{mode} {label} failed")

    with tempfile.TemporaryDirectory(prefix="dialprobe-bench-") as folder:
        rundir = os.path.join(folder, "run")
        os.mkdir(rundir)
        quiet = dict(os.environ, DIALPROBE_RUNDIR=rundir,
                     DBUS_SYSTEM_BUS_ADDRESS=probetest.quiet_bus_address(folder))

        run("measure", "no link", 0, 5000, env=quiet)
        with probetest.FakePppd(rundir, "isp") as link:
            run("measure", "one pppd link", 1, 5000, env=quiet)
            run("soak", "one pppd link", 1, 20000, env=quiet)
            byte_rounds(bench, library, link.ifname, quiet, missed)
        run("soak", "no link", 0, 20000, env=quiet)

        mock_folder = os.path.join(folder, "mock")
        os.mkdir(mock_folder)
        # The modem's interface, as the real NetworkManager names one for every connection it
        # has activated: the probe then reads its address from the kernel, as it does there,
        # and not the mock's list. Its pid files go where the probe does not look.
        modem_run = os.path.join(folder, "modem-run")
        os.mkdir(modem_run)
        bus = SystemBus(mock_folder)
        nm = None
        try:
            with probetest.FakePppd(modem_run) as modem:
                nm = NetworkManager(bus.address)
                nm.activate("Mobile Broadband", "gsm", devices=[nm.device(0, modem.ifname)],
                            address="10.64.0.1")
                env = dict(os.environ, DIALPROBE_RUNDIR=rundir,
                           DBUS_SYSTEM_BUS_ADDRESS=bus.address)
                run("measure", "NetworkManager's mock", 1, 500, env=env)
                run("soak", "NetworkManager's mock", 1, 2000, env=env)
        finally:
            if nm:
                nm.close()
            bus.close()

        if not reason:
            real_network_manager(folder, rundir, run, real, SystemBus,
                                 lambda env: idle_rounds(bench, floor_library, library, env,
                                                         missed))

    if missed:
        sys.exit(f"goals missed: {', '.join(missed)}")


def idle_rounds(bench, floor_library, library, env, missed):
    """The idle second through each library in turn, ROUNDS times; the figures and the goal."""
    libraries = [("floor", floor_library), ("after", library)]
    before = os.environ.get("DIALPROBE_BENCH_BEFORE")
    if before:
        libraries.append(("before", before))
    samples = {label: [] for label, _ in libraries}
    opened = {label: 0 for label, _ in libraries}
    for round_ in range(ROUNDS):
        # Each round starts with another library, so that none always follows the same one.
        order = libraries[round_ % len(libraries):] + libraries[:round_ % len(libraries)]
        for label, path in order:
            done = subprocess.run([bench, "idle-library", label, path, str(IDLE_SECONDS)],
                                  env=env, capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit(f"idle {label}: {done.stderr.strip()}")
            _, _, low, median, connections = done.stdout.split()
            samples[label].append((float(low), float(median)))
            opened[label] += int(connections)
    print(f"Idle second, NetworkManager running, nothing up: {ROUNDS} rounds of "
          f"{IDLE_SECONDS} probes a second apart, per library")
    floor = statistics.median(m for _, m in samples["floor"])
    for label, _ in libraries:
        lows = [low for low, _ in samples[label]]
        medians = [m for _, m in samples[label]]
        median = statistics.median(medians)
        print(f"  {label:7} min {min(lows):8.1f} us  median {median:8.1f} us  "
              f"{median / floor:6.2f}x the floor  bus connections opened {opened[label]}")
    after = statistics.median(m for _, m in samples["after"])
    if after > IDLE_GOAL * floor or opened["after"] != 0:
        missed.append("idle second")


# Runs a command in a mount namespace of its own with this network namespace's sysfs over /sys,
# where the link's counters are (the host's sysfs lists the host's interfaces).
OWN_SYSFS = ["unshare", "--mount", "sh", "-c", 'mount -t sysfs sysfs /sys && exec "$0" "$@"']


def own_sysfs(ifname):
    """Why this namespace's sysfs cannot be had for the interface, or None."""
    done = subprocess.run(OWN_SYSFS + ["cat", f"/sys/class/net/{ifname}/ifindex"],
                          capture_output=True, text=True)
    if done.returncode != 0:
        return f"this network namespace's sysfs cannot be mounted ({done.stderr.strip()})"
    if int(done.stdout) != socket.if_nametoindex(ifname):
        return "the sysfs mounted is another network namespace's"
    return None


def byte_rounds(bench, library, ifname, env, missed):
    """The byte counts next to their floor, spaced as the tick spaces them, ROUNDS rounds
    alternated between this build's library and DIALPROBE_BENCH_BEFORE's; then back to back."""
    reason = own_sysfs(ifname)
    if reason:
        print(f"The byte counts are left out: {reason}.")
        return
    libraries = [("after", library)]
    before = os.environ.get("DIALPROBE_BENCH_BEFORE")
    if before:
        libraries.append(("before", before))

    def one(label, path, spacing_us, pairs):
        done = subprocess.run(OWN_SYSFS + [bench, "bytes-library", label, path, ifname,
                                           str(pairs), str(spacing_us)],
                              env=env, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"byte counts {label}: {done.stderr.strip()}")
        return [float(x) for x in done.stdout.split()[2:6]]

    samples = {label: [] for label, _ in libraries}
    for round_ in range(ROUNDS):
        order = libraries[round_ % len(libraries):] + libraries[:round_ % len(libraries)]
        for label, path in order:
            samples[label].append(one(label, path, BYTES_SPACING_US, BYTES_PAIRS))
    print(f"Byte counts, one pppd link: {ROUNDS} rounds of {BYTES_PAIRS} pairs with the floor "
          f"(two preads of counter files kept open), {BYTES_SPACING_US} us asleep before each "
          f"call, per library")
    for label, _ in libraries:
        rows = samples[label]
        floor_min, floor_median = min(r[0] for r in rows), statistics.median(r[1] for r in rows)
        low, median = min(r[2] for r in rows), statistics.median(r[3] for r in rows)
        ratio = statistics.median(r[3] / r[1] for r in rows)
        print(f"  {label:7} min {low:7.2f} us  median {median:7.2f} us  floor min "
              f"{floor_min:6.2f} us median {floor_median:6.2f} us  {low / floor_min:5.2f}x "
              f"(min)  {ratio:5.2f}x (median)")
        if label == "after" and ratio > BYTES_GOAL:
            missed.append("byte counts")
    for label, path in libraries:
        r = one(label, path, 0, 20000)
        print(f"  {label:7} back to back, 20000 pairs: min {r[2]:6.2f} us median {r[3]:6.2f} us"
              f"  floor min {r[0]:5.2f} us median {r[1]:5.2f} us  {r[3] / r[1]:5.2f}x (median)")


def real_network_manager(folder, rundir, run, real, SystemBus, idle):
    real.private_mounts()
    nm_folder = os.path.join(folder, "real")
    os.mkdir(nm_folder)
    bus = SystemBus(nm_folder)
    nm = None
    try:
        # Logging as a NetworkManager in use logs, so that its answers take what they take
        # there.
        nm = real.RealNetworkManager(nm_folder, bus.address, real.LINKS, log_level="INFO")
        env = dict(nm.env, DIALPROBE_RUNDIR=rundir)
        run("idle", "NetworkManager, nothing up", 5, env=env)
        idle(env)
        nm.up("Mobile A")
        nm.up("Mobile B")
        run("bus", "NetworkManager, two up, unchanged", 1, GOAL_NOTHING_CHANGED, ROUNDS, 12,
            TICK_MS, env=env)
        # Each probe follows an unmetered connection going down and up again (untimed), which
        # it has to ask NetworkManager about.
        nm.up("Office")
        again = ["sh", "-c", "nmcli connection down id Office >/dev/null && "
                 "nmcli connection up id Office >/dev/null"]
        run("bus", "NetworkManager, two up, changed", 1, 0, ROUNDS, 10, 0, "--", *again,
            env=env)
        run("soak", "NetworkManager, two up", 1, 5000, env=env)
    finally:
        if nm:
            nm.close()
        bus.close()


if __name__ == "__main__":
    main()
