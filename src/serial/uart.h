#pragma once
#include <cstdint>

#include "core/machine.h"

// The machine's UART behind ports 0x20 and 0x21.
void UartSend(Machine& m, uint8_t byte);
uint8_t UartReceived(Machine& m);
uint8_t GetUARTstate(Machine& m);
