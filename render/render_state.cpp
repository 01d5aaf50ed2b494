/*
 * Holds the shared generation record, empty but for the default settings.
 */
#include "render/render_state.h"

Generation renderState = {{}, {}, 0, {}, defaultRenderSettings};
