// The black 24-bit bottom-up bitmap that the frame capture fills and the BMP
// loader converts into.
#pragma once

#include <stdint.h>

#include "platform/win32_api.h"

// Null for a size below 1 or when the platform has no bitmap to give.
[[nodiscard]] HBITMAP CreateBlankDib(int32_t width, int32_t height);
