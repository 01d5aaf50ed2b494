#pragma once

// One axis of a window of size centred over [start, start + overSize), kept
// on a screen of screenSize: a negative position becomes 0, one that reaches
// past the far edge becomes screenSize - size.
[[nodiscard]] int CenteredPosition(int start, int overSize, int size, int screenSize);
