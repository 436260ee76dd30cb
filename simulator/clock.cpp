// Clock seam: the one place the simulator reads the time.
#include "clock.h"

namespace {
thread_local std::time_t fixed_time = -1;  // each thread fixes its own
}

std::time_t clock_now()
{
    return fixed_time >= 0 ? fixed_time : std::time(nullptr);
}

void clock_fix(std::time_t seconds)
{
    fixed_time = seconds;
}
