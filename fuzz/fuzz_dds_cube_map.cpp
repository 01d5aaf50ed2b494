// Feeds arbitrary bytes to the DDS cube-map splitter through a file, as
// lumivex-cli's --cubemap reads one, and checks what it promises: six
// faces, or none at all with a reason. Six faces past the fuzzers' lowered
// size limit are refused by the splitter before any face is decoded.
#include <stdio.h>

#include "fuzz_input_file.h"
#include "image/dds_cube_map.h"

using namespace fuzz_input;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = InputPath("dds");
    if (!WriteInput(path, data, size)) return 0;
    ImageRecord faces[6] = {};
    Failure failure = {};
    int result = LoadDdsCubeMap(path, faces, &failure);
    remove(path);
    Check(result ? failure.code == FailureNone : failure.code != FailureNone);
    for (const ImageRecord& face : faces) {
        CheckRecord(face, result);
        Check(result ? face.pixels != nullptr : face.pixels == nullptr);
    }
    for (ImageRecord& face : faces) ReleaseImage(&face);
    return 0;
}
