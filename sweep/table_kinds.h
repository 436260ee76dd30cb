// The spectrum a table is built from when it is not hybridex's own: the
// isothermal libraries at other temperatures, standard libraries of every
// K-letter substring, the positive errors of each, the share of library
// rows removed as negative errors, and the truth of where each row of the
// joined table came from, written as FASTA.
#pragma once

#include <string>
#include <vector>

#include "oligo.h"

enum class LibraryKind { isothermal, lmer };

struct LibraryChoice {
    LibraryKind kind = LibraryKind::isothermal;
    int letters = 0;  // K of lmer:K
};

constexpr int SHORTEST_LMER = 4;
constexpr int LONGEST_LMER = ROW_WIDTH;

// A row's letters, up to its first empty mark.
std::string row_letters(const char *row);

// "isothermal" or "lmer:K".
std::string library_label(const LibraryChoice &library);

// The two temperatures of the isothermal libraries and of their positive
// errors. Every letter adds 2 or 4 degrees, so a temperature is even, and
// an oligonucleotide of 16 letters at most reaches 64 (sixteen C or G).
struct Temperatures {
    int low = TARGET_LOW;
    int high = TARGET_HIGH;
};
constexpr int LOWEST_TEMPERATURE = 2;
constexpr int HIGHEST_TEMPERATURE = 4 * ROW_WIDTH;
static_assert(HIGHEST_TEMPERATURE == 64, "sixteen C or G");

// "30,32", as --temperatures takes them.
std::string temperatures_label(const Temperatures &temperatures);

// What one table's spectrum is built from. The temperatures are those of
// isothermal libraries; a standard library ignores them.
struct TableDesign {
    LibraryChoice library;
    Temperatures temperatures;
    int negative_percent = 0;
    // The libraries and errors of hybridex itself (isothermal at 30 and
    // 32 C), made by its own stages, so that the rows replay in hybridex.
    bool hybridex_libraries() const;
};

// A standard library: every substring of `letters` letters of the chain, in
// order of position. Returns the count (0 when the chain is shorter).
int build_standard_library(int letters, int length, const char *chain, OligoRow *table);

// `count` random oligos of exactly `target` degrees, by the rule of the
// error generator (seeded with the clock + target; a C or G that would
// overshoot by 2 is drawn again until it is an A or T), except that a cell
// that can no longer reach the target within 16 letters (possible only
// above 32) is given up once that is certain and drawn again from the next
// value. Up to 32 it draws exactly what generate_errors draws. Returns
// count, 0 for count <= 0.
int generate_errors_at(int count, int target, OligoRow *table);

// `count` random oligos of `letters` letters each (seeded with the clock +
// letters, each letter NUCLEOTIDES[random value % 4]). Returns count.
int generate_standard_errors(int count, int letters, OligoRow *table);

// Removes floor(percent * count / 100) of the table's first `count` rows,
// drawn from the generator as it stands: for i = 0, 1, ... each draw picks
// one of the rows not yet picked, index i + random value % (count - i) of
// a list of row numbers in which the i-th and the picked entries then
// swap (the first steps of a Fisher-Yates shuffle). The rows kept close up
// in their order and the rows after them are emptied. The picked rows'
// original numbers go to `removed`, ascending. Returns the number removed;
// nothing is drawn when it is 0.
int remove_rows(int percent, int count, OligoRow *table, std::vector<int> &removed);

// Distinct oligos that fill two or more of the rows given: a library's
// oligos that occur at more than one place of its chain.
int repeated_oligos(const std::vector<const OligoRow *> &tables, const std::vector<int> &counts);

// The repeated oligos of the chain's library of this kind (both isothermal
// libraries together), cut in scratch tables of its own.
int library_repeats(const LibraryChoice &library, const Temperatures &temperatures, const std::string &chain);

// The 0-based positions in the chain of a library's rows, which the
// builders cut in order of position: each row at the first place after the
// one before it where its letters occur.
std::vector<int> row_positions(int length, const char *chain, const OligoRow *table, int count);

// Where a row of the spectrum came from.
struct RowOrigin {
    enum Source { chain, positive_error, negative_error } source = chain;
    int library = 0;   // 0: the low (or only) library, 1: the high one
    int position = 0;  // 0-based in the chain; -1 for a positive error
};

// One row before the join: its letters and where they came from.
struct SourceRow {
    std::string letters;
    RowOrigin origin;
};

// The joined table's rows, labelled: `sources` are the rows in the order
// the join copies them, carried through the same mix as the join's (the
// generator seeded with the clock). Returns -1 when the table does not hold
// those letters in the mixed order, so labels never describe another table.
int label_joined_rows(const std::vector<SourceRow> &sources, const OligoRow *joined, int joined_count,
                      std::vector<RowOrigin> &labels);

// The FASTA text of a spectrum: the joined rows in table order, each headed
// ">rowN source=chain position=P" (1-based) or ">rowN source=positive_error",
// then the removed rows as ">removedN source=negative_error position=P";
// `library_notes[l]` (such as " temperature=30") ends the headers of
// library l's rows.
std::string spectrum_fasta(const OligoRow *joined, const std::vector<RowOrigin> &labels,
                           const std::vector<SourceRow> &removed, const std::vector<std::string> &library_notes);
