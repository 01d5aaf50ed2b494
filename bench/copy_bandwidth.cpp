// The machine's copy bandwidth on THREADS threads: each copies its own 64 MiB
// buffer into another, already touched, several times; prints the bytes read
// plus written per second (GB/s), the best of the passes. bench/run sets the
// bytes a generation touches against it.
//   lumivex_copy_bandwidth THREADS
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    int threads = argc > 1 ? atoi(argv[1]) : 1;
    if (threads < 1 || threads > 256) {
        fprintf(stderr, "usage: lumivex_copy_bandwidth THREADS\n");
        return 2;
    }
    const size_t size = 64u << 20;
    std::vector<unsigned char*> from(threads), to(threads);
    for (int t = 0; t < threads; ++t) {
        from[t] = static_cast<unsigned char*>(malloc(size));
        to[t] = static_cast<unsigned char*>(malloc(size));
        if (!from[t] || !to[t]) {
            fprintf(stderr, "lumivex_copy_bandwidth: out of memory\n");
            return 1;
        }
        memset(from[t], t + 1, size);
        memset(to[t], 0, size);
    }
    double best = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const int copies = 4;
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (int i = 0; i < copies; ++i) memcpy(to[t], from[t], size);
            });
        for (std::thread& worker : workers) worker.join();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double rate = 2.0 * size * copies * threads / seconds / 1e9;
        if (rate > best) best = rate;
    }
    volatile unsigned char sink = to[threads - 1][size - 1];
    (void)sink;
    printf("%.2f\n", best);
    return 0;
}
