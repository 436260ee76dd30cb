#include "errors.h"
int generate_errors(int, int, OligoRow *) { return 0; }
