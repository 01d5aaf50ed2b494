#include "image/exr_reader.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfThreading.h>
#include <ImfTileDescription.h>
#include <openexr.h>
#include <stdlib.h>
#include <string.h>

#include <exception>
#include <new>

#include "image/exr_memory_stream.h"
#include "image/image_limits.h"

namespace {

const int64_t kThreadedPixels = 256 * 256;

// The library's C++ header reader takes an attribute's size from the file
// and allocates it before it reads the value, and reads the typed ones by
// their structure, not their size: a few crafted bytes make it take
// gigabytes. Its C core reads every attribute within its size, checks the
// sizes against the file's, and reads no pixels on opening: the header goes
// to the C++ reader only once the core has taken it.
struct CoreInput {
    const unsigned char* data;
    size_t size;
};

int64_t CoreRead(exr_const_context_t, void* user, void* buffer, uint64_t wanted, uint64_t offset,
                 exr_stream_error_func_ptr_t)
{
    const CoreInput& input = *static_cast<const CoreInput*>(user);
    if (offset >= input.size) return 0;
    uint64_t n = wanted < input.size - offset ? wanted : input.size - offset;
    memcpy(buffer, input.data + offset, (size_t)n);
    return (int64_t)n;
}

int64_t CoreSize(exr_const_context_t, void* user) { return (int64_t)static_cast<const CoreInput*>(user)->size; }

void CoreQuiet(exr_const_context_t, exr_result_t, const char*) {}

int CoreTakesHeader(const unsigned char* data, size_t size)
{
    CoreInput input = {data, size};
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.user_data = &input;
    init.read_fn = CoreRead;
    init.size_fn = CoreSize;
    init.error_handler_fn = CoreQuiet;
    init.flags = EXR_CONTEXT_FLAG_STRICT_HEADER | EXR_CONTEXT_FLAG_SILENT_HEADER_PARSE;
    exr_context_t context = nullptr;
    exr_result_t result = exr_start_read(&context, "memory", &init);
    if (context) exr_finish(&context);
    return result == EXR_ERR_SUCCESS;
}

// The first header alone, before the library sets up to read the file (it
// sizes its chunk tables from it): a picture past the limits is refused as
// too large, and a header without pixels as such.
int HeaderAllowed(const unsigned char* data, size_t size, ExrMemoryInput& stream, int64_t* pixels, Failure* failure)
{
    const unsigned char magic[4] = {0x76, 0x2f, 0x31, 0x01};
    if (size < 8 || memcmp(data, magic, 4) != 0) return Fail(failure, FailureDamaged);
    uint32_t version = data[4] | data[5] << 8 | data[6] << 16 | (uint32_t)data[7] << 24;
    if (!CoreTakesHeader(data, size)) return Fail(failure, FailureDamaged);
    stream.seekg(8);
    Imf::Header header;
    int versionField = (int)version;
    header.readFrom(stream, versionField);
    const Imath::Box2i window = header.dataWindow();
    int64_t width = (int64_t)window.max.x - window.min.x + 1, height = (int64_t)window.max.y - window.min.y + 1;
    if (width < 1 || height < 1) return FailWithSize(failure, FailureNoPixels, (int32_t)width, (int32_t)height);
    if (!ImageSizeAllowed(width, height, failure)) return 0;
    // An uncompressed file holds every sample as it is: one too short to hold
    // them is cut short (the library would fill what is missing from its
    // buffers, with whatever they held before).
    if (header.compression() == Imf::NO_COMPRESSION) {
        uint64_t bytes = 0;
        for (Imf::ChannelList::ConstIterator channel = header.channels().begin(); channel != header.channels().end();
             ++channel) {
            const Imf::Channel& c = channel.channel();
            if (c.xSampling < 1 || c.ySampling < 1) return Fail(failure, FailureDamaged);
            uint64_t samples = (uint64_t)((width + c.xSampling - 1) / c.xSampling) *
                               (uint64_t)((height + c.ySampling - 1) / c.ySampling);
            bytes += samples * (c.type == Imf::HALF ? 2 : 4);
        }
        if (bytes > size) return Fail(failure, FailureDamaged);
    }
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
