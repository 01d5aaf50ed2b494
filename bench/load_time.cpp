// One load through LoadImageFile, as the programs load a face, timed: prints
// the wall seconds, the process's peak resident set in MiB (getrusage) and
// the picture's size or the cause of the refusal, on one line.
// scripts/measure-slowest-inputs.py runs it once per input in a process of
// its own, so every load starts on fresh memory.
//   lumivex_load_time FILE
#include <stdio.h>
#include <sys/resource.h>

#include <chrono>

#include "image/image_record.h"
#include "image/load_image_file.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: lumivex_load_time FILE\n");
        return 2;
    }
    ImageRecord image = {};
    Failure failure = {};
    auto start = std::chrono::steady_clock::now();
    int loaded = LoadImageFile(argv[1], &image, &failure);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    if (loaded)
        printf("%.3f %.1f loaded %d x %d\n", seconds, usage.ru_maxrss / 1024.0, image.width, image.height);
    else
        printf("%.3f %.1f refused: %s\n", seconds, usage.ru_maxrss / 1024.0, FailureText(failure).text);
    ReleaseImage(&image);
    return 0;
}
