#include "tools/cli_progress.h"

#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "render/progress.h"

// The last report, kept by the sink and shown by a ticker thread: the
// threads that report never wait on the terminal.
namespace {
struct ProgressState {
    std::atomic<const char*> stage{nullptr};
    std::atomic<uint64_t> done{0}, total{0};
    std::atomic<int> stop{0};
    pthread_mutex_t drawing = PTHREAD_MUTEX_INITIALIZER;  // the line, between the ticker and a message
    int silenced = 0;     // a message took the line: no more progress
    int shownLength = 0;
    pthread_t ticker;
    int running = 0;
};
}  // namespace

static ProgressState progress;

enum { kShowAfterMs = 1000, kTickMs = 100 };

static void KeepReport(void*, const char* stage, uint64_t done, uint64_t total)
{
    progress.done.store(done);
    progress.total.store(total);
    progress.stage.store(stage);
}

// Rewrites the line in place, blanking what a longer one left.
static void ShowLine(const char* text)
{
    static char shown[96];
    if (progress.shownLength && strcmp(text, shown) == 0) return;
    snprintf(shown, sizeof shown, "%s", text);
    int length = (int)strlen(text);
    int blank = progress.shownLength > length ? progress.shownLength - length : 0;
    fprintf(stderr, "\r%s%*s", text, blank, "");
    if (blank) fprintf(stderr, "\r%s", text);
    fflush(stderr);
    progress.shownLength = length;
}

static void ShowCurrent(void)
{
    const char* stage = progress.stage.load();
    if (!stage) return;
    uint64_t done = progress.done.load(), total = progress.total.load();
    char line[96];
    // The last row drawn: the file is being written now.
    if (total && done >= total && strcmp(stage, "rendering") == 0)
        snprintf(line, sizeof line, "lumivex-cli: writing");
    else if (total)
        snprintf(line, sizeof line, "lumivex-cli: %s %d%%", stage, (int)(done * 100 / total));
    else
        snprintf(line, sizeof line, "lumivex-cli: %s", stage);
    ShowLine(line);
}

static void* Tick(void*)
{
    auto start = std::chrono::steady_clock::now();
    while (!progress.stop.load()) {
        usleep(kTickMs * 1000);
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (elapsed.count() < kShowAfterMs) continue;
        pthread_mutex_lock(&progress.drawing);
        if (!progress.silenced) ShowCurrent();
        pthread_mutex_unlock(&progress.drawing);
    }
    return nullptr;
}

void ShowProgressOnTerminal(int quiet)
{
    if (quiet || !isatty(fileno(stderr))) return;
    progress.stop = 0;
    progress.silenced = 0;
    progress.stage = "loading";
    if (pthread_create(&progress.ticker, nullptr, Tick, nullptr) != 0) return;  // no line then
    progress.running = 1;
    SetProgressSink(KeepReport, nullptr);
}

// Blanks the line; the cursor stays at its start.
static void ClearLine(void)
{
    if (!progress.shownLength) return;
    fprintf(stderr, "\r%*s\r", progress.shownLength, "");
    fflush(stderr);
    progress.shownLength = 0;
}

void SilenceProgress(void)
{
    if (!progress.running) return;
    pthread_mutex_lock(&progress.drawing);
    progress.silenced = 1;
    ClearLine();
    pthread_mutex_unlock(&progress.drawing);
}

void EndProgress(void)
{
    if (!progress.running) return;
    SetProgressSink(nullptr, nullptr);
    progress.stop = 1;
    pthread_join(progress.ticker, nullptr);
    progress.running = 0;
    ClearLine();
}
