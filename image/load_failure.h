// Why the last load failed, so that a caller can tell its user more than
// "cannot load". Loaders and the dispatch record the cause at the point of
// failure; a load that succeeds leaves whatever was there.
#pragma once

enum LoadFailure {
    LoadFailureNone = 0,
    LoadFailureNotFound,      // no such file, or it cannot be opened for reading
    LoadFailureNotRegular,    // a directory, a FIFO or a device
    LoadFailureUnsupported,   // no loader for the extension, or a variant no loader reads
    LoadFailureDamaged,       // the bytes do not make an image of the format: damaged or truncated
    LoadFailureTooLarge,      // the header asks for more pixels than any load may hold
    LoadFailureNoMemory,      // an allocation failed
};

// Records cause as the reason of the current failure. The first cause set
// after ClearLoadFailure wins, so a generic caller cannot hide a precise one.
void SetLoadFailure(LoadFailure cause);
void ClearLoadFailure(void);
// The recorded cause, or LoadFailureDamaged when a load failed without one.
LoadFailure LastLoadFailure(void);
// Records the cause of a failed read of an input file (a FileReadResult of
// platform/file_read.h other than FileReadDone).
void SetReadFailure(int fileReadResult);
// The cause as the command-line tool words it ("no such file", ...).
const char* LoadFailureText(LoadFailure cause);
