// The input and output floor of one generation: read six face files whole and
// write a 24-bit BMP of the output size through the program's atomic writer
// (temporary file, fsync, rename), nothing else. bench/run times it the same
// way as lumivex-cli generate, so both include process start-up.
//   lumivex_io_floor WIDTH HEIGHT OUT FACE...
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "bench/floor_output.h"

static long ReadWhole(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file) return -1;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    unsigned char* bytes = (unsigned char*)malloc(size > 0 ? (size_t)size : 1);
    long got = bytes ? (long)fread(bytes, 1, (size_t)size, file) : -1;
    fclose(file);
    volatile unsigned char sink = got > 0 ? bytes[got - 1] : 0;
    (void)sink;
    free(bytes);
    return got == size ? size : -1;
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: lumivex_io_floor WIDTH HEIGHT OUT FACE...\n");
        return 2;
    }
    for (int i = 4; i < argc; i++)
        if (ReadWhole(argv[i]) < 0) {
            fprintf(stderr, "lumivex_io_floor: cannot read %s\n", argv[i]);
            return 1;
        }
    return WriteFloorBmp(argv[3], atoi(argv[1]), atoi(argv[2])) ? 0 : 1;
}
