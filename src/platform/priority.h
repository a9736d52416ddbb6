#pragma once
// Raises the process's scheduling priority as far as the system allows a
// normal user: real-time round robin where permitted, else a better nice
// value, else nothing. Never fails, never says anything.
void RaisePriority();
