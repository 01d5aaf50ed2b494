#include "image/bmp_loader.h"

#include <errno.h>
#include <stdlib.h>

#include "image/blank_dib.h"
#include "image/bmp_header_check.h"
#include "image/checked_size.h"
#include "platform/bmp_bytes.h"
#include "platform/file_read.h"
#include "platform/regular_file.h"

// Copies source into target through two memory DCs on the screen, which
// converts depth and palette; 1 when the copy was made.
static int CopyPicture(HBITMAP target, HBITMAP source, int width, int height)
{
    HDC screen = GetDC(nullptr);
    if (!screen) return 0;
    HDC targetDc = CreateCompatibleDC(screen);
    HDC sourceDc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    int ok = 0;
    if (targetDc && sourceDc) {
        HGDIOBJ previousTarget = SelectObject(targetDc, target);
        HGDIOBJ previousSource = SelectObject(sourceDc, source);
        ok = previousTarget && previousSource && BitBlt(targetDc, 0, 0, width, height, sourceDc, 0, 0, SRCCOPY);
        if (previousTarget) SelectObject(targetDc, previousTarget);
        if (previousSource) SelectObject(sourceDc, previousSource);
    }
    if (targetDc) DeleteDC(targetDc);
    if (sourceDc) DeleteDC(sourceDc);
    return ok;
}

HBITMAP BmpLoader::ConvertTo24BitDib(HBITMAP source)
{
    if (!source) return nullptr;
    BITMAP description = {};
    if (!GetObjectA(source, sizeof description, &description)) {
        DeleteObject(source);
        return nullptr;
    }
    if (description.bmBitsPixel == 24) return source;
    HBITMAP converted = CreateBlankDib(description.bmWidth, description.bmHeight);
    if (converted && !CopyPicture(converted, source, description.bmWidth, description.bmHeight)) {
        DeleteObject(converted);
        converted = nullptr;
    }
    DeleteObject(source);
    return converted;
}

int BmpLoader::DibToImageRecord(ImageRecord* record, Failure* failure)
{
    return DibToPlacedRecord(record, RowPlacement{}, failure);
}

// Rows arrive bottom row first, blue, green, red, padded to 4 bytes; the
// record gets red, green, blue, 255, packed, top row first, or turned as
// placement asks. Each row lands in its place, in its direction, as it is
// converted, so no flip or mirror follows.
int BmpLoader::DibToPlacedRecord(ImageRecord* record, RowPlacement placement, Failure* failure)
{
    if (!record || !record->bitmap || record->pixels) return 0;
    ReleasePixels(record);
    BITMAP description = {};
    if (!GetObjectA(record->bitmap, sizeof description, &description)) return 0;
    const int64_t w = description.bmWidth, h = description.bmHeight;
    if (description.bmBitsPixel != 24 || w < 1 || h < 1) return 0;
    unsigned char* pixels = AllocateRgba(w, h, 0, failure);
    if (!pixels) return 0;
    if (!description.bmBits) {
        free(pixels);
        return 0;
    }
    const unsigned char* source = static_cast<const unsigned char*>(description.bmBits);
    const size_t rowBytes = ((size_t)w * 3 + 3) & ~(size_t)3;
    const ptrdiff_t step = placement.mirrored ? -4 : 4;
    for (int64_t y = 0; y < h; ++y, source += rowBytes) {
        const uint32_t row = PlacedRow(placement, (uint32_t)(h - 1 - y), (uint32_t)h);
        unsigned char* out = pixels + (size_t)row * (size_t)(4 * w);
        if (placement.mirrored) out += (size_t)(w - 1) * 4;
        for (int64_t x = 0; x < w; ++x, out += step) {
            out[0] = source[3 * x + 2];
            out[1] = source[3 * x + 1];
            out[2] = source[3 * x];
            out[3] = 255;
        }
    }
    AdoptPixels(record, pixels, (int32_t)w, (int32_t)h);
    record->placement = placement;
    return 1;
}

// Standard input is bytes, not a file LoadImageA could open.
static HBITMAP BitmapOfStandardInput(const char* path, Failure* failure)
{
    unsigned char* bytes = nullptr;
    uint32_t size = 0;
    if (!ReadWholeFileBytes(path, &bytes, &size, failure)) return nullptr;
    HBITMAP bitmap = BitmapFromBmpBytes(bytes, size);
    free(bytes);
    return bitmap;
}

// The platform loader only says no: an exhausted allocator leaves ENOMEM,
// and a sound header of a kind it does not read is an unsupported file.
static int DecodeFailure(const char* path, Failure* failure)
{
    if (errno == ENOMEM) return Fail(failure, FailureNoMemory);
    unsigned char* bytes = nullptr;
    size_t size = 0;
    Failure unread = {};
    if (ReadRegularFileStart(path, 54, &bytes, &size, nullptr, &unread) && BmpHeaderUnsupported(bytes, size))
        Fail(failure, FailureUnsupported);
    free(bytes);
    return 0;
}

int BmpLoader::Load(const char* path, ImageRecord* record, Failure* failure)
{
    return LoadPlaced(path, RowPlacement{}, record, failure);
}

int BmpLoader::LoadPlaced(const char* path, RowPlacement placement, ImageRecord* record, Failure* failure)
{
    if (!path || !record) return 0;
    if (record->pixels || record->bitmap) return 0;  // refused, and left as it is
    ReleaseImage(record);
    // The platform decodes the whole picture in one go, so the limit and the
    // file's kind are checked here first.
    if (!CheckBmpFile(path, failure)) return 0;
    errno = 0;
    if (IsStandardInputName(path)) {
        record->bitmap = BitmapOfStandardInput(path, failure);
        if (!record->bitmap && failure && failure->code != FailureNone) return 0;
    } else {
        record->bitmap = static_cast<HBITMAP>(
            LoadImageA(GetModuleHandleA(nullptr), path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }
    if (!record->bitmap) return DecodeFailure(path, failure);
    record->bitmap = ConvertTo24BitDib(record->bitmap);
    if (!record->bitmap) return Fail(failure, FailureNoMemory);
    if (!DibToPlacedRecord(record, placement, failure)) {
        ReleaseImage(record);
        return 0;
    }
    return 1;
}
