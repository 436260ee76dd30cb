// hybridex's overlap walks as a rebuild method: one sequencing repetition of
// the simulator, through the table's overlap index and walk states, and the
// seed its retries settled on.
#include <algorithm>

#include "clock.h"
#include "methods.h"
#include "random.h"
#include "sequencing.h"

namespace {

// The walks read the seed time from this thread's clock, as hybridex's do.
// A caller that has fixed it at the table's seed time (the sweep, for the
// whole table) keeps it so; otherwise it is fixed for the call alone.
class ClockAt {
public:
    explicit ClockAt(std::time_t t) : fixed_here_(clock_now() != t)
    {
        if (fixed_here_)
            clock_fix(t);
    }
    ~ClockAt()
    {
        if (fixed_here_)
            clock_fix(-1);
    }
    ClockAt(const ClockAt &) = delete;
    ClockAt &operator=(const ClockAt &) = delete;

private:
    bool fixed_here_;
};

bool seed_walks_left(const RebuildInput &in, RebuildContext &context)
{
    return row_walks_left(random_next() % in.rows, in.joined, context.index, context.walk_states);
}

// The seed a repetition settled on, as an offset from the seed time: the
// repetition's own for its first draw, k for its k-th redraw. The
// sequencing does not say, so the first step of each draw's left walk is
// tried again (mostly answered by the states the walks left); past `limit`
// the search stops and returns limit + 1.
long long seed_offset(const RebuildInput &in, RebuildContext &context)
{
    random_seed(static_cast<unsigned>(in.seed_time + in.repetition));
    if (seed_walks_left(in, context))
        return in.repetition;
    for (long long k = 1; k <= context.seed_search_limit; ++k) {
        random_seed(static_cast<unsigned>(in.seed_time + k));
        if (seed_walks_left(in, context))
            return std::max<long long>(in.repetition, k);
    }
    return context.seed_search_limit + 1;
}

}  // namespace

Rebuilt rebuild_by_walks(const RebuildInput &in, RebuildContext &context)
{
    ClockAt clock(in.seed_time);
    char sequenced[CHAIN_CAPACITY];
    clear_chars(CHAIN_CAPACITY, sequenced);
    Rebuilt out;
    // The states remember the walks' steps through this table's index from
    // one repetition to the next.
    if (sequence_once(in.repetition, in.rows, in.joined, sequenced, context.index, context.walk_states) == -1)
        return out;
    out.started = true;
    out.letters.assign(sequenced, static_cast<std::size_t>(buffer_letters(sequenced)));
    out.seed_offset = seed_offset(in, context);
    return out;
}
