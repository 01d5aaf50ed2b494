// A whole file's bytes and a read position; the base of the loaders that
// parse their files themselves. Every read is bounded by the file size.
#pragma once

#include <stdint.h>

#include "image/image_record.h"
#include "platform/failure.h"

struct FileBuffer {
    unsigned char* data;
    uint32_t position;
    uint32_t size;
    // Why the load on this buffer failed: the first cause its read or its
    // decoding recorded (FailureNone while none has).
    Failure failure;
    // How Decode is asked to lay out the rows; a loader that cannot while it
    // decodes leaves them as the file shows them and says so in the record.
    RowPlacement placement;
    // 1 when the loader learns its size from the file's first bytes, so
    // that a size probe may read only those (see ImageSizeProbe); 0 for one
    // that must see the whole file to tell what decoding it will hold.
    int sizeInHead;

    FileBuffer();
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    void Reset();
    // The whole file, or under a size probe that reads heads, its head.
    [[nodiscard]] int ReadWholeFile(const char* path);
    // Yields the n bytes at the position and advances past them, or null
    // (position unchanged) when fewer than n bytes are left.
    [[nodiscard]] const unsigned char* ReadBytes(uint32_t n);
    // Bytes from the position to the end; 0 once the position is past it.
    uint32_t BytesLeft() const { return position < size ? size - position : 0; }
    [[nodiscard]] int ReadU8(uint8_t* value);
    [[nodiscard]] int ReadU16LE(uint16_t* value);
    [[nodiscard]] int ReadU32LE(uint32_t* value);
    [[nodiscard]] int ReadU16BE(uint16_t* value);
    [[nodiscard]] int ReadU32BE(uint32_t* value);
};

// The frame of every loader's Load: the record released, the file read
// whole into the loader's buffer, decoded by its Decode, and its bytes freed
// whatever the result; on failure the record holds no pixels.
template <typename Loader>
int LoadThroughBuffer(Loader* loader, const char* path, ImageRecord* record)
{
    if (!record) return 0;
    ReleaseImage(record);
    if (!path || !loader->ReadWholeFile(path)) return 0;
    int ok = loader->Decode(record);
    loader->Reset();
    if (!ok) ReleaseImage(record);
    return ok ? 1 : 0;
}

// One load by a loader built on the buffer, made as a local so that its
// destructor frees whatever bytes the load left; its cause is handed on.
template <typename Loader>
int LoadWithLoader(const char* path, ImageRecord* record, Failure* failure)
{
    Loader loader;
    if (loader.Load(path, record)) return 1;
    return Fail(failure, loader.failure.code);
}

// LoadWithLoader with the rows laid out as placement asks: by the loader as
// it decodes where it can, by PlaceRows afterwards where it cannot.
template <typename Loader>
int LoadPlacedWithLoader(const char* path, RowPlacement placement, ImageRecord* record, Failure* failure)
{
    Loader loader;
    loader.placement = placement;
    if (!loader.Load(path, record)) return Fail(failure, loader.failure.code);
    PlaceRows(record, placement);
    return 1;
}

// Writes the last piece of path, split at "\" and "/", into name (256 bytes).
[[nodiscard]] int FileNameFromPath(char* name, const char* path);
