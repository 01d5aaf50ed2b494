// The panorama output: longitude across (Front at the centre, Back at both
// edges), latitude down from straight up.
#include <math.h>

#include "render/environment_output.h"

namespace {
// The callback receives only a context pointer, so the picture's size travels in here.
struct EquirectDraw {
    OutputJob job;
    int32_t width, height;
};
}  // namespace

// The result has unit length up to rounding. At 400 x 200, the point (300, 100) has longitude pi /
// 2 and latitude 0, which is Right.
static int EquirectDirection(const void* context, double x, double y, float direction[3])
{
    const EquirectDraw& draw = *static_cast<const EquirectDraw*>(context);
    const double pi = 3.14159265358979323846;
    double longitude = (x / draw.width - 0.5) * 2.0 * pi;
    double latitude = (0.5 - y / draw.height) * pi;
    direction[0] = (float)(sin(longitude) * cos(latitude));
    direction[1] = (float)sin(latitude);
    direction[2] = (float)(-cos(longitude) * cos(latitude));
    // Every point of a panorama shows something, so none is reported as black.
    return 1;
}

int WriteEquirectOutput(const char* path, const OutputJob& job, int32_t width, int32_t height, Failure* failure)
{
    if (width < 2 || height < 1 || width != 2 * height) return FailWithSize(failure, FailureSizeOutOfRange, width, height);
    const EquirectDraw draw = {job, width, height};
    const RemapJob remap = {job.environment, width, height, job.samples, job.threads, EquirectDirection, &draw};
    return WriteRemapped(path, remap, job.floatOutput, failure);
}
