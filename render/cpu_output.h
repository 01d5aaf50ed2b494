// One sphere map drawn on the CPU straight into the bytes of its BMP file,
// which then go to disk through the atomic writer (or, for a path ending in
// ".png", are encoded as a PNG file).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/failure.h"
#include "render/environment.h"

// Draws the map of environment with generation.settings, as the GL pass
// draws it with them, and writes it at path. 1 when written; 0 with the
// cause: the renderer's (CpuSettingsAllowed, RenderSphereMapCpu),
// FailureMapNoMemory for the file's buffer, or the write's.
[[nodiscard]] int WriteSphereMapCpu(const char* path, const Environment& environment, Failure* failure);

// The file part of that: a width x height BMP buffer whose rows draw fills
// (bottom row first, B, G, R, rowSize bytes apart; 1 when drawn, 0 with the
// cause), written as BMP, or encoded as PNG for a name ending in ".png".
typedef int (*DrawBgrRows)(const void* context, unsigned char* bits, size_t rowSize, Failure* failure);
[[nodiscard]] int WriteRowsAsBmpOrPng(const char* path, int32_t width, int32_t height, DrawBgrRows draw,
                                      const void* context, Failure* failure);
