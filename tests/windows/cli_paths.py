#!/usr/bin/env python3
"""lumivex-cli.exe under Wine with file names the ANSI code page lacks and
paths longer than MAX_PATH, against the Linux build on the same files:

- in a folder named in Latin, Greek, CJK and emoji characters: faces by
  relative and by full paths, --autoload, BMP and PNG output, decode, and a
  missing face whose name the message keeps as it is;
- in a folder whose path is over 300 characters: faces, BMP and PNG output
  and decode by full paths, plain and with the \\\\?\\ prefix.

Every picture is compared with the Linux build's of the same call (CPU
renderer, so the same bytes).

    cli_paths.py LINUX_CLI WINDOWS_CLI SOURCE_DIR OUT_DIR
"""
import os
import shutil
import subprocess
import sys

from windows_common import max_difference, run, windows_path

linux_cli, windows_cli, source, out = (os.path.abspath(p) for p in sys.argv[1:5])
samples = os.path.join(source, "samples")
TAGS = {"--front": "FR", "--back": "BK", "--left": "LT", "--right": "RT", "--top": "TP", "--bottom": "BT"}
failures = []


def folder_with_faces(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    for tag in TAGS.values():
        shutil.copy(os.path.join(samples, f"sky_{tag}.tga"), path)
    return path


def check(what, arguments, folder, output):
    """Runs both programs with the same arguments, each naming paths its own
    way (a function of the platform), and compares what they wrote."""
    written = {}
    for side, command, name in (("linux", [linux_cli], lambda p: p), ("windows", ["wine", windows_cli], windows_path)):
        target = output.replace("@", side)
        if os.path.exists(target):
            os.remove(target)
        code, _, err = run(command + [name(a) if os.path.isabs(a) else a for a in arguments(target)], folder)
        if code != 0 or not os.path.exists(target):
            failures.append(f"{what}: {side} exit code {code}: {err.strip()}")
            return
        written[side] = target
    if output.endswith(".bmp"):
        found = max_difference(written["linux"], written["windows"])
        same = found is not None and found[0] == 0
    elif output.endswith(".png"):  # two encoders: the pixels as ImageMagick reads them
        pixels = [subprocess.run(["convert", written[side], "-depth", "8", "rgb:-"], capture_output=True).stdout
                  for side in ("linux", "windows")]
        same = bool(pixels[0]) and pixels[0] == pixels[1]
    else:
        same = open(written["linux"], "rb").read() == open(written["windows"], "rb").read()
    if not same:
        failures.append(f"{what}: the two programs wrote different pictures")
    print(f"{what}: {'same picture' if same else 'DIFFERENT'} (a path of {len(windows_path(target))} characters)")


def faces_in(folder):
    return sum(([option, os.path.join(folder, f"sky_{tag}.tga")] for option, tag in TAGS.items()), [])


def generate(faces, output):
    return ["generate", *faces, "--renderer", "cpu", "--size", "128x128", "-o", output]

# A name in four scripts.
named = folder_with_faces(os.path.join(out, "Ünïcødé Ωμέγα 日本語 😀"))
relative = sum(([option, f"sky_{tag}.tga"] for option, tag in TAGS.items()), [])
check("non-ASCII folder, relative faces, BMP", lambda o: generate(relative, o), named,
      os.path.join(named, "map ü @.bmp"))
check("non-ASCII folder, full paths, PNG", lambda o: generate(faces_in(named), o), named,
      os.path.join(named, "map 日本 @.png"))
check("non-ASCII folder, --autoload", lambda o: ["generate", "--autoload", os.path.join(named, "sky_FR.tga"),
                                                 "--renderer", "cpu", "--size", "128x128", "-o", o], named,
      os.path.join(named, "autoload Ω @.bmp"))
check("non-ASCII folder, decode", lambda o: ["decode", os.path.join(named, "sky_TP.tga"), o], named,
      os.path.join(named, "decoded 😀 @.pam"))
lin = run([linux_cli, "decode", "nö 日本 😀.tga", "x.pam"], named)
win = run(["wine", windows_cli, "decode", "nö 日本 😀.tga", "x.pam"], named)
if (lin[0], lin[2]) != (win[0], win[2]):
    failures.append(f"missing non-ASCII face: Linux {lin[0]} {lin[2]!r}, Windows {win[0]} {win[2]!r}")
print(f"missing non-ASCII face: exit {win[0]}, {win[2].strip()}")

# A path of over 300 characters, six folders deep. The programs start in a
# shorter folder: Wine cannot start a program in a folder that long.
deep = out
for level in range(1, 7):
    deep = os.path.join(deep, f"a-folder-name-of-fifty-characters-at-level-{level}-x")
deep = folder_with_faces(deep)
long_output = os.path.join(deep, "map-@.bmp")
check("300-character path, BMP", lambda o: generate(faces_in(deep), o), out, long_output)
check("300-character path, PNG", lambda o: generate(faces_in(deep), o), out, os.path.join(deep, "map-@.png"))
check("300-character path, decode", lambda o: ["decode", os.path.join(deep, "sky_BK.tga"), o], out,
      os.path.join(deep, "decoded-@.pam"))
# The same with the prefix a Windows user may type; the Linux build is given the plain path.
prefixed = os.path.join(deep, "map-prefixed-windows.bmp")
if os.path.exists(prefixed):
    os.remove(prefixed)
code, _, err = run(["wine", windows_cli] + ["\\\\?\\" + windows_path(a) if os.path.isabs(a) else a
                                            for a in generate(faces_in(deep), prefixed)], out)
found = max_difference(long_output.replace("@", "linux"), prefixed) if code == 0 and os.path.exists(prefixed) else None
if found is None or found[0] != 0:
    failures.append(f"\\\\?\\ paths: exit code {code}: {err.strip()}")
print(f"300-character path with \\\\?\\: {'same picture' if found and found[0] == 0 else 'FAILED'}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
