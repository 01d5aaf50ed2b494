#!/usr/bin/env python3
"""PNG and JPEG through the system's codecs (WIC) in lumivex-cli.exe under
Wine, against the Linux build's libspng and libjpeg-turbo:

- every PNG and JPEG fixture decodes as on Linux: PNG exactly, JPEG within
  JPEG_MOST_LEVELS at a sample and JPEG_MEAN_LEVELS on average (the codecs
  upsample subsampled chroma differently; CMYK rounds its product by one);
- sphere maps of PNG faces equal the Linux build's, of JPEG faces (4:2:0)
  within the same tolerance (CPU renderer, so only the decoders differ);
- `-o out.png` writes a PNG that ImageMagick reads back equal to `-o out.bmp`;
- damaged, truncated and oversized files fail with the Linux build's message;
- a file is read by its content whatever its name, and "-" from standard input.

    wic_compare.py LINUX_CLI WINDOWS_CLI SOURCE_DIR OUT_DIR
"""
import concurrent.futures
import os
import shutil
import struct
import subprocess
import sys
import zlib

from windows_common import max_difference, run

# Measured on the fixtures (17 x 13, an edge at every pixel) and on the
# sample faces at quality 90: with chroma subsampled (4:2:0, 4:2:2) the two
# differ by up to 83 levels at a sample on sharp colour edges and by 1.2
# (faces) to 2.4 (fixtures) levels on average over R, G and B; files
# without subsampling (4:4:4, grey, CMYK) differ by at most 1 (CMYK's
# product rounds differently).
JPEG_MOST_LEVELS = 96
JPEG_MEAN_LEVELS = 3.0

linux_cli, windows_cli, source, out = (os.path.abspath(p) for p in sys.argv[1:5])
os.makedirs(out, exist_ok=True)
failures = []


def read_pam(path):
    """(width, height, RGBA bytes) of the PAM files `lumivex-cli decode` writes."""
    data = open(path, "rb").read()
    end = data.index(b"ENDHDR\n") + 7
    fields = dict(line.split(b" ", 1) for line in data[:end].splitlines()[1:-1])
    return int(fields[b"WIDTH"]), int(fields[b"HEIGHT"]), data[end:]


def rgb_differences(a, b, step):
    """Largest and mean difference over the R, G and B samples of two
    equally long pixel strings of `step` bytes a pixel."""
    largest, total, count = 0, 0, 0
    for i in range(0, len(a), step):
        for c in range(3):
            d = abs(a[i + c] - b[i + c])
            largest = max(largest, d)
            total += d
            count += 1
    return largest, total / max(count, 1)


def chroma_subsampled(path):
    """True when a JPEG's colour components are sampled more coarsely than
    its first: the sampling factors of its start-of-frame marker."""
    data = open(path, "rb").read()
    at = 2
    while at + 4 <= len(data) and data[at] == 0xFF:
        marker, length = data[at + 1], struct.unpack_from(">H", data, at + 2)[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            factors = [data[at + 11 + 3 * i] for i in range(data[at + 9])]
            return any(f != factors[0] for f in factors)
        at += 2 + length
    return False


def within(path, largest, mean):
    """PNG exactly; JPEG within one level, or within the tolerance above when
    its chroma is subsampled."""
    if path.endswith(".png"):
        return largest == 0
    if not chroma_subsampled(path):
        return largest <= 1
    return largest <= JPEG_MOST_LEVELS and mean <= JPEG_MEAN_LEVELS


def both(arguments, cwd):
    return run([linux_cli] + arguments, cwd), run(["wine", windows_cli] + arguments, cwd)


# Decoding: each fixture by both programs.
fixtures = []
for kind, folder, extensions in (("png", "png", (".png",)), ("jpeg", "jpeg", (".jpg", ".jpeg"))):
    directory = os.path.join(source, "tests", "data", folder)
    fixtures += [(kind, os.path.join(directory, n)) for n in sorted(os.listdir(directory)) if n.endswith(extensions)]


def decode_both(fixture):
    """Both programs' decodes of one fixture: their results and PAM files."""
    name = os.path.basename(fixture)
    pams = [os.path.join(out, f"{name}-{side}.pam") for side in ("linux", "windows")]
    return (run([linux_cli, "decode", fixture, pams[0]], out), run(["wine", windows_cli, "decode", fixture, pams[1]], out),
            *pams)


# Each Wine start loads the codecs anew (about 0.3 s): the calls run side by side.
with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
    decoded = list(pool.map(decode_both, [fixture for _, fixture in fixtures]))
worst = {"png": (0, 0.0), "jpeg": (0, 0.0)}
for (kind, fixture), (lin, win, linux_pam, windows_pam) in zip(fixtures, decoded):
    name = os.path.basename(fixture)
    if lin[0] != 0 or win[0] != 0:
        failures.append(f"decode {name}: exit codes {lin[0]} (Linux) and {win[0]} (Windows): {win[2].strip()}")
        continue
    a, b = read_pam(linux_pam), read_pam(windows_pam)
    if a[:2] != b[:2]:
        failures.append(f"decode {name}: {a[0]} x {a[1]} on Linux, {b[0]} x {b[1]} on Windows")
        continue
    largest, mean = rgb_differences(a[2], b[2], 4)
    alpha = set(b[2][3::4])
    if alpha != {255}:
        failures.append(f"decode {name}: not every pixel is opaque")
    if not within(fixture, largest, mean):
        failures.append(f"decode {name}: differs by up to {largest} levels, {mean:.2f} on average")
    worst[kind] = (max(worst[kind][0], largest), max(worst[kind][1], mean))
for kind, (largest, mean) in worst.items():
    print(f"decode of the {kind} fixtures: largest difference {largest} level(s), largest mean {mean:.2f}")

# Sphere maps from the sample faces as PNG and as 4:2:0 JPEG.
samples = os.path.join(source, "samples")
tags = {"--front": "FR", "--back": "BK", "--left": "LT", "--right": "RT", "--top": "TP", "--bottom": "BT"}
for kind, extension, options in (("png", "png", []), ("jpeg", "jpg", ["-quality", "90", "-sampling-factor", "2x2"])):
    faces = []
    for option, tag in tags.items():
        face = os.path.join(out, f"sky_{tag}.{extension}")
        subprocess.run(["convert", os.path.join(samples, f"sky_{tag}.tga"), *options, face], check=True)
        faces += [option, os.path.basename(face)]
    maps = [os.path.join(out, f"map-{kind}-{side}.bmp") for side in ("linux", "windows")]
    results = [run([linux_cli, "generate", *faces, "--renderer", "cpu", "--size", "512x512", "-o", maps[0]], out),
               run(["wine", windows_cli, "generate", *faces, "--renderer", "cpu", "--size", "512x512", "-o", maps[1]],
                   out)]
    if results[0][0] != 0 or results[1][0] != 0:
        failures.append(f"{kind} faces: exit codes {results[0][0]} and {results[1][0]}: {results[1][2].strip()}")
        continue
    found = max_difference(*maps)
    largest, mean = rgb_differences(open(maps[0], "rb").read()[54:], open(maps[1], "rb").read()[54:], 3)
    if found is None or not within(face, largest, mean):
        failures.append(f"{kind} faces: the sphere maps differ by up to {largest} levels, {mean:.3f} on average")
    print(f"sphere map of {kind} faces: largest difference {largest} level(s), mean {mean:.3f}")

# PNG output, read back by ImageMagick, against the BMP of the same call.
faces = sum(([option, f"sky_{tag}.tga"] for option, tag in tags.items()), [])
written = {}
for extension in ("bmp", "png"):
    written[extension] = os.path.join(out, f"output.{extension}")
    if os.path.exists(written[extension]):
        os.remove(written[extension])
    code, _, err = run(["wine", windows_cli, "generate", *faces, "--size", "300x200", "-o", written[extension]],
                       samples)
    if code != 0:
        failures.append(f"-o output.{extension}: exit code {code}: {err.strip()}")
if all(os.path.exists(p) for p in written.values()):
    pixels = {e: subprocess.run(["convert", p, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
              for e, p in written.items()}
    kind = subprocess.run(["identify", "-format", "%m %wx%h %[channels]", written["png"]], capture_output=True,
                          text=True).stdout
    if pixels["png"] != pixels["bmp"]:
        failures.append(f"-o output.png: ImageMagick reads back other pixels than the BMP's ({kind})")
    print(f"-o output.png: {kind}, {'equal to' if pixels['png'] == pixels['bmp'] else 'unlike'} the BMP output")


# Failures: the same message and exit code as the Linux build.
def png(width, height, body=b""):
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) + body


whole_png = open(os.path.join(source, "tests", "data", "png", "rgb8.png"), "rb").read()
whole_jpeg = open(os.path.join(source, "tests", "data", "jpeg", "baseline-420.jpg"), "rb").read()
# The same file declaring 20000 x 20000 pixels in its frame header.
frame = whole_jpeg.index(b"\xff\xc0")
huge_jpeg = whole_jpeg[:frame + 5] + struct.pack(">HH", 20000, 20000) + whole_jpeg[frame + 9:]
broken = {
    "truncated.png": whole_png[: len(whole_png) // 2],
    "huge.png": png(60000, 60000),
    "truncated.jpg": whole_jpeg[: len(whole_jpeg) // 2],
    "header-only.jpg": whole_jpeg[:2],
    "huge.jpg": huge_jpeg,
}
for name, data in broken.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    lin, win = both(["decode", name, "x.pam"], out)
    if lin[0] == 0:
        failures.append(f"{name}: the Linux build decoded it")
    if (lin[0], lin[2]) != (win[0], win[2]):
        failures.append(f"{name}: Linux {lin[0]} {lin[2]!r}, Windows {win[0]} {win[2]!r}")
    print(f"{name}: exit {win[0]}, {win[2].strip()}")

# Inputs by content: a JPEG named .png is read as JPEG and said to be one;
# a PNG on standard input, piped and redirected, decodes as the file does.
with open(os.path.join(out, "jpeg-named.png"), "wb") as f:
    f.write(whole_jpeg)
lin, win = both(["decode", "jpeg-named.png", "x.pam"], out)
if (lin[0], lin[2]) != (0, "lumivex-cli: jpeg-named.png is a JPEG file; read as JPEG\n") or (win[0], win[2]) != (lin[0], lin[2]):
    failures.append(f"jpeg-named.png: Linux {lin[0]} {lin[2]!r}, Windows {win[0]} {win[2]!r}")
print(f"jpeg-named.png: exit {win[0]}, {win[2].strip()}")
# Standard input as the Linux build decodes the file: PNG through the
# system's codecs, BMP (which the system's LoadImageA reads only from files)
# through the Linux build's own decoder.
for fixture in ("png/rgb8.png", "bmp/im-info-8bit.bmp"):
    path = os.path.join(source, "tests", "data", fixture)
    reference = os.path.join(out, "stdin-linux.pam")
    code, _, err = run([linux_cli, "decode", path, reference], out)
    expected = open(reference, "rb").read() if code == 0 else None
    for way in ("pipe", "redirect"):
        target = os.path.join(out, f"stdin-{way}.pam")
        if os.path.exists(target):
            os.remove(target)
        with open(path, "rb") as redirected:
            feed = {"input": redirected.read()} if way == "pipe" else {"stdin": redirected}
            done = subprocess.run(["wine", windows_cli, "decode", "-", target], cwd=out, capture_output=True,
                                  timeout=120, **feed)
        got = open(target, "rb").read() if done.returncode == 0 and os.path.exists(target) else None
        if expected is None or got != expected:
            failures.append(f"{fixture} from standard input ({way}): exit {done.returncode} {done.stderr!r}")
        print(f"{fixture} from standard input ({way}): {'as' if got == expected else 'unlike'} the Linux build's")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
