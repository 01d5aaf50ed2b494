#include "render/face_loads.h"

#include <atomic>

#include "platform/worker_threads.h"
#include "render/cpu_render.h"
#include "render/face_set.h"

// Decoders keep their state in their own frames, so a small stack is not
// enough only for the libraries' larger locals.
enum { kFaceCount = 6, kThreadStackBytes = 1024 * 1024 };

namespace {
struct FaceRun {
    LoadOneFace load;
    void* context;
    std::atomic<int32_t> nextFace;
    // The earliest face known to have failed: faces after it need not be
    // loaded, faces before it must be, since one of them may fail too.
    std::atomic<int32_t> firstFailed;
    Failure causes[kFaceCount];
};
}  // namespace

static void* LoadFaces(void* argument)
{
    FaceRun& run = *static_cast<FaceRun*>(argument);
    for (;;) {
        int32_t face = run.nextFace.fetch_add(1);
        if (face >= kFaceCount) return nullptr;
        if (face > run.firstFailed.load()) continue;
        if (run.load(run.context, face, &run.causes[face])) continue;
        int32_t known = run.firstFailed.load();
        while (face < known && !run.firstFailed.compare_exchange_weak(known, face)) {
        }
    }
}

int32_t LoadFacesSideBySide(int32_t threads, LoadOneFace load, void* context, Failure* cause)
{
    FaceRun run;
    run.load = load;
    run.context = context;
    run.nextFace = 0;
    run.firstFailed = kFaceCount;
    for (Failure& c : run.causes) c = Failure{};
    int32_t count = CpuRenderThreads(threads);
    if (count > kFaceCount) count = kFaceCount;
    RunOnThreads(count, kThreadStackBytes, LoadFaces, &run);
    int32_t failed = run.firstFailed.load();
    if (failed == kFaceCount) return NoFaceFailed;
    *cause = run.causes[failed];
    return failed;
}
