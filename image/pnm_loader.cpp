#include "image/pnm_loader.h"

// Placeholder until the decoder lands: refuses every file.
int PnmLoader::Load(const char* path, ImageRecord* record)
{
    (void)path;
    ReleaseImage(record);
    return 0;
}
