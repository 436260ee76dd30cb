// hybridex-sweep: reproducible experiments over error percentages and chains
// with the stages of hybridex.
#include "from_rows.h"
#include "options.h"
#include "sweep.h"

int main(int argc, char **argv)
{
    SweepOptions options;
    int parsed = parse_options(argc, argv, options);
    if (parsed != PARSED)
        return parsed;
    return options.from_rows.empty() ? run_sweep(options) : run_from_rows(options);
}
