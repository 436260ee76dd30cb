// Reconstruction of a chain from its joined table as a path through the
// graph of the table's oligonucleotides, using the chain's known length.
//
// What the table holds. An oligo of 30 C is the longest run from its start
// whose temperature does not pass 30, kept when it is exactly 30; so every
// stretch of the chain whose temperature is exactly 30 is a row, and every
// stretch of exactly 32 is a row of the 32 C library, one row per start.
// Nothing else of the chain is there, and nothing of it is missing: every
// letter ends a stretch of 30 or 32 (going back from a letter the sum climbs
// by 2 or 4 and cannot step over both), so a chain is fixed by its spectrum
// up to its repeats. Positive errors are extra rows of the same temperatures.
//
// The graph. Vertices are the distinct rows, each with the number of times
// it occurs in the table; an arc joins two rows that start one letter apart
// in some chain whose every 30 and 32 stretch is a row. The graph is walked
// letter by letter rather than built: putting letter x after the path is
// allowed when the stretches of exactly 30 and of exactly 32 that end at x
// are rows not yet used up, and each is then used once. Putting a letter
// before the path is the same with the stretches that begin at it. The path
// thus never uses a row more often than the table holds it, which keeps it
// out of loops and off a repeat's second copy once the first is spent.
//
// Cleaning. A positive error is 8 to 16 random letters; almost never can a
// letter be put after it or before it, so errors are isolated vertices and
// drop out of the search on their own. Where an error offers a second letter
// beside the chain's, a depth-first look 16 letters ahead kills it: within
// 16 letters every stretch the letter closes starts after the error.
//
// The path. It starts at the chain's first row. From the first row in table
// order that reaches 16 letters both ways (a row of the chain: errors do
// not) the path grows left until no letter fits; where it stops is taken as
// the start when it looks like one: nothing fits before it, and without its
// first letter nothing else fits before the rest (an error that runs into
// the chain has the chain's own letters before its second). A repeat can
// send that walk round to letters it has already used, so when the place
// does not look like a start, every row from which the path reaches 16
// letters right but not left is judged the same way and the likeliest taken,
// or where several look alike (an error that runs into the chain far inside
// has nothing before it either) up to eight of them in table order;
// where the chain's own first letters lie in a repeat they grow left too,
// so when the path from that row leaves rows out (or no row was found),
// the path from where the walk stopped is tried next, and kept when it
// spells the table (weighed grown left as well: from there it reaches the
// known length only so). When none does, the rows held twice before which one
// letter fits, closing rows held once, are tried: where the chain begins
// inside a repeat longer than a row, its first row is such a row. When no
// start gives a path that spells the table (an error that grows 16 letters
// both ways looks like a row inside the chain, and every path leaves it
// out), the path that leaves out fewest rows is taken. An error that runs
// into the chain at its first letter may be taken for the start as well:
// the path of the known length then ends a letter short of the chain's
// end, whose last letter still fits after it. Up to 2000 letters such a
// path, whose first letter only one row covers, is grown again from its
// second letter, and of the two the one whose spare rows are the likelier
// errors is kept (its right end, then perhaps an error's letter, is cut as
// the left end is). Where the chain's first letters lie again near its end,
// the path from where the walk stopped runs through that copy into the
// first letters again and falls short; up to 200 letters a path short of
// the known length is grown again from each of the 16 letters before every
// letter where it had a choice the table did not settle (or that path's,
// when longer), as the chain's first row lies just before one of them.
// Where no row looked like a start at all, the path from none may have the
// known length instead, the chain turned round at that copy: it is grown
// again so too, each path searched, until one uses every row of the table.
// A start fixes only its first row, so that a fork its walk took in the
// letters after it is noted and searched with the others.
// From the start the path grows right until no letter fits or it has the
// known length, then left in case the start was not the chain's first.
// Pieces of the chain it never reached follow it, each grown both ways from
// the next row in table order that reaches 16 letters both ways, and random
// letters fill up to the known length.
//
// Repeats. A letter that outlives the look ahead beside another marks a
// repeat at least as long as the stretches that cross it (often only 9 to 12
// letters, when they are rich in C and G): a fork. The first letter in A, C,
// G, T order is taken and the fork noted (of letters that end every chain
// there, the one closing most rows: an error's letter closes only its own;
// of as many, the one whose rows a positive error would less likely be, as
// errors are drawn a letter at a time: the other's are then the error).
// Of the two ways out of a repeat's first copy only the one into the
// letters between the copies comes back through the second copy; the other
// runs on from the second copy and stops short, leaving the letters between
// unused. So a path that stops short of the known length takes its forks
// the other way, one at a time from the first, grows again from there, and
// keeps the first longer path, until it has the known length; a path of the
// known length that does not use the whole table does the same, keeping
// the first nearer path. Past 16 forks that no longer helps (the repeats
// interleave too much) and is not tried. Short repeats close together may
// need two or more forks taken the other way at once: when the path still
// falls short, or has the known length but leaves out a row that grows 16
// letters both ways (a row inside a chain; errors do not, but for a row of
// one letter alone, which fits inside any longer run of it and so counts
// as spare copies only), every way out of every fork is searched, latest
// fork first, for the path that leaves out fewest such rows (then fewest
// spare copies of any row), under a bound of 64 letters put per chain
// letter and only for paths of at most 12 forks.
// A chain its rows determine is the one path that leaves out none. But a
// wrong way taken at an early fork (an error's or another copy's, first in
// A, C, G, T order as often as the chain's) leaves the search, latest fork
// first, to spend its budget on the forks after it. So up to 2000 letters a
// path that leaves out a row, or a copy of one, is grown once more with the
// ways out of each fork in the order used at the ends (most rows, then the
// less likely error, first), from the likeliest start and searched where
// it left out a row, from its own start alone where only copies, and the
// nearer path kept. Where repeats interleave (A R1 B R2
// C R1 D R2 E and A R1 D R2 C R1 B R2 E), both chains have exactly the same
// rows, no table can tell them apart, and either may come out. A random
// chain of 5000 letters has some 40 to 70 repeats that the stretches cannot
// see across, interleaved in over a thousand pairs, so its rebuild is mostly
// right pieces in one of very many orders that fit the table equally well.
//
// Contigs. The path is cut where the table did not settle its letter: at a
// fork; where a letter that the rows' counts ruled out, or the look ahead
// killed, would have lived 4 letters with every row taken to be spare (the
// second copy of a repeat, whose way the path has used up, or has taken
// wrongly before); and where it leaves a stretch whose rows the table holds
// twice (the chain may end inside a repeat, with no other letter to see).
// A used-up letter after which the chain ends at once counts as such a
// letter: the chain's own first (or last), come back to out of another
// copy. A look ahead weighs a letter against the letters put before it
// only, so once every piece is grown the letters are weighed against those
// on their other side too: after letters grown left, a contig ends where
// another letter closes only rows there, one still spare, reaching as far
// into those letters, and lives 4 letters (a path grown past the chain's
// first letter into another copy of its first few); and so before a letter
// beside which one that ends the chain at once fitted, with any row the
// table holds, since the counts there may have been upset by a path gone
// wrong elsewhere (a path run on past the chain's last letter), and after
// a letter put on the left beside which one that begins the chain at once
// fitted (a piece grown left past the chain's first letter). And
// where a path or piece stopped with no letter fitting, and would have gone
// on with rows used up before, a contig ends where they were used: the path
// or piece that used them may have had no other letter there, but the
// letters left behind are a second way on from the same letters (a chain's
// last row, from which an earlier piece ran on into the letters after
// another copy of its last few). The letters before such a use (after it,
// grown left) that only one of the rows on their side covers go into no
// contig: an error's letter may have taken the path out of the chain there
// (a piece run on past the chain's last letter with an error's C, then on
// with another copy's rows). The rows no path or piece used are grown
// too, once the chain has its length, to find such places where no piece
// came. A fork taken with such a row may have gone the wrong way, and its
// other ways be that place's own: the rows of their first two letters end
// contigs where they were used too (a piece run on past the chain's last
// letter with a letter of another copy's way).
// A path's left end, and the right end of one short of the known length,
// lose the letters fewer than five of its rows cover: an error that runs
// into the chain there puts letters only its own row covers (at 50 %
// errors, the short rows of three more errors, rich in C and G, may lie
// over one of them as well), and no table tells the chain's first row from
// such an error. So does the right end of
// a path before which spare rows would let a letter fit: it may have begun
// a letter late and run out of the chain into an error. A path from where the
// walk stopped, grown left past that place, has such an end inside it: its
// first 16 letters go into no contig, and a contig ends where it was grown
// left beside a letter that begins the chain at once (the chain's own first,
// where the path went on into another copy of its first few). The filling
// letters are in no contig.
//
// Randomness. Only the letters that fill up to the known length are drawn,
// from the project's generator, seeded once with
// seed_time + GRAPH_SEED_OFFSET, far from the seeds a table and its walks
// draw from (its own time, +30, +32, + the repetition and small retries).
// The call reseeds this thread's generator and keeps nothing between calls
// but its buffers (per thread, about 1 MB after a full joined table), so it
// may run on several threads at once and gives the same result for the same
// table and time, whatever tables came before.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "oligo.h"

// Added to the table's time to seed the draws of the rebuild: about 32 years,
// and odd, so that tables spaced a round number of seconds apart do not land
// on one another's seeds either.
constexpr std::time_t GRAPH_SEED_OFFSET = 1013904223;

// Rebuilds a chain of `chain_length` letters (a longer length than a chain
// buffer's 5000 is taken as 5000) from the first `rows` rows of `joined` (a
// row with an empty mark first ends them early).
// Returns the letters; an empty string when chain_length is 0 or less.
std::string rebuild_by_graph(const OligoRow *joined, int rows, int chain_length, std::time_t seed_time);

// The same, with the pieces of it that the table fixes: the contigs, maximal
// stretches of the path through which it had no choice its look ahead left
// open, in path order. The path and each piece end a contig where they
// stop; the filling letters are in none.
struct GraphRebuild {
    std::string chain;
    std::vector<std::string> contigs;
};
GraphRebuild rebuild_graph_with_contigs(const OligoRow *joined, int rows, int chain_length, std::time_t seed_time);
