// PNG files built in the PNG tests: chunks with their CRCs, headers, zlib
// streams, and the rows of a picture's passes. zlib deflates and sums here,
// so that the files do not come from the code under test.
#pragma once

#include <stdint.h>
#include <zlib.h>

#include <vector>

#include "tests/unit/loader_test_support.h"

namespace png_test {

using loader_test::Bytes;

// A PNG built in the test: the signature, then chunks with their CRCs.
struct PngBytes {
    Bytes bytes;
    PngBytes()
    {
        static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        bytes.assign(signature, signature + 8);
    }
    PngBytes& Chunk(const char* type, const Bytes& data)
    {
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        PutBE(&bytes, (uint32_t)data.size());
        bytes.insert(bytes.end(), body.begin(), body.end());
        PutBE(&bytes, (uint32_t)crc32(0, body.data(), (uInt)body.size()));
        return *this;
    }
    static void PutBE(Bytes* out, uint32_t v)
    {
        // One byte at a time: GCC 12 at -O3 warns falsely about the
        // initializer-list insert into an empty vector.
        for (int shift = 24; shift >= 0; shift -= 8) out->push_back((unsigned char)(v >> shift));
    }
    static Bytes Ihdr(uint32_t width, uint32_t height, unsigned char depth = 8, unsigned char colour = 2,
                      unsigned char interlaced = 0)
    {
        Bytes data;
        PutBE(&data, width);
        PutBE(&data, height);
        data.insert(data.end(), {depth, colour, 0, 0, interlaced});
        return data;
    }
    // The given rows (each after its filter byte), deflated by zlib at level.
    static Bytes Idat(const Bytes& raw, int level = Z_DEFAULT_COMPRESSION)
    {
        uLongf size = compressBound((uLong)raw.size());
        Bytes out(size);
        compress2(out.data(), &size, raw.data(), (uLong)raw.size(), level);
        out.resize(size);
        return out;
    }
};

// Each row of the picture's passes (one pass when plain, Adam7's seven
// when interlaced) as row(y, first x, x step); an empty pass has no rows.
template <typename Row>
void EachPassRow(uint32_t width, uint32_t height, int interlaced, Row row)
{
    struct Pass {
        uint32_t x0, y0, dx, dy;
    };
    const Pass plain[] = {{0, 0, 1, 1}};
    const Pass adam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const std::vector<Pass> passes =
        interlaced ? std::vector<Pass>(adam7, adam7 + 7) : std::vector<Pass>(plain, plain + 1);
    for (const Pass& pass : passes) {
        if (pass.x0 >= width || pass.y0 >= height) continue;
        for (uint32_t y = pass.y0; y < height; y += pass.dy) row(y, pass.x0, pass.dx);
    }
}

}  // namespace png_test
