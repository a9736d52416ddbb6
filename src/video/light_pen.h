#pragma once
#include "core/machine.h"

// Once per frame: the light pen address reported by the screen picture goes to R16/R17.
void LPENRefresh(Machine& m);
