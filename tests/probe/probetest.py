"""Helpers shared by the probe's test drivers: the probe client, the simulated pppd link, the
private network namespace and the skip convention.

The drivers run with /usr/bin/python3 (Debian's, which has python3-dbusmock) and read the paths
of the built programs from the environment that CTest sets: PROBE_CLI, FAKE_PPPD and
LD_LIBRARY_PATH (leading to libdialprobe.so.3).
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 10.0  # seconds for any one answer; a healthy answer takes milliseconds


class Failure(Exception):
    pass


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def check(condition, message):
    if not condition:
        raise Failure(message)


def expect(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def expect_within(probe, expected, what, seconds=2.0):
    """What the probe answers becomes expected within seconds: news that reaches it as a bus
    signal may land just after the probe that follows the event, and is then taken up by the
    next one (a tick later in the program)."""
    deadline = time.monotonic() + seconds
    while True:
        actual = probe()
        if actual == expected:
            return
        if time.monotonic() > deadline:
            raise Failure(f"{what}: expected {expected!r} within {seconds} s, got {actual!r}")
        time.sleep(0.05)


def read_line(stream, timeout, what):
    """One line from a child's pipe, or a Failure after the time-out."""
    deadline = time.monotonic() + timeout
    data = b""
    fd = stream.fileno()
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure(f"{what} gave no answer within {timeout} s")
        chunk = os.read(fd, 1)
        if not chunk:
            raise Failure(f"{what} ended without answering")
        data += chunk
    return data.decode().rstrip("\n")


def in_private_namespace():
    return os.environ.get("DIALPROBE_TEST_NETNS") in ("root", "user")


def enter_network_namespace():
    """Re-runs this script in a private network namespace, or skips when none can be made."""
    if in_private_namespace():
        return
    tried = []
    for kind, command in (("root", ["unshare", "--net"]),
                          ("user", ["unshare", "--user", "--map-root-user", "--net"])):
        try:
            trial = subprocess.run(command + ["true"], capture_output=True, text=True,
                                   timeout=TIMEOUT)
        except (OSError, subprocess.TimeoutExpired) as error:
            tried.append(f"{' '.join(command)}: {error}")
            continue
        if trial.returncode == 0:
            sys.stdout.flush()
            env = dict(os.environ, DIALPROBE_TEST_NETNS=kind)
            os.execvpe(command[0], command + [sys.executable] + sys.argv, env)
        tried.append(f"{' '.join(command)}: {trial.stderr.strip()}")
    skip("no private network namespace can be made here (" + "; ".join(tried) +
         "); run the tests as root or enable unprivileged user namespaces")


def quiet_bus_address(folder):
    """A system bus address where no bus listens, so the host's NetworkManager stays out."""
    return "unix:path=" + os.path.join(folder, "no-system-bus")


class ProbeClient:
    """probe_cli in a child process; its library state lives as long as the client."""

    def __init__(self, env, user=None):
        command = [os.environ["PROBE_CLI"]]
        self.copies = None
        if user is not None:
            # The build tree may lie where another user cannot reach it (a clone in /root):
            # that user's probe runs from copies in a folder everyone may read.
            self.copies = tempfile.mkdtemp(prefix="dialprobe-cli-")
            os.chmod(self.copies, 0o755)
            library = os.path.join(env["LD_LIBRARY_PATH"].split(":")[0], "libdialprobe.so.3")
            for source, name in ((command[0], "probe_cli"), (library, "libdialprobe.so.3")):
                target = os.path.join(self.copies, name)
                shutil.copyfile(source, target)
                os.chmod(target, 0o755)
            env = dict(env, LD_LIBRARY_PATH=self.copies)
            command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", "--",
                       os.path.join(self.copies, "probe_cli")]
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        env=env)

    def _remove_copies(self):
        if self.copies is not None:
            shutil.rmtree(self.copies, ignore_errors=True)
            self.copies = None

    def ask(self, command):
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()
        return read_line(self.process.stdout, TIMEOUT, f"probe_cli ({command})")

    def probe(self):
        """(1, name, address) or (0, 'untouched' | 'CHANGED')."""
        fields = self.ask("probe").split(" ")
        if fields[0] == "1":
            decode = lambda h: "" if h == "-" else bytes.fromhex(h).decode("utf-8")
            return (1, decode(fields[1]), decode(fields[2]))
        return (int(fields[0]), fields[1])

    def hang_up(self):
        return int(self.ask("hangup"))

    def byte_counts(self):
        """(received, sent), None when the library cannot say, or "none" without the export."""
        fields = self.ask("bytes").split(" ")
        if fields[0] == "none":
            return "none"
        return (int(fields[1]), int(fields[2])) if fields[0] == "1" else None

    def close(self):
        """Ends the client and fails when it did not end cleanly (a sanitizer finding, say)."""
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.close()
            except BrokenPipeError:
                pass
            try:
                self.process.wait(TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
                raise Failure("probe_cli did not end")
        check(self.process.returncode == 0, f"probe_cli ended with {self.process.returncode}")

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        try:
            if kind is None:
                self.close()
            elif self.process.poll() is None:
                self.process.kill()
                self.process.wait()
        finally:
            self._remove_copies()


class FakePppd:
    """tools/fake-pppd with one link; stopped (SIGTERM) when the test leaves it."""

    def __init__(self, rundir, name=None, *options):
        command = [os.environ["FAKE_PPPD"], *options] + ([name] if name is not None else [])
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE,
                                        env=dict(os.environ, DIALPROBE_RUNDIR=rundir))
        try:
            fields = read_line(self.process.stdout, TIMEOUT, "fake-pppd").split()
        except Failure:
            self.kill()
            raise
        self.pid = self.process.pid
        self.ifname = fields[0]
        self.address = fields[1] if fields[1] != "dialling" else None

    def running(self):
        return self.process.poll() is None

    def wait_ended(self, timeout=TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("fake-pppd did not end")

    def stop(self):
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            expect(self.wait_ended(), 0, "fake-pppd's exit status")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if kind is None:
            self.stop()
        else:
            self.kill()


class NamedProcess:
    """A process that sleeps under the name the kernel keeps for it (the file it was started
    from): "pppd" passes for a pppd by name, whatever it is. Optionally run as another user."""

    def __init__(self, folder, name, user=None):
        bindir = os.path.join(folder, "bin-" + name)
        os.makedirs(bindir, exist_ok=True)
        os.chmod(bindir, 0o755)
        program = os.path.join(bindir, name)
        if not os.path.exists(program):
            shutil.copyfile(shutil.which("sleep"), program)
            os.chmod(program, 0o755)
        command = [program, "600"]
        if user is not None:
            command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", "--"] \
                + command
        self.process = subprocess.Popen(command)
        self.pid = self.process.pid
        # Until the exec has happened the process still has the starter's name.
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            try:
                with open(f"/proc/{self.pid}/comm") as f:
                    if f.read().strip() == name[:15]:
                        break
            except OSError:
                pass
            time.sleep(0.01)

    def running(self):
        return self.process.poll() is None

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class FolderOpens:
    """Counts the times a folder itself is opened (a listing opens it), through inotify."""

    IN_OPEN = 0x20

    def __init__(self, folder):
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        check(self.fd >= 0, "inotify_init1 failed")
        check(libc.inotify_add_watch(self.fd, folder.encode(), self.IN_OPEN) >= 0,
              f"cannot watch {folder}")

    def take(self):
        """The opens of the folder itself since the last call."""
        import struct
        count = 0
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return count
            at = 0
            while at < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, at)
                if length == 0 and mask & self.IN_OPEN:
                    count += 1
                at += 16 + length

    def close(self):
        os.close(self.fd)

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        self.close()


def interface_exists(name):
    return os.path.exists(os.path.join("/sys/class/net", name))


def run_case(cases, name):
    """Runs one case of a table of cases; exits 0, 1 on a failure, or 77 on a skip."""
    if name not in cases:
        print(f"unknown case {name}; known: {', '.join(sorted(cases))}")
        sys.exit(2)
    with tempfile.TemporaryDirectory(prefix="dialprobe-") as folder:
        os.chmod(folder, 0o755)  # a probe run as another user must read the pid files
        try:
            cases[name](folder)
        except Failure as failure:
            print(f"FAIL {name}: {failure}")
            sys.exit(1)
    print(f"ok {name}")
    sys.exit(0)
