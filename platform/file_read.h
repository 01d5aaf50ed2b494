// Reading one input file whole. Inputs are named by users, so the read must
// not hang on a pipe or a device, and a file that cannot be held as one
// 32-bit sized buffer is refused before anything is allocated.
#pragma once

#include <stdint.h>

enum FileReadResult {
    FileReadDone = 1,
    FileReadMissing = 0,      // no such file, or it cannot be opened for reading
    FileReadNotRegular = -1,  // a directory, a FIFO, a device
    FileReadTooLarge = -2,    // 4 GiB or more
    FileReadNoMemory = -3,
    FileReadFailed = -4,      // an error while reading
};

// On FileReadDone, *data holds the file's *size bytes in one allocation of at
// least one byte, which the caller frees with free(). On any other result
// nothing is allocated and *data is null.
int ReadWholeFileBytes(const char* path, unsigned char** data, uint32_t* size);
