#include "image/image_probe.h"

#include "image/image_limits.h"
#include "image/image_record.h"
#include "image/load_image_file.h"

int ProbeImageFile(const char* path, ImageProbe* probe, Failure* failure)
{
    *probe = ImageProbe{};
    ImageSizeProbe sizes;
    BeginImageSizeProbe(&sizes);
    ImageRecord record = {};
    Failure cause = {};
    int loaded = LoadImageFile(path, &record, &cause);
    EndImageSizeProbe();
    // A loader that reads no size check (none does today) has loaded the
    // picture whole: its size is then the record's.
    if (loaded) {
        sizes.width = record.width;
        sizes.height = record.height;
        sizes.sized = 1;
        ReleaseImage(&record);
    }
    if (!sizes.sized) return Fail(failure, cause.code != FailureNone ? cause.code : FailureDamaged);
    probe->width = (int32_t)sizes.width;
    probe->height = (int32_t)sizes.height;
    probe->decodeBytes = sizes.decodeBytes;
    return 1;
}
