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

void WriteFloats(Imf::OutputFile& file, const FloatImage& image)
{
    Imf::FrameBuffer frame;
    const size_t pixelBytes = 3 * sizeof(float), rowBytes = pixelBytes * (size_t)image.width;
    for (int c = 0; c < 3; ++c)
        frame.insert(channelNames[c], Imf::Slice(Imf::FLOAT, (char*)(image.pixels + c), pixelBytes, rowBytes));
    file.setFrameBuffer(frame);
    file.writePixels(image.height);
}

// The library writes halves only from halves: the floats are rounded to
// the nearest half a band of rows at a time, so the copy stays small. The
// library encodes the chunks of one call in parallel (PIZ: 32 rows a
// chunk), so a band holds enough of them for every thread.
void WriteHalves(Imf::OutputFile& file, const FloatImage& image)
{
    const int64_t width = image.width, bandRows = 1024;
    std::vector<Imath::half> band((size_t)(width * bandRows * 3));
    const size_t pixelBytes = 3 * sizeof(Imath::half), rowBytes = pixelBytes * (size_t)width;
    for (int64_t y0 = 0; y0 < image.height; y0 += bandRows) {
        int64_t rows = image.height - y0 < bandRows ? image.height - y0 : bandRows;
        const float* source = image.pixels + 3 * (size_t)(y0 * width);
        for (size_t i = 0; i < (size_t)(rows * width * 3); ++i) band[i] = Imath::half(source[i]);
        Imf::FrameBuffer frame;
        for (int c = 0; c < 3; ++c)
            frame.insert(channelNames[c], Imf::Slice::Make(Imf::HALF, band.data() + c, Imath::V2i(0, (int)y0), width,
                                                           rows, pixelBytes, rowBytes));
        file.setFrameBuffer(frame);
        file.writePixels((int)rows);
    }
}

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
        for (const char* name : channelNames) header.channels().insert(name, Imf::Channel(type));
        ExrMemoryOutput stream;
        {
            Imf::OutputFile file(stream, header, Imf::globalThreadCount());
            if (precision == ExrFloat)
                WriteFloats(file, image);
            else
                WriteHalves(file, image);
        }
        *data = stream.Take(size);
        return 1;
    } catch (const std::bad_alloc&) {
        return Fail(failure, FailureNoMemory);
    } catch (...) {
        // The arguments were checked and the bytes go to memory: anything
        // else the library reports is its own fault in writing them.
        return FailWithSystemError(failure, FailureWrite, EIO);
    }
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
