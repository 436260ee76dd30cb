// Contig measures against the chain, and the contigs as FASTA records.
#include "contigs.h"

#include <algorithm>
#include <functional>

namespace {

// The letters a contig that occurs in the chain covers: its place with the
// most letters not covered yet (the first of such), so that the copies of a
// repeat that two contigs hold count twice, even where another contig
// covers some letters of the first copy.
void cover(const std::string &chain, const std::string &contig, std::vector<char> &covered)
{
    std::size_t best = chain.find(contig);
    long most = -1;
    for (std::size_t at = best; at != std::string::npos; at = chain.find(contig, at + 1)) {
        long uncovered = std::count(covered.begin() + static_cast<long>(at),
                                    covered.begin() + static_cast<long>(at + contig.size()), 0);
        if (uncovered > most) {
            most = uncovered;
            best = at;
        }
    }
    std::fill(covered.begin() + static_cast<long>(best), covered.begin() + static_cast<long>(best + contig.size()), 1);
}

int ng50(const std::vector<std::string> &contigs, std::size_t chain_length)
{
    std::vector<std::size_t> lengths;
    for (const std::string &c : contigs)
        lengths.push_back(c.size());
    std::sort(lengths.begin(), lengths.end(), std::greater<std::size_t>());
    std::size_t sum = 0;
    for (std::size_t length : lengths)
        if (2 * (sum += length) >= chain_length)
            return static_cast<int>(length);
    return 0;
}

}  // namespace

ContigMeasures measure_contigs(const std::string &chain, const std::vector<std::string> &contigs)
{
    ContigMeasures m;
    m.contigs = static_cast<int>(contigs.size());
    std::vector<char> covered(chain.size(), 0);
    for (const std::string &contig : contigs) {
        m.largest_contig = std::max(m.largest_contig, static_cast<int>(contig.size()));
        if (contig.empty() || chain.find(contig) == std::string::npos)
            ++m.wrong_contigs;
        else
            cover(chain, contig, covered);
    }
    m.ng50 = chain.empty() ? 0 : ng50(contigs, chain.size());
    if (!chain.empty())
        m.contig_coverage = static_cast<double>(std::count(covered.begin(), covered.end(), 1)) /
                            static_cast<double>(chain.size());
    return m;
}

std::string contigs_fasta(const ContigRow &row, const std::vector<std::string> &contigs)
{
    std::string text;
    std::string name = ">" + row.chain + " seed_time=" + std::to_string(row.seed_time) + " method=" + row.method +
                       " repetition=" + std::to_string(row.repetition) + " contig=";
    for (std::size_t k = 0; k < contigs.size(); ++k)
        text += name + std::to_string(k + 1) + "/" + std::to_string(contigs.size()) +
                " length=" + std::to_string(contigs[k].size()) + "\n" + contigs[k] + "\n";
    return text;
}
