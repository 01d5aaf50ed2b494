// The software GL driver (Mesa's llvmpipe) does not fail cleanly when the
// address space is limited (ulimit -v): it crashes where an allocation comes
// back empty. Under such a limit the driver's work is sized to it before the
// GL starts, or the run is refused with the numbers.
#pragma once

#include <stdint.h>

// 1 when there is no address-space limit, or when what the process holds now
// plus extraBytes (what the GL will still allocate: texture copies, surfaces)
// and the driver's own needs fit under it, the driver's threads reduced as
// far as needed; 0 otherwise, with the estimated need and the limit in MB.
int FitGlToAddressLimit(uint64_t extraBytes, uint64_t* needMb, uint64_t* limitMb);
