// Removal of half-written temporary files when the process is stopped by a
// signal. The handler does only async-signal-safe work: unlinkat, sigaction,
// raise. Slots are claimed without a lock, so the handler never waits.
#include "platform/linux/kernel_temp_cleanup.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <fcntl.h>

static const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
enum { kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0] };

// Our temporary names are short; the slots bound the files written at once.
enum { kSlotCount = 64, kNameSize = 48 };
enum { kSlotFree = 0, kSlotFilling = 1, kSlotHeld = 2 };

struct GuardSlot {
    volatile sig_atomic_t state;
    int folder;
    char name[kNameSize];
};

static GuardSlot slots[kSlotCount];
static struct sigaction previous[kStopSignalCount];
static pthread_mutex_t handlersLock = PTHREAD_MUTEX_INITIALIZER;
static int guardDepth;
static volatile sig_atomic_t holdDepth;
static volatile sig_atomic_t heldSignal;

static void RemoveGuardedNames(void)
{
    for (GuardSlot& slot : slots) {
        if (slot.state != kSlotHeld) continue;
        unlinkat(slot.folder, slot.name, 0);
        slot.state = kSlotFree;
    }
}

// The signal is blocked while this runs; raised again under the previous
// action, it takes effect (default: the process ends) on return.
static void StopAsBefore(int signalNumber)
{
    RemoveGuardedNames();
    for (int i = 0; i < kStopSignalCount; ++i)
        if (kStopSignals[i] == signalNumber) sigaction(signalNumber, &previous[i], nullptr);
    raise(signalNumber);
}

static void OnStopSignal(int signalNumber)
{
    if (holdDepth) {
        heldSignal = signalNumber;
        return;
    }
    StopAsBefore(signalNumber);
}

void BeginTemporaryGuard(void)
{
    pthread_mutex_lock(&handlersLock);
    if (guardDepth++ == 0) {
        heldSignal = 0;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < kStopSignalCount; ++i) sigaddset(&action.sa_mask, kStopSignals[i]);
        for (int i = 0; i < kStopSignalCount; ++i) {
            sigaction(kStopSignals[i], &action, &previous[i]);
            // A signal the process ignores (SIGHUP under nohup) stops nothing,
            // so it must not take the names of files still being written.
            if (previous[i].sa_handler == SIG_IGN) sigaction(kStopSignals[i], &previous[i], nullptr);
        }
    }
    pthread_mutex_unlock(&handlersLock);
}

void EndTemporaryGuard(void)
{
    pthread_mutex_lock(&handlersLock);
    if (guardDepth > 0 && --guardDepth == 0)
        for (int i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &previous[i], nullptr);
    pthread_mutex_unlock(&handlersLock);
}

int GuardTemporaryName(int folder, const char* name)
{
    size_t length = strlen(name);
    if (length >= kNameSize) {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        sig_atomic_t expected = kSlotFree;
        if (!__atomic_compare_exchange_n(&slots[i].state, &expected, (sig_atomic_t)kSlotFilling, false,
                                         __ATOMIC_ACQ_REL, __ATOMIC_RELAXED))
            continue;
        slots[i].folder = folder;
        memcpy(slots[i].name, name, length + 1);
        __atomic_store_n(&slots[i].state, (sig_atomic_t)kSlotHeld, __ATOMIC_RELEASE);
        return i;
    }
    errno = EMFILE;
    return -1;
}

void ReleaseTemporaryName(int slot)
{
    if (slot >= 0 && slot < kSlotCount) __atomic_store_n(&slots[slot].state, (sig_atomic_t)kSlotFree, __ATOMIC_RELEASE);
}

void HoldStopSignals(void)
{
    __atomic_add_fetch(&holdDepth, 1, __ATOMIC_ACQ_REL);
}

int HeldStopSignal(void)
{
    return heldSignal;
}

void ReleaseStopSignals(void)
{
    if (__atomic_sub_fetch(&holdDepth, 1, __ATOMIC_ACQ_REL) > 0) return;
    int signalNumber = heldSignal;
    if (!signalNumber) return;
    heldSignal = 0;
    // As the handler would have done on arrival; a previous handler that
    // returns lets the caller go on and report the interrupted write.
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int i = 0; i < kStopSignalCount; ++i) sigaddset(&stops, kStopSignals[i]);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    StopAsBefore(signalNumber);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
