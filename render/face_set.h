// The six decoded faces of the current generation and their GL textures.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "image/image_record.h"
#include "platform/failure.h"

extern ImageRecord faceImages[6];  // indexed by CubeFace
extern uint32_t faceTextures[6];   // GL texture names, 0 for none
extern int32_t glReady;            // 1 while the output surface's GL context exists
// 1 when the last RenderToFile captured its frame: a failure after that is
// the write's (errno says why), one before it a capture that found no memory.
extern int32_t frameCaptured;

// Releases the previous set, loads the six faces in CubeFace order and
// prepares them (mirrors, flips, transparent border). facePaths lists them
// as the dialog does: Front, Back, Left, Right, Top, Bottom (DialogFace).
// On failure returns 0 with the user's message (the first failing face with
// its path, or the empty-record message) in message and the failing load's
// cause in failure.
[[nodiscard]] int LoadFaceSet(const char* const facePaths[6], char* message, size_t messageSize, Failure* failure);

// Releases the previous set and takes faces (CubeFace order, each with its
// pixels, as LoadImageFile leaves them) as the new one, prepared as
// LoadFaceSet prepares its faces. The records in faces are left empty.
void AdoptFaceSet(ImageRecord faces[6]);

// Uploads the faces, captures one frame and writes it to outputPath.
// Returns 1 when the file was written, 0 when nothing or not all was.
int RenderToFile(const char* outputPath);
