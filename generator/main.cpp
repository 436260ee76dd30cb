// chainsmith: makes random DNA chains for hybridex.
#include "chainsmith.h"

int main()
{
    return run_chainsmith();
}
