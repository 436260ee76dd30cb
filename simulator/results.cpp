// stub
#include "results.h"
int run_repetitions(WorkArea &) { return 0; }
