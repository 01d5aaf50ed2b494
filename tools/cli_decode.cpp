// lumivex-cli decode INPUT OUTPUT: how Lumivex reads a face file, as a PAM image.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "image/load_image_file.h"
#include "tools/cli_commands.h"

static int WritePam(const char* path, const ImageRecord* image)
{
    FILE* file = fopen(path, "wb");
    if (!file) return 0;
    int ok = fprintf(file, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                     image->width, image->height) > 0;
    if (ok && image->byteSize) ok = fwrite(image->pixels, 1, image->byteSize, file) == image->byteSize;
    if (fclose(file) != 0) ok = 0;
    if (!ok) unlink(path);
    return ok;
}

int RunDecode(int argc, char** argv)
{
    if (argc == 1 && (strcmp(argv[0], "--help") == 0 || strcmp(argv[0], "-h") == 0)) {
        printf("usage: lumivex-cli decode INPUT OUTPUT\n"
               "Loads INPUT (bmp, tga, pcx, dds, psd, ppm, pgm, pbm, chosen by extension) and\n"
               "writes its pixels to OUTPUT as PAM (P7, RGB_ALPHA, top row first).\n");
        return 0;
    }
    if (argc != 2) {
        fprintf(stderr, "usage: lumivex-cli decode INPUT OUTPUT\n");
        return 2;
    }
    ImageRecord image = {};
    if (!LoadImageFile(argv[0], &image) || !image.pixels) {
        ReleaseImage(&image);
        fprintf(stderr, "lumivex-cli: cannot load %s\n", argv[0]);
        return 1;
    }
    int ok = WritePam(argv[1], &image);
    ReleaseImage(&image);
    if (!ok) {
        fprintf(stderr, "lumivex-cli: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
