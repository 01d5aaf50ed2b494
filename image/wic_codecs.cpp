// PNG and JPEG in the Windows build, through the system's own codecs
// (Windows Imaging Component): faces decoded from the file bytes in memory,
// sphere maps encoded as 24-bit PNG into memory and written by the atomic
// writer. The causes are those of the other builds' decoders: a picture the
// codec cannot take is damaged or truncated, too large, or out of memory.
#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "image/checked_size.h"
#include "image/codec_formats.h"
#include "image/image_limits.h"
#include "image/jpeg_loader.h"
#include "image/png_loader.h"
#include "image/png_writer.h"
#include "platform/atomic_file.h"
#include "platform/win32_api.h"

#include <objbase.h>
#include <wincodec.h>

namespace {

template <typename T>
void Release(T** object)
{
    if (*object) (*object)->Release();
    *object = nullptr;
}

// COM on the calling thread and the codecs' factory, made on the thread's
// first decode or encode and kept for the thread's life: the last
// CoUninitialize unloads the codecs, and loading them again cost about
// 2.6 ms a decode under Wine (measured over 10,700 small files). A thread that
// already runs COM in the other apartment model (the desktop's pickers need
// a single-threaded one) keeps it: the factory works in either.
thread_local IWICImagingFactory* threadFactory;
thread_local HRESULT threadFactoryResult = S_FALSE;  // S_FALSE: not tried yet

HRESULT WicFactory(IWICImagingFactory** factory)
{
    if (threadFactoryResult == S_FALSE) {
        HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(started) && started != RPC_E_CHANGED_MODE) {
            threadFactoryResult = started;
        } else {
            threadFactoryResult = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&threadFactory));
            if (FAILED(threadFactoryResult)) threadFactory = nullptr;
        }
        // Out of memory may pass; anything else will not.
        if (threadFactoryResult == E_OUTOFMEMORY) {
            threadFactoryResult = S_FALSE;
            return E_OUTOFMEMORY;
        }
    }
    *factory = threadFactory;
    return threadFactory ? S_OK : threadFactoryResult;
}

FailureCode CauseOf(HRESULT result)
{
    switch (result) {
    case E_OUTOFMEMORY: return FailureNoMemory;
    // No codec for the container on this system, or COM itself missing.
    case REGDB_E_CLASSNOTREG:
    case CO_E_NOTINITIALIZED: return FailureUnsupported;
    default: return FailureDamaged;
    }
}

uint32_t Be32(const unsigned char* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// The picture size the file's header declares. A codec may take image-sized
// memory as soon as it is handed the file, before its frame can be asked
// for its size, so the limit is checked on the header first.
int PngHeaderSize(const unsigned char* data, uint32_t size, int64_t* width, int64_t* height)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 24 || memcmp(data, kSignature, 8) != 0 || memcmp(data + 12, "IHDR", 4) != 0) return 0;
    *width = Be32(data + 16);
    *height = Be32(data + 20);
    return 1;
}

// The first start-of-frame marker (SOF0 to SOF15 but DHT, JPG and DAC) after
// the markers before it, each skipped by its length.
int JpegHeaderSize(const unsigned char* data, uint32_t size, int64_t* width, int64_t* height)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 0;
    uint32_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) return 0;
        unsigned char marker = data[at + 1];
        if (marker == 0xFF) {  // fill byte
            at++;
            continue;
        }
        uint32_t length = (uint32_t)data[at + 2] << 8 | data[at + 3];
        if (length < 2) return 0;
        int frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || at + 9 > size) return 0;
            *height = (uint32_t)data[at + 5] << 8 | data[at + 6];
            *width = (uint32_t)data[at + 7] << 8 | data[at + 8];
            return 1;
        }
        if (marker == 0xDA || marker == 0xD9) return 0;  // a scan or the end before any frame
        at += 2 + length;
    }
    return 0;
}

// The first frame as 32bppBGRA, which every PNG and JPEG kind converts to
// (24bppBGR does not, for most PNG kinds and for grey JPEG), then as opaque
// RGBA in place.
int DecodeFrame(IWICImagingFactory* factory, const GUID& container, unsigned char* data, uint32_t size,
                ImageRecord* record, Failure* failure)
{
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    unsigned char* pixels = nullptr;
    UINT width = 0, height = 0;
    int ok = 0;
    HRESULT result = factory->CreateStream(&stream);
    if (SUCCEEDED(result)) result = stream->InitializeFromMemory(data, size);
    if (SUCCEEDED(result)) result = factory->CreateDecoder(container, nullptr, &decoder);
    if (SUCCEEDED(result)) result = decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand);
    if (SUCCEEDED(result)) result = decoder->GetFrame(0, &frame);
    if (SUCCEEDED(result)) result = frame->GetSize(&width, &height);
    if (FAILED(result)) {
        Fail(failure, CauseOf(result));
    } else if (ImageSizeAllowed(width, height, failure)) {
        uint32_t byteSize = (uint32_t)width * height * 4;  // within the limit, so within 32 bits
        result = factory->CreateFormatConverter(&converter);
        if (SUCCEEDED(result))
            result = converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                           0.0, WICBitmapPaletteTypeCustom);
        if (SUCCEEDED(result) && !(pixels = AllocateRgba(width, height, 0, failure))) result = E_OUTOFMEMORY;
        if (SUCCEEDED(result)) result = converter->CopyPixels(nullptr, width * 4, byteSize, pixels);
        if (FAILED(result)) {
            Fail(failure, CauseOf(result));
        } else {
            for (uint32_t i = 0; i < byteSize; i += 4) StoreOpaquePixel(pixels + i, pixels[i + 2], pixels[i + 1], pixels[i]);
            AdoptPixels(record, pixels, (int32_t)width, (int32_t)height);
            pixels = nullptr;
            ok = 1;
        }
    }
    free(pixels);
    Release(&converter);
    Release(&frame);
    Release(&decoder);
    Release(&stream);
    return ok;
}

int DecodeWithWic(FileBuffer* buffer, ImageRecord* record, const GUID& container,
                  int (*headerSize)(const unsigned char*, uint32_t, int64_t*, int64_t*))
{
    ReleaseImage(record);
    Failure* failure = &buffer->failure;
    int64_t width = 0, height = 0;
    int ok = 0;
    if (!headerSize(buffer->data, buffer->size, &width, &height)) {
        Fail(failure, FailureDamaged);
    } else if (ImageSizeAllowed(width, height, failure)) {
        IWICImagingFactory* factory = nullptr;
        HRESULT started = WicFactory(&factory);
        if (FAILED(started))
            Fail(failure, started == E_OUTOFMEMORY ? FailureNoMemory : FailureUnsupported);
        else
            ok = DecodeFrame(factory, container, buffer->data, buffer->size, record, failure);
    }
    buffer->Reset();
    return ok;
}

// The encoded file in the memory stream: its bytes stay in the stream's
// global block, which lives as long as the stream.
int WriteStream(const char* path, IStream* stream, Failure* failure)
{
    HGLOBAL block = nullptr;
    STATSTG status = {};
    const void* bytes = nullptr;
    if (FAILED(GetHGlobalFromStream(stream, &block)) || FAILED(stream->Stat(&status, STATFLAG_NONAME)) ||
        !(bytes = GlobalLock(block))) {
        errno = ENOMEM;
        return FailWithSystemError(failure, FailureWrite, ENOMEM);
    }
    const FilePart part = {bytes, (size_t)status.cbSize.QuadPart};
    int written = WriteWholeFile(path, &part, 1, failure);
    int cause = errno;
    GlobalUnlock(block);
    errno = cause;
    return written;
}

// Rows go to the encoder top row first, one at a time from the bottom-up
// rows, so no second image-sized copy is made.
HRESULT EncodePng(IWICImagingFactory* factory, IStream* stream, const unsigned char* bottomUpBgr, int32_t width,
                  int32_t height, uint32_t rowBytes)
{
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IPropertyBag2* options = nullptr;
    HRESULT result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(result)) result = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(result)) result = encoder->CreateNewFrame(&frame, &options);
    if (SUCCEEDED(result)) result = frame->Initialize(options);
    if (SUCCEEDED(result)) result = frame->SetSize((UINT)width, (UINT)height);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(result)) result = frame->SetPixelFormat(&format);
    // The encoder names the format it will write; anything else would need
    // a conversion the rows are not in.
    if (SUCCEEDED(result) && !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) result = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    for (int32_t y = height - 1; SUCCEEDED(result) && y >= 0; --y) {
        BYTE* row = const_cast<BYTE*>(bottomUpBgr + (size_t)y * rowBytes);
        result = frame->WritePixels(1, rowBytes, (UINT)width * 3, row);
    }
    if (SUCCEEDED(result)) result = frame->Commit();
    if (SUCCEEDED(result)) result = encoder->Commit();
    Release(&options);
    Release(&frame);
    Release(&encoder);
    return result;
}

}  // namespace

int PngLoader::Decode(ImageRecord* record) { return DecodeWithWic(this, record, GUID_ContainerFormatPng, PngHeaderSize); }
int PngLoader::Load(const char* path, ImageRecord* record) { return LoadThroughBuffer(this, path, record); }

int JpegLoader::Decode(ImageRecord* record)
{
    return DecodeWithWic(this, record, GUID_ContainerFormatJpeg, JpegHeaderSize);
}
int JpegLoader::Load(const char* path, ImageRecord* record)
{
    // What decoding holds beside the pixels depends on the scans, which may
    // lie anywhere in the file.
    sizeInHead = 0;
    return LoadThroughBuffer(this, path, record);
}

// The system's codecs read PNG at 8 bits: no row of theirs loads linear light.
static const ImageFormat kCodecFormats[] = {
    {{"png", nullptr}, "PNG files", "PNG", "Windows Imaging Component",
     "every colour type and depth (16-bit reduced to 8), palettes, interlaced", LoadWithLoader<PngLoader>},
    {{"jpg", "jpeg"}, "JPEG files", "JPEG", "Windows Imaging Component",
     "baseline, progressive, arithmetic; grey, YCbCr, CMYK (Adobe, inverted)", LoadWithLoader<JpegLoader>},
};

const ImageFormat* CodecFormats(int* count)
{
    *count = (int)(sizeof kCodecFormats / sizeof kCodecFormats[0]);
    return kCodecFormats;
}

int WritePngFile(const char* path, const unsigned char* bottomUpBgr, int32_t width, int32_t height,
                 uint32_t rowBytes, Failure* failure)
{
    if (!path || !*path || !bottomUpBgr || width <= 0 || height <= 0 || (uint64_t)rowBytes < (uint64_t)width * 3) {
        errno = EINVAL;
        return FailWithSystemError(failure, FailureWrite, EINVAL);
    }
    IWICImagingFactory* factory = nullptr;
    IStream* stream = nullptr;
    int written = 0;
    // The arguments were checked above, so an encoding that fails found no memory.
    if (SUCCEEDED(WicFactory(&factory)) && SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) &&
        SUCCEEDED(EncodePng(factory, stream, bottomUpBgr, width, height, rowBytes))) {
        written = WriteStream(path, stream, failure);
    } else {
        errno = ENOMEM;
        FailWithSystemError(failure, FailureWrite, ENOMEM);
    }
    int cause = errno;
    Release(&stream);
    errno = cause;
    return written;
}

int WritePngBitmap(const char* path, HBITMAP bitmap, Failure* failure)
{
    BITMAP description = {};
    if (!bitmap || !GetObjectA(bitmap, sizeof description, &description) || !description.bmBits ||
        description.bmBitsPixel != 24 || description.bmWidth <= 0 || description.bmHeight <= 0) {
        errno = EINVAL;
        return FailWithSystemError(failure, FailureWrite, EINVAL);
    }
    return WritePngFile(path, static_cast<const unsigned char*>(description.bmBits), description.bmWidth,
                        description.bmHeight, (uint32_t)description.bmWidthBytes, failure);
}
