// An environment seen with the view turned: --rotate YAW,PITCH,ROLL.
#pragma once

#include "render/environment.h"

struct RotatedSource {
    Environment inner;
    float matrix[3][3];  // view direction to the inner environment's
};

// Yaw turns the view to the right, pitch up, roll clockwise, in degrees,
// applied in that order (each about the view's axes as the turns before it
// left them): yaw 90 brings Right to where Front was, pitch 90 Top. The
// source holds the inner environment, which must outlive it.
void SetViewRotation(RotatedSource* source, const Environment& inner, double yaw, double pitch, double roll);

// cubeFaces is null, so every projection asks for single directions.
[[nodiscard]] Environment RotatedEnvironment(const RotatedSource* source);
