#include "image/psd_loader.h"

// Placeholder until the decoder lands: refuses every file.
int PsdLoader::Load(const char* path, ImageRecord* record)
{
    (void)path;
    ReleaseImage(record);
    return 0;
}
