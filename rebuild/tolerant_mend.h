// The tolerant rebuild's last step: its best chain mended where the rows it
// leaves unexplained show a stretch left out, and its pieces put in a
// better order where two copies of a word let them be swapped; see
// tolerant.h.
#pragma once

#include <ctime>
#include <vector>

#include "tolerant_rows.h"

namespace tolerant {

// Grows letters with the beam: right from `prefix`, or left from `suffix`
// (towards the chain's first letter), to `length` letters at most; the
// letters given first stay as they are, and the growth ends after its last
// row. `spent` tells when the work allowed is used up.
class Grower {
public:
    virtual ~Grower() = default;
    virtual Letters right(const Letters &prefix, int length) = 0;
    virtual Letters left(const Letters &suffix, int length) = 0;
    virtual bool spent() const = 0;
};

// Growths of up to 200 letters each way from the rows `chain` leaves
// unexplained, up to `most`: one from each row that no growth before spans,
// none from a row that grows fewer than 8 letters (most errors').
std::vector<Letters> left_over_growths(const Spectrum &s, const Letters &chain, Grower &grow, int most);

// Follows `chain`, short of `chain_length`, with pieces of the chain it
// leaves out: each grown right from the first row in table order that it
// leaves unexplained and that grows 8 letters past itself (most errors'
// rows grow nowhere), put after it, until it has the length or no such row
// is left. A chain that stops short went wrong at a fork and ran out of
// the chain; random letters after it would hold nothing of the rest, but
// these pieces do, and the moves of `reorder` can put them in their place.
//
// Some errors' rows grow, where the beam's next few letters close rows of
// the chain by chance, and a piece from one holds its letters: 8 and 14 of
// some 70 pieces on two 1000-letter tables with a fifth of the rows extra.
// With `running_on`, only rows that run on with no row missing (strict_run)
// start a piece, which almost no error's row does.
void add_pieces(const Spectrum &s, Letters &chain, int chain_length, Grower &grow, bool running_on);

// Puts in `chain` the stretches that growths from its unexplained rows
// span, each change kept when the whole chain explains more rows; `e` is
// what `chain` explains, before and after.
void mend(const Spectrum &s, Letters &chain, Explained &e, Grower &grow, int chain_length, std::time_t seed_time);

// Where `chain` is cut for the moves below: its first and last letters,
// after each copy of a word of 8 letters or more that it holds twice, after
// a copy of one of 7 that no row of `s` spans with a letter on each side,
// and where no row crosses between two letters; unsorted, and a place may
// come twice.
std::vector<int> repeat_breaks(const Spectrum &s, const Letters &chain);

// Where rows `chain` leaves unexplained show two of its pieces joined
// wrongly: a row whose first letters end the chain's letters at i and whose
// last letters begin them at j, where the letters before i and before j are
// the same word of 5 letters (two copies of a word, after each of which the
// chain went on the other's way); both i and j, in order.
std::vector<int> row_join_breaks(const Spectrum &s, const Letters &chain);

// Moves runs of `chain`'s pieces between the places where their order may
// be wrong, each move kept when the whole chain explains more rows.
void reorder(const Spectrum &s, Letters &chain, Explained &e, Grower &grow, int chain_length, std::time_t seed_time);

// Moves `chain` along by up to 12 letters, each way: letters the beam
// grows before its first put there and as many cut at its end, or the
// other way round, kept when the whole chain explains more rows: a mended
// chain often begins a few letters into the chain and runs past its end
// by as many.
void shift_ends(const Spectrum &s, Letters &chain, Explained &e, Grower &grow);

// Mends `chain`, then reorders and mends it in turn while that gains, up
// to three times.
void mend_and_reorder(const Spectrum &s, Letters &chain, Explained &e, Grower &grow, int chain_length,
                      std::time_t seed_time);

}  // namespace tolerant
