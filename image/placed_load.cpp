#include "image/placed_load.h"

#include "image/format_table.h"
#include "image/load_image_file.h"

int LoadImageFilePlaced(const char* path, RowPlacement placement, ImageRecord* record, Failure* failure)
{
    const ImageFormat* format = path && path[0] ? ImageFormatOfPath(path) : nullptr;
    if (!format || !format->loadPlaced) {
        if (!LoadImageFile(path, record, failure)) return 0;
        PlaceRows(record, placement);
        return 1;
    }
    Failure cause = {};
    if (format->loadPlaced(path, placement, record, &cause)) return 1;
    // As LoadImageFile tells it: a loader that named no cause met bytes it could not use.
    return Fail(failure, cause.code != FailureNone ? cause.code : FailureDamaged);
}
