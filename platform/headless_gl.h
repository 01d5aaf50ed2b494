// Off-screen GL drawables for running the renderer without a display (the
// command-line tool and tests). The DC it returns takes ChoosePixelFormat,
// SetPixelFormat, wglCreateContext, wglMakeCurrent and SwapBuffers like a
// window's DC; the render code cannot tell the difference.
#pragma once

#include <stdint.h>

#include "platform/win32_api.h"

// A DC backed by a pbuffer of width x height with a depth buffer; null when
// no GL is available (the reason goes to standard error once).
HDC CreateHeadlessDC(int32_t width, int32_t height);
// Replaces the pbuffer with one of the new size, keeping the DC and any
// context bound to it; the context stays current if it was. 1 or 0.
int ResizeHeadlessDC(HDC dc, int32_t width, int32_t height);
void DeleteHeadlessDC(HDC dc);
