# The 17 x 13 float picture the HDR fixtures hold, and the small writers of
# the forms no installed tool writes. Values run from 0.01 to 120 on a log
# scale, differ per channel and have no symmetry, so a swapped channel, a
# flipped or transposed picture and a lost range all show.
import struct

W, H = 17, 13


def value(x, y, c):
    step = (x * 3 + y * 5 + c * 11) % 37
    return 0.01 * 12000.0 ** (step / 36.0)


def pixels():
    return [[[value(x, y, c) for c in range(3)] for x in range(W)] for y in range(H)]


def write_pfm(name, rows):
    # PFM stores the bottom row first; a negative scale says little-endian.
    out = bytearray(b"PF\n%d %d\n-1.0\n" % (len(rows[0]), len(rows)))
    for row in reversed(rows):
        for p in row:
            out += struct.pack("<3f", *p)
    open(name, "wb").write(out)


def rgbe(p):
    # Radiance's float2rgbe: the brightest channel's exponent, mantissas cut.
    import math
    v = max(p)
    if v < 1e-32:
        return bytes(4)
    m, e = math.frexp(v)
    scale = m * 256.0 / v
    return bytes([int(p[0] * scale), int(p[1] * scale), int(p[2] * scale), e + 128])


def write_flat_rgbe(name, rows, orientation):
    # orientation: the resolution line's axes, e.g. "-Y +X" (the usual one),
    # "+X -Y" (scanlines are columns from the left, each top to bottom).
    (s1, a1), (s2, a2) = [(t[0], t[1]) for t in orientation.split()]
    h, w = len(rows), len(rows[0])
    size = {"X": w, "Y": h}
    out = bytearray(b"#?RADIANCE\n# flat scanlines\nFORMAT=32-bit_rle_rgbe\n\n")
    out += b"%s%s %d %s%s %d\n" % (s1.encode(), a1.encode(), size[a1], s2.encode(), a2.encode(), size[a2])

    def coordinate(axis, sign, i):
        # -Y steps down the picture from the top row, +X right from the left.
        n = size[axis]
        if axis == "Y":
            return i if sign == "-" else n - 1 - i
        return i if sign == "+" else n - 1 - i

    for i in range(size[a1]):
        for j in range(size[a2]):
            at = {a1: coordinate(a1, s1, i), a2: coordinate(a2, s2, j)}
            out += rgbe(rows[at["Y"]][at["X"]])
    open(name, "wb").write(out)


def write_exr(name, rows, channels, pixel_type, origin=(0, 0)):
    # An uncompressed scanline OpenEXR file, written field by field so the
    # fixtures do not depend on the library they test: the header's
    # attributes, the offset table, then one block a row.
    # channels: a list of (name, function of the pixel).
    h, w = len(rows), len(rows[0])
    x0, y0 = origin
    code, fmt = {"half": (1, "e"), "float": (2, "f")}[pixel_type]
    channels = sorted(channels)  # the file keeps channels in name order

    def attribute(name, kind, data):
        return name.encode() + b"\0" + kind.encode() + b"\0" + struct.pack("<i", len(data)) + data

    chlist = b"".join(n.encode() + b"\0" + struct.pack("<iB3xii", code, 0, 1, 1) for n, _ in channels) + b"\0"
    box = struct.pack("<4i", x0, y0, x0 + w - 1, y0 + h - 1)
    header = (attribute("channels", "chlist", chlist) + attribute("compression", "compression", b"\0") +
              attribute("dataWindow", "box2i", box) + attribute("displayWindow", "box2i", box) +
              attribute("lineOrder", "lineOrder", b"\0") + attribute("pixelAspectRatio", "float", struct.pack("<f", 1)) +
              attribute("screenWindowCenter", "v2f", struct.pack("<2f", 0, 0)) +
              attribute("screenWindowWidth", "float", struct.pack("<f", 1)) + b"\0")
    start = 8 + len(header) + 8 * h
    chunks, offsets = bytearray(), []
    for y, row in enumerate(rows):
        data = b"".join(struct.pack("<%d%s" % (w, fmt), *[f(p) for p in row]) for _, f in channels)
        offsets.append(start + len(chunks))
        chunks += struct.pack("<ii", y0 + y, len(data)) + data
    out = struct.pack("<ii", 20000630, 2) + header + struct.pack("<%dQ" % h, *offsets) + chunks
    open(name, "wb").write(out)
