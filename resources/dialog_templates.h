// The program's dialog templates as data: what a resource script would hold.
#pragma once

#include "platform/resources.h"

// The main dialog and the About box, in resource order.
const DialogTemplate* ProgramDialogs(int* count);
