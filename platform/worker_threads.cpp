/*
 * Starts up to count - 1 threads, stopping at the first failure, then runs work on the calling
 * thread before joining those that started.
 */
#include "platform/worker_threads.h"

#include <pthread.h>

void RunOnThreads(int32_t count, size_t stackBytes, ThreadWork work, void* shared)
{
    if (count > MaxWorkerThreads) count = MaxWorkerThreads;
    pthread_t started[MaxWorkerThreads];
    int32_t startedCount = 0;
    pthread_attr_t attributes;
    int haveAttributes = pthread_attr_init(&attributes) == 0;
    if (haveAttributes) pthread_attr_setstacksize(&attributes, stackBytes);
    for (int32_t i = 1; i < count; ++i) {
        if (pthread_create(&started[startedCount], haveAttributes ? &attributes : nullptr, work, shared) != 0) break;
        ++startedCount;
    }
    if (haveAttributes) pthread_attr_destroy(&attributes);
    work(shared);
    // shared may live on the caller's stack, so no thread may outlast this call.
    for (int32_t i = 0; i < startedCount; ++i) pthread_join(started[i], nullptr);
}
