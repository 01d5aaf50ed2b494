#include "image/pcx_loader.h"

// Placeholder until the decoder lands: refuses every file.
int PcxLoader::Load(const char* path, ImageRecord* record)
{
    (void)path;
    ReleaseImage(record);
    return 0;
}
