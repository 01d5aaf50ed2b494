#include "image/exr_writer.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfThreading.h>
#include <half.h>
#include <errno.h>
#include <stdlib.h>

#include <exception>
#include <new>
#include <vector>

#include "image/exr_memory_stream.h"
#include "platform/atomic_file.h"

namespace {

// PIZ (wavelet and Huffman, lossless). Measured on a 2048 x 2048 map of
// smooth light with 3% noise, 15 threads (one thread): halves in 26 ms
// (145) to 10.9 MB, where ZIP took 41 (479) for 11.7 MB, RLE 20 (288) for
// 16.6 MB and no compression 39 (201) for 25.2 MB; 32-bit floats in 137 ms
// to 34.6 MB, ZIP 122 for 37.8 MB, RLE 61 for 40 MB of 50. The lossy ones
// (B44, DWAA) are not for light probes.
const Imf::Compression kCompression = Imf::PIZ_COMPRESSION;

const char* const channelNames[3] = {"R", "G", "B"};

// The rows go to the library a band at a time: it encodes the chunks of one
// call in parallel (PIZ: 32 rows a chunk), so a band holds enough of them
// for every thread, yet no more than 64 MiB of floats, however wide the
// picture.
int64_t BandRowsOf(int64_t width)
{
    int64_t rows = (int64_t)(64 << 20) / (12 * width) / 32 * 32;
    return rows < 32 ? 32 : (rows > 1024 ? 1024 : rows);
}

// The library writes halves only from halves: each band's floats are
// rounded to the nearest half first.
void WriteBands(Imf::OutputFile& file, int64_t width, int64_t height, ExrPrecision precision, ExrFloatBand band,
                const void* context, float* scratch)
{
    const int64_t bandRows = BandRowsOf(width);
    std::vector<Imath::half> halves(precision == ExrFloat ? 0 : (size_t)(width * bandRows * 3));
    for (int64_t y0 = 0; y0 < height; y0 += bandRows) {
        int64_t rows = height - y0 < bandRows ? height - y0 : bandRows;
        const float* source = band(context, (int32_t)y0, (int32_t)rows, scratch);
        Imf::FrameBuffer frame;
        if (precision == ExrFloat) {
            const size_t pixelBytes = 3 * sizeof(float), rowBytes = pixelBytes * (size_t)width;
            for (int c = 0; c < 3; ++c)
                frame.insert(channelNames[c], Imf::Slice::Make(Imf::FLOAT, source + c, Imath::V2i(0, (int)y0), width,
                                                               rows, pixelBytes, rowBytes));
        } else {
            for (size_t i = 0; i < (size_t)(rows * width * 3); ++i) halves[i] = Imath::half(source[i]);
            const size_t pixelBytes = 3 * sizeof(Imath::half), rowBytes = pixelBytes * (size_t)width;
            for (int c = 0; c < 3; ++c)
                frame.insert(channelNames[c], Imf::Slice::Make(Imf::HALF, halves.data() + c, Imath::V2i(0, (int)y0),
                                                               width, rows, pixelBytes, rowBytes));
        }
        file.setFrameBuffer(frame);
        file.writePixels((int)rows);
    }
}

const float* ImageBand(const void* context, int32_t first, int32_t, float*)
{
    const FloatImage& image = *static_cast<const FloatImage*>(context);
    return image.pixels + 3 * (size_t)image.width * (size_t)first;
}

}  // namespace

int EncodeExrBands(int32_t width, int32_t height, ExrPrecision precision, ExrFloatBand band, const void* context,
                   unsigned char** data, size_t* size, Failure* failure)
{
    *data = nullptr;
    *size = 0;
    if (width < 1 || height < 1) return Fail(failure, FailureNoPixels);
    // Bands drawn by the caller need room; the image's own rows need none.
    float* scratch = nullptr;
    if (band != ImageBand) {
        scratch = static_cast<float*>(malloc((size_t)(BandRowsOf(width) * width * 3) * sizeof(float)));
        if (!scratch) return Fail(failure, FailureNoMemory);
    }
    SetUpExrLibrary();
    int encoded = 0;
    try {
        Imf::Header header(width, height);
        header.compression() = kCompression;
        Imf::PixelType type = precision == ExrFloat ? Imf::FLOAT : Imf::HALF;
        for (const char* name : channelNames) header.channels().insert(name, Imf::Channel(type));
        ExrMemoryOutput stream;
        {
            Imf::OutputFile file(stream, header, Imf::globalThreadCount());
            WriteBands(file, width, height, precision, band, context, scratch);
        }
        *data = stream.Take(size);
        encoded = 1;
    } catch (const std::bad_alloc&) {
        Fail(failure, FailureNoMemory);
    } catch (...) {
        // The arguments were checked and the bytes go to memory: anything
        // else the library reports is its own fault in writing them.
        FailWithSystemError(failure, FailureWrite, EIO);
    }
    free(scratch);
    return encoded;
}

int EncodeExr(const FloatImage& image, ExrPrecision precision, unsigned char** data, size_t* size,
              Failure* failure)
{
    *data = nullptr;
    *size = 0;
    if (!image.pixels || image.width < 1 || image.height < 1) return Fail(failure, FailureNoPixels);
    return EncodeExrBands(image.width, image.height, precision, ImageBand, &image, data, size, failure);
}

int WriteExrBands(const char* path, int32_t width, int32_t height, ExrPrecision precision, ExrFloatBand band,
                  const void* context, Failure* failure)
{
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!EncodeExrBands(width, height, precision, band, context, &data, &size, failure)) return 0;
    const FilePart part = {data, size};
    int written = WriteWholeFile(path, &part, 1, failure);
    free(data);
    return written;
}

int WriteExrFile(const char* path, const FloatImage& image, ExrPrecision precision, Failure* failure)
{
    unsigned char* data = nullptr;
    size_t size = 0;
    if (!EncodeExr(image, precision, &data, &size, failure)) return 0;
    const FilePart part = {data, size};
    int written = WriteWholeFile(path, &part, 1, failure);
    free(data);
    return written;
}
