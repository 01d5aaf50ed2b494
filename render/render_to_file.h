// The step every GL generation ends with: the faces uploaded, one frame
// captured and written.
#pragma once

#include "platform/failure.h"

// Uploads the faces, captures one frame and writes it to outputPath. 1 when
// the file was written; 0 with FailureCaptureNoMemory when no frame could be
// read back (nothing is written then), or with the write's cause.
[[nodiscard]] int RenderToFile(const char* outputPath, Failure* failure);
