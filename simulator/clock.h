// The calendar clock every random seed is built from. Tests fix it so that
// a run's draws, and with them its output, are the same every time.
#pragma once

#include <ctime>

// Current time in whole seconds, or the fixed time when one is set.
std::time_t clock_now();

// Fixes the clock at `seconds`; a negative value releases it.
void clock_fix(std::time_t seconds);
