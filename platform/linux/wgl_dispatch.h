// What the GL back-ends need to know of the WGL layer's per-thread state.
#pragma once

#include "platform/linux/gdi_objects.h"

// Makes no context current if the current one is bound to this DC, so a DC
// (or its surface) can go away without leaving a dangling current drawable.
void WglReleaseIfCurrentOn(DcObject* dc);
