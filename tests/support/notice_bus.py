#!/usr/bin/python3
"""Runs a ui test on a private desktop: a private session bus (dbus-daemon) and a private Xvfb
display, with what the options ask for:

    notice_bus.py [--no-service] [--tray=sni|xembed|none] [--atspi] TEST_BINARY [arguments]

--tray=sni (the default): a stand-in StatusNotifierWatcher, so that Qt's tray icon speaks
StatusNotifierItem; --tray=xembed: an XEmbed notification area (trayer) on the display;
--tray=none: neither. Unless --no-service, python3-dbusmock's notification_daemon template owns
org.freedesktop.Notifications. --atspi starts the desktop's accessibility bus (at-spi2-core) and
turns Qt's accessibility on, for tests that walk their windows as a screen reader does (they are
told atspi_walk.py's path in QUORVEL_ATSPI_WALK). The test is told the set-up in
QUORVEL_NOTICE_SETUP
("<tray>,service" or "<tray>,no-service").

Exit status: the test's, or 77 (skipped) when a part of the setup is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

TIMEOUT = 10


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(77)


try:
    import dbus
except ImportError:
    skip("python3-dbus is missing; install python3-dbusmock (scripts/packages.txt)")
try:
    import dbusmock  # noqa: F401
except ImportError:
    skip("python3-dbusmock is missing (scripts/packages.txt)")
for tool in ("dbus-daemon", "Xvfb"):
    if not shutil.which(tool):
        skip(tool + " is not installed (scripts/packages.txt)")

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_for_name(bus, name):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if bus.name_has_owner(name):
            return
        time.sleep(0.05)
    raise RuntimeError("nothing took the bus name " + name)


def tray_shown(env):
    """Whether the XEmbed notification area's window is on the display."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True)
    return '("trayer" "Trayer")' in out.stdout or '("panel" "trayer")' in out.stdout


def main():
    args = sys.argv[1:]
    service = True
    tray = "sni"
    atspi = False
    while args and args[0].startswith("--"):
        option = args.pop(0)
        if option == "--no-service":
            service = False
        elif option == "--atspi":
            atspi = True
        elif option.startswith("--tray="):
            tray = option.split("=", 1)[1]
        else:
            print(__doc__)
            return 2
    if not args or tray not in ("sni", "xembed", "none"):
        print(__doc__)
        return 2
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if atspi and not os.access(launcher, os.X_OK):
        skip("the accessibility bus (at-spi2-core) is not installed (scripts/packages.txt)")
    if atspi:
        try:
            import pyatspi  # noqa: F401
        except ImportError:
            skip("python3-pyatspi is not installed (scripts/packages.txt)")
    if tray == "xembed" and not shutil.which("trayer"):
        skip("trayer, an XEmbed notification area, is not installed (scripts/packages.txt)")
    processes = []
    tmp = tempfile.mkdtemp(prefix="quorvel-notice-")
    try:
        socket = os.path.join(tmp, "bus")
        config = os.path.join(tmp, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(socket=socket))
        bus_process = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork"])
        processes.append(bus_process)
        address = "unix:path=" + socket
        deadline = time.monotonic() + TIMEOUT
        while not os.path.exists(socket):
            if time.monotonic() > deadline or bus_process.poll() is not None:
                raise RuntimeError("the private dbus-daemon did not start")
            time.sleep(0.05)

        env = dict(os.environ)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        env["XDG_RUNTIME_DIR"] = tmp
        env["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=" + os.path.join(tmp, "no-system-bus")
        bus = dbus.bus.BusConnection(address)

        if service:
            processes.append(subprocess.Popen(
                [sys.executable, "-m", "dbusmock", "--template", "notification_daemon"], env=env,
                stdout=subprocess.DEVNULL))
            wait_for_name(bus, "org.freedesktop.Notifications")

        if tray == "sni":
            processes.append(subprocess.Popen(
                [sys.executable, "-m", "dbusmock", "org.kde.StatusNotifierWatcher",
                 "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher"], env=env,
                stdout=subprocess.DEVNULL))
            wait_for_name(bus, "org.kde.StatusNotifierWatcher")
            watcher = dbus.Interface(bus.get_object("org.kde.StatusNotifierWatcher",
                                                    "/StatusNotifierWatcher"),
                                     "org.freedesktop.DBus.Mock")
            watcher.AddMethods("org.kde.StatusNotifierWatcher", [
                ("RegisterStatusNotifierItem", "s", "", ""),
                ("RegisterStatusNotifierHost", "s", "", ""),
            ])
            watcher.AddProperties("org.kde.StatusNotifierWatcher", {
                "IsStatusNotifierHostRegistered": dbus.Boolean(True),
                "ProtocolVersion": dbus.Int32(0),
                "RegisteredStatusNotifierItems": dbus.Array([], signature="s"),
            })

        display_file = os.path.join(tmp, "display")
        with open(display_file, "w") as display_out:
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display_out.fileno()),
                                     "-nolisten", "tcp", "-screen", "0", "1024x768x24"],
                                    pass_fds=(display_out.fileno(),),
                                    stderr=subprocess.DEVNULL)
        processes.append(xvfb)
        deadline = time.monotonic() + TIMEOUT
        while not open(display_file).read().strip():
            if time.monotonic() > deadline or xvfb.poll() is not None:
                raise RuntimeError("Xvfb did not start")
            time.sleep(0.05)

        env["DISPLAY"] = ":" + open(display_file).read().strip()
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QUORVEL_NOTICE_BUS"] = "1"
        env["QUORVEL_NOTICE_SETUP"] = tray + ("," + ("service" if service else "no-service"))
        if atspi:
            processes.append(subprocess.Popen([launcher, "--launch-immediately", "--a11y=1"],
                                              env=env, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL))
            wait_for_name(bus, "org.a11y.Bus")
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            env["QT_ACCESSIBILITY"] = "1"
            env["NO_AT_BRIDGE"] = "0"
            env["QUORVEL_ATSPI_WALK"] = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                     "atspi_walk.py")
        if tray == "xembed":
            processes.append(subprocess.Popen(
                ["trayer", "--edge", "bottom", "--widthtype", "request"], env=env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            # trayer takes the notification area's selection before it maps its window.
            deadline = time.monotonic() + TIMEOUT
            while not tray_shown(env):
                if time.monotonic() > deadline:
                    raise RuntimeError("trayer did not take the notification area")
                time.sleep(0.1)
        # The generic theme, which asks the bus for a StatusNotifierItem host.
        for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "WAYLAND_DISPLAY",
                     "QT_QPA_PLATFORMTHEME", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"):
            env.pop(name, None)
        return subprocess.call(args, env=env)
    finally:
        for process in reversed(processes):
            stop(process)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
