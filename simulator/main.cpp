// hybridex: reads a DNA chain by hybridization with isothermal libraries.
#include "dialogue.h"

int main()
{
    return run_dialogue();
}
