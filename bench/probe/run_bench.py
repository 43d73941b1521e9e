#!/usr/bin/python3
"""Sets up each scenario of the probe's benchmark and runs dialprobe_bench in it: no link, one
pppd link (tools/fake-pppd in a private network namespace), NetworkManager answering (the
dbusmock template on a private system bus), each measured and then soaked for leaks.

    run_bench.py BENCH FAKE_PPPD TESTS_DIR

build/bench/probe/run-bench calls it with the built programs' paths. Needs root, or
unprivileged user namespaces, for the namespace.
"""

import os
import subprocess
import sys
import tempfile


def main():
    bench, fake_pppd, tests_dir = sys.argv[1:4]
    sys.path.insert(0, tests_dir)
    os.environ["FAKE_PPPD"] = fake_pppd
    import probetest
    probetest.enter_network_namespace()
    from networkmanager import NetworkManager, SystemBus

    def run(mode, label, expected, env, calls):
        done = subprocess.run([bench, mode, label, str(expected), str(calls)], env=env)
        if done.returncode != 0:
            sys.exit(f"{mode} {label} failed")

    with tempfile.TemporaryDirectory(prefix="dialprobe-bench-") as folder:
        rundir = os.path.join(folder, "run")
        os.mkdir(rundir)
        quiet = dict(os.environ, DIALPROBE_RUNDIR=rundir,
                     DBUS_SYSTEM_BUS_ADDRESS=probetest.quiet_bus_address(folder))

        run("measure", "no link", 0, quiet, 5000)
        with probetest.FakePppd(rundir, "isp"):
            run("measure", "one pppd link", 1, quiet, 5000)
            run("soak", "one pppd link", 1, quiet, 20000)
        run("soak", "no link", 0, quiet, 20000)

        bus = SystemBus(folder)
        nm = None
        try:
            nm = NetworkManager(bus.address)
            nm.activate("Mobile Broadband", "gsm", devices=[nm.device(0)], address="10.64.0.1")
            env = dict(os.environ, DIALPROBE_RUNDIR=rundir,
                       DBUS_SYSTEM_BUS_ADDRESS=bus.address)
            run("measure", "NetworkManager", 1, env, 500)
            run("soak", "NetworkManager", 1, env, 2000)
        finally:
            if nm:
                nm.close()
            bus.close()


if __name__ == "__main__":
    main()
