#pragma once
// The documentation shown in the help panel's text box.

extern const char kHelpText[];
