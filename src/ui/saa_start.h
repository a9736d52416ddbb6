#pragma once
// Start-up of the SAA1099 card: the two shared maps, the tone table, the
// check of "saatones.dat" and the sound player "tessomu".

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

// False when a fatal error has been reported (the host has ended the program, or will).
bool StartSaaCard(Machine& m, SaaCard& card);
// Starts the player from the application folder; at start-up a failure is
// reported, from the menu it is not.
void StartPlayer(Machine& m, const SaaCard& card, bool report);
