#include "image/png_unfilter.h"

#include <stdint.h>
#include <string.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// The specification's predictor, ties broken towards a, then b.
inline unsigned char Paeth(int a, int b, int c)
{
    int pa = b - c, pb = a - c, pc = a + b - 2 * c;
    pa = pa < 0 ? -pa : pa;
    pb = pb < 0 ? -pb : pb;
    pc = pc < 0 ? -pc : pc;
    return (unsigned char)(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

void UnfilterSub(const unsigned char* in, unsigned char* out, size_t bytes, unsigned pixelBytes)
{
    size_t i = 0;
    for (; i < bytes && i < pixelBytes; ++i) out[i] = in[i];
    for (; i < bytes; ++i) out[i] = (unsigned char)(in[i] + out[i - pixelBytes]);
}

void UnfilterUp(const unsigned char* in, const unsigned char* prior, unsigned char* out, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i) out[i] = (unsigned char)(in[i] + prior[i]);
}

void UnfilterAverage(const unsigned char* in, const unsigned char* prior, unsigned char* out, size_t bytes,
                     unsigned pixelBytes)
{
    size_t i = 0;
    for (; i < bytes && i < pixelBytes; ++i) out[i] = (unsigned char)(in[i] + (prior[i] >> 1));
    for (; i < bytes; ++i) out[i] = (unsigned char)(in[i] + ((out[i - pixelBytes] + prior[i]) >> 1));
}

void UnfilterPaethBytes(const unsigned char* in, const unsigned char* prior, unsigned char* out, size_t bytes,
                        unsigned pixelBytes)
{
    size_t i = 0;
    for (; i < bytes && i < pixelBytes; ++i) out[i] = (unsigned char)(in[i] + prior[i]);
    for (; i < bytes; ++i)
        out[i] = (unsigned char)(in[i] + Paeth(out[i - pixelBytes], prior[i], prior[i - pixelBytes]));
}

#if defined(__SSE2__) || defined(_M_X64)
// A whole pixel of 3 to 8 bytes at a time, its bytes in 16-bit lanes: the
// predictor's choice is the same for every lane, so one pixel costs what
// one byte costs in the loop above. The run through the row is serial (each
// pixel needs the one before), which is why the lanes go across a pixel.
inline __m128i LoadPixel(const unsigned char* from, unsigned pixelBytes)
{
    uint64_t bits = 0;
    memcpy(&bits, from, pixelBytes);
    return _mm_unpacklo_epi8(_mm_cvtsi64_si128((long long)bits), _mm_setzero_si128());
}

inline void StorePixel(__m128i pixel, unsigned char* to, unsigned pixelBytes)
{
    uint64_t bits = (uint64_t)_mm_cvtsi128_si64(_mm_packus_epi16(pixel, pixel));
    memcpy(to, &bits, pixelBytes);
}

inline __m128i Absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

void UnfilterPaethPixels(const unsigned char* in, const unsigned char* prior, unsigned char* out, size_t bytes,
                         unsigned pixelBytes)
{
    const __m128i low = _mm_set1_epi16(0xff);
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    size_t whole = bytes / pixelBytes * pixelBytes;
    for (size_t i = 0; i < whole; i += pixelBytes) {
        __m128i b = LoadPixel(prior + i, pixelBytes), x = LoadPixel(in + i, pixelBytes);
        __m128i pa = Absolute(_mm_sub_epi16(b, c)), pb = Absolute(_mm_sub_epi16(a, c));
        __m128i pc = Absolute(_mm_add_epi16(_mm_sub_epi16(a, c), _mm_sub_epi16(b, c)));
        __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
        __m128i useC = _mm_cmpgt_epi16(pb, pc);
        __m128i bc = _mm_or_si128(_mm_and_si128(useC, c), _mm_andnot_si128(useC, b));
        __m128i predicted = _mm_or_si128(_mm_and_si128(notA, bc), _mm_andnot_si128(notA, a));
        a = _mm_and_si128(_mm_add_epi16(x, predicted), low);
        c = b;
        StorePixel(a, out + i, pixelBytes);
    }
    // A row's bytes are whole pixels; the rest is only for a caller's odd length.
    for (size_t i = whole; i < bytes; ++i)
        out[i] = (unsigned char)(in[i] + Paeth(i >= pixelBytes ? out[i - pixelBytes] : 0, prior[i],
                                               i >= pixelBytes ? prior[i - pixelBytes] : 0));
}
#endif

}  // namespace

int UnfilterPngRow(unsigned filter, const unsigned char* in, const unsigned char* prior, unsigned char* out,
                   size_t bytes, unsigned pixelBytes)
{
    switch (filter) {
    case PngFilterNone:
        if (out != in) memcpy(out, in, bytes);
        return 1;
    case PngFilterSub: UnfilterSub(in, out, bytes, pixelBytes); return 1;
    case PngFilterUp: UnfilterUp(in, prior, out, bytes); return 1;
    case PngFilterAverage: UnfilterAverage(in, prior, out, bytes, pixelBytes); return 1;
    case PngFilterPaeth:
#if defined(__SSE2__) || defined(_M_X64)
        if (pixelBytes >= 3 && pixelBytes <= 8) {
            UnfilterPaethPixels(in, prior, out, bytes, pixelBytes);
            return 1;
        }
#endif
        UnfilterPaethBytes(in, prior, out, bytes, pixelBytes);
        return 1;
    default: return 0;
    }
}
