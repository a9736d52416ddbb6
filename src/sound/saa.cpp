#include "sound/saa.h"

// The sound card is not there yet: writes are dropped, no block is produced.
void SaaWrite(Machine&, uint8_t, uint8_t) {}
void SaaFrame(Machine&) {}
