// The step every GL generation ends with, in the desktop program and in
// lumivex-cli alike: upload, capture, write.
#include "render/render_to_file.h"

#include "image/output_format.h"
#include "render/capture.h"
#include "render/gl_state.h"
#include "render/stage_timings.h"

int RenderToFile(const char* outputPath, Failure* failure)
{
    // Always 1: a texture the GL refuses leaves its face untextured.
    (void)UploadFaceTextures();
    MarkStage(StageUploading);
    HBITMAP bitmap = CaptureFrame();
    if (!bitmap) return Fail(failure, FailureCaptureNoMemory);
    int written = WriteOutputFile(outputPath, bitmap, failure);
    DeleteObject(bitmap);
    MarkStage(StageWriting);
    return written;
}
