// The calendar clock every random seed is built from. Tests fix it so that
// a run's draws, and with them its output, are the same every time.
#pragma once

#include <ctime>

// Current time in whole seconds, or the fixed time when one is set.
std::time_t clock_now();

// Fixes this thread's clock at `seconds`; a negative value releases it.
// Other threads keep their own clocks, so two can build tables for
// different times at once.
void clock_fix(std::time_t seconds);
