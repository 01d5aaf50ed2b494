// Which file format an output path is written in, and the writing itself.
#pragma once

#include "platform/failure.h"
#include "platform/win32_api.h"

// 1 when the file name ends in ".png" (any case): such outputs are written
// as PNG, every other one as BMP, as before PNG output existed.
[[nodiscard]] int IsPngPath(const char* path);

// Writes a 24-bit bottom-up bitmap (the capture's result) at path in the
// format its name asks for. 1 on success; 0 with the old file untouched and
// the writer's cause in failure.
[[nodiscard]] int WriteOutputFile(const char* path, HBITMAP bitmap, Failure* failure);
