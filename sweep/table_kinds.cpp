// Spectra beyond hybridex's fixed one: other temperatures, standard
// libraries, negative errors, and the truth about every row as FASTA.
#include "table_kinds.h"

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>

#include "clock.h"
#include "library.h"
#include "random.h"

namespace {

char random_letter()
{
    return NUCLEOTIDES[random_next() % 4];
}

// One oligo of the error generator's rule into `cell`: letters until the
// target is met, a C or G that lands 2 above it replaced by a redrawn A or
// T, at most 16 letters. Returns the cell's temperature, kept as a running
// sum (the same as oligo_temp of the cell after each letter) since far
// above 32 most cells are drawn in vain. A cell that can no longer reach
// the target, even with C or G in every place left, is given up at once:
// at 64 the first A or T dooms it, and drawing on would only waste values.
// Up to 32 that never happens (k letters weigh at least 2k, and
// 2k + 4 (16 - k) >= 32), so the draws stay those of the error generator.
int draw_isothermal_cell(int target, char *cell)
{
    clear_chars(ROW_WIDTH, cell);
    int sum = 0;
    for (int k = 0; k < ROW_WIDTH && sum != target && sum + 4 * (ROW_WIDTH - k) >= target; ++k) {
        char letter = random_letter();
        if (sum + nucleotide_temp(letter) == target + 2)
            do
                letter = random_letter();
            while (letter == 'C' || letter == 'G');
        cell[k] = letter;
        sum += nucleotide_temp(letter);
    }
    return sum;
}

}  // namespace

std::string row_letters(const char *row)
{
    return std::string(row, static_cast<std::size_t>(oligo_length(row)));
}

std::string library_label(const LibraryChoice &library)
{
    return library.kind == LibraryKind::isothermal ? "isothermal" : "lmer:" + std::to_string(library.letters);
}

std::string temperatures_label(const Temperatures &temperatures)
{
    return std::to_string(temperatures.low) + "," + std::to_string(temperatures.high);
}

bool TableDesign::hybridex_libraries() const
{
    return library.kind == LibraryKind::isothermal && temperatures.low == TARGET_LOW &&
           temperatures.high == TARGET_HIGH;
}

int build_standard_library(int letters, int length, const char *chain, OligoRow *table)
{
    clear_table(TABLE_ROWS, ROW_WIDTH, table);
    if (letters < 1 || letters > ROW_WIDTH)
        return 0;
    length = std::min(length, CHAIN_CAPACITY);
    int count = 0;
    // A chain of at most 5000 letters has at most 5000 substrings.
    for (int start = 0; start + letters <= length && count < TABLE_ROWS; ++start, ++count)
        for (int p = 0; p < letters; ++p)
            table[count][p] = chain[start + p];
    return count;
}

int generate_errors_at(int count, int target, OligoRow *table)
{
    if (count <= 0)
        return 0;
    random_seed(static_cast<unsigned>(clock_now() + target));
    char cell[ROW_WIDTH];
    int written = 0;
    for (int i = 0; i < count && i < TABLE_ROWS; ++i) {
        // Above 32, sixteen A or T (32 degrees) can fill the cell first.
        while (draw_isothermal_cell(target, cell) != target) {
        }
        copy_cell(cell, table[i]);
        ++written;
    }
    return written;
}

int generate_standard_errors(int count, int letters, OligoRow *table)
{
    if (count <= 0)
        return 0;
    random_seed(static_cast<unsigned>(clock_now() + letters));
    int written = 0;
    for (int i = 0; i < count && i < TABLE_ROWS; ++i, ++written) {
        clear_chars(ROW_WIDTH, table[i]);
        for (int p = 0; p < letters && p < ROW_WIDTH; ++p)
            table[i][p] = random_letter();
    }
    return written;
}

int remove_rows(int percent, int count, OligoRow *table, std::vector<int> &removed)
{
    removed.clear();
    count = std::max(0, std::min(count, TABLE_ROWS));
    int to_remove = percent * count / 100;
    if (to_remove <= 0)
        return 0;
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    for (int i = 0; i < to_remove; ++i) {
        int picked = i + random_next() % (count - i);
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(picked)]);
    }
    removed.assign(order.begin(), order.begin() + to_remove);
    std::sort(removed.begin(), removed.end());
    int kept = 0;
    std::size_t next_removed = 0;
    for (int r = 0; r < count; ++r) {
        if (next_removed < removed.size() && removed[next_removed] == r) {
            ++next_removed;
            continue;
        }
        if (kept != r)
            copy_cell(table[r], table[kept]);
        ++kept;
    }
    for (int r = kept; r < count; ++r)
        clear_chars(ROW_WIDTH, table[r]);
    return to_remove;
}

int repeated_oligos(const std::vector<const OligoRow *> &tables, const std::vector<int> &counts)
{
    // Whole cells compare as their letters do: the empty marks after the
    // letters are part of every cell, so sorting them puts equal oligos side
    // by side (a map of strings took longer than the library's whole table).
    std::vector<std::array<char, ROW_WIDTH>> cells;
    for (std::size_t t = 0; t < tables.size(); ++t)
        for (int r = 0; r < counts[t]; ++r) {
            cells.emplace_back();
            copy_cell(tables[t][r], cells.back().data());
        }
    std::sort(cells.begin(), cells.end());
    int repeated = 0;
    for (std::size_t i = 1; i < cells.size(); ++i)
        if (cells[i] == cells[i - 1] && (i < 2 || cells[i - 1] != cells[i - 2]))
            ++repeated;
    return repeated;
}

int library_repeats(const LibraryChoice &library, const Temperatures &temperatures, const std::string &chain)
{
    std::unique_ptr<OligoRow[]> low(new OligoRow[TABLE_ROWS]), high(new OligoRow[TABLE_ROWS]);
    int length = static_cast<int>(std::min<std::size_t>(chain.size(), CHAIN_CAPACITY));
    if (library.kind == LibraryKind::lmer)
        return repeated_oligos({low.get()}, {build_standard_library(library.letters, length, chain.data(), low.get())});
    int n_low = build_library(temperatures.low, length, chain.data(), low.get());
    int n_high = build_library(temperatures.high, length, chain.data(), high.get());
    return repeated_oligos({low.get(), high.get()}, {n_low, n_high});
}

std::vector<int> row_positions(int length, const char *chain, const OligoRow *table, int count)
{
    std::vector<int> positions;
    std::string text(chain, static_cast<std::size_t>(std::min(length, CHAIN_CAPACITY)));
    std::size_t from = 0;
    for (int r = 0; r < count; ++r) {
        std::size_t at = text.find(row_letters(table[r]), from);
        positions.push_back(at == std::string::npos ? -1 : static_cast<int>(at));
        if (at != std::string::npos)
            from = at + 1;
    }
    return positions;
}

int label_joined_rows(const std::vector<SourceRow> &sources, const OligoRow *joined, int joined_count,
                      std::vector<RowOrigin> &labels)
{
    labels.clear();
    int n = static_cast<int>(sources.size());
    if (n != joined_count)
        return -1;
    // The join's mix, over row numbers instead of rows: each k swaps with
    // a row drawn at random other than itself.
    std::vector<int> at(static_cast<std::size_t>(n));
    std::iota(at.begin(), at.end(), 0);
    random_seed(static_cast<unsigned>(clock_now()));
    if (n >= 2)
        for (int k = 0; k < n; ++k) {
            int r = random_next() % n;
            while (r == k)
                r = random_next() % n;
            std::swap(at[static_cast<std::size_t>(k)], at[static_cast<std::size_t>(r)]);
        }
    for (int k = 0; k < n; ++k) {
        const SourceRow &source = sources[static_cast<std::size_t>(at[static_cast<std::size_t>(k)])];
        if (row_letters(joined[k]) != source.letters)
            return -1;
        labels.push_back(source.origin);
    }
    return n;
}

std::string spectrum_fasta(const OligoRow *joined, const std::vector<RowOrigin> &labels,
                           const std::vector<SourceRow> &removed, const std::vector<std::string> &library_notes)
{
    auto header = [&](const std::string &name, const RowOrigin &o) {
        std::string h = ">" + name;
        if (o.source == RowOrigin::positive_error)
            h += " source=positive_error";
        else
            h += std::string(o.source == RowOrigin::chain ? " source=chain" : " source=negative_error") +
                 " position=" + std::to_string(o.position + 1);
        if (o.library >= 0 && o.library < static_cast<int>(library_notes.size()))
            h += library_notes[static_cast<std::size_t>(o.library)];
        return h + "\n";
    };
    std::string text;
    for (std::size_t k = 0; k < labels.size(); ++k)
        text += header("row" + std::to_string(k + 1), labels[k]) + row_letters(joined[k]) + "\n";
    for (std::size_t k = 0; k < removed.size(); ++k)
        text += header("removed" + std::to_string(k + 1), removed[k].origin) + removed[k].letters + "\n";
    return text;
}
