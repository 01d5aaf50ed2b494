#include "image/png_unfilter.h"

#include <stdint.h>
#include <string.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// Paeth's predictor: of left (a), above (b) and upper left (c), the one
// nearest a + b - c, ties going to a, then b.
inline unsigned char Paeth(int a, int b, int c)
{
    int pa = b - c, pb = a - c, pc = a + b - 2 * c;
    pa = pa < 0 ? -pa : pa;
    pb = pb < 0 ? -pb : pb;
    pc = pc < 0 ? -pc : pc;
    return (unsigned char)(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

void UnfilterUp(const unsigned char* in, const unsigned char* prior, unsigned char* out, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i) out[i] = (unsigned char)(in[i] + prior[i]);
}

// A row under a filter that runs through it serially (Sub, Average,
// Paeth), byte by byte from byte `from` on; the bytes before it are made.
template <unsigned Filter>
void UnfilterBytes(const unsigned char* in, const unsigned char* prior, unsigned char* out, size_t bytes,
                   unsigned pixelBytes, size_t from)
{
    auto next = [&](size_t i, int left, int corner) {
        const int predicted = Filter == PngFilterSub       ? left
                              : Filter == PngFilterAverage ? (left + prior[i]) >> 1
                                                           : Paeth(left, prior[i], corner);
        out[i] = (unsigned char)(in[i] + predicted);
    };
    size_t i = from;
    for (; i < bytes && i < pixelBytes; ++i) next(i, 0, 0);
    for (; i < bytes; ++i) next(i, out[i - pixelBytes], prior[i - pixelBytes]);
}

#if defined(__SSE2__) || defined(_M_X64)
// Eight bytes of a row in 16-bit lanes.
inline __m128i Load8(const unsigned char* from)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)), _mm_setzero_si128());
}

inline __m128i Absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// The predictor of the loop above, lane by lane, on bytes in 16-bit lanes.
inline __m128i PaethPredictor(__m128i a, __m128i b, __m128i c)
{
    __m128i pa = Absolute(_mm_sub_epi16(b, c)), pb = Absolute(_mm_sub_epi16(a, c));
    __m128i pc = Absolute(_mm_add_epi16(_mm_sub_epi16(a, c), _mm_sub_epi16(b, c)));
    __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    __m128i useC = _mm_cmpgt_epi16(pb, pc);
    __m128i bc = _mm_or_si128(_mm_and_si128(useC, c), _mm_andnot_si128(useC, b));
    return _mm_or_si128(_mm_and_si128(notA, bc), _mm_andnot_si128(notA, a));
}

// Which filter each lane's row has, a mask a filter; and the byte a lane
// makes under its own.
struct RowMasks {
    __m128i sub, up, average, paeth;
};

template <bool OnlyPaeth>
inline __m128i NextPixel(const RowMasks& m, __m128i x, __m128i a, __m128i b, __m128i c)
{
    __m128i predicted = PaethPredictor(a, b, c);
    if (!OnlyPaeth)
        predicted = _mm_or_si128(_mm_or_si128(_mm_and_si128(m.sub, a), _mm_and_si128(m.up, b)),
                                 _mm_or_si128(_mm_and_si128(m.average, _mm_srli_epi16(_mm_add_epi16(a, b), 1)),
                                              _mm_and_si128(m.paeth, predicted)));
    return _mm_and_si128(_mm_add_epi16(x, predicted), _mm_set1_epi16(0xff));
}

// One filter's predictor of the loops above, lane by lane.
template <unsigned Filter>
inline __m128i Predicted(__m128i a, __m128i b, __m128i c)
{
    if (Filter == PngFilterSub) return a;
    if (Filter == PngFilterAverage) return _mm_srli_epi16(_mm_add_epi16(a, b), 1);
    return PaethPredictor(a, b, c);
}

// A row under a filter that runs through it serially (Sub, Average, Paeth),
// a whole pixel of 2 to 8 bytes at a time in vector lanes (each byte has its
// own predictor, so the lanes are independent; the run through the row is
// serial, which is why the lanes go across a pixel). Eight bytes are read
// and written at a time, the lanes past the pixel unused: the bytes written
// past it are written again as the next pixel, and the last pixels, whose
// eight bytes would pass the row's end, go byte by byte.
template <unsigned PixelBytes, unsigned Filter>
void UnfilterPixels(const unsigned char* in, const unsigned char* prior, unsigned char* out, size_t bytes)
{
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 8 <= bytes; i += PixelBytes) {
        __m128i b = Load8(prior + i);
        a = _mm_and_si128(_mm_add_epi16(Load8(in + i), Predicted<Filter>(a, b, c)), _mm_set1_epi16(0xff));
        c = b;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, a));
    }
    UnfilterBytes<Filter>(in, prior, out, bytes, PixelBytes, i);
}

template <unsigned Filter>
int UnfilterPixelsOf(const unsigned char* in, const unsigned char* prior, unsigned char* out, size_t bytes,
                     unsigned pixelBytes)
{
    // Paeth on 2-byte pixels is faster byte by byte (measured).
    if (Filter == PngFilterPaeth && pixelBytes < 3) return 0;
    switch (pixelBytes) {
    case 2: UnfilterPixels<2, Filter>(in, prior, out, bytes); return 1;
    case 3: UnfilterPixels<3, Filter>(in, prior, out, bytes); return 1;
    case 4: UnfilterPixels<4, Filter>(in, prior, out, bytes); return 1;
    case 6: UnfilterPixels<6, Filter>(in, prior, out, bytes); return 1;
    case 8: UnfilterPixels<8, Filter>(in, prior, out, bytes); return 1;
    default: return 0;
    }
}

// Two rows at once for pixels of 2 to 4 bytes, a pixel of each in one
// register: the upper row's pixel x in the low lanes, the lower row's pixel
// x - 2 in the high ones. The lower row's pixel above is then the upper
// row's output of two steps before, off the chain that runs from one step
// to the next, so the serial filters run at the pace of one chain for two
// rows. Each half has its own filter: all four predictors are formed and
// each half takes its own.
inline __m128i FilterMask(unsigned filter, unsigned wanted) { return _mm_set1_epi16(filter == wanted ? -1 : 0); }

inline __m128i HalfMasks(unsigned upper, unsigned lower, unsigned wanted)
{
    return _mm_unpacklo_epi64(FilterMask(upper, wanted), FilterMask(lower, wanted));
}

// A pixel's bytes as four, reading four where the row goes on past it (the
// bytes past a narrower pixel are the next one's) and exactly its own at the end.
template <unsigned PixelBytes>
inline uint32_t LoadPixelBytes(const unsigned char* row, size_t at, size_t bytes)
{
    uint32_t v = 0;
    if (at + 4 <= bytes)
        memcpy(&v, row + at, 4);
    else
        memcpy(&v, row + at, PixelBytes);
    return PixelBytes < 4 ? v & ((1u << 8 * PixelBytes) - 1) : v;
}

template <unsigned PixelBytes>
inline void StorePixelBytes(uint32_t v, unsigned char* row, size_t at, size_t bytes)
{
    // Four bytes where the next pixel follows: its byte is written over as
    // that pixel is made.
    if (at + 4 <= bytes)
        memcpy(row + at, &v, 4);
    else
        memcpy(row + at, &v, PixelBytes);
}

template <unsigned PixelBytes, bool BothPaeth>
void UnfilterPixelPairs(unsigned upperFilter, unsigned lowerFilter, const unsigned char* upperIn,
                        const unsigned char* lowerIn, const unsigned char* prior, unsigned char* upperOut,
                        unsigned char* lowerOut, size_t pixels)
{
    const size_t bytes = pixels * PixelBytes;
    const RowMasks masks = {HalfMasks(upperFilter, lowerFilter, PngFilterSub),
                            HalfMasks(upperFilter, lowerFilter, PngFilterUp),
                            HalfMasks(upperFilter, lowerFilter, PngFilterAverage),
                            HalfMasks(upperFilter, lowerFilter, PngFilterPaeth)};
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    __m128i last = _mm_setzero_si128(), beforeLast = _mm_setzero_si128();
    for (size_t i = 0; i < pixels + 2; ++i) {
        const size_t at = i * PixelBytes, lowerAt = at - 2 * PixelBytes;
        const int upperHere = i < pixels, lowerHere = i >= 2;
        uint32_t x0 = upperHere ? LoadPixelBytes<PixelBytes>(upperIn, at, bytes) : 0;
        uint32_t x1 = lowerHere ? LoadPixelBytes<PixelBytes>(lowerIn, lowerAt, bytes) : 0;
        uint32_t top = upperHere ? LoadPixelBytes<PixelBytes>(prior, at, bytes) : 0;
        __m128i zero = _mm_setzero_si128();
        __m128i x = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, (int)x1, (int)x0), zero);
        __m128i b = _mm_or_si128(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)top), zero), _mm_slli_si128(beforeLast, 8));
        a = NextPixel<BothPaeth>(masks, x, a, b, c);
        c = b;
        beforeLast = last;
        last = a;
        __m128i packed = _mm_packus_epi16(a, a);
        if (upperHere) StorePixelBytes<PixelBytes>((uint32_t)_mm_cvtsi128_si32(packed), upperOut, at, bytes);
        if (lowerHere)
            StorePixelBytes<PixelBytes>((uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(packed, 4)), lowerOut, lowerAt,
                                        bytes);
    }
}

// Pixels of 5 to 8 bytes fill a register each, so the two rows of a pair run
// as two chains side by side, the lower one a pixel behind the upper, whose
// output it takes as its row above.
template <unsigned PixelBytes>
inline __m128i LoadWidePixel(const unsigned char* row, size_t at, size_t bytes)
{
    if (at + 8 <= bytes) return Load8(row + at);
    uint64_t v = 0;
    memcpy(&v, row + at, PixelBytes);
    return _mm_unpacklo_epi8(_mm_cvtsi64_si128((long long)v), _mm_setzero_si128());
}

template <unsigned PixelBytes>
inline void StoreWidePixel(__m128i pixel, unsigned char* row, size_t at, size_t bytes)
{
    __m128i packed = _mm_packus_epi16(pixel, pixel);
    if (at + 8 <= bytes) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + at), packed);
        return;
    }
    uint64_t v = (uint64_t)_mm_cvtsi128_si64(packed);
    memcpy(row + at, &v, PixelBytes);
}

inline RowMasks MasksOf(unsigned filter)
{
    return RowMasks{FilterMask(filter, PngFilterSub), FilterMask(filter, PngFilterUp),
                    FilterMask(filter, PngFilterAverage), FilterMask(filter, PngFilterPaeth)};
}

template <unsigned PixelBytes, bool BothPaeth>
void UnfilterWidePairs(unsigned upperFilter, unsigned lowerFilter, const unsigned char* upperIn,
                       const unsigned char* lowerIn, const unsigned char* prior, unsigned char* upperOut,
                       unsigned char* lowerOut, size_t pixels)
{
    const size_t bytes = pixels * PixelBytes;
    const RowMasks upperMasks = MasksOf(upperFilter), lowerMasks = MasksOf(lowerFilter);
    __m128i a0 = _mm_setzero_si128(), c0 = a0, a1 = a0, c1 = a0;
    for (size_t i = 0; i <= pixels; ++i) {
        const size_t at = i * PixelBytes;
        // The upper row's last pixel, made in the step before, is above the
        // lower row's pixel of this step.
        const __m128i b1 = a0;
        if (i < pixels) {
            __m128i b0 = LoadWidePixel<PixelBytes>(prior, at, bytes);
            a0 = NextPixel<BothPaeth>(upperMasks, LoadWidePixel<PixelBytes>(upperIn, at, bytes), a0, b0, c0);
            c0 = b0;
            StoreWidePixel<PixelBytes>(a0, upperOut, at, bytes);
        }
        if (i > 0) {
            a1 = NextPixel<BothPaeth>(lowerMasks, LoadWidePixel<PixelBytes>(lowerIn, at - PixelBytes, bytes), a1, b1,
                                      c1);
            c1 = b1;
            StoreWidePixel<PixelBytes>(a1, lowerOut, at - PixelBytes, bytes);
        }
    }
}
#endif

// A serial filter's row: in vector lanes where that is faster, else byte by byte.
template <unsigned Filter>
void UnfilterSerial(const unsigned char* in, const unsigned char* prior, unsigned char* out, size_t bytes,
                    unsigned pixelBytes)
{
#if defined(__SSE2__) || defined(_M_X64)
    if (UnfilterPixelsOf<Filter>(in, prior, out, bytes, pixelBytes)) return;
#endif
    UnfilterBytes<Filter>(in, prior, out, bytes, pixelBytes, 0);
}

}  // namespace

int UnfilterPngRow(unsigned filter, const unsigned char* in, const unsigned char* prior, unsigned char* out,
                   size_t bytes, unsigned pixelBytes)
{
    switch (filter) {
    case PngFilterNone:
        if (out != in) memcpy(out, in, bytes);
        return 1;
    case PngFilterUp: UnfilterUp(in, prior, out, bytes); return 1;
    case PngFilterSub: UnfilterSerial<PngFilterSub>(in, prior, out, bytes, pixelBytes); return 1;
    case PngFilterAverage: UnfilterSerial<PngFilterAverage>(in, prior, out, bytes, pixelBytes); return 1;
    case PngFilterPaeth: UnfilterSerial<PngFilterPaeth>(in, prior, out, bytes, pixelBytes); return 1;
    default: return 0;
    }
}

int UnfilterPngRowPair(unsigned upperFilter, unsigned lowerFilter, const unsigned char* upperIn,
                       const unsigned char* lowerIn, const unsigned char* prior, unsigned char* upperOut,
                       unsigned char* lowerOut, size_t bytes, unsigned pixelBytes)
{
    if (upperFilter > PngFilterPaeth || lowerFilter > PngFilterPaeth) return 0;
#if defined(__SSE2__) || defined(_M_X64)
    // Paeth is the slowest filter by far; a pair with a Paeth row is done
    // together (measured: alone, Sub and Average rows are faster singly, and
    // so are rows of 1-byte pixels, whose own loop is shorter).
    const int paeths = (upperFilter == PngFilterPaeth) + (lowerFilter == PngFilterPaeth);
    if (paeths && pixelBytes >= 2 && pixelBytes <= 4 && bytes % pixelBytes == 0) {
        const size_t pixels = bytes / pixelBytes;
        switch (pixelBytes * 2 + (paeths == 2)) {
        case 4: UnfilterPixelPairs<2, false>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels); break;
        case 5: UnfilterPixelPairs<2, true>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels); break;
        case 6: UnfilterPixelPairs<3, false>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels); break;
        case 7: UnfilterPixelPairs<3, true>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels); break;
        case 8: UnfilterPixelPairs<4, false>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels); break;
        default: UnfilterPixelPairs<4, true>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels); break;
        }
        return 1;
    }
    if (paeths && (pixelBytes == 6 || pixelBytes == 8) && bytes % pixelBytes == 0) {
        const size_t pixels = bytes / pixelBytes;
        if (pixelBytes == 6 && paeths == 2)
            UnfilterWidePairs<6, true>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels);
        else if (pixelBytes == 6)
            UnfilterWidePairs<6, false>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels);
        else if (paeths == 2)
            UnfilterWidePairs<8, true>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels);
        else
            UnfilterWidePairs<8, false>(upperFilter, lowerFilter, upperIn, lowerIn, prior, upperOut, lowerOut, pixels);
        return 1;
    }
#endif
    return UnfilterPngRow(upperFilter, upperIn, prior, upperOut, bytes, pixelBytes) &&
           UnfilterPngRow(lowerFilter, lowerIn, upperOut, lowerOut, bytes, pixelBytes);
}
