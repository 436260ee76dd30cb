// Whether a chain's isothermal spectrum (its rows of exactly 30 and of
// exactly 32 C, without errors) determines it: a bounded search for a second
// chain of the same length with exactly the same multiset of rows.
//
// The search. Every stretch of exactly 30 or 32 ends at one letter, and each
// letter ends at most one of each, so a chain is spelt letter by letter from
// left to right, a letter being put only when the stretches of 30 and of 32
// it closes are rows still left in the multiset (each is then used once);
// a chain of the full length that has used every row has exactly the
// spectrum. Before its first row a chain's letters close nothing, so the
// search starts from a whole first row: every distinct row of 30, and every
// row of 32 whose letters step over 30, unless some row can stand nowhere
// but at the start (no row begins one letter before it), which then is the
// start of every chain with this spectrum. The last letters of a chain start
// runs that never reach 30; they need no row, and nothing is asked of them.
// The search is exhaustive over those choices, so `yes` means no other chain
// of that length has the spectrum.
//
// Pruning. A letter whose stretches are used up dies at once; past the first
// row each letter closes one or two rows, at most one of each temperature,
// so the rows left of each temperature may not outnumber the letters left,
// and both together may not fall short of them.
//
// Order. A second chain differs from the chain at a repeat, where two letters
// both fit. The search follows where in the chain its letters stand and at a
// fork takes first the letter the chain does not; it first looks through the
// chains that leave the chain's own way at most once, then at most twice
// (interleaved repeats and triple repeats, the usual causes, need two), and
// only then through all of them.
//
// Bound. The work is counted in letters put; when the count passes `bound`
// the answer is `unknown`, never a guess.
#pragma once

#include <string>

// The default bound: one million letters put, some 0.2 s of one core and
// 200 walks along a 5000-letter chain; random chains of 5000 letters are
// mostly decided within a tenth of it.
constexpr long long DETERMINED_BOUND = 1000000;

struct Determined {
    enum Verdict { yes, no, unknown } verdict = unknown;
    std::string second;     // for `no`: another chain with the same spectrum
    long long letters = 0;  // letters put by the search
};

// "yes", "no" or "unknown".
const char *verdict_name(Determined::Verdict verdict);

// Decides for a chain of the letters ACGT (any other letter gives `unknown`
// at once) whether another chain of its length has its spectrum, putting at
// most `bound` letters.
Determined determine_chain(const std::string &chain, long long bound = DETERMINED_BOUND);
