// The generation record as render/'s own sources change it. Nothing above
// render/ includes this: the programs read generation (render/generation.h).
#pragma once

#include "render/generation.h"

extern Generation renderState;
