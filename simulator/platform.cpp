// Standard output with a full buffer on every platform.
#include "platform.h"

#include <cstdio>

namespace {

// Big enough for a whole repetition's listing of the longest chain.
constexpr std::size_t OUTPUT_BUFFER = 1 << 16;

}  // namespace

void buffer_standard_output()
{
    // A null buffer lets the runtime allocate one of this size.
    std::setvbuf(stdout, nullptr, _IOFBF, OUTPUT_BUFFER);
}
