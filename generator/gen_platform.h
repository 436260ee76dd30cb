// What differs between the consoles chainsmith runs on, behind one call
// (its own copy: chainsmith shares no code with the simulator).
#pragma once

// Gives standard output a full buffer of its own. The Windows runtime leaves
// it unbuffered on a console, so that every letter shown would be a write of
// its own; the reads and the key wait flush it first, so prompts still show
// before their answers. Called once, before anything is printed.
void gen_buffer_standard_output();
