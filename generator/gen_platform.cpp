// Standard output with a full buffer on every platform.
#include "gen_platform.h"

#include <cstdio>

namespace {

constexpr std::size_t GEN_OUTPUT_BUFFER = 1 << 16;

}  // namespace

void gen_buffer_standard_output()
{
    // A null buffer lets the runtime allocate one of this size.
    std::setvbuf(stdout, nullptr, _IOFBF, GEN_OUTPUT_BUFFER);
}
