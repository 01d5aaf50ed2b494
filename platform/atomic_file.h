// Writing a whole file so that readers see either the old file or the new
// one, never a part: the bytes go to a temporary file in the same folder,
// which replaces the target only once everything is on disk.
#pragma once

#include <stddef.h>

#include "platform/failure.h"

struct FilePart {
    const void* data;
    size_t size;
};

// 1 when every part was written and the file is in place; 0 otherwise, with
// the cause in failure (FailureWrite and the system's errno, which errno
// also keeps), no temporary file left behind (also when the process is
// stopped by SIGINT, SIGTERM or SIGHUP meanwhile) and an existing file at
// the path untouched. Through a symbolic link the file it points at is written
// (created for a dangling link), keeping its permission bits; the link stays.
// A path that names a device or a FIFO is written in place: such a target
// cannot be replaced, and must not be; a FIFO nobody reads fails at once.
// So is the process's standard output, by StandardOutputPath() or by the
// system's own name for it (/dev/stdout, /dev/fd/1).
[[nodiscard]] int WriteWholeFile(const char* path, const FilePart* parts, int partCount, Failure* failure);

// The same file written as it is made, for outputs too big to hold whole.
// Every call that fails fills failure as WriteWholeFile would; after a failed
// append the file can only be abandoned (a commit fails with the same cause).
// Appends to one file come from one thread at a time; different files may
// be written from different threads.
struct AtomicFile;  // opaque, owned by the platform back-end
// Opens path for writing as WriteWholeFile would (temporary beside it, or in
// place for a device, a FIFO or the standard output). *file is null on failure.
[[nodiscard]] int BeginAtomicFile(const char* path, AtomicFile** file, Failure* failure);
[[nodiscard]] int AppendAtomicFile(AtomicFile* file, const void* bytes, size_t size, Failure* failure);
// Puts the file in place (fsync, rename) and frees it; on failure the target
// is untouched, no stray file.
[[nodiscard]] int CommitAtomicFile(AtomicFile* file, Failure* failure);
// Frees it without touching the target; no stray file. Null is allowed.
void AbandonAtomicFile(AtomicFile* file);
// Several files replaced as one unit: either all are in place or every
// target is as it was (also when a stop signal arrives while they are put in
// place), with no stray file either way. Frees them all, whatever the result.
// Targets written in place (devices, FIFOs) have had their bytes already and
// are only closed.
[[nodiscard]] int CommitAtomicFiles(AtomicFile** files, int count, Failure* failure);

// The same for writers that commit their own files one at a time (every
// picture writer does, through CommitAtomicFile or WriteWholeFile): while a
// set is open on a thread, each file that thread commits is only kept back,
// and CommitAtomicFileSet puts them all in place as CommitAtomicFiles does
// (1 for an empty set). AbandonAtomicFileSet frees them, every target as it
// was. One set a thread at a time; beginning one abandons an open one.
void BeginAtomicFileSet(void);
[[nodiscard]] int CommitAtomicFileSet(Failure* failure);
void AbandonAtomicFileSet(void);

// The name that BeginAtomicFile and WriteWholeFile take for the process's
// standard output (written in place, and left open).
const char* StandardOutputPath(void);
// 1 when the standard output is a terminal, where a picture is no use.
int StandardOutputIsTerminal(void);
