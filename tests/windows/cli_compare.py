#!/usr/bin/env python3
"""lumivex-cli.exe under Wine against the Linux build's lumivex-cli: the
same sample faces give the same picture within one level a channel, and the
same wrong calls give the same message and exit code.

    cli_compare.py LINUX_CLI WINDOWS_CLI SOURCE_DIR OUT_DIR
"""
import os
import sys

from windows_common import max_difference, run

linux_cli, windows_cli, source, out = sys.argv[1:5]
os.makedirs(out, exist_ok=True)
samples = os.path.join(source, "samples")
faces = ["--front", "sky_FR.tga", "--back", "sky_BK.tga", "--left", "sky_LT.tga",
         "--right", "sky_RT.tga", "--top", "sky_TP.tga", "--bottom", "sky_BT.tga"]
wine = ["wine", windows_cli]
failures = []


def both(arguments, cwd):
    return run([linux_cli] + arguments, cwd), run(wine + arguments, cwd)


# Pictures: both programs run in the samples folder with relative face paths.
pictures = [
    ("gl-512x512", ["--renderer", "gl", "--size", "512x512"]),
    ("gl-511x480-no-corners", ["--renderer", "gl", "--size", "511x480", "--no-fill-corners"]),
    ("cpu-512x512", ["--renderer", "cpu", "--size", "512x512"]),
    ("cpu-equirect", ["--to", "equirect", "--samples", "2"]),
    ("cpu-hcross-turned", ["--to", "hcross", "--rotate", "30,10,5"]),
]
for name, options in pictures:
    linux_out = os.path.join(out, f"{name}-linux.bmp")
    windows_out = os.path.join(out, f"{name}-windows.bmp")
    for path in (linux_out, windows_out):
        if os.path.exists(path):
            os.remove(path)
    lin = run([linux_cli, "generate"] + faces + options + ["-o", linux_out], samples)
    win = run(wine + ["generate"] + faces + options + ["-o", windows_out], samples)
    if lin[0] != 0 or win[0] != 0:
        failures.append(f"{name}: exit codes {lin[0]} (Linux) and {win[0]} (Windows): {lin[2]}{win[2]}")
        continue
    found = max_difference(linux_out, windows_out)
    if found is None:
        failures.append(f"{name}: the two pictures differ in size")
    elif found[0] > 1:
        failures.append(f"{name}: a channel differs by {found[0]} levels ({found[1]} bytes differ)")
    print(f"{name}: largest difference {found[0] if found else '-'} level(s), "
          f"{found[1] if found else '-'} bytes differ")

# Failures: the same message and exit code on both, from the same folder.
calls = [
    ("no command", []),
    ("unknown command", ["paint"]),
    ("bad size", ["generate"] + faces + ["--size", "12"]),
    ("missing face", ["generate", "--front", "no_FR.tga", "--back", "no_BK.tga", "--left", "a", "--right", "b",
                      "--top", "c", "--bottom", "d", "-o", "x.bmp"]),
    ("autoload without a set", ["generate", "--autoload", "nothing_FR.tga", "-o", "x.bmp"]),
    ("output folder missing", ["generate"] + faces + ["--renderer", "gl", "-o", "no-such-folder/out.bmp"]),
    ("decode of a missing file", ["decode", "no-such.tga", "x.pam"]),
]
for name, arguments in calls:
    lin, win = both(arguments, samples)
    if lin[0] == 0:
        failures.append(f"{name}: the Linux build succeeded")
    if (lin[0], lin[1], lin[2]) != (win[0], win[1], win[2]):
        failures.append(f"{name}: Linux {lin[0]} {lin[2]!r}, Windows {win[0]} {win[2]!r}")
    print(f"{name}: exit {win[0]}, {win[2].strip().splitlines()[0] if win[2].strip() else '(no message)'}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
