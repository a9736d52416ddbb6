#include "hw/ports.h"

#include "hw/memory.h"

void SetPortElement(Machine& m, int n, uint8_t value) {
  m.ports[n] = value;
  if (SteersPageMap(n)) RefreshPageMap(m);
}
