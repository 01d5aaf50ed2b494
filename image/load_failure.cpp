#include "image/load_failure.h"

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
    case LoadFailureNone:
    case LoadFailureDamaged: break;
    }
    return "damaged or truncated";
}
