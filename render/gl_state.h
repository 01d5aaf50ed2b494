#pragma once

#include <stdint.h>

int Init_GL(void);
void ResizeViewport(int32_t width, int32_t height);
int UploadFaceTextures(void);
void ReleaseFaceSet(void);
