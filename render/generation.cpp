#include "render/generation.h"

#include "render/render_state.h"

Generation renderState = {{}, {}, 0, {}, defaultRenderSettings};
const Generation& generation = renderState;

void SetRenderSettings(const RenderSettings& settings)
{
    renderState.settings = settings;
}
