#pragma once
// The check of "saatones.dat" at start-up: 2048 numeric items, separated
// by commas or line breaks, none of them zero.

#include <string>

bool SaaTonesValid(const std::string& text);
