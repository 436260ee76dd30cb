// hybridex with its clock fixed at argv[1] seconds, so that a run's output is
// the same every time.
#include <cstdlib>

#include "clock.h"
#include "dialogue.h"

int main(int argc, char **argv)
{
    if (argc > 1)
        clock_fix(std::strtoll(argv[1], nullptr, 10));
    return run_dialogue();
}
