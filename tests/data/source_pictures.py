# The 17 x 13 binary PPM pictures the fixture scripts convert. source.ppm,
# 221 distinct colours (few enough for one 256-colour palette), is the same
# for the BMP, PCX and TGA fixtures. Run alone, writes it to the current folder.
W, H = 17, 13


def write(name, pixel):
    out = bytearray(b"P6\n%d %d\n255\n" % (W, H))
    for y in range(H):
        for x in range(W):
            out += bytes(pixel(x, y))
    open(name, "wb").write(out)


def write_source():
    write("source.ppm", lambda x, y: (x * 15, y * 20 + 3, (x * 7 + y * 13 + 5) % 256))


if __name__ == "__main__":
    write_source()
