// The name standard input is served as, and its bytes once read: one
// reading for every load of the run, since a pipe cannot be read twice.
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "platform/file_read.h"

namespace {

const char* servedName = nullptr;
std::mutex heldLock;
int heldRead = 0;
unsigned char* heldBytes = nullptr;
uint32_t heldSize = 0;
Failure heldFailure = {};

}  // namespace

void ServeStandardInputAs(const char* name) { servedName = name; }

int IsStandardInputName(const char* path) { return servedName && path && strcmp(path, servedName) == 0; }

int CopyOfStandardInput(size_t count, unsigned char** data, uint32_t* size, Failure* failure)
{
    *data = nullptr;
    *size = 0;
    std::lock_guard<std::mutex> hold(heldLock);
    if (!heldRead) {
        heldRead = 1;
        if (!ReadStandardInputBytes(&heldBytes, &heldSize, &heldFailure)) heldBytes = nullptr;
    }
    if (!heldBytes) {
        if (failure && failure->code == FailureNone) *failure = heldFailure;
        return 0;
    }
    uint32_t length = count < heldSize ? (uint32_t)count : heldSize;
    unsigned char* copy = static_cast<unsigned char*>(malloc(length ? length : 1));
    if (!copy) return Fail(failure, FailureNoMemory);
    if (length) memcpy(copy, heldBytes, length);
    *data = copy;
    *size = length;
    return 1;
}
