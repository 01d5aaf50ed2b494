// Loading a picture with its rows laid out as its user needs them: cube
// faces are turned for the render pass, and turning them as they decode
// saves a pass over every pixel.
#pragma once

#include "image/image_record.h"
#include "platform/failure.h"

// LoadImageFile, the record's rows then laid out as placement asks (and its
// placement field saying so): by the format's loader as it decodes where it
// can, by a pass afterwards where it cannot. The pixels are those
// LoadImageFile followed by MirrorRows and FlipRows would give.
[[nodiscard]] int LoadImageFilePlaced(const char* path, RowPlacement placement, ImageRecord* record,
                                      Failure* failure);
