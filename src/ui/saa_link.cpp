#include "ui/saa_link.h"

#include "platform/mmapper.h"

// A map error never unwinds through the run loop: it is reported, and the
// program ends there.
uint8_t SaaMapLink::ReadHandshake() {
  uint8_t byte = 0;
  try {
    byte = handshake_.ReadByte();
  } catch (const MMapperError& e) {
    fail_(e.description);
  }
  return byte;
}

void SaaMapLink::WriteHandshake(uint8_t value) {
  try {
    handshake_.WriteByte(value);
  } catch (const MMapperError& e) {
    fail_(e.description);
  }
}

void SaaMapLink::WriteBlock(const std::array<uint8_t, kSaaBlockBytes>& block) {
  try {
    block_.WriteMap(block.data(), kSaaBlockBytes);
  } catch (const MMapperError& e) {
    fail_(e.description);
    return;
  }
  if (record) record(block);
}
