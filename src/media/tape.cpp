#include "media/tape.h"

void TapeOutputToggle(Machine& m) { m.tape.outputLevel ^= 1; }

// No tape is playing: the input line idles high.
bool TapeInputLevel(Machine&) { return true; }
