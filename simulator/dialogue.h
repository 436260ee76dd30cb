// The run dialogue and driver of hybridex.
#pragma once

// Asks for the chain file, the percentage of positive errors and the number
// of repetitions, then runs every stage. Returns the program's exit status.
int run_dialogue();
