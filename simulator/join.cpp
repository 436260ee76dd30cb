#include "join.h"
int join_and_mix(const OligoRow *, const OligoRow *, const OligoRow *, const OligoRow *, OligoRow *) { return 0; }
