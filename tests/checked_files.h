// The sample chains and the expected files of whole runs, checked by hand
// against the rules.
#pragma once

#include <string>

#include "program_runner.h"

inline std::string sample(const std::string &name)
{
    return read_file(std::string(SAMPLES_DIR) + "/" + name);
}

inline std::string golden(const std::string &name)
{
    return read_file(std::string(TEST_DATA_DIR) + "/" + name);
}
