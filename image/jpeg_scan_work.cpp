/*
 * Walks a JPEG's markers without decoding and estimates the decoder's work and memory from them.
 * TallyScans steps from segment to segment, takes the picture's size and sampling from the frame
 * header, and adds up the blocks of each scan that follows it. Both public functions run that walk
 * afresh and share no state, so they can be called in any order.
 */
#include "image/jpeg_scan_work.h"

namespace {

struct Frame {
    uint32_t width, height;
    int components;
    unsigned char id[4], h[4], v[4];
    unsigned hMax, vMax;
};

int IsStartOfFrame(unsigned marker)
{
    // C4, C8 and CC lie in the same range but start no frame: they are Huffman tables, a reserved
    // code and arithmetic conditioning.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

int ReadFrame(const unsigned char* p, uint32_t length, Frame* frame)
{
    // p points at the segment's length field, which counts itself. Eight bytes reach through the
    // component count, and each component adds three: 17 for three components.
    if (length < 8) return 0;
    frame->height = (uint32_t)p[3] << 8 | p[4];
    frame->width = (uint32_t)p[5] << 8 | p[6];
    frame->components = p[7];
    if (frame->components < 1 || frame->components > 4 || length < 8u + 3u * frame->components) return 0;
    // Starting from 1 keeps the MCU divisions from dividing by zero when a damaged header gives
    // sampling factors of 0.
    frame->hMax = frame->vMax = 1;
    for (int c = 0; c < frame->components; ++c) {
        frame->id[c] = p[8 + 3 * c];
        frame->h[c] = p[9 + 3 * c] >> 4;
        frame->v[c] = p[9 + 3 * c] & 15;
        if (frame->h[c] > frame->hMax) frame->hMax = frame->h[c];
        if (frame->v[c] > frame->vMax) frame->vMax = frame->v[c];
    }
    return 1;
}

// The blocks one scan visits: each of its components' blocks, in whole MCUs.
uint64_t ScanBlocks(const unsigned char* p, uint32_t length, const Frame& frame)
{
    if (length < 3) return 0;
    // Rounds up to whole MCUs: at width 100 and hMax 2, 115 / 16 gives 7, so a component with h =
    // 2 counts 14 blocks across.
    uint64_t mcusX = (frame.width + 8ull * frame.hMax - 1) / (8ull * frame.hMax);
    uint64_t mcusY = (frame.height + 8ull * frame.vMax - 1) / (8ull * frame.vMax);
    uint64_t blocks = 0;
    for (unsigned s = 0; s < p[2] && 3u + 2u * s < length; ++s)
        for (int c = 0; c < frame.components; ++c)
            if (frame.id[c] == p[3 + 2 * s]) blocks += mcusX * frame.h[c] * mcusY * frame.v[c];
    return blocks;
}

// Past a scan's entropy-coded data: to the next marker that is neither a
// stuffed byte nor a restart.
uint32_t SkipEntropyData(const unsigned char* data, uint32_t size, uint32_t at)
{
    while (at + 1 < size) {
        // Of a run of FF bytes only the last can begin the marker, so the earlier ones are stepped
        // over singly.
        if (data[at] == 0xFF && data[at + 1] != 0x00 && !(data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7) &&
            data[at + 1] != 0xFF)
            return at;
        ++at;
    }
    return size;
}

// What the file's markers say of its scans, read up to the end of the
// image, to markers that break off, or to more visits than any load makes.
struct ScanTally {
    Frame frame;
    int haveFrame, progressive;
    uint32_t scans;
    uint64_t visits;
};

void TallyScans(const unsigned char* data, uint32_t size, ScanTally* tally)
{
    *tally = ScanTally{};
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return;
    uint32_t at = 2;
    // The walk stops after the scan that passes the limit, so a larger total says only that the
    // limit is exceeded, not by how much.
    while (at + 4 <= size && tally->visits <= kMostJpegBlockVisits) {
        if (data[at] != 0xFF) return;
        unsigned marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xD9) break;
        // Restart markers and 01 stand alone; reading a length after them would throw the walk
        // off.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        uint32_t length = (uint32_t)data[at + 2] << 8 | data[at + 3];
        // The length covers its own two bytes, and the segment must end within the file. The loop
        // condition keeps the subtraction from wrapping.
        if (length < 2 || length > size - at - 2) break;
        const unsigned char* segment = data + at + 2;
        if (IsStartOfFrame(marker) && !tally->haveFrame) {
            tally->haveFrame = ReadFrame(segment, length, &tally->frame);
            tally->progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        }
        at += 2 + length;
        // Entropy-coded data follows the scan header and has no length of its own, so its end must
        // be searched for.
        if (marker == 0xDA) {
            ++tally->scans;
            if (tally->haveFrame) tally->visits += ScanBlocks(segment, length, tally->frame);
            at = SkipEntropyData(data, size, at);
        }
    }
}

}  // namespace

uint64_t JpegBlockVisits(const unsigned char* data, uint32_t size)
{
    ScanTally tally;
    TallyScans(data, size, &tally);
    return tally.visits;
}

uint64_t JpegCoefficientBytes(const unsigned char* data, uint32_t size)
{
    ScanTally tally;
    TallyScans(data, size, &tally);
    if (!tally.haveFrame || (!tally.progressive && tally.scans <= 1)) return 0;
    const Frame& frame = tally.frame;
    // For 1920 x 1080 with 2 x 2 luma and two 1 x 1 chroma components: 120 x 68 MCUs of 6 blocks
    // make 48960 blocks, or 6266880 bytes.
    uint64_t mcusX = (frame.width + 8ull * frame.hMax - 1) / (8ull * frame.hMax);
    uint64_t mcusY = (frame.height + 8ull * frame.vMax - 1) / (8ull * frame.vMax);
    uint64_t blocks = 0;
    for (int c = 0; c < frame.components; ++c) blocks += mcusX * frame.h[c] * mcusY * frame.v[c];
    // 64 coefficients of 2 bytes a block.
    return blocks * 128;
}
