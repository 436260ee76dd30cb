#include "chainsmith.h"
int generate_chain(int, char *) { return 0; }
int run_chainsmith() { return 0; }
void chainsmith_fix_clock(std::time_t) {}
