// A PNG's image data: the zlib stream its IDAT chunks carry, gathered into
// one run of bytes and inflated whole by libdeflate, which inflates several
// times as fast as zlib's streaming inflate (a stream of long runs, such as
// a picture of one colour, by far the most).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/failure.h"

// What an inflate may write past the rows the header declares: a stream
// that carries a little more than its rows (an encoder's stray bytes, which
// other readers pass over too) still loads, and the rows are never cut.
enum : size_t { kPngStreamRoom = 1u << 20 };

// The payloads of the consecutive IDAT chunks from the first on, moved down
// over their headers and CRCs in data itself (size bytes of a PNG file, its
// signature first), each chunk's CRC checked. A chunk cut short ends them,
// as the end of the file does: what the stream then lacks, the inflate
// finds. 1 with the stream's start and length; 0 with FailureDamaged when
// there is no IDAT chunk or one's CRC is wrong.
[[nodiscard]] int GatherPngImageData(unsigned char* data, uint32_t size, unsigned char** stream,
                                     size_t* streamBytes, Failure* failure);

// The stream inflated into out, which has room for declaredBytes +
// kPngStreamRoom bytes; 1 when it gave at least declaredBytes (the rows,
// with their filter bytes, that the header declares).
// 0 with FailureDamaged for a broken stream, a wrong checksum, fewer bytes
// than the rows or more than the room; FailureNoMemory when the inflater's
// own tables cannot be had.
[[nodiscard]] int InflatePngImageData(const unsigned char* stream, size_t streamBytes, unsigned char* out,
                                      size_t declaredBytes, Failure* failure);
