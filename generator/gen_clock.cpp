// Clock seam: the one place chainsmith reads the time.
#include "gen_clock.h"

namespace {
std::time_t fixed_time = -1;
}

std::time_t gen_clock_now()
{
    return fixed_time >= 0 ? fixed_time : std::time(nullptr);
}

void gen_clock_fix(std::time_t seconds)
{
    fixed_time = seconds;
}
