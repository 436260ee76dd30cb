// What the programs write on the console, as the tests expect it byte for
// byte: hybridex's banner and prompts, chainsmith's, and the texts several
// tests share.
#pragma once

#include <string>

inline const std::string HYBRIDEX_BANNER =
    "\n\t\tOligonucleide library generator of 30 and 32 C\n\t\t\twith positive errors\n" + std::string(80, '-') + "\n\n";
inline const std::string HYBRIDEX_PROMPTS =
    "Set filename of the DNA chain: Set integer percentage of positive errors: Set number of repetitions: ";

inline const std::string CHAINSMITH_PROMPTS =
    "\t\tDNA sequence generator\n\nSet length of the DNA chain: Set filename for the DNA chain: ";
// The first line of a chain file chainsmith writes.
inline const std::string CHAIN_FILE_HEADER = "Generated DNA chain: \n";

inline const std::string NO_LIBRARY = "Creating first oligonucleide library...\n"
                                      "Error during creating library (or number of oligonucleotides=0)!\n"
                                      "Program aborted.\n";
inline const std::string FILE_FAILED = "Error during opening the file!\n";

// hybridex's lines once the chain file is read.
inline std::string reading(const std::string &name, int errors)
{
    return "Reading the DNA chain from the file: " + name + "\nNumber of errors: " + std::to_string(errors) + "\n";
}
