// Feeds arbitrary bytes through LoadImageFile, the dispatch by extension,
// so every loader and the refusal by name are reached from one target. The
// first byte picks the extension: the first bytes of the fixtures ("8" of
// PSD, "P" of PNM, "B" of BMP, "D" of DDS, 10 of PCX, 0 of most TGA files
// and 0x89 of PNG, 0xFF of JPEG) pick their own format, so the fixture
// folders serve as seeds unchanged; every other value picks a name in turn,
// odd case and unknown ones too.
#include "fuzz_input_file.h"
#include "image/load_image_file.h"

using namespace fuzz_input;

static const char* ExtensionFor(uint8_t first)
{
    switch (first) {
    case '8': return "psd";
    case 'P': return "ppm";
    case 'B': return "bmp";
    case 'D': return "dds";
    case 10: return "pcx";
    case 0: return "tga";
    case 0x89: return "png";
    case 0xFF: return "jpg";
    }
    static const char* const kNames[] = {"bmp", "PCX", "Tga", "dds", "PSD", "pgm", "pBm", "ppm", "gif", "", "tga.bak", "v2.tga"};
    return kNames[first % (sizeof kNames / sizeof kNames[0])];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::string extension = ExtensionFor(data[0]);
    const char* path = InputPath(extension);
    if (!WriteInput(path, data, size)) return 0;
    ImageRecord image = {};
    int result = LoadImageFile(path, &image, nullptr);
    // A TGA header of no pixels reports success with an empty record; every
    // other success holds pixels.
    CheckRecord(image, result);
    ReleaseImage(&image);
    return 0;
}
