#include "image/placed_load.h"

#include "image/format_table.h"
#include "image/load_image_file.h"

int LoadImageFilePlaced(const char* path, RowPlacement placement, ImageRecord* record, Failure* failure)
{
    Failure cause = {};
    int loaded = 0;
    // The format as LoadImageFile picks it: by content where the program asked for that.
    if (const ImageFormat* format = InputFormatOf(path, 1, &cause)) {
        if (format->loadPlaced) {
            loaded = format->loadPlaced(path, placement, record, &cause);
        } else if ((loaded = format->load(path, record, &cause)) != 0) {
            PlaceRows(record, placement);
        }
    }
    if (loaded) return 1;
    // As LoadImageFile tells it: a loader that named no cause met bytes it could not use.
    return Fail(failure, cause.code != FailureNone ? cause.code : FailureDamaged);
}
