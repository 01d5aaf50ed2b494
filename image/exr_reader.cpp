#include "image/exr_reader.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfThreading.h>
#include <stdlib.h>
#include <string.h>

#include <exception>
#include <new>

#include "image/exr_memory_stream.h"
#include "image/image_limits.h"

namespace {

// The first header alone, before the library sets up to read the file (it
// sizes its chunk tables from it): a picture past the limits is refused as
// too large, and a header without pixels as such.
int HeaderAllowed(ExrMemoryInput& stream, Failure* failure)
{
    unsigned char start[8];
    stream.read(reinterpret_cast<char*>(start), 8);
    const unsigned char magic[4] = {0x76, 0x2f, 0x31, 0x01};
    if (memcmp(start, magic, 4) != 0) return Fail(failure, FailureDamaged);
    int version = start[4] | start[5] << 8 | start[6] << 16 | start[7] << 24;
    Imf::Header header;
    header.readFrom(stream, version);
    const Imath::Box2i window = header.dataWindow();
    int64_t width = (int64_t)window.max.x - window.min.x + 1, height = (int64_t)window.max.y - window.min.y + 1;
    if (width < 1 || height < 1) return FailWithSize(failure, FailureNoPixels, (int32_t)width, (int32_t)height);
    if (!ImageSizeAllowed(width, height)) return FailWithSize(failure, FailureTooLarge, (int32_t)width, (int32_t)height);
    stream.seekg(0);
    return 1;
}

int Read(ExrMemoryInput& stream, FloatImage* image, Failure* failure)
{
    if (!HeaderAllowed(stream, failure)) return 0;
    Imf::InputFile file(stream, Imf::globalThreadCount());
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
        if (Read(stream, image, failure)) return 1;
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
