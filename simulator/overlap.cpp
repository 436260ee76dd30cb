// stub
#include "overlap.h"
