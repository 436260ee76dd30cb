// Joined and mixed table: both libraries and both error tables in one
// shuffled table.
#pragma once

#include "oligo.h"

// Copies the four tables' rows into `joined` in this order, shuffles the
// rows and returns their number.
int join_and_mix(const OligoRow *library30, const OligoRow *library32, const OligoRow *errors30,
                 const OligoRow *errors32, OligoRow *joined);
