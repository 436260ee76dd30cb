// hybridex with its clock fixed at argv[1] seconds, so that a run's output is
// the same every time; with "scan" as argv[2] its searches scan the table
// instead of using the index.
#include <cstdlib>
#include <cstring>

#include "clock.h"
#include "dialogue.h"
#include "platform.h"

int main(int argc, char **argv)
{
    buffer_standard_output();
    if (argc > 1)
        clock_fix(std::strtoll(argv[1], nullptr, 10));
    bool scan = argc > 2 && std::strcmp(argv[2], "scan") == 0;
    return run_dialogue(scan ? LOOKUP_BY_SCAN : LOOKUP_BY_INDEX);
}
