/*
 * Keeps one cause of failure for the whole program and puts it into words. ClearLoadFailure must
 * come before a load, or the cause of an earlier one stays in force; LastLoadFailure is meaningful
 * only after a load has failed.
 */
#include "image/load_failure.h"

#include "platform/file_read.h"

// Loads run on one thread (faces are loaded before any rendering starts).
static LoadFailure lastFailure = LoadFailureNone;

void SetLoadFailure(LoadFailure cause)
{
    if (lastFailure == LoadFailureNone) lastFailure = cause;
}

void ClearLoadFailure(void)
{
    lastFailure = LoadFailureNone;
}

void SetReadFailure(int fileReadResult)
{
    switch (fileReadResult) {
    case FileReadMissing: SetLoadFailure(LoadFailureNotFound); break;
    case FileReadNotRegular: SetLoadFailure(LoadFailureNotRegular); break;
    case FileReadTooLarge: SetLoadFailure(LoadFailureTooLarge); break;
    case FileReadNoMemory: SetLoadFailure(LoadFailureNoMemory); break;
    // Every other result counts as damage, even a successful one, so call this only after a failed
    // read.
    default: SetLoadFailure(LoadFailureDamaged); break;
    }
}

LoadFailure LastLoadFailure(void)
{
    return lastFailure == LoadFailureNone ? LoadFailureDamaged : lastFailure;
}

const char* LoadFailureText(LoadFailure cause)
{
    switch (cause) {
    case LoadFailureNotFound: return "no such file";
    case LoadFailureNotRegular: return "not a regular file";
    case LoadFailureUnsupported: return "unsupported format";
    case LoadFailureTooLarge: return "image too large";
    case LoadFailureNoMemory: return "out of memory";
    // Both share the final return, which also serves a value outside the enum.
    case LoadFailureNone:
    case LoadFailureDamaged: break;
    }
    return "damaged or truncated";
}
