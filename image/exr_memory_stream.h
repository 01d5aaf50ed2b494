// OpenEXR's streams over bytes in memory: files are read whole through the
// one input seam (which refuses pipes and devices) and decoded from the
// bytes; outputs are encoded whole and handed to the atomic writer. OpenEXR
// reports by exceptions; these streams throw its own kinds, which the
// reader and writer catch at their edge.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <ImfIO.h>

// Sets the library's own limits to ours before it opens its first file (it
// sizes buffers from the header while it opens one: a header must not make
// it take gigabytes before a pixel is read) and starts its thread pool,
// which encodes and decodes the chunks of a large picture in parallel.
void SetUpExrLibrary();

class ExrMemoryInput : public Imf::IStream {
public:
    ExrMemoryInput(const unsigned char* data, size_t size);
    // Not offered as memory-mapped, though it is: OpenEXR 3.1 then takes a
    // chunk's bytes in place and, for an uncompressed chunk shorter than its
    // lines, reads on past them (past the file's bytes, found by fuzzing);
    // read into its own buffers, it stays within them.
    bool isMemoryMapped() const override { return false; }
    bool read(char c[], int n) override;
    uint64_t tellg() override { return position_; }
    void seekg(uint64_t position) override;
    void clear() override {}

private:
    const unsigned char* data_;
    size_t size_;
    size_t position_ = 0;
};

// Grows a malloc'd buffer as OpenEXR writes, and lets it seek back (the
// chunk offsets are written last); Take hands the bytes over.
class ExrMemoryOutput : public Imf::OStream {
public:
    ExrMemoryOutput();
    ~ExrMemoryOutput() override;
    void write(const char c[], int n) override;
    uint64_t tellp() override { return position_; }
    void seekp(uint64_t position) override { position_ = (size_t)position; }
    // The bytes written (ownership passes to the caller, who frees them).
    unsigned char* Take(size_t* size);

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0, capacity_ = 0, position_ = 0;
};
