// What each platform's atomic writer provides beside the calls of
// atomic_file.h: the commit of one file itself, which atomic_file.cpp calls
// unless the file is kept back for a set.
#pragma once

#include "platform/atomic_file.h"

// Puts the file in place (fsync, rename) and frees it, as CommitAtomicFile promises.
[[nodiscard]] int PutAtomicFileInPlace(AtomicFile* file, Failure* failure);
