#include "image/exr_reader.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfThreading.h>
#include <ImfTileDescription.h>
#include <stdlib.h>
#include <string.h>

#include <exception>
#include <new>

#include "image/exr_memory_stream.h"
#include "image/image_limits.h"

namespace {

const int64_t kThreadedPixels = 256 * 256;

const uint32_t kMultiPartFlag = 0x1000;
const size_t kLongestName = 255;

// The library takes an attribute's size from the file and allocates it
// before it reads the value: a few bytes could make it take gigabytes. Every
// attribute of every header must lie within the file.
int AttributesInFile(const unsigned char* data, size_t size, uint32_t version)
{
    size_t at = 8;
    for (;;) {
        for (;;) {
            if (at >= size) return 0;
            if (data[at] == 0) {  // the end of this header
                ++at;
                break;
            }
            for (int text = 0; text < 2; ++text) {  // the name, then the type
                const void* end = memchr(data + at, 0, size - at < kLongestName + 1 ? size - at : kLongestName + 1);
                if (!end) return 0;
                at = (size_t)(static_cast<const unsigned char*>(end) - data) + 1;
            }
            if (size - at < 4) return 0;
            uint32_t length = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (uint32_t)data[at + 3] << 24;
            at += 4;
            if (length > size - at) return 0;
            at += length;
        }
        // Parts' headers follow one another; an empty one ends the list.
        if (!(version & kMultiPartFlag)) return 1;
        if (at >= size) return 0;
        if (data[at] == 0) return 1;
    }
}

// The first header alone, before the library sets up to read the file (it
// sizes its chunk tables from it): a picture past the limits is refused as
// too large, and a header without pixels as such.
int HeaderAllowed(const unsigned char* data, size_t size, ExrMemoryInput& stream, int64_t* pixels, Failure* failure)
{
    const unsigned char magic[4] = {0x76, 0x2f, 0x31, 0x01};
    if (size < 8 || memcmp(data, magic, 4) != 0) return Fail(failure, FailureDamaged);
    uint32_t version = data[4] | data[5] << 8 | data[6] << 16 | (uint32_t)data[7] << 24;
    if (!AttributesInFile(data, size, version)) return Fail(failure, FailureDamaged);
    stream.seekg(8);
    Imf::Header header;
    int versionField = (int)version;
    header.readFrom(stream, versionField);
    const Imath::Box2i window = header.dataWindow();
    int64_t width = (int64_t)window.max.x - window.min.x + 1, height = (int64_t)window.max.y - window.min.y + 1;
    if (width < 1 || height < 1) return FailWithSize(failure, FailureNoPixels, (int32_t)width, (int32_t)height);
    if (!ImageSizeAllowed(width, height, failure)) return 0;
    // The library allocates the table of chunk offsets, 8 bytes a tile, from
    // the tile size: tiny tiles on a large picture make a table larger than
    // the file, which cannot then hold it.
    if (header.hasTileDescription()) {
        const Imf::TileDescription& tiles = header.tileDescription();
        if (tiles.xSize < 1 || tiles.ySize < 1) return Fail(failure, FailureDamaged);
        uint64_t count = (uint64_t)((width + tiles.xSize - 1) / tiles.xSize) * (uint64_t)((height + tiles.ySize - 1) / tiles.ySize);
        if (count > size / 8) return Fail(failure, FailureDamaged);
    }
    stream.seekg(0);
    *pixels = width * height;
    return 1;
}

int Read(const unsigned char* data, size_t size, ExrMemoryInput& stream, FloatImage* image, Failure* failure)
{
    int64_t pixels = 0;
    if (!HeaderAllowed(data, size, stream, &pixels, failure)) return 0;
    // Handing chunks to the thread pool costs more than it saves on a small
    // picture (0.18 ms against 0.02 for 17 x 13 pixels).
    Imf::InputFile file(stream, pixels >= kThreadedPixels ? Imf::globalThreadCount() : 0);
    const Imf::Header& header = file.header();
    const Imath::Box2i window = header.dataWindow();
    int64_t width = (int64_t)window.max.x - window.min.x + 1, height = (int64_t)window.max.y - window.min.y + 1;
    const Imf::ChannelList& channels = header.channels();
    const char* const rgb[3] = {"R", "G", "B"};
    bool hasRgb = false;
    for (const char* name : rgb)
        if (const Imf::Channel* channel = channels.findChannel(name)) {
            if (channel->xSampling != 1 || channel->ySampling != 1) return Fail(failure, FailureUnsupported);
            hasRgb = true;
        }
    // Luminance with chroma (RY, BY) is not read: no tool at hand writes it
    // to test against, and light probes are not kept so.
    const Imf::Channel* luminance = channels.findChannel("Y");
    bool hasChroma = channels.findChannel("RY") || channels.findChannel("BY");
    if (!hasRgb && (!luminance || hasChroma || luminance->xSampling != 1 || luminance->ySampling != 1))
        return Fail(failure, FailureUnsupported);
    if (!AllocateFloatImage(image, width, height, failure)) return 0;
    Imf::FrameBuffer frame;
    const size_t pixelBytes = 3 * sizeof(float), rowBytes = pixelBytes * (size_t)width;
    if (hasRgb) {
        for (int c = 0; c < 3; ++c)
            frame.insert(rgb[c], Imf::Slice::Make(Imf::FLOAT, image->pixels + c, window, pixelBytes, rowBytes));
    } else {
        frame.insert("Y", Imf::Slice::Make(Imf::FLOAT, image->pixels, window, pixelBytes, rowBytes));
    }
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y);
    if (!hasRgb) {
        size_t count = (size_t)width * (size_t)height;
        for (size_t i = 0; i < count; ++i) image->pixels[3 * i + 1] = image->pixels[3 * i + 2] = image->pixels[3 * i];
    }
    return 1;
}

}  // namespace

int DecodeExr(const unsigned char* data, size_t size, FloatImage* image, Failure* failure)
{
    ReleaseFloatImage(image);
    SetUpExrLibrary();
    try {
        ExrMemoryInput stream(data, size);
        if (Read(data, size, stream, image, failure)) return 1;
    } catch (const std::bad_alloc&) {
        Fail(failure, FailureNoMemory);
    } catch (const std::exception&) {
        Fail(failure, FailureDamaged);
    } catch (...) {
        Fail(failure, FailureDamaged);
    }
    ReleaseFloatImage(image);
    return Fail(failure, FailureDamaged);
}
