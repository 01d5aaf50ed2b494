// The input and output floor of one generation: read six face files whole and
// write a 24-bit BMP of the output size, nothing else. bench/run times it the
// same way as lumivex-cli generate, so both include process start-up.
//   lumivex_io_floor WIDTH HEIGHT OUT FACE...
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static long ReadWhole(const char* path) {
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

static void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (unsigned char)(v >> (8 * i));
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: lumivex_io_floor WIDTH HEIGHT OUT FACE...\n");
        return 2;
    }
    uint32_t width = (uint32_t)atoi(argv[1]), height = (uint32_t)atoi(argv[2]);
    for (int i = 4; i < argc; i++)
        if (ReadWhole(argv[i]) < 0) {
            fprintf(stderr, "lumivex_io_floor: cannot read %s\n", argv[i]);
            return 1;
        }
    uint32_t rowSize = (3 * width + 3) & ~3u;
    size_t imageSize = (size_t)rowSize * height;
    unsigned char* file = (unsigned char*)calloc(54 + imageSize, 1);
    if (!file) return 1;
    file[0] = 'B';
    file[1] = 'M';
    Put32(file + 2, (uint32_t)(54 + imageSize));
    Put32(file + 10, 54);
    Put32(file + 14, 40);
    Put32(file + 18, width);
    Put32(file + 22, height);
    file[26] = 1;
    file[28] = 24;
    Put32(file + 34, (uint32_t)imageSize);
    FILE* out = fopen(argv[3], "wb");
    int ok = out && fwrite(file, 1, 54 + imageSize, out) == 54 + imageSize;
    if (out && fclose(out) != 0) ok = 0;
    free(file);
    return ok ? 0 : 1;
}
