/*
 * Loads a picture file as linear floats by one of two routes, chosen by the format's row. A row
 * with loadFloat decodes straight to floats, which are then turned in place. The others decode to
 * an 8-bit record, already laid out as placement asks, and FloatFromRecord converts it.
 */
#include "image/float_load.h"

#include "image/format_table.h"
#include "image/load_image_file.h"
#include "image/placed_load.h"

int IsFloatImagePath(const char* path)
{
    const ImageFormat* format = InputFormatOf(path, 0, nullptr);
    return format && format->holdsLinearLight;
}

int LoadFloatImageFile(const char* path, FloatImage* image, Failure* failure)
{
    return LoadFloatImageFilePlaced(path, RowPlacement{}, image, failure);
}

int LoadFloatImageFilePlaced(const char* path, RowPlacement placement, FloatImage* image, Failure* failure)
{
    ReleaseFloatImage(image);
    const ImageFormat* format = InputFormatOf(path, 1, failure);
    if (!format) return 0;
    if (format->loadFloat) {
        if (!format->loadFloat(path, image, failure)) return 0;
        if (placement.mirrored) MirrorFloatRows(image);
        if (placement.flipped) FlipFloatRows(image);
        return 1;
    }
    ImageRecord record = {};
    Failure cause = {};
    int ok = LoadImageFilePlaced(path, placement, &record, &cause) && FloatFromRecord(record, image, &cause);
    // Runs on success and failure alike, since the floats are a separate copy of the record.
    ReleaseImage(&record);
    if (ok) return 1;
    // A loader that failed without naming a cause met bytes it could not use.
    return Fail(failure, cause.code != FailureNone ? cause.code : FailureDamaged);
}
