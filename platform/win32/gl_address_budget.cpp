// FitGlToAddressLimit on Windows: a process there has no address-space limit
// to size the GL driver to, so the GL always starts.
#include "platform/gl_address_budget.h"

int FitGlToAddressLimit(uint64_t extraBytes, uint64_t* needMb, uint64_t* limitMb)
{
    (void)extraBytes;
    *needMb = 0;
    *limitMb = 0;
    return 1;
}
