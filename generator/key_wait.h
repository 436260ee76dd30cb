// Waiting for one key press before the program ends, so that a console
// window opened just for chainsmith stays open until the user has read it.
#pragma once

// On a terminal: one key, taken without echo and without waiting for Enter;
// the terminal's settings are put back afterwards, also when a signal ends
// the program during the wait. On a Windows console: one key the same way,
// through the console runtime (the console's settings are its own to keep).
// Otherwise: one character of standard input, or nothing at its end.
void wait_key();
