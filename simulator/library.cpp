#include "library.h"
int build_library(int, int, const char *, OligoRow *) { return 0; }
