/*
 * Lends OpenEXR a borrowed byte range to read and gathers what it writes in a growing buffer. Each
 * stream keeps one position, shared by its transfers and seeks. Failed reads and failed growth
 * leave as exceptions.
 */
#include "image/exr_memory_stream.h"

#include <stdlib.h>
#include <string.h>

#include <Iex.h>
#include <ImfHeader.h>
#include <ImfThreading.h>

#include <new>
#include <thread>

#include "image/image_limits.h"

// Tiles are small in practice (32 to 256 pixels a side).
static const int kMostTileSide = 8192;

void SetUpExrLibrary()
{
    static const bool done = [] {
        Imf::Header::setMaxImageSize((int)MaxImageSide, (int)MaxImageSide);
        Imf::Header::setMaxTileSize(kMostTileSide, kMostTileSide);
        unsigned cores = std::thread::hardware_concurrency();
        // One core or an unknown count gives 0, so no pool threads; 32 cores are capped at 16.
        Imf::setGlobalThreadCount(cores > 1 ? (int)(cores < 16 ? cores : 16) : 0);
        return true;
    }();
    (void)done;
}

ExrMemoryInput::ExrMemoryInput(const unsigned char* data, size_t size)
    : Imf::IStream("memory"), data_(data), size_(size)
{
}

bool ExrMemoryInput::read(char c[], int n)
{
    // position_ never passes size_, so the subtraction cannot wrap: at 90 of 100 bytes, n = 11
    // throws and moves nothing.
    if (n < 0 || (size_t)n > size_ - position_) throw Iex::InputExc("Unexpected end of file.");
    memcpy(c, data_ + position_, (size_t)n);
    position_ += (size_t)n;
    return position_ < size_;
}

void ExrMemoryInput::seekg(uint64_t position)
{
    if (position > size_) throw Iex::InputExc("Seek past the end of the file.");
    position_ = (size_t)position;
}

ExrMemoryOutput::ExrMemoryOutput() : Imf::OStream("memory") {}

ExrMemoryOutput::~ExrMemoryOutput() { free(data_); }

void ExrMemoryOutput::write(const char c[], int n)
{
    if (n <= 0) return;
    size_t end = position_ + (size_t)n;
    if (end < position_) throw std::bad_alloc();
    if (end > capacity_) {
        // Starts at 65536 and doubles: an end of 200000 takes 262144.
        size_t capacity = capacity_ ? capacity_ : 1u << 16;
        while (capacity < end) {
            if (capacity > SIZE_MAX / 2) throw std::bad_alloc();
            capacity *= 2;
        }
        // On failure realloc keeps the old block, which data_ still owns for the destructor.
        unsigned char* grown = static_cast<unsigned char*>(realloc(data_, capacity));
        if (!grown) throw std::bad_alloc();
        data_ = grown;
        capacity_ = capacity;
    }
    // A seek past the end leaves a gap, which OpenEXR fills in later.
    if (position_ > size_) memset(data_ + size_, 0, position_ - size_);
    memcpy(data_ + position_, c, (size_t)n);
    position_ = end;
    // Overwriting earlier bytes after a seek back must not shrink size_.
    if (end > size_) size_ = end;
}

unsigned char* ExrMemoryOutput::Take(size_t* size)
{
    unsigned char* data = data_;
    *size = size_;
    // Without this the destructor would free the caller's bytes.
    data_ = nullptr;
    size_ = capacity_ = position_ = 0;
    return data;
}
