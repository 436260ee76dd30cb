// stub
#include "sequencing.h"
