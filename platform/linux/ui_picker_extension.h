// The extension a save picker adds to a name typed without one, by the
// common dialog's rule: the selected filter's, else the default extension.
#pragma once

#include <string>

// For the filter list (the common dialog's "Desc\0*.a;*.b\0...\0\0"), the
// filter selected when the name was taken (0-based) and the caller's default
// extension: the first pattern's extension when it names one ("*.png" gives
// "png", "*.jpg;*.jpeg" gives "jpg"), else the default extension (a pattern
// such as "*.*" names none). Nothing at all without a default extension,
// which is what asks for an extension to be added.
std::string UiAddedExtension(const char* filterList, int filterIndex, const char* defaultExtension);
