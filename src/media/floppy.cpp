#include "media/floppy.h"

// The controller is not there yet: writes go nowhere, reads float high.
void FdcWrite(Machine&, uint8_t, uint8_t) {}
uint8_t FdcRead(Machine&, uint8_t) { return 255; }
void FdcReset(Machine&) {}
FdcView FdcDisplay(const Machine&) { return {}; }
