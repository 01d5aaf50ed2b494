#!/usr/bin/env python3
"""The processor time an open, active 512 x 512 preview takes, read from /proc.

Starts the desktop program on the current X display (run it under
tests/desktop/with-xvfb.sh), with openbox managing the screen when it is
installed, generates the sample sky at 512 x 512 and, with the preview open
and the program active, reads the user and system time of the program's
process (all its threads; under Wine also the wineserver's) before and after
a span of wall time. Prints the busy cores: processor seconds per second.

    measure-preview-cpu.py SOURCE_DIR lumivex [--seconds 10]
    measure-preview-cpu.py SOURCE_DIR lumivex.exe --wine [--seconds 10]

The Wine form expects a Wine session (tests/windows/wine-session.sh).
A measurement, not a test: its figures go to docs/performance.md.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import gui  # noqa: E402

TAGS = ["FR", "BK", "LT", "RT", "TP", "BT"]
TICKS = os.sysconf("SC_CLK_TCK")


def processor_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def pids_named(pattern, environment=None):
    """Processes whose command line matches, and (when given) whose environment holds
    that entry: other users of the machine may run the same programs."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                line = f.read().replace(b"\0", b" ").decode("utf-8", "replace")
        except OSError:
            continue
        if not re.search(pattern, line):
            continue
        if environment:
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if environment.encode() not in f.read().split(b"\0"):
                        continue
            except OSError:
                continue
        found.append(int(entry))
    return found


def measure(pids, seconds):
    wall, before = time.monotonic(), sum(processor_seconds(p) for p in pids)
    time.sleep(seconds)
    used = sum(processor_seconds(p) for p in pids) - before
    return used / (time.monotonic() - wall)


def linux_preview(source, program, tmp):
    faces = [os.path.join(source, "samples", "sky_%s.tga" % tag) for tag in TAGS]
    app = gui.App(gui.Display(), program, tmp)
    for face, path in zip(gui.FACES, faces):
        app.set_field(face, path)
    out = os.path.join(tmp, "measured.bmp")
    app.set_field("save", out)
    app.click("generate")
    app.wait_window("^%s - 512 x 512$" % re.escape(out))
    gui.wait_bmp(out, 512, 512)
    app.click("width")  # the program's own dialog active again, as after Generate
    return app, [app.proc.pid]


def wine_preview(source, program, tmp):
    sys.path.insert(0, os.path.join(source, "tests", "windows"))
    from windows_common import windows_path
    env = dict(os.environ)
    proc = subprocess.Popen(["wine", program], cwd=tmp, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)

    def named(pattern):
        out = subprocess.run(["xdotool", "search", "--name", pattern], capture_output=True, text=True).stdout
        return out.split()[0] if out.split() else None

    dialog = gui.wait_until(lambda: named("^Lumivex Generator v1\\.0"), timeout=30)
    time.sleep(2)  # Wine maps the dialog before it paints it; nothing to poll for cheaply
    subprocess.run(["xdotool", "windowfocus", "--sync", dialog])
    out = os.path.join(tmp, "measured.bmp")
    subprocess.run(["xdotool", "key", "--delay", "20"] + ["Tab"] * 8)
    subprocess.run(["xdotool", "type", "--delay", "4", windows_path(out)])
    for tag in TAGS:
        subprocess.run(["xdotool", "key", "--delay", "20", "Tab", "Tab"])
        subprocess.run(["xdotool", "type", "--delay", "4",
                        windows_path(os.path.join(source, "samples", "sky_%s.tga" % tag))])
    subprocess.run(["xdotool", "key", "Return"])
    gui.wait_bmp(out, 512, 512, timeout=60)
    prefix = "WINEPREFIX=" + os.environ.get("WINEPREFIX", "")
    pids = pids_named(r"lumivex\.exe", prefix) + pids_named(r"^\S*wineserver", prefix)
    return proc, pids


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("program")
    parser.add_argument("--wine", action="store_true")
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    tmp = tempfile.mkdtemp(prefix="lumivex-cpu-")
    with gui.window_manager(gui.Display(), True) as managed:
        runner, pids = (wine_preview if args.wine else linux_preview)(
            os.path.abspath(args.source), os.path.abspath(args.program), tmp)
        try:
            time.sleep(1)  # past the first frames
            cores = measure(pids, args.seconds)
        finally:
            (runner.kill if hasattr(runner, "kill") else runner.terminate)()
    print("%s%s: %.2f cores over %g s (processes %s)" % (
        "openbox, " if managed else "no window manager, ", args.program, cores, args.seconds, pids))


if __name__ == "__main__":
    main()
