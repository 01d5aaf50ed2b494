// Removal of a half-written temporary file when the process is stopped by a
// signal. The handler does only async-signal-safe work: unlink, sigaction, raise.
#include "platform/linux/kernel_temp_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

static const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
enum { kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0] };

static struct sigaction previous[kStopSignalCount];
static char guardedName[PATH_MAX + 64];
static volatile sig_atomic_t nameHeld = 0;

static void RemoveAndStop(int signalNumber)
{
    if (nameHeld) {
        unlink(guardedName);
        nameHeld = 0;
    }
    // The signal is blocked while this runs; raised again under the previous
    // action, it takes effect (default: the process ends) on return.
    for (int i = 0; i < kStopSignalCount; ++i)
        if (kStopSignals[i] == signalNumber) sigaction(signalNumber, &previous[i], nullptr);
    raise(signalNumber);
}

void BeginTemporaryGuard(void)
{
    nameHeld = 0;
    struct sigaction action = {};
    action.sa_handler = RemoveAndStop;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kStopSignalCount; ++i) sigaddset(&action.sa_mask, kStopSignals[i]);
    for (int i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &action, &previous[i]);
}

int GuardTemporaryName(const char* name)
{
    nameHeld = 0;
    if (!name) return 1;
    size_t length = strlen(name);
    if (length >= sizeof guardedName) return 0;
    memcpy(guardedName, name, length + 1);
    nameHeld = 1;
    return 1;
}

void EndTemporaryGuard(void)
{
    nameHeld = 0;
    for (int i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
}
