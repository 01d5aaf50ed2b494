#include "image/tga_loader.h"

// Placeholder until the decoder lands: refuses every file.
int TgaLoader::Load(const char* path, ImageRecord* record)
{
    (void)path;
    ReleaseImage(record);
    return 0;
}
