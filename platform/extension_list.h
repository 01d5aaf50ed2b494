// The extension strings of GL drivers: names separated by spaces.
#pragma once

// 1 when name is one whole entry of the list (a prefix of a longer name,
// such as GLX_EXT_swap_control in GLX_EXT_swap_control_tear, does not count).
int ExtensionListed(const char* list, const char* name);
