// The sphere-map render pass of the output surface.
#pragma once

// Draws one sphere-map frame into the output window and presents it; does
// nothing while no GL context exists.
void RenderPass(void);
// The two halves of RenderPass: drawing the frame into the back buffer, and
// presenting it (buffer swap, then the GL errors drained and discarded).
// The capture reads the back buffer between the two, since a swap may leave
// it undefined.
void DrawSphereMap(void);
void PresentFrame(void);
