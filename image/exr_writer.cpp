#include "image/exr_writer.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfThreading.h>
#include <errno.h>
#include <stdlib.h>

#include <exception>
#include <new>

#include "image/exr_memory_stream.h"
#include "platform/atomic_file.h"

namespace {

// PIZ (wavelet and Huffman, lossless): on sphere maps it writes fastest of
// the lossless compressions that make the file much smaller than raw, and it
// is what OpenEXR recommends for noisy photographic light.
const Imf::Compression kCompression = Imf::PIZ_COMPRESSION;

}  // namespace

int EncodeExr(const FloatImage& image, ExrPrecision precision, unsigned char** data, size_t* size,
              Failure* failure)
{
    *data = nullptr;
    *size = 0;
    if (!image.pixels || image.width < 1 || image.height < 1) return Fail(failure, FailureNoPixels);
    SetUpExrLibrary();
    try {
        Imf::Header header(image.width, image.height);
        header.compression() = kCompression;
        Imf::PixelType type = precision == ExrFloat ? Imf::FLOAT : Imf::HALF;
        const char* const names[3] = {"R", "G", "B"};
        for (const char* name : names) header.channels().insert(name, Imf::Channel(type));
        ExrMemoryOutput stream;
        {
            Imf::OutputFile file(stream, header, Imf::globalThreadCount());
            // The library turns the floats into halves itself (rounding to
            // the nearest), so no half copy of the picture is made here.
            Imf::FrameBuffer frame;
            const size_t pixelBytes = 3 * sizeof(float), rowBytes = pixelBytes * (size_t)image.width;
            for (int c = 0; c < 3; ++c)
                frame.insert(names[c], Imf::Slice(Imf::FLOAT, (char*)(image.pixels + c), pixelBytes, rowBytes));
            file.setFrameBuffer(frame);
            file.writePixels(image.height);
        }
        *data = stream.Take(size);
        return 1;
    } catch (const std::bad_alloc&) {
        return Fail(failure, FailureNoMemory);
    } catch (...) {
        return Fail(failure, FailureNoMemory);
    }
}

int WriteExrFile(const char* path, const FloatImage& image, ExrPrecision precision, Failure* failure)
{
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!EncodeExr(image, precision, &data, &size, failure)) return 0;
    const FilePart part = {data, size};
    int written = WriteWholeFile(path, &part, 1);
    int cause = errno;
    free(data);
    if (!written) return FailWithSystemError(failure, FailureWrite, cause);
    return 1;
}
