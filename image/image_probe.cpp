#include "image/image_probe.h"

#include "image/image_limits.h"
#include "image/image_record.h"
#include "image/load_image_file.h"

// Enough for every header the loaders read before their size check, bar
// unusual ones (a long comment, a large colour map), which read whole.
enum { kProbeHeadBytes = 64 * 1024 };

// One probe of the load: heads only, or the files whole.
static int ProbeOnce(const char* path, uint32_t headBytes, ImageSizeProbe* sizes, Failure* cause)
{
    BeginImageSizeProbe(sizes);
    sizes->headBytes = headBytes;
    ImageRecord record = {};
    int loaded = LoadImageFile(path, &record, cause);
    EndImageSizeProbe();
    // A loader that reads no size check (none does today) has loaded the
    // picture whole: its size is then the record's.
    if (loaded) {
        sizes->width = record.width;
        sizes->height = record.height;
        sizes->sized = 1;
        ReleaseImage(&record);
    }
    return sizes->sized;
}

int ProbeImageFile(const char* path, ImageProbe* probe, Failure* failure)
{
    *probe = ImageProbe{};
    ImageSizeProbe sizes;
    Failure cause = {};
    // A loader that stopped in a head cut short may only have missed its
    // header's end: then the file is read whole, as the load reads it, and
    // the cause is the load's own.
    if (!ProbeOnce(path, kProbeHeadBytes, &sizes, &cause) && sizes.readShort) {
        cause = Failure{};
        ProbeOnce(path, 0, &sizes, &cause);
    }
    if (!sizes.sized) return Fail(failure, cause.code != FailureNone ? cause.code : FailureDamaged);
    probe->width = (int32_t)sizes.width;
    probe->height = (int32_t)sizes.height;
    probe->decodeBytes = sizes.decodeBytes;
    return 1;
}
