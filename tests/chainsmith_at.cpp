// chainsmith with its clock fixed at argv[1] seconds.
#include <cstdlib>

#include "chainsmith.h"
#include "gen_clock.h"
#include "gen_platform.h"

int main(int argc, char **argv)
{
    gen_buffer_standard_output();
    if (argc > 1)
        gen_clock_fix(std::strtoll(argv[1], nullptr, 10));
    return run_chainsmith();
}
