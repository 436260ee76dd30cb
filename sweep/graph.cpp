// Rebuild of a chain as a path through the graph of its table's rows, grown
// letter by letter from a seed row; see graph.h for the method.
#include "graph.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "random.h"

namespace {

constexpr int LOW_STRETCH = TARGET_LOW;    // a 30 C row is a stretch of exactly 30
constexpr int HIGH_STRETCH = TARGET_HIGH;  // a 32 C row is a stretch of exactly 32
// A stretch of 32 has at most 16 letters (each adds at least 2), so no row
// reaches further back from a letter than this.
constexpr int LOOK_AHEAD = ROW_WIDTH;
constexpr int LOOK_NODES = 4096;          // letters one look ahead may try
constexpr int FOLLOW_PER_LETTER = 64;    // letters repeats and splices may try, per chain letter
static_assert(HIGH_STRETCH / 2 == LOOK_AHEAD, "sixteen A or T make the longest row");
static_assert(2 * ROW_WIDTH + 5 <= 64, "a row's letters and length fit one key");

int letter_code(char c)
{
    switch (c) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    case 'T': return 3;
    default: return -1;
    }
}

// Codes 1 and 2 are C and G, 4 degrees each; 0 and 3 are A and T, 2 each.
int code_temp(int code)
{
    return (code == 1 || code == 2) ? 4 : 2;
}

// Letters as two bits each, the first highest, above five bits of length, so
// that a string read forwards (shift in at the bottom) and one read backwards
// (add at the top) meet on the same key.
std::uint64_t row_key(std::uint64_t letters, int length)
{
    return (letters << 5) | static_cast<std::uint64_t>(length);
}

// The vertices: each distinct row with the number of times the table holds
// it, numbered in the order the table first shows them.
struct Spectrum {
    std::unordered_map<std::uint64_t, int> vertex;
    std::vector<int> copies;
    std::vector<std::vector<int>> letters;  // each vertex's letters as codes
};

// Rows of another temperature, or with a character outside A, C, G, T, can
// lie in no chain's spectrum and are left out.
Spectrum read_spectrum(const OligoRow *joined, int rows)
{
    Spectrum s;
    int n = std::min(rows, JOINED_ROWS);
    s.vertex.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int r = 0; r < n && joined[r][0] != EMPTY_MARK; ++r) {
        int length = oligo_length(joined[r]);
        std::vector<int> codes;
        std::uint64_t letters = 0;
        int temp = 0;
        for (int i = 0; i < length; ++i) {
            int code = letter_code(joined[r][i]);
            if (code < 0)
                break;
            codes.push_back(code);
            letters = letters * 4 + static_cast<std::uint64_t>(code);
            temp += code_temp(code);
        }
        if (static_cast<int>(codes.size()) != length || (temp != LOW_STRETCH && temp != HIGH_STRETCH))
            continue;
        auto found = s.vertex.emplace(row_key(letters, length), static_cast<int>(s.copies.size()));
        if (found.second) {
            s.copies.push_back(0);
            s.letters.push_back(codes);
        }
        ++s.copies[static_cast<size_t>(found.first->second)];
    }
    return s;
}

enum Side { RIGHT, LEFT };

// A stretch ending at a letter reaches at most 15 letters before it, so a
// letter's rows depend only on the 15 letters beside it.
constexpr int CONTEXT = LOOK_AHEAD - 1;

// A path being grown, in a buffer with room for its capacity on either side
// of where it starts, and the rows its letters have used, step by step so
// that the search can take letters back. The counts of used rows are shared,
// so that a second path can grow over the rows the first has left.
struct Path {
    struct Step {
        Side side;
        int rows;
        int row[2];
    };

    const Spectrum *spectrum;
    std::vector<int> *used;
    int capacity;
    std::vector<int> code;
    int begin, end;
    std::vector<Step> steps;

    Path(const Spectrum &s, std::vector<int> &used_rows, int letters)
        : spectrum(&s), used(&used_rows), capacity(letters), code(2 * static_cast<size_t>(letters) + 2),
          begin(letters + 1), end(letters + 1)
    {
    }

    int length() const { return end - begin; }
    int letter(int i) const { return code[static_cast<size_t>(begin + i)]; }

    // A letter whose rows are already accounted for: the context a second
    // path grows from.
    void load(int c) { code[static_cast<size_t>(end++)] = c; }

    // The vertex of a stretch when the table still has a copy of it left.
    int spare_row(std::uint64_t letters, int length) const
    {
        auto found = spectrum->vertex.find(row_key(letters, length));
        if (found == spectrum->vertex.end())
            return -1;
        size_t v = static_cast<size_t>(found->second);
        return (*used)[v] < spectrum->copies[v] ? found->second : -1;
    }

    // Puts a letter at one end when every stretch of 30 or 32 it closes is a
    // spare row, and uses those rows; false, changing nothing, otherwise.
    bool put(Side side, int letter)
    {
        if (length() >= capacity)
            return false;
        int at = side == RIGHT ? end : begin - 1;
        int first = side == RIGHT ? begin : at, last = side == RIGHT ? at : end - 1;
        code[static_cast<size_t>(at)] = letter;
        Step step{side, 0, {-1, -1}};
        std::uint64_t letters = 0;
        int sum = 0;
        // From the new letter inwards: at the right end letters are read
        // backwards and go in at the top of the key, at the left end forwards.
        for (int k = 0; k < LOOK_AHEAD && sum < HIGH_STRETCH; ++k) {
            int i = side == RIGHT ? at - k : at + k;
            if (i < first || i > last)
                break;
            int c = code[static_cast<size_t>(i)];
            letters = side == RIGHT ? letters | (static_cast<std::uint64_t>(c) << (2 * k))
                                    : letters * 4 + static_cast<std::uint64_t>(c);
            sum += code_temp(c);
            if (sum == LOW_STRETCH || sum == HIGH_STRETCH) {
                int v = spare_row(letters, k + 1);
                if (v < 0)
                    return false;
                step.row[step.rows++] = v;
            }
        }
        for (int r = 0; r < step.rows; ++r)
            ++(*used)[static_cast<size_t>(step.row[r])];
        if (side == RIGHT)
            ++end;
        else
            --begin;
        steps.push_back(step);
        return true;
    }

    void take_back()
    {
        const Step &step = steps.back();
        for (int r = 0; r < step.rows; ++r)
            --(*used)[static_cast<size_t>(step.row[r])];
        if (step.side == RIGHT)
            --end;
        else
            ++begin;
        steps.pop_back();
    }

    void take_back_all()
    {
        while (!steps.empty())
            take_back();
    }

    std::string text(int from, int to) const
    {
        std::string s;
        for (int i = from; i < to; ++i)
            s += NUCLEOTIDES[letter(i)];
        return s;
    }
};

// How many letters (up to `limit`) the path can still grow on one side,
// depth first; a look that runs out of nodes counts as reaching the limit.
int reach(Path &path, Side side, int limit, int &nodes)
{
    int best = 0;
    for (int x = 0; x < 4 && best < limit; ++x) {
        if (--nodes < 0)
            return limit;
        if (path.put(side, x)) {
            best = std::max(best, 1 + reach(path, side, limit - 1, nodes));
            path.take_back();
        }
    }
    return best;
}

int reach(Path &path, Side side, int limit)
{
    int nodes = LOOK_NODES;
    return reach(path, side, limit, nodes);
}

int grow(Path &path, Side side, long *following = nullptr);

// Of the letters that survive the look ahead, the one whose own greedy walk
// goes furthest; the first in A, C, G, T order that fills the path is taken
// at once. Followed only while the budget lasts.
int furthest(Path &path, Side side, const int *tied, int count, long &following)
{
    int chosen = tied[0], furthest_letters = -1;
    for (int i = 0; i < count && following > 0; ++i) {
        int start = path.length();
        path.put(side, tied[i]);
        grow(path, side, &following);
        int letters = path.length() - start;
        following -= letters;
        while (path.length() > start)
            path.take_back();
        if (letters > furthest_letters) {
            furthest_letters = letters;
            chosen = tied[i];
        }
        if (start + letters == path.capacity)
            break;
    }
    return chosen;
}

// The next letter on one side, or -1 when none fits. An error, or a repeat
// too short to hide the letters before it, offers a second letter that dies
// within 16 letters. Letters that both live on stand for a repeat; with a
// budget to follow them, the one that walks furthest is taken, otherwise
// the first in A, C, G, T order, and a splice later puts back the rows the
// choice skipped.
int choose_letter(Path &path, Side side, long *following = nullptr)
{
    int fits[4], count = 0;
    for (int x = 0; x < 4; ++x)
        if (path.put(side, x)) {
            path.take_back();
            fits[count++] = x;
        }
    if (count <= 1)
        return count == 0 ? -1 : fits[0];
    int limit = std::min(LOOK_AHEAD, path.capacity - path.length() - 1);
    int tied[4], ties = 0, deepest = -1;
    for (int i = 0; i < count; ++i) {
        path.put(side, fits[i]);
        int depth = reach(path, side, limit);
        path.take_back();
        if (depth > deepest) {
            deepest = depth;
            ties = 0;
        }
        if (depth == deepest)
            tied[ties++] = fits[i];
    }
    if (ties > 1 && following != nullptr && *following > 0)
        return furthest(path, side, tied, ties, *following);
    return tied[0];
}

// Grows one side until no letter fits or the path is full; returns the
// letters added. With a budget, repeats are followed to their ends.
int grow(Path &path, Side side, long *following)
{
    int added = 0;
    for (int x; path.length() < path.capacity && (x = choose_letter(path, side, following)) >= 0; ++added)
        path.put(side, x);
    return added;
}

bool plant(Path &path, const std::vector<int> &row)
{
    for (int x : row)
        if (!path.put(RIGHT, x))
            return false;
    return true;
}

// Rows the chain may start with: their own stretches are all rows, the path
// grows from them 16 letters to the right (or to the chain's length) but not
// 16 to the left. Those are the chain's first rows and the few errors that
// run into the chain; errors elsewhere fail at once.
std::vector<int> start_rows(const Spectrum &spectrum, std::vector<int> &used, int chain_length)
{
    std::vector<int> starts;
    for (size_t v = 0; v < spectrum.letters.size(); ++v) {
        Path path(spectrum, used, chain_length);
        if (plant(path, spectrum.letters[v])) {
            int limit = std::min(LOOK_AHEAD, chain_length - path.length());
            if (reach(path, RIGHT, limit) == limit && (limit == 0 || reach(path, LEFT, limit) < limit))
                starts.push_back(static_cast<int>(v));
        }
        path.take_back_all();
    }
    return starts;
}

// Letters a start's walk takes before it is judged: enough that a letter put
// before them closes all its stretches within them.
constexpr int JUDGED_LETTERS = 2 * LOOK_AHEAD;

// How unlike the chain's first row a start is; 0 for the chain's own. A row
// inside the chain still has letters before it. An error that runs into the
// chain has none, but the chain's letters after it do: without the error's
// first letter, another letter goes before them and the path from there
// reaches further left, back to where the chain begins.
int start_score(const Spectrum &spectrum, std::vector<int> &used, int start, int chain_length)
{
    Path path(spectrum, used, chain_length);
    plant(path, spectrum.letters[static_cast<size_t>(start)]);
    for (int x; path.length() < JUDGED_LETTERS && (x = choose_letter(path, RIGHT)) >= 0;)
        path.put(RIGHT, x);
    int before = reach(path, LEFT, std::min(LOOK_AHEAD, chain_length - path.length()));
    std::vector<int> walked;
    for (int i = 0; i < path.length(); ++i)
        walked.push_back(path.letter(i));
    path.take_back_all();

    Path rest(spectrum, used, chain_length);
    for (size_t i = 1; i < walked.size() && rest.put(RIGHT, walked[i]); ++i) {
    }
    int instead = 0;
    for (int z = 0; z < 4; ++z)
        if (z != walked[0] && rest.put(LEFT, z)) {
            instead = std::max(instead, 1 + reach(rest, LEFT, std::min(LOOK_AHEAD, chain_length - rest.length())));
            rest.take_back();
        }
    rest.take_back_all();
    return (before > 0 ? LOOK_AHEAD + before : 0) + instead;
}

// The start most like the chain's first row; the first in table order of
// equal ones. An error that runs in one letter after the chain's start is as
// like it as the chain's own first row and costs one letter when chosen.
int first_row(const Spectrum &spectrum, std::vector<int> &used, const std::vector<int> &starts, int chain_length)
{
    int best = -1, best_score = 0;
    for (int start : starts) {
        int score = start_score(spectrum, used, start, chain_length);
        if (best < 0 || score < best_score) {
            best = start;
            best_score = score;
        }
        if (best_score == 0)
            break;
    }
    return best;
}

// The keys of the stretches of 30 and of 32 that end at s[end] (0 for none).
void stretches_ending(const std::string &s, size_t end, std::uint64_t keys[2])
{
    keys[0] = keys[1] = 0;
    std::uint64_t letters = 0;
    int sum = 0;
    for (size_t k = 0; k < static_cast<size_t>(LOOK_AHEAD) && k <= end && sum < HIGH_STRETCH; ++k) {
        int c = letter_code(s[end - k]);
        letters |= static_cast<std::uint64_t>(c) << (2 * k);
        sum += code_temp(c);
        if (sum == LOW_STRETCH || sum == HIGH_STRETCH)
            keys[sum == HIGH_STRETCH] = row_key(letters, static_cast<int>(k + 1));
    }
}

// Whether the letters after a splice close the same stretches behind the
// spliced letters as they did behind the letters before them: then they use
// the very rows they used, and the splice is sound.
bool same_rows_after(const std::string &before, const std::string &spliced, const std::string &after)
{
    std::string old_text = before + after, new_text = spliced + after;
    for (size_t k = 0; k < after.size(); ++k) {
        std::uint64_t old_keys[2], new_keys[2];
        stretches_ending(old_text, before.size() + k, old_keys);
        stretches_ending(new_text, spliced.size() + k, new_keys);
        if (old_keys[0] != new_keys[0] || old_keys[1] != new_keys[1])
            return false;
    }
    return true;
}

// Where the path took one way out of a repeat, the rows of the other way are
// left over, and from the letters before the repeat they lead round through
// its other copy back to where the letters after it close the same rows as
// before: a cycle. Each such cycle is spliced in where it starts, until the
// path has the chain's length, as Hierholzer's construction of an Eulerian
// path does.
void splice_cycles(const Spectrum &spectrum, std::vector<int> &used, std::string &chain, int chain_length,
                   long &budget)
{
    // The shortest stretch has 8 letters, so a cycle can only close where its
    // last 7 letters are the 7 before the splice.
    constexpr size_t SHORTEST_BACK = 7;
    for (size_t i = CONTEXT - 1; i + 1 < chain.size() && static_cast<int>(chain.size()) < chain_length;) {
        int room = chain_length - static_cast<int>(chain.size());
        std::string context = chain.substr(i + 1 - CONTEXT, CONTEXT);
        std::string after = chain.substr(i + 1, CONTEXT);
        bool spliced = false;
        for (int x = 0; x < 4 && !spliced && budget > 0; ++x) {
            if (NUCLEOTIDES[x] == chain[i + 1])
                continue;
            Path cycle(spectrum, used, CONTEXT + room);
            for (char c : context)
                cycle.load(letter_code(c));
            if (!cycle.put(RIGHT, x))
                continue;
            for (int y;;) {
                std::string tail = cycle.text(cycle.length() - CONTEXT, cycle.length());
                if (tail.compare(CONTEXT - SHORTEST_BACK, SHORTEST_BACK, context, CONTEXT - SHORTEST_BACK,
                                 SHORTEST_BACK) == 0 &&
                    same_rows_after(context, tail, after)) {
                    spliced = true;
                    break;
                }
                if ((y = choose_letter(cycle, RIGHT)) < 0)
                    break;
                cycle.put(RIGHT, y);
            }
            budget -= static_cast<long>(cycle.steps.size());
            if (spliced)
                chain.insert(i + 1, cycle.text(CONTEXT, cycle.length()));
            else
                cycle.take_back_all();
        }
        if (!spliced)
            ++i;
    }
}

// Letters before the path's first, in case its first row was not the
// chain's; grown over the rows the path has left.
void grow_left(const Spectrum &spectrum, std::vector<int> &used, std::string &chain, int chain_length)
{
    int loaded = std::min(CONTEXT, static_cast<int>(chain.size()));
    Path path(spectrum, used, loaded + chain_length - static_cast<int>(chain.size()));
    for (int i = 0; i < loaded; ++i)
        path.load(letter_code(chain[static_cast<size_t>(i)]));
    int added = grow(path, LEFT);
    chain.insert(0, path.text(0, added));
}

// A piece of the chain the path could not reach: grown both ways from the
// first row, in table order, that the path has left and that reaches 16
// letters to the right; empty when there is none.
std::string left_over_piece(const Spectrum &spectrum, std::vector<int> &used, int room)
{
    for (size_t v = 0; v < spectrum.letters.size(); ++v) {
        if (used[v] >= spectrum.copies[v] || static_cast<int>(spectrum.letters[v].size()) > room)
            continue;
        Path path(spectrum, used, room);
        if (plant(path, spectrum.letters[v])) {
            int limit = std::min(LOOK_AHEAD, room - path.length());
            if (reach(path, RIGHT, limit) == limit) {
                grow(path, RIGHT);
                grow(path, LEFT);
                return path.text(0, path.length());
            }
        }
        path.take_back_all();
    }
    return std::string();
}

std::string longest_path(const Spectrum &spectrum, int chain_length)
{
    std::vector<int> used(spectrum.copies.size(), 0);
    long budget = static_cast<long>(FOLLOW_PER_LETTER) * chain_length;
    int first = first_row(spectrum, used, start_rows(spectrum, used, chain_length), chain_length);
    if (first < 0)
        return std::string();
    Path path(spectrum, used, chain_length);
    plant(path, spectrum.letters[static_cast<size_t>(first)]);
    grow(path, RIGHT, &budget);
    std::string chain = path.text(0, path.length());
    splice_cycles(spectrum, used, chain, chain_length, budget);
    grow_left(spectrum, used, chain, chain_length);
    // What is still missing lies in pieces the path never reached; they
    // follow it in the order found, which the alignment of a rebuild with
    // its chain can still partly match, as random letters cannot.
    for (std::string piece; static_cast<int>(chain.size()) < chain_length &&
                            !(piece = left_over_piece(spectrum, used, chain_length - static_cast<int>(chain.size())))
                                 .empty();)
        chain += piece;
    return chain;
}

}  // namespace

std::string rebuild_by_graph(const OligoRow *joined, int rows, int chain_length, std::time_t seed_time)
{
    if (chain_length <= 0)
        return std::string();
    chain_length = std::min(chain_length, CHAIN_CAPACITY);
    random_seed(static_cast<unsigned>(seed_time + GRAPH_SEED_OFFSET));
    std::string chain = longest_path(read_spectrum(joined, rows), chain_length);
    while (static_cast<int>(chain.size()) < chain_length)
        chain += NUCLEOTIDES[random_next() % 4];
    return chain;
}
