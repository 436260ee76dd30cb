// The calendar clock chainsmith's random seed is built from (its own copy:
// chainsmith shares no code with the simulator). Tests fix it so that a
// run's chain is the same every time.
#pragma once

#include <ctime>

// Current time in whole seconds, or the fixed time when one is set.
std::time_t gen_clock_now();

// Fixes the clock at `seconds`; a negative value releases it.
void gen_clock_fix(std::time_t seconds);
