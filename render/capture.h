// Reading the rendered frame back from the GL.
#pragma once

#include "platform/win32_api.h"

// Draws one frame and returns it as a new 24-bit bottom-up bitmap of the
// viewport's size, or null; the caller deletes it.
[[nodiscard]] HBITMAP CaptureFrame(void);
