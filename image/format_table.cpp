/*
 * Holds the table of readable formats, looks rows up by index, name or path, and builds display
 * texts from them. ImageFormatAt joins three arrays into one index range, so lookups and lists
 * walk the same order. A path lookup passes through ExtensionOf to ImageFormatNamed. The text
 * builders share a buffer and a running length, used; Append does their copying, and its 0 stops
 * the rest of the chain.
 */
#include "image/format_table.h"

#include <stdio.h>
#include <string.h>

#include "image/bmp_loader.h"
#include "image/codec_formats.h"
#include "image/dds_loader.h"
#include "image/hdr_formats.h"
#include "image/pcx_loader.h"
#include "image/pnm_loader.h"
#include "image/psd_loader.h"
#include "image/tga_loader.h"

namespace {

const char kNetpbm[] = "Netpbm";
const char kNetpbmVariants[] = "plain and raw";

// The formats parsed here; the library-decoded ones follow them (CodecFormats).
const ImageFormat kOwnFormats[] = {
    {{"bmp", nullptr}, "Bitmap files", "Windows bitmap", "our decoder",
     "1, 4, 8, 16, 24, 32 bits, RLE8, RLE4, bit fields", BmpLoader::Load, nullptr, 0, BmpLoader::LoadPlaced},
    {{"tga", nullptr}, "Targa files", "Targa", "our loader", "16, 24, 32 bits, raw or RLE, either row order",
     LoadWithLoader<TgaLoader>, nullptr, 0, LoadPlacedWithLoader<TgaLoader>},
    {{"pcx", nullptr}, "PCX files", "ZSoft PCX", "our loader", "8-bit palette, 24-bit RGB", LoadWithLoader<PcxLoader>},
    {{"psd", nullptr}, "Photoshop files", "Photoshop", "our loader",
     "merged image: grey, indexed, RGB; other modes as the average of their channels", LoadWithLoader<PsdLoader>},
    {{"dds", nullptr}, "DDS files", "DirectDraw Surface", "our loader", "top level: uncompressed, DXT1, DXT3, DXT5",
     LoadWithLoader<DdsLoader>},
    {{"ppm", nullptr}, "Portable Pixel Format files", kNetpbm, "our loader", kNetpbmVariants, LoadWithLoader<PnmLoader>},
    {{"pgm", nullptr}, "Portable Grayscale Format files", kNetpbm, "our loader", kNetpbmVariants,
     LoadWithLoader<PnmLoader>},
    {{"pbm", nullptr}, "Portable Bitmap Format files", kNetpbm, "our loader", kNetpbmVariants,
     LoadWithLoader<PnmLoader>},
};
const int kOwnFormatCount = (int)(sizeof kOwnFormats / sizeof kOwnFormats[0]);

// Appends text at *used, keeping the zero after it; 0 once it does not fit.
int Append(char* out, size_t size, size_t* used, const char* text, size_t length)
{
    // Equality is refused too, because the closing zero needs a byte: with size 8 and 4 used, 3
    // more characters fit and 4 do not.
    if (*used + length >= size) return 0;
    memcpy(out + *used, text, length);
    *used += length;
    out[*used] = 0;
    return 1;
}

int AppendText(char* out, size_t size, size_t* used, const char* text)
{
    // strlen stops at the first zero, so text that must carry a zero into the buffer goes through
    // Append with an explicit length.
    return Append(out, size, used, text, strlen(text));
}

// "*.a<between>*.b" over the extensions of rows first to last - 1.
int AppendPatterns(char* out, size_t size, size_t* used, int first, int last, const char* between)
{
    // Set after the first extension, so the separator goes between patterns and not before the
    // first, even where null extensions are skipped.
    int any = 0;
    for (int row = first; row < last; ++row)
        for (const char* extension : ImageFormatAt(row).extensions) {
            if (!extension) continue;
            if ((any && !AppendText(out, size, used, between)) || !AppendText(out, size, used, "*.") ||
                !AppendText(out, size, used, extension))
                return 0;
            any = 1;
        }
    return 1;
}

// One filter pair: "label (*.a,*.b)", a zero, "*.a;*.b", a zero.
int AppendFilterPair(char* out, size_t size, size_t* used, const char* label, int first, int last)
{
    // Length 2 copies the ")" with its own zero, and length 1 of "" copies just a zero; both then
    // count in used, so the next text lands after them. The Targa row gives "Targa files (*.tga)",
    // a zero, "*.tga", a zero.
    return AppendText(out, size, used, label) && AppendText(out, size, used, " (") &&
           AppendPatterns(out, size, used, first, last, ",") && Append(out, size, used, ")", 2) &&
           AppendPatterns(out, size, used, first, last, ";") && Append(out, size, used, "", 1);
}

}  // namespace

void ExtensionOf(const char* path, char* extension, size_t capacity)
{
    // For "maps/sky.v2.tga/" end moves back over the last slash, start stops after "maps/", and
    // the last dot leaves "tga". Dots in folder names are outside start to end and are not seen.
    const char* end = path + strlen(path);
    while (end > path && (end[-1] == '/' || end[-1] == '\\')) --end;
    const char* start = end;
    while (start > path && start[-1] != '/' && start[-1] != '\\') --start;
    const char* dot = nullptr;
    for (const char* p = start; p < end; ++p)
        if (*p == '.') dot = p;
    extension[0] = 0;
    // A length equal to capacity is refused as well, leaving room for the zero. The result stays
    // empty rather than cut short, since a shortened extension could match a wrong row.
    if (!dot || (size_t)(end - dot - 1) >= capacity) return;
    memcpy(extension, dot + 1, (size_t)(end - dot - 1));
    extension[end - dot - 1] = 0;
}

int SameTextIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? (char)(*a + 32) : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? (char)(*b + 32) : *b;
        // Tested before the end check, so a zero in x means both texts ended together; "tga"
        // against "tgax" differs at the fourth character.
        if (x != y) return 0;
        if (!x) return 1;
    }
}

int ImageFormatCount(void)
{
    int codecs = 0, hdr = 0;
    (void)CodecFormats(&codecs);
    (void)HdrFormats(&hdr);
    return kOwnFormatCount + codecs + hdr;
}

// Our own rows, then the 8-bit codecs', then the HDR formats'.
const ImageFormat& ImageFormatAt(int index)
{
    // The index is not checked against the total; anything past the first two arrays is taken as
    // an HDR row, so callers keep it below ImageFormatCount().
    if (index < kOwnFormatCount) return kOwnFormats[index];
    int codecs = 0, hdr = 0;
    const ImageFormat* codecRows = CodecFormats(&codecs);
    if (index < kOwnFormatCount + codecs) return codecRows[index - kOwnFormatCount];
    return HdrFormats(&hdr)[index - kOwnFormatCount - codecs];
}

const ImageFormat* ImageFormatOfPath(const char* path)
{
    if (!path) return nullptr;
    // Room for seven characters and the zero. An extension longer than that comes back empty,
    // which ImageFormatNamed answers with null, so a new row with a longer extension needs a
    // larger array here.
    char extension[8];
    ExtensionOf(path, extension, sizeof extension);
    return ImageFormatNamed(extension);
}

const ImageFormat* ImageFormatNamed(const char* name)
{
    if (!name || !name[0]) return nullptr;
    // The first match wins, so an extension given to two rows would select the earlier one.
    for (int row = 0; row < ImageFormatCount(); ++row)
        for (const char* known : ImageFormatAt(row).extensions)
            if (known && SameTextIgnoringCase(name, known)) return &ImageFormatAt(row);
    return nullptr;
}

int ListImageExtensions(char* text, size_t size)
{
    if (!text || size == 0) return 0;
    text[0] = 0;
    size_t used = 0;
    for (int row = 0; row < ImageFormatCount(); ++row)
        for (const char* extension : ImageFormatAt(row).extensions) {
            if (!extension) continue;
            // On failure the buffer keeps the pieces that fit, still zero-ended, and may end in a
            // separator.
            if ((used && !AppendText(text, size, &used, ", ")) || !AppendText(text, size, &used, extension)) return 0;
        }
    return 1;
}

size_t BuildOpenFilter(char* filter, size_t size)
{
    if (!filter || size == 0) return 0;
    size_t used = 0;
    int count = ImageFormatCount();
    // The range of the whole table puts every pattern into one pair; the loop below then uses
    // ranges of a single row.
    int ok = AppendFilterPair(filter, size, &used, "Supported files", 0, count);
    for (int row = 0; ok && row < count; ++row)
        ok = AppendFilterPair(filter, size, &used, ImageFormatAt(row).pickerLabel, row, row + 1);
    ok = ok && AppendText(filter, size, &used, "All files (*.*)") && Append(filter, size, &used, "", 1) &&
         AppendText(filter, size, &used, "*.*") && Append(filter, size, &used, "", 1);
    // The zero that ends the list is the one Append keeps after the last pair.
    return ok ? used + 1 : 0;
}
