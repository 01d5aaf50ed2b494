// The GL floor of one generation: what the software GL costs before any face
// is drawn. Opens the same off-screen output as lumivex-cli generate, clears
// its colour and depth buffers once (so the driver has them in memory), waits
// for the GL and closes. bench/run times it as a whole process, like the
// generation, and reads its peak memory.
//   lumivex_gl_floor WIDTH HEIGHT
#include "platform/win32_api.h"  // before GL/gl.h, which defines APIENTRY only if it is not yet
#include <GL/gl.h>
#include <stdio.h>
#include <stdlib.h>

#include "render/headless_output.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: lumivex_gl_floor WIDTH HEIGHT\n");
        return 2;
    }
    Failure failure = {};
    if (!OpenHeadlessOutput(atoi(argv[1]), atoi(argv[2]), &failure)) {
        fprintf(stderr, "lumivex_gl_floor: %s\n", FailureText(failure).text);
        return 1;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    CloseHeadlessOutput();
    return 0;
}
