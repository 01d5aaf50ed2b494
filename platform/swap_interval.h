// Presenting the frames of the current GL context at the display's refresh.
#pragma once

// Asks the driver to hold each buffer swap of the current context's drawable
// until the display's next refresh (swap interval 1); 1 when the driver
// offers that, 0 when it cannot (or no context is current). A driver that
// accepts it need not keep it: a virtual screen has no refresh to wait for.
int SyncSwapsToDisplay(void);
