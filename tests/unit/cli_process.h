// Runs lumivex-cli as a child process with a deadline, optional limits, and
// standard error captured: what the fault, signal and memory tests share.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace cli_process {

const std::string kOldContents = "previous output";

struct Outcome {
    int code = -1;      // exit code, or -1 when ended by a signal
    int signal = 0;     // the signal that ended it
    bool blocked = false;  // still running at the deadline, and killed
    std::string err;
    long peakKb = 0;  // the child's peak resident memory (getrusage)
};

struct Limits {
    long long addressSpaceMb = 0;  // RLIMIT_AS, 0 for none
    long long fileSizeBytes = 0;   // RLIMIT_FSIZE, 0 for none
};

inline double Now()
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

inline pid_t Start(const std::vector<std::string>& args, const Limits& limits, int* errPipe)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        if (limits.addressSpaceMb) {
            struct rlimit r = {(rlim_t)limits.addressSpaceMb << 20, (rlim_t)limits.addressSpaceMb << 20};
            setrlimit(RLIMIT_AS, &r);
        }
        if (limits.fileSizeBytes) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit r = {(rlim_t)limits.fileSizeBytes, (rlim_t)limits.fileSizeBytes};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        std::vector<char*> argv;
        static std::string program = LUMIVEX_CLI;
        argv.push_back(&program[0]);
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    *errPipe = fds[0];
    return child;
}

// Collects standard error until the child ends or the deadline passes.
inline Outcome Finish(pid_t child, int errPipe, double seconds)
{
    Outcome outcome;
    double deadline = Now() + seconds;
    char chunk[4096];
    for (;;) {
        int left = (int)((deadline - Now()) * 1000);
        if (left <= 0) {
            outcome.blocked = true;
            kill(child, SIGKILL);
            break;
        }
        struct pollfd p = {errPipe, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) continue;
        ssize_t n = read(errPipe, chunk, sizeof chunk);
        if (n <= 0) break;
        outcome.err.append(chunk, (size_t)n);
    }
    close(errPipe);
    int status = 0;
    struct rusage usage = {};
    wait4(child, &status, 0, &usage);
    outcome.peakKb = usage.ru_maxrss;
    if (WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

// No case may block: each ends within ten seconds or counts as blocked.
inline Outcome RunCli(const std::vector<std::string>& args, const Limits& limits = {}, double seconds = 10)
{
    int errPipe = -1;
    pid_t child = Start(args, limits, &errPipe);
    if (child < 0) return Outcome();
    return Finish(child, errPipe, seconds);
}

inline std::vector<std::string> List(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string Slurp(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, n);
    fclose(file);
    return bytes;
}

// FNV-1a: a file's state before and after a case, in one number.
inline unsigned long long Checksum(const std::string& path)
{
    std::string bytes = Slurp(path);
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

inline void Put(const std::string& path, const std::string& bytes, mode_t mode = 0644)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file) {
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    chmod(path.c_str(), mode);
}

// A run-length 24-bit TGA of one colour: a few bytes per 128 pixels, so a
// 8192 x 8192 face is 2 MB on disk and 256 MB decoded.
inline std::string SolidTga(int width, int height, unsigned char red, unsigned char green, unsigned char blue)
{
    std::string b(18, '\0');
    b[2] = 10;
    b[12] = (char)(width & 255), b[13] = (char)(width >> 8);
    b[14] = (char)(height & 255), b[15] = (char)(height >> 8);
    b[16] = 24;
    long long pixels = (long long)width * height;
    const char packet[4] = {(char)0xFF, (char)blue, (char)green, (char)red};
    b.reserve(18 + (size_t)(pixels / 128 + 1) * 4);
    for (; pixels >= 128; pixels -= 128) b.append(packet, 4);
    if (pixels) b += std::string{(char)(0x80 | (pixels - 1)), (char)blue, (char)green, (char)red};
    return b;
}

struct Folder {
    std::string path;
    Folder()
    {
        char name[] = "/tmp/lumivex-cli-XXXXXX";
        path = mkdtemp(name) ? name : "";
    }
    ~Folder() { (void)!system(("rm -rf '" + path + "'").c_str()); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// The sanitizers reserve terabytes of address space, so address-space
// limits cannot be tried on a sanitized build.
inline bool Sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

}  // namespace cli_process
