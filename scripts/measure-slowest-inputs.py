#!/usr/bin/env python3
"""Makes small inputs (at most 1 MB each) that describe pictures at the size
limit, in every way known to cost the decoders work or memory, and times the
load of each in a process of its own (lumivex_load_time, a release build),
plus whole generations of six such faces and of a strip, and the slowest
inputs of the fuzz corpora at the limit, each RUNS times (3 unless set in
the environment). Prints a Markdown table, slowest first, for
docs/robustness.md. Not part of the tests.
usage: [RUNS=N] measure-slowest-inputs.py BUILD_DIR [WORK_DIR]"""
import os
import struct
import subprocess
import sys
import time
import zlib

LIMIT_SIDE = 16384
MB = 1 << 20


# ---- PNG ----------------------------------------------------------------

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def adam7_passes(width, height):
    starts = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    for x0, y0, dx, dy in starts:
        w = (width - x0 + dx - 1) // dx if width > x0 else 0
        h = (height - y0 + dy - 1) // dy if height > y0 else 0
        if w and h:
            yield w, h


def png_bomb(width, height, depth, colour, interlaced=False, filter_type=0, palette=None):
    """A PNG of zero samples throughout, every row with filter_type."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    passes = list(adam7_passes(width, height)) if interlaced else [(width, height)]
    packer = zlib.compressobj(9)
    idat = []
    for w, h in passes:
        row = bytes([filter_type]) + bytes((w * depth * channels + 7) // 8)
        block = row * max(1, min(h, (4 * MB) // len(row)))
        rows_per_block = len(block) // len(row)
        done = 0
        while done < h:
            n = min(rows_per_block, h - done)
            idat.append(packer.compress(block[:n * len(row)]))
            done += n
    idat.append(packer.flush())
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0,
                                                            1 if interlaced else 0))
    if palette:
        out += chunk(b"PLTE", palette)
    return out + chunk(b"IDAT", b"".join(idat)) + chunk(b"IEND", b"")


# ---- JPEG ---------------------------------------------------------------

class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)  # stuffed
                self.acc = self.n = 0

    def close(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)
        return bytes(self.out)


def marker(code, body):
    return bytes([0xFF, code]) + struct.pack(">H", len(body) + 2) + body


def eob_runs(bits, blocks):
    """Codes of end-of-band runs covering blocks: EOB14 is '0', EOBr for r
    below 14 the five bits 10000 + r (the AC table below)."""
    left = blocks
    while left:
        r = min(left, (1 << 15) - 1).bit_length() - 1
        run = min(left, (1 << (r + 1)) - 1)
        if r == 14:
            bits.put(0, 1)
        else:
            bits.put(0b10000 + r, 5)
        bits.put(run - (1 << r), r)
        left -= run


def progressive_eob(side, rounds, colour=False):
    """A progressive JPEG of one DC scan (every difference zero, a one-bit code
    a block) and rounds of scans of coefficients 1 to 63, one a component,
    that are runs of end-of-band codes only, each visiting every block of
    its component. Grey, or full colour subsampled 4:2:0."""
    comps = [(1, 0x22), (2, 0x11), (3, 0x11)] if colour else [(1, 0x11)]
    out = b"\xFF\xD8" + marker(0xDB, bytes([0]) + bytes([1] * 64))
    sof = struct.pack(">BHHB", 8, side, side, len(comps))
    for cid, sampling in comps:
        sof += bytes([cid, sampling, 0])
    out += marker(0xC2, sof)
    # DC: category 0 as the one code '0'. AC: EOB14, then EOB0 to EOB13.
    out += marker(0xC4, bytes([0x00]) + bytes([1] + [0] * 15) + bytes([0]))
    out += marker(0xC4, bytes([0x10]) + bytes([1, 0, 0, 0, 14] + [0] * 11) + bytes([0xE0] + [r << 4 for r in range(14)]))
    mcu = 16 if colour else 8
    units = (side // mcu) ** 2 * (6 if colour else 1)
    dc = Bits()
    for _ in range(units // 8):
        dc.put(0, 8)
    head = bytes([len(comps)]) + b"".join(bytes([cid, 0x00]) for cid, _ in comps) + bytes([0, 0, 0])
    out += marker(0xDA, head) + dc.close()
    scans = b""
    for cid, sampling in comps:
        blocks = (side * (sampling >> 4) // (2 if colour else 1) // 8) ** 2
        ac = Bits()
        eob_runs(ac, blocks)
        scans += marker(0xDA, bytes([1, cid, 0x00, 1, 63, 0])) + ac.close()
    return out + scans * rounds + b"\xFF\xD9"


# ---- others -------------------------------------------------------------

def bmp_rle8_end(side):
    """An 8-bit run-length BMP whose data is one end-of-bitmap code."""
    palette = bytes(4 * 256)
    data = b"\x00\x01"
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 8, 1, len(data), 2835, 2835, 256, 0)
    return header + info + palette + data


def tga_rle_cut(side, size):
    """A run-length 24-bit TGA at the limit whose packets stop after size bytes."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, side, side, 24, 0x20)
    return header + b"\xFF\x00\x00\x00" * ((size - len(header)) // 4)


def psd_rle_cut(side, size):
    """A run-length grey PSD at the limit whose rows stop after size bytes."""
    head = b"8BPS" + struct.pack(">H6xHIIHH", 1, 1, side, side, 8, 1) + struct.pack(">III", 0, 0, 0)
    per_row = (side + 127) // 128 * 2
    counts = struct.pack(">H", per_row) * side
    rows = (b"\x81\x00" * ((side + 127) // 128))
    body = head + struct.pack(">H", 1) + counts
    return body + rows * max(0, (size - len(body)) // len(rows))


def fuzz_extension(first):
    """The extension fuzz_load_image_file gives its input for its first byte."""
    fixed = {ord("8"): "psd", ord("P"): "ppm", ord("B"): "bmp", ord("D"): "dds", 10: "pcx", 0: "tga",
             0x89: "png", 0xFF: "jpg"}
    names = ["bmp", "PCX", "Tga", "dds", "PSD", "pgm", "pBm", "ppm", "gif", "", "tga.bak", "v2.tga"]
    return fixed.get(first, names[first % len(names)])


# ---- measuring ----------------------------------------------------------

# Times on a shared machine swing by half from run to run (the processor
# time of the same decode as much as the system's): every input is timed
# RUNS times and its best and worst kept.
RUNS = int(os.environ.get("RUNS", "3"))


def repeated(once):
    times = [once() for _ in range(RUNS)]
    return (max(t[0] for t in times), min(t[0] for t in times), max(t[1] for t in times), times[-1][2])


def load(tool, path):
    def once():
        out = subprocess.run([tool, path], capture_output=True, text=True, timeout=600).stdout.split(None, 2)
        return float(out[0]), float(out[1]), out[2].strip()
    return repeated(once)


def generate(cli, args, out):
    def once():
        start = time.perf_counter()
        proc = subprocess.Popen([cli, "generate", *args, "--size", "512x512", "-o", out],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - start
        err = proc.stderr.read().strip().splitlines()
        code = os.waitstatus_to_exitcode(status)
        what = "written" if code == 0 else f"exit {code}: " + (err[-1] if err else "")
        return seconds, usage.ru_maxrss / 1024, what
    return repeated(once)


def main():
    build = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else os.path.join(build, "slowest-inputs")
    os.makedirs(work, exist_ok=True)
    tool = os.path.join(build, "bin", "lumivex_load_time")
    cli = os.path.join(build, "bin", "lumivex-cli")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    s = LIMIT_SIDE
    inputs = {
        "1-bit grey PNG": png_bomb(s, s, 1, 0),
        "1-bit grey PNG, interlaced": png_bomb(s, s, 1, 0, interlaced=True),
        "1-bit grey PNG, Paeth filter on every row": png_bomb(s, s, 1, 0, filter_type=4),
        "1-bit palette PNG": png_bomb(s, s, 1, 3, palette=b"\x00\x00\x00\xff\xff\xff"),
        "1-bit palette PNG, interlaced": png_bomb(s, s, 1, 3, interlaced=True, palette=b"\x00\x00\x00\xff\xff\xff"),
        "2-bit grey PNG": png_bomb(s, s, 2, 0),
        "4-bit grey PNG, interlaced": png_bomb(s, s, 4, 0, interlaced=True),
        "8-bit grey PNG": png_bomb(s, s, 8, 0),
        "8-bit grey PNG, interlaced": png_bomb(s, s, 8, 0, interlaced=True),
        "16-bit grey PNG": png_bomb(s, s, 16, 0),
        # The largest streams under 1 MB inflate to about 960 MiB: the RGBA
        # and wider pictures are as tall as that allows.
        "8-bit RGB PNG": png_bomb(s, s, 8, 2),
        "8-bit RGB PNG, interlaced": png_bomb(s, s, 8, 2, interlaced=True),
        "8-bit RGB PNG, Paeth filter on every row": png_bomb(s, s, 8, 2, filter_type=4),
        "8-bit RGBA PNG of 16384 x 15360": png_bomb(s, 15360, 8, 6),
        "8-bit RGBA PNG of 16384 x 15360, interlaced": png_bomb(s, 15360, 8, 6, interlaced=True),
        "16-bit grey and alpha PNG of 16384 x 15360, Average filter on every row": png_bomb(s, 15360, 16, 4, filter_type=3),
        "16-bit RGB PNG of 16384 x 10240": png_bomb(s, 10240, 16, 2),
        "16-bit RGBA PNG of 16384 x 7680, Paeth filter on every row": png_bomb(s, 7680, 16, 6, filter_type=4),
        "16-bit RGBA PNG of 16384 x 7680, interlaced": png_bomb(s, 7680, 16, 6, interlaced=True),
        "grey progressive JPEG, 31 scans of end-of-band runs": progressive_eob(s, 31),
        "grey progressive JPEG, 32 scans of end-of-band runs": progressive_eob(s, 32),
        "grey progressive JPEG, 500 scans of end-of-band runs": progressive_eob(s, 500),
        "4:2:0 colour progressive JPEG, 3 x 20 scans of end-of-band runs": progressive_eob(s, 20, colour=True),
        "4:2:0 colour progressive JPEG, 3 x 21 scans of end-of-band runs": progressive_eob(s, 21, colour=True),
        "8-bit run-length BMP, one end-of-bitmap code": bmp_rle8_end(s),
        "run-length 24-bit TGA cut after 1 MB": tga_rle_cut(s, MB),
        "run-length grey PSD cut after 1 MB": psd_rle_cut(s, MB),
    }
    ext = {"PNG": "png", "JPEG": "jpg", "BMP": "bmp", "TGA": "tga", "PSD": "psd"}
    rows = []
    paths = {}
    for name, data in inputs.items():
        if len(data) > MB:
            print(f"{name}: {len(data)} bytes, over 1 MB; not measured", file=sys.stderr)
            continue
        kind = next(e for k, e in ext.items() if k in name)
        path = os.path.join(work, name.split(",")[0].replace(" ", "-") + f"-{len(rows)}.{kind}")
        with open(path, "wb") as f:
            f.write(data)
        worst, best, mib, what = load(tool, path)
        rows.append((worst, best, name, len(data), mib, what))
        paths[name] = path
    # Whole generations: six faces of the largest size (the same file six
    # times), and a strip of six faces at the limit, each at most 1 MB.
    out = os.path.join(work, "out.bmp")
    for name, face in (("1-bit grey PNG", "1-bit grey PNG"), ("8-bit RGB PNG", "8-bit RGB PNG"),
                       ("interlaced 8-bit RGB PNG", "8-bit RGB PNG, interlaced"),
                       ("4:2:0 colour progressive JPEG", "4:2:0 colour progressive JPEG, 3 x 20 scans of end-of-band runs")):
        six = paths[face]
        worst, best, mib, what = generate(cli, [a for o in ("--front", "--back", "--left", "--right", "--top", "--bottom")
                                                for a in (o, six)], out)
        rows.append((worst, best, f"generate from six {name} faces of 16384 x 16384", os.path.getsize(six), mib, what))
    side = 6656  # a 6 x 1 strip of 39936 x 6656 is within the pixel limit
    strip = os.path.join(work, "strip-1bit.png")
    with open(strip, "wb") as f:
        f.write(png_bomb(6 * side, side, 1, 0))
    for suffix, target in (("", out), (", in linear light to OpenEXR", os.path.join(work, "out.exr"))):
        worst, best, mib, what = generate(cli, ["--cross", strip, "--layout", "hstrip"], target)
        rows.append((worst, best, f"generate from a 1-bit grey PNG strip of 39936 x 6656{suffix}", os.path.getsize(strip),
                     mib, what))
    # The slowest of what the fuzzer kept at the limit.
    corpus = []
    for target, kind in (("fuzz_png_at_limit", "png"), ("fuzz_jpeg_at_limit", "jpg"),
                         ("fuzz_load_image_file_at_limit", None)):
        folder = os.path.join(root, "fuzz", "corpus", target)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            if not data:
                continue
            e = kind or fuzz_extension(data[0])
            path = os.path.join(work, "fuzz-input" + (f".{e}" if e else ""))
            with open(path, "wb") as f:
                f.write(data)
            worst, best, mib, what = load(tool, path)
            corpus.append((worst, best, f"{target} corpus {name[:12]} (as .{e})", len(data), mib, what))
    corpus.sort(reverse=True)
    rows += corpus[:5]
    rows.sort(reverse=True)
    print(f"{len(corpus)} corpus inputs timed", file=sys.stderr)
    print(f"| input | file (bytes) | time (s), best and worst of {RUNS} | peak memory (MiB) | outcome |")
    print("|---|---|---|---|---|")
    for worst, best, name, size, mib, what in rows:
        print(f"| {name} | {size:,} | {best:.3f} - {worst:.3f} | {mib:.0f} | {what} |")


if __name__ == "__main__":
    main()
