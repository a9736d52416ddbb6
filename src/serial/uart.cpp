#include "serial/uart.h"

// No serial link yet: sent bytes are dropped and nothing is ever received.
void UartSend(Machine&, uint8_t) {}
uint8_t UartReceived(Machine&) { return 255; }
uint8_t GetUARTstate(Machine&) { return 255; }
