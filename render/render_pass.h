#pragma once

// Draws one sphere-map frame into the output window and presents it; does
// nothing while no GL context exists.
void RenderPass(void);
void DrainGlErrors(void);
