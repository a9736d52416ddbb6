#include "serial/printer.h"

#include "core/host.h"

void PrinterStrobe(Machine& m, uint8_t byte) { m.host->PrinterByte(byte); }
