// chainsmith: makes random DNA chains for hybridex.
#include "chainsmith.h"
#include "gen_platform.h"

int main()
{
    gen_buffer_standard_output();
    return run_chainsmith();
}
