#pragma once
// Start-up of the SAA1099 card: the two shared maps, the tone table, the
// check of "saatones.dat" and the sound player "tessomu".

#include <functional>
#include <memory>
#include <string>

#include "platform/mmapper.h"
#include "ui/saa_link.h"

struct Machine;

struct SaaCard {
  MMapper block, handshake;
  std::string privateMaps;  // the random part of a private pair of maps, handed to the player
  std::unique_ptr<SaaMapLink> link;
};

// A notice that needs no answer, with the reason behind it (may be empty).
using Tell = std::function<void(const std::string& notice, const std::string& reason)>;

// False when a fatal error has been reported (the host has ended the
// program, or will). A player that cannot be started is told, not asked
// about: the emulator goes on without it.
bool StartSaaCard(Machine& m, SaaCard& card, const Tell& tell);
// Starts the player from the application folder, with the card's private
// maps and the emulator's lifeline: empty, or why it could not.
std::string StartPlayer(const SaaCard& card);
inline constexpr char kPlayerOpenError[] = "Tessomu open error!";
