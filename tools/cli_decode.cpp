// lumivex-cli decode INPUT OUTPUT: how Lumivex reads a face file, as a PAM image.
#include <stdio.h>
#include <string.h>

#include "image/format_table.h"
#include "image/load_image_file.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "tools/cli_commands.h"
#include "tools/cli_text.h"

// Through the one writer: the old file stays whole until the new one is.
static int WritePam(const char* path, const ImageRecord* image, Failure* failure)
{
    char header[128];
    int length = snprintf(header, sizeof header,
                          "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image->width,
                          image->height);
    const FilePart parts[] = {{header, (size_t)length}, {image->pixels, image->byteSize}};
    return WriteWholeFile(path, parts, 2, failure);
}

int RunDecode(int argc, char** argv)
{
    if (argc == 1 && (strcmp(argv[0], "--help") == 0 || strcmp(argv[0], "-h") == 0)) {
        char extensions[256];
        if (!ListImageExtensions(extensions, sizeof extensions)) return 1;
        printf("usage: lumivex-cli decode INPUT OUTPUT\n"
               "Loads INPUT (%s; the format told by its content,\n"
               "- for standard input)\n"
               "and writes its pixels to OUTPUT as PAM (P7, RGB_ALPHA, top row first).\n",
               extensions);
        return 0;
    }
    if (argc != 2) {
        fprintf(stderr, "usage: lumivex-cli decode INPUT OUTPUT\n");
        return 2;
    }
    if (SameExistingFile(argv[0], argv[1])) {
        ReportPath("the output would overwrite the face ", argv[0], nullptr);
        return 2;
    }
    ImageRecord image = {};
    Failure failure = {};
    if (!LoadImageFile(argv[0], &image, &failure) || !image.pixels) {
        ReleaseImage(&image);
        ReportPath("cannot load ", argv[0], FailureText(failure).text);
        return 1;
    }
    int ok = WritePam(argv[1], &image, &failure);
    ReleaseImage(&image);
    if (!ok) {
        // The system's own words, out of memory included.
        ReportPath("cannot write ", argv[1], strerror(failure.systemError));
        return 1;
    }
    return 0;
}
