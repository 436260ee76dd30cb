// hybridex: reads a DNA chain by hybridization with isothermal libraries.
#include "dialogue.h"
#include "platform.h"

int main()
{
    buffer_standard_output();
    return run_dialogue();
}
