#include "video/border.h"

void BorderSet(Machine&, uint8_t) {}
