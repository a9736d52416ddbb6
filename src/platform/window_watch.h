#pragma once
// Whether a top-level window with an exact title exists on the desktop.
// On X11 the window tree is walked (window managers reparent the client
// windows); where no X display can be asked (Wayland, no display at all)
// the answer is Unknown and the caller watches something else.

#include <string>

enum class WindowPresence { Present, Absent, Unknown };

WindowPresence FindWindowTitled(const std::string& title);
