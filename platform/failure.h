// Why an operation failed: one record returned by reading, loading, rendering
// and writing alike, so that each program can word a failure its own way
// (the desktop program's message boxes, lumivex-cli's one line) from the
// cause itself rather than from a message made further down.
//
// Every operation that can fail returns 1 or 0 and, on 0, fills a Failure
// the caller passes in. The first cause recorded wins: a caller that adds a
// generic cause on top of a precise one keeps the precise one.
#pragma once

#include <stdint.h>

enum FailureCode : int32_t {
    FailureNone = 0,
    // Reading an input file.
    FailureNotFound,    // no such file, or it cannot be opened for reading
    FailureNotRegular,  // a directory, a FIFO or a device
    FailureReadError,   // the system failed while reading (systemError says why)
    // Decoding a picture.
    FailureUnsupported,  // no decoder for the name, or a variant no decoder reads
    FailureDamaged,      // the bytes do not make a picture of the format
    FailureTooLarge,     // more pixels than any load may hold
    FailureNoPixels,     // the file holds a picture of no pixels
    FailureNoMemory,     // an allocation failed
    // The cube sources.
    FailureNotCubeMap,         // a DDS file without the cube-map flag
    FailureCubeMapLacksFaces,  // a DDS cube map with fewer than six faces
    FailureNoCubeLayout,       // a picture of no cross or strip shape (width x height)
    FailureNotThatLayout,      // a picture not of the layout asked for (width x height)
    FailureNotPanorama,        // a panorama not twice as wide as high (width x height)
    // The GL output surface, in the order it is set up.
    FailureCreateWindow,     // "CreateWindowEx failed."
    FailureGetDc,            // "GetDC Failed."
    FailureChoosePixelFormat,
    FailureSetPixelFormat,
    FailureCreateContext,
    FailureMakeCurrent,
    FailureInitGl,           // "Init_GL failed."
    FailureCaptureNoMemory,  // no memory for the captured frame
    // The CPU renderer.
    FailureSizeOutOfRange,          // an output size the renderer or the file cannot hold
    FailureSamplesOutOfRange,
    FailureTessellationOutOfRange,
    FailureRowsTooShort,
    FailureUnknownProjection,
    FailureDiscNoMemory,  // no memory for the classic disc's tables
    FailureMapNoMemory,   // no memory for the whole map (width x height)
    // Writing an output file.
    FailureWrite,  // the system refused the write (systemError says why)
    FailureCodecUnavailable,  // this build cannot write the format
    // Float pictures (HDR faces, the float map).
    FailureOverMemoryBudget,  // a float picture (width x height) past what the budget has left
    // Limits on the work of one decode, and names that are no file.
    FailureTooManyScans,  // a progressive JPEG of more scans than any load decodes
    FailureTooComplex,    // a picture whose decoding would take more work than any load may
    FailureEmptyName,     // an input named by the empty string
    FailureNameTooLong,   // a name longer than the system takes, or a piece of it longer than a file name may be
    // A whole generation: what its inputs and its output need (inputBytes,
    // outputBytes) against the memory it may take (limitBytes); what names
    // the inputs ("the six faces").
    FailureOverMemoryLimit,
};

struct Failure {
    FailureCode code;
    int32_t systemError;    // errno of FailureReadError and FailureWrite; 0 otherwise
    int32_t width, height;  // the picture a size or shape cause is about
    const char* what;       // a static name the cause is about (the layout asked for), or null
    uint64_t inputBytes, outputBytes, limitBytes;  // FailureOverMemoryLimit's figures
};

// Records a cause unless one is recorded already; returns 0, so that a
// failing step can end with `return Fail(failure, FailureDamaged);`. A null
// failure is allowed and records nothing.
int Fail(Failure* failure, FailureCode code);
// The same with the system's errno (FailureReadError, FailureWrite).
int FailWithSystemError(Failure* failure, FailureCode code, int systemError);
// The same with the picture's size (the shape and size causes).
int FailWithSize(Failure* failure, FailureCode code, int32_t width, int32_t height);

// The same with a generation's memory figures (FailureOverMemoryLimit).
int FailWithMemoryFigures(Failure* failure, const char* what, uint64_t inputBytes, uint64_t outputBytes,
                          uint64_t limitBytes);

// The cause in words, as both programs show it after the file's name:
// "no such file", "damaged or truncated", the system's text of a write ...
// The shape causes read on from the name itself ("is 8 x 8, which is no
// cube layout ..."); every other cause follows the name and ": ".
struct FailureWords {
    char text[200];
};
FailureWords FailureText(const Failure& failure);
