#pragma once

// How one face's texture is turned onto the disc: an optional pre-rotation
// (applied only when preAngle is not 0), then the face rotation, in degrees.
struct FaceView {
    float preAngle;
    float preAxis[3];
    float angle;
    float axis[3];
};
extern const FaceView faceViews[6];  // indexed by CubeFace

// Draws one sphere-map frame into the output window and presents it; does
// nothing while no GL context exists.
void RenderPass(void);
// The two halves of RenderPass: drawing the frame into the back buffer, and
// presenting it (buffer swap, then the GL errors drained). The capture reads
// the back buffer between the two, since a swap may leave it undefined.
void DrawSphereMap(void);
void PresentFrame(void);
// Sends the tessellated half sphere of renderOptions->tessellation.
void DrawDisc(void);
void DrainGlErrors(void);
