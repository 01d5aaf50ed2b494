// lumivex-cli generate --autoload: the six faces of a set named after one
// of its files, as the desktop program's Autoload finds them.
#pragma once

// The six paths (CubeFace order) of the set file belongs to, into paths,
// held to the end of the run. 1 when all six are there; 0 after the cause
// was printed in one line (the name looked for and the naming rule).
[[nodiscard]] int AutoloadFaceSet(const char* file, const char* paths[6]);
