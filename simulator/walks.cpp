// stub
#include "walks.h"
