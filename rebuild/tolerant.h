// Reconstruction of a chain from its joined table when rows of the chain may
// be missing (negative errors) as well as extra rows present (positive
// errors): a beam over letters, whose whole candidates of the known length
// are compared by the rows they explain.
//
// Why the graph stops. Every letter of a chain ends a stretch of exactly 30
// or 32 C, one or two of them, and without negative errors each is a row; the
// graph (graph.h) puts a letter only where they all are. With a share p of
// the rows missing, a letter's stretches are all missing about 0.15 of the
// time at p = 0.2, and runs of two to four such letters are common: the
// graph's path stops at the first and random letters fill the rest.
//
// Scoring a letter. A letter put after a way closes its stretches of 30 and
// 32; one that is a row the way has not used up earns 1, one that is no row
// costs 1 (a missing row of the chain, or a wrong letter), and one whose row
// the way has already used up costs 4: a way that comes round to rows it has
// spent is looping in a repeat, which a missing row cannot explain. The
// chain's own letters earn four rows in five at p = 0.2; a wrong letter's
// stretches are almost never rows.
//
// The beam. Up to 16 ways are kept (4 for every second seed: a narrow
// beam goes wrong at other places than a wide one, which the layout below
// puts to use), the best-scoring one for each last 16 letters (two ways
// that agree there score alike from then on). Where the
// best way's letter closes no row, the letters that follow tell the
// candidates apart, so the beam widens fourfold for that step. The letter 20
// behind the best way's front is fixed and its rows taken; ways through
// another letter there are dropped, and those within 2 of the best are kept
// aside as alternatives. A way ends where 6 letters in a row close no row:
// past the chain's end, or into letters no row reaches.
//
// Where the chain begins. Growing left is growing right over the rows
// reversed. From a seed row that grows both ways the beam grows left until
// it ends, which is at the chain's first letter or near it, and from there
// right to the known length; and the other way round from the right end.
//
// Candidates, of the known length, compared by the rows they explain: each
// distinct row at most as often as the table holds it, less 1 for each
// stretch that is no row and 4 for each whose row is used up.
//
// Without missing rows it is the graph. When at least 30 % of the table's
// first 32 rows grow 24 letters with no row missing (nearly every chain row
// does without negative errors, about one in five at 5 % and none at 20 %;
// positive errors grow nowhere), the graph's path is taken, unless more
// than 3 % of its stretches are no row (a table without negative errors
// gives it at most 2 %, where it fills or joins pieces; one with 1 % of
// its rows missing at least 6 %); it is then the first candidate. Otherwise
// the graph is not asked: it is at chance there, and slowest.
//
// The beam's candidates come from four seeds (eight up to 600 letters,
// which costs less than four at 1000) and both directions, and from
// the alternatives kept aside at forks (a repeat whose two ways out the
// table holds, or a miss that made the wrong letter look as good), each
// regrown to the known length, closest first; one that gives a better
// whole chain brings its own alternatives after it.
//
// A way that goes on after the wrong copy of a repeat, where missing rows
// made the other copy's way look as good, runs out of the chain before the
// known length (the rows of the chain's own way after the other copy are
// then used up); no alternative kept aside may reach past that place
// either. Random letters would fill the rest. So the search is made three
// times: once with such candidates filled with random letters, and twice
// with them followed by pieces of the chain grown from the rows they leave
// unexplained, which the mending below moves into place; the pieces start
// from any such row that grows, or only from rows that run on with no row
// missing. A positive error's row can grow too, where a few letters after
// it close rows of the chain by chance (a tenth to a fifth of the pieces
// with a fifth of the rows extra), and a piece from it holds its letters;
// rows that run on are almost never errors', but miss some of the chain's
// rows too, so neither kind of piece is always the better. On random
// 1000-letter chains with a fifth of their rows missing each search goes
// wrong on chains another reads, and the one whose mended chain explains
// most rows is taken (the first, on a tie), unless the layout of the
// three below explains more; where no candidate stopped short they are one
// search.
//
// A layout of the candidates' pieces. The candidates go wrong at different
// places, so their words of 20 letters make a graph (a link where a
// candidate puts one word after another) whose runs with one way in and
// one way out are pieces of the chain; a path through the pieces, each at
// most once, to the known length, is one more candidate. Paths start near
// a candidate's first letter or at any piece, take the way out most
// candidates took, then one other way, then two, up to eight, within 4000
// letters put a chain letter, each given up when it trails the best path's
// pace by more than 24 rows. Growths of 200 letters each way from the rows
// the best candidate leaves unexplained (up to 64) join the candidates
// there: a stretch every candidate skipped between two copies of a word is
// in none of them, but in these.
//
// Mending the best two candidates (tolerant_mend.h). The beam goes wrong
// where the chain holds a word of 7 to 11 letters twice: going on after
// either copy suits the rows about it alike, and the wrong one leaves out
// the stretch between the copies, or swaps the stretches after them. Both
// leave rows over, those of the stretch left out or those crossing the right
// joins. Growths of 200 letters each way from the rows left over are spliced
// in where they share words of 20 letters with the candidate; then the
// candidate is cut after each copy of a word of 8 letters or more that it
// holds twice, after a copy of one of 7 that no row spans, and where no row
// crosses a join, and runs of its pieces are moved (X A B C Y becoming
// X C B A Y), the joins put again: letters that end one piece and begin
// the next put once, or the beam's (of 4 ways here: its growths are
// short); the moves are ranked by laying them out whole up to 32 pieces,
// by their joins alone up to 64. Last it is cut only where a row left over
// fits its letters up to one copy of a word of 5 letters and on from the
// other's, a join too short to cut at every copy, and the few pieces
// moved. Each change is kept when the whole chain explains more rows; the
// two take turns while that gains, up to three times, within three times
// the candidates' letters for each candidate. Last the chain is moved
// along by up to 12 letters, the letters the beam grows before its first
// put there and as many cut at its end, or the other way round, when that
// explains more rows: the mended chain often begins a few letters into
// the chain and runs past its end by as many (22 of 80 at 1000 letters
// with a fifth of the rows missing). The best but one is mended too, since
// it is sometimes the nearer; the one that then explains more rows is
// taken. Not past 2000 letters.
//
// The searches' chains together. The three searches' mended chains go
// wrong at different places as well, so they are laid out as the
// candidates are, and the layout is mended; when it explains more rows
// than each of them it is taken and joins them for another layout, up to
// three times. On 40 random 1000-letter chains with a fifth of their rows
// missing and a fifth extra this took the mean identity from 0.885 to
// 0.916, and without the extra rows from 0.924 to 0.937.
//
// Work. Each grown letter costs about 16 ways times 4 letters looked up;
// candidates are grown until 80 000 letters are spent, fewer past 1000
// letters (80 000 * (1000 / length)^2, at least twice the length). Past
// 2000 letters a table fixes its chain a third of the time or less and no
// width of beam reads better than chance, so a single seed, a single
// growth from the chain's left end and a beam of 3 ways are all it gets,
// and one search.
//
// Randomness. Only letters that fill up to the known length are drawn, from
// the project's generator seeded with seed_time + TOLERANT_SEED_OFFSET, away
// from the graph's and the table's seeds. The graph's candidate reseeds the
// generator itself. The call keeps nothing between calls but per-thread
// buffers, so it gives the same chain for the same table and time on any
// thread.
#pragma once

#include <ctime>
#include <string>

#include "oligo.h"

// Added to the table's time to seed the filling letters: odd, and far
// from the graph's offset and the table's own small offsets.
constexpr std::time_t TOLERANT_SEED_OFFSET = 1440662683;

// Rebuilds a chain of `chain_length` letters (at most a chain buffer's
// 5000) from the first `rows` rows of `joined` (a row with an empty mark
// first ends them early). An empty string for a length of 0 or less.
std::string rebuild_tolerant(const OligoRow *joined, int rows, int chain_length, std::time_t seed_time);
