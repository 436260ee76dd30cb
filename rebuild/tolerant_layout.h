// The tolerant rebuild's layout of its candidates' pieces: a path through
// the graph of their words, scored by the rows it explains.
#pragma once

#include <ctime>
#include <vector>

#include "tolerant_rows.h"

namespace tolerant {

// The best path found through the pieces the candidates share, filled to
// `chain_length` letters; none when the candidates have no word of 20
// letters. Candidates may be whole or growths of a few hundred letters.
Letters lay_out(const Spectrum &s, const std::vector<Letters> &candidates, int chain_length, std::time_t seed_time);

}  // namespace tolerant
