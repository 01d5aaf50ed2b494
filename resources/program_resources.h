// The program's own resources: the two dialog templates, the icon and the
// About logo, handed to the platform before the first window opens.
#pragma once

#include "platform/resources.h"

// Registers the section with the platform (RegisterResources); safe to call again.
void RegisterProgramResources(void);
