// The work area: every table, buffer and counter of one hybridex run, owned
// by the driver and handed to each stage in turn.
#pragma once

#include "oligo.h"
#include "overlap_index.h"
#include "walks.h"

struct WorkArea {
    OligoRow library30[TABLE_ROWS];
    OligoRow library32[TABLE_ROWS];
    OligoRow errors30[TABLE_ROWS];
    OligoRow errors32[TABLE_ROWS];
    OligoRow joined[JOINED_ROWS];
    char chain[CHAIN_CAPACITY];
    char sequenced[CHAIN_CAPACITY];
    char filename[FILENAME_ROOM];

    int chain_length = 0;
    int percentage = 0;
    int repetitions = 1;
    int error_count = 0;
    int library30_count = 0;
    int library32_count = 0;
    int joined_count = 0;
    int repetition = 0;
    float compatibility = 0.0f;
    int listed = 0;
    char pause = ' ';

    OverlapIndex index;  // over the joined table, built once after the join
    const OverlapIndex *search_index = nullptr;  // the index once usable; the searches scan without it
    // The walks' answers over the joined table, kept from one repetition to
    // the next: emptied at the first repetition after each index build, and
    // followed only through that index.
    WalkStates walk_states;
};
