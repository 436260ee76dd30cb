// What differs between the consoles hybridex runs on, behind one call.
#pragma once

// Gives standard output a full buffer of its own. The Windows runtime leaves
// it unbuffered on a console, so that every letter of a listing would be a
// write of its own; each console read flushes it first, so prompts still show
// before their answers. Called once, before anything is printed.
void buffer_standard_output();
