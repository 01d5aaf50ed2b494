#include "image/layout_bands.h"

#include <pthread.h>
#include <string.h>

#include <thread>

namespace {

// Faulting fresh pages in scales to about six threads on the machines
// measured; more only queue on the system's locks (a 6 GiB first touch took
// 0.8 s on 6 threads and 2.9 s for twice the memory on 12).
enum : int32_t { kMostThreads = 6 };
// Less than this in a band is copied on the calling thread alone.
enum : uint64_t { kBandBytes = 32u << 20, kThreadedBytes = 1u << 20 };

struct RowRange {
    const LayoutBands* cut;
    int32_t top, bottom;
};

// The rows of [top, bottom) that lie in face's cell, as [*from, *to).
int CellRows(const LayoutBands& cut, int face, int32_t top, int32_t bottom, int32_t* from, int32_t* to, int* column,
             int* turned)
{
    int row = 0;
    if (!CubeLayoutCellOf(cut.layout, face, column, &row, turned)) return 0;
    const int32_t cellTop = row * cut.side;
    *from = top > cellTop ? top : cellTop;
    *to = bottom < cellTop + cut.side ? bottom : cellTop + cut.side;
    return *to > *from;
}

void CopyRows(const LayoutBands& cut, int32_t top, int32_t bottom)
{
    const size_t faceRowBytes = (size_t)cut.side * cut.pixelBytes;
    for (int face = 0; face < 6; ++face) {
        int32_t from = 0, to = 0;
        int column = 0, turned = 0;
        if (!CellRows(cut, face, top, bottom, &from, &to, &column, &turned)) continue;
        for (int32_t y = from; y < to; ++y) {
            const unsigned char* source = cut.picture + (size_t)y * cut.rowBytes + (size_t)column * faceRowBytes;
            const int32_t inCell = y % cut.side;
            unsigned char* target = cut.faces[face] + (size_t)(turned ? cut.side - 1 - inCell : inCell) * faceRowBytes;
            if (!turned) {
                memcpy(target, source, faceRowBytes);
                continue;
            }
            for (int32_t x = 0; x < cut.side; ++x)
                memcpy(target + (size_t)x * cut.pixelBytes, source + (size_t)(cut.side - 1 - x) * cut.pixelBytes,
                       cut.pixelBytes);
        }
    }
}

void* CopyRange(void* argument)
{
    const RowRange& range = *static_cast<RowRange*>(argument);
    CopyRows(*range.cut, range.top, range.bottom);
    return nullptr;
}

}  // namespace

int32_t LayoutBandTop(const LayoutBands& cut, int32_t bottom)
{
    // A sixth of a face's rows fill at most one face's bytes (a strip's row
    // crosses six cells), the most that a generation counts beside the picture.
    uint64_t rows = cut.rowBytes ? kBandBytes / cut.rowBytes : 0;
    if (rows > (uint64_t)cut.side / 6) rows = (uint64_t)cut.side / 6;
    if (rows < 1) rows = 1;
    return (uint64_t)bottom > rows ? bottom - (int32_t)rows : 0;
}

uint64_t LayoutBandFaceBytes(const LayoutBands& cut, int face, int32_t top, int32_t bottom)
{
    int32_t from = 0, to = 0;
    int column = 0, turned = 0;
    if (!CellRows(cut, face, top, bottom, &from, &to, &column, &turned)) return 0;
    return (uint64_t)(to - from) * (uint64_t)cut.side * cut.pixelBytes;
}

void CopyLayoutBand(const LayoutBands& cut, int32_t top, int32_t bottom)
{
    int32_t threads = (int32_t)std::thread::hardware_concurrency();
    if (threads > kMostThreads) threads = kMostThreads;
    if (threads > bottom - top) threads = bottom - top;
    uint64_t bytes = 0;
    for (int face = 0; face < 6; ++face) bytes += LayoutBandFaceBytes(cut, face, top, bottom);
    if (threads < 2 || bytes < kThreadedBytes) {
        CopyRows(cut, top, bottom);
        return;
    }
    RowRange ranges[kMostThreads];
    pthread_t started[kMostThreads];
    int made[kMostThreads] = {};
    for (int32_t i = 0; i < threads; ++i) {
        ranges[i] = RowRange{&cut, top + (int32_t)((int64_t)(bottom - top) * i / threads),
                             top + (int32_t)((int64_t)(bottom - top) * (i + 1) / threads)};
        if (i > 0) made[i] = pthread_create(&started[i], nullptr, CopyRange, &ranges[i]) == 0;
    }
    // A thread that could not be started leaves its rows to this one.
    CopyRange(&ranges[0]);
    for (int32_t i = 1; i < threads; ++i) {
        if (made[i])
            pthread_join(started[i], nullptr);
        else
            CopyRange(&ranges[i]);
    }
}
