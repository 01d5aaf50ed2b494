/*
 * Gives read-only access to renderState, and a setter for its settings.
 */
#include "render/generation.h"

#include "render/render_state.h"

const Generation& generation = renderState;

void SetRenderSettings(const RenderSettings& settings)
{
    renderState.settings = settings;
}
