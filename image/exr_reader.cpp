#include "image/exr_reader.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfRgbaFile.h>
#include <ImfThreading.h>
#include <stdlib.h>

#include <exception>
#include <new>

#include "image/exr_memory_stream.h"
#include "image/float_budget.h"

namespace {

// Luminance and chroma files are turned into RGB by the library's RGBA
// interface, which reads in half precision, the precision such files hold.
int ReadLuminanceChroma(ExrMemoryInput& stream, FloatImage* image, Failure* failure)
{
    stream.seekg(0);
    Imf::RgbaInputFile file(stream, Imf::globalThreadCount());
    const Imath::Box2i window = file.dataWindow();
    int64_t width = (int64_t)window.max.x - window.min.x + 1, height = (int64_t)window.max.y - window.min.y + 1;
    if (!AllocateFloatImage(image, width, height, failure)) return 0;
    // A band of rows at a time, so the half copy stays small.
    const int64_t bandRows = 64;
    Imf::Rgba* band = static_cast<Imf::Rgba*>(malloc(sizeof(Imf::Rgba) * (size_t)width * bandRows));
    if (!band) {
        ReleaseFloatImage(image);
        return Fail(failure, FailureNoMemory);
    }
    for (int64_t y0 = 0; y0 < height; y0 += bandRows) {
        int64_t rows = height - y0 < bandRows ? height - y0 : bandRows;
        Imf::Rgba* origin = band - (window.min.x + (window.min.y + y0) * width);
        file.setFrameBuffer(origin, 1, (size_t)width);
        try {
            file.readPixels(window.min.y + (int)y0, window.min.y + (int)(y0 + rows - 1));
        } catch (...) {
            free(band);
            throw;
        }
        for (int64_t i = 0; i < rows * width; ++i) {
            float* p = image->pixels + 3 * (size_t)(y0 * width + i);
            p[0] = band[i].r, p[1] = band[i].g, p[2] = band[i].b;
        }
    }
    free(band);
    return 1;
}

int Read(ExrMemoryInput& stream, FloatImage* image, Failure* failure)
{
    Imf::InputFile file(stream, Imf::globalThreadCount());
    const Imf::Header& header = file.header();
    const Imath::Box2i window = header.dataWindow();
    int64_t width = (int64_t)window.max.x - window.min.x + 1, height = (int64_t)window.max.y - window.min.y + 1;
    if (width < 1 || height < 1) return FailWithSize(failure, FailureNoPixels, (int32_t)width, (int32_t)height);
    const Imf::ChannelList& channels = header.channels();
    const char* const rgb[3] = {"R", "G", "B"};
    bool hasRgb = false;
    for (const char* name : rgb)
        if (const Imf::Channel* channel = channels.findChannel(name)) {
            if (channel->xSampling != 1 || channel->ySampling != 1) return Fail(failure, FailureUnsupported);
            hasRgb = true;
        }
    const Imf::Channel* luminance = channels.findChannel("Y");
    bool hasChroma = channels.findChannel("RY") || channels.findChannel("BY");
    if (!hasRgb && luminance && hasChroma) return ReadLuminanceChroma(stream, image, failure);
    if (!hasRgb && (!luminance || luminance->xSampling != 1 || luminance->ySampling != 1))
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
    // A picture too large for the limits fails in the library's header check
    // as damaged; the numbers of a well-formed header are checked by ours.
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
