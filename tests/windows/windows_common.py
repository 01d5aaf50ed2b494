"""Helpers of the Windows checks: running the .exe programs through Wine and
comparing BMP files pixel by pixel with a tolerance."""
import os
import struct
import subprocess


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(command, cwd, timeout=120):
    """Runs a command; gives (exit code, stdout, stderr) with Windows line
    ends made plain, since the Windows C library writes text as CRLF."""
    done = subprocess.run(command, cwd=cwd, capture_output=True, timeout=timeout, stdin=subprocess.DEVNULL)
    text = lambda b: b.decode("utf-8", "replace").replace("\r\n", "\n")
    return done.returncode, text(done.stdout), text(done.stderr)


def read_bmp(path):
    """(width, height, rows of BGR bytes bottom row first) of a 24-bit BMP."""
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24:
        raise ValueError(f"{path}: {bits} bits a pixel, not 24")
    row = (width * 3 + 3) & ~3
    rows = [data[offset + y * row: offset + y * row + width * 3] for y in range(height)]
    return width, height, rows


def max_difference(a_path, b_path):
    """The largest difference of one colour channel between the two files,
    and the count of bytes that differ at all; None when the sizes differ."""
    aw, ah, a = read_bmp(a_path)
    bw, bh, b = read_bmp(b_path)
    if (aw, ah) != (bw, bh):
        return None
    largest, differing = 0, 0
    for ra, rb in zip(a, b):
        if ra != rb:
            for x, y in zip(ra, rb):
                if x != y:
                    differing += 1
                    largest = max(largest, abs(x - y))
    return largest, differing
