// lumivex-cli decode INPUT OUTPUT: how Lumivex reads a face file, as a PAM image.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "image/format_table.h"
#include "image/load_image_file.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "tools/cli_commands.h"
#include "tools/cli_options.h"
#include "tools/cli_output_name.h"
#include "tools/cli_text.h"

// Through the one writer: the old file stays whole until the new one is.
static int WritePam(const char* path, const ImageRecord* image, Failure* failure)
{
    // The fixed text is 63 characters and each %d adds at most 11, so the header needs 86 bytes
    // with its terminator and is never cut short; length is therefore the exact byte count to
    // write.
    char header[128];
    int length = snprintf(header, sizeof header,
                          "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image->width,
                          image->height);
    // The pixels follow the header unconverted, so they must already be RGBA bytes, top row first
    // and without row padding: a 2 by 3 image has to have a byteSize of 24.
    const FilePart parts[] = {{header, (size_t)length}, {image->pixels, image->byteSize}};
    return WriteWholeFile(path, parts, 2, failure);
}

// Keeps only the pointer to the argument; the name itself is judged later, by ChooseOutputTarget.
static int ReadDecodeFormat(const CliOption&, const char* value, void* target)
{
    *static_cast<const char**>(target) = value;
    return 1;
}

// Has nothing to store, because RunDecode answers a request for help before it parses the options.
static int ReadDecodeHelp(const CliOption&, const char*, void*) { return 1; }

static const CliOption decodeOptions[] = {
    {"--format", 0, "NAME", ReadDecodeFormat, 0, 0, 0, "pam",
     "pam, the one format decode writes; the same as pam:OUTPUT, and what OUTPUT - (the standard output) is "
     "written as"},
    {"--help", 'h', nullptr, ReadDecodeHelp, 0, 0, 0, nullptr, "this text"},
};
// The 2 is the number of entries in decodeOptions and must change with it.
static const CliCommand decodeCommand = {"decode", decodeOptions, 2};
static const OutputFormat pamOnly[] = {OutputPam};

int RunDecode(int argc, char** argv)
{
    // Comes before parsing, so that a lone --help returns 0 instead of failing for want of
    // operands.
    if (AsksForHelp(decodeCommand, argc, argv)) {
        char extensions[256];
        if (!ListImageExtensions(extensions, sizeof extensions)) return 1;
        printf("usage: lumivex-cli decode [--format pam] INPUT OUTPUT.pam\n"
               "Loads INPUT (%s; the format told by its content,\n"
               "- for standard input)\n"
               "and writes its pixels to OUTPUT as PAM (P7, RGB_ALPHA, top row first). An OUTPUT\n"
               "of another extension is refused; - writes to the standard output.\n\n",
               extensions);
        PrintOptionHelp(decodeCommand);
        return 0;
    }
    const char* formatName = nullptr;
    const char* operands[2] = {};
    // Room for every argument, and never less than the two operands.
    const char** files = static_cast<const char**>(calloc((size_t)argc + 2, sizeof *files));
    if (!files) return 1;
    int count = 0;
    int code = ParseCliOptions(decodeCommand, argc, argv, &formatName, files, &count);
    if (code == 0 && count != 2) code = UsageError("decode", "needs INPUT and OUTPUT", nullptr);
    // Copies the pointers out before the array goes. With fewer than two operands the zeroed slots
    // give null, and the nonzero code returns before they are used.
    memcpy(operands, files, sizeof operands);
    free(files);
    if (code) return code;
    OutputTarget target;
    if (int refused = ChooseOutputTarget("decode", operands[1], formatName, OutputFormats{pamOnly, 1}, &target))
        return refused;
    // Checked before loading, since writing would replace the input.
    if (SameExistingFile(operands[0], target.path)) {
        ReportPath("the output would overwrite the face ", operands[0], nullptr);
        return 2;
    }
    ImageRecord image = {};
    Failure failure = {};
    if (!LoadImageFile(operands[0], &image, &failure) || !image.pixels) {
        ReleaseImage(&image);
        ReportPath("cannot load ", operands[0], FailureText(failure).text);
        return 1;
    }
    int ok = WritePam(target.path, &image, &failure);
    // The failure keeps its own systemError, so releasing the pixels first cannot disturb the
    // message below.
    ReleaseImage(&image);
    if (!ok) {
        // The system's own words, out of memory included.
        ReportPath("cannot write ", target.shownName, strerror(failure.systemError));
        return 1;
    }
    return 0;
}
