#include "image/bmp_loader.h"

// Placeholder until the platform's BMP decoder lands: refuses every file.
int BmpLoader::Load(const char* path, ImageRecord* record)
{
    (void)path;
    (void)record;
    return 0;
}
