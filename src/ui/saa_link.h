#pragma once
// The emulator's end of the sound channel: the player's two shared maps,
// and the panel's recording beside them.

#include <functional>
#include <string>

#include "sound/saa.h"

class MMapper;

class SaaMapLink : public SaaLink {
 public:
  // `fail` is told a map error's description; the program then ends.
  SaaMapLink(MMapper& block, MMapper& handshake, std::function<void(const std::string&)> fail)
      : block_(block), handshake_(handshake), fail_(std::move(fail)) {}
  uint8_t ReadHandshake() override;
  void WriteHandshake(uint8_t value) override;
  void WriteBlock(const std::array<uint8_t, kSaaBlockBytes>& block) override;

  // Also handed every delivered block (the panel's Record).
  std::function<void(const std::array<uint8_t, kSaaBlockBytes>&)> record;

 private:
  MMapper& block_;
  MMapper& handshake_;
  std::function<void(const std::string&)> fail_;
};
