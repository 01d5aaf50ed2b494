// The decode-and-write floor of one generation: the six faces decoded by our
// loaders and a BMP of the output size written as lumivex-cli writes it, with
// no preparing and no drawing.
//   lumivex_decode_floor WIDTH HEIGHT OUT FACE...
#include <stdio.h>
#include <stdlib.h>

#include "bench/floor_output.h"
#include "image/image_record.h"
#include "image/load_image_file.h"

int main(int argc, char** argv)
{
    if (argc != 10) {
        fprintf(stderr, "usage: lumivex_decode_floor WIDTH HEIGHT OUT FACE x 6\n");
        return 2;
    }
    ImageRecord faces[6] = {};
    int ok = 1;
    for (int i = 0; i < 6 && ok; i++)
        if (!LoadImageFile(argv[4 + i], &faces[i], nullptr)) {
            fprintf(stderr, "lumivex_decode_floor: cannot load %s\n", argv[4 + i]);
            ok = 0;
        }
    if (ok) ok = WriteFloorBmp(argv[3], atoi(argv[1]), atoi(argv[2]));
    for (ImageRecord& face : faces) ReleaseImage(&face);
    return ok ? 0 : 1;
}
