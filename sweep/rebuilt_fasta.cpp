// The record of a rebuilt chain, named so that it and its row find each other.
#include "rebuilt_fasta.h"

std::string rebuilt_record(const std::string &chain, std::time_t seed_time, const std::string &method, int repetition,
                           int sequenced_length, const std::string &letters)
{
    std::string t = std::to_string(static_cast<long long>(seed_time)), r = std::to_string(repetition);
    return ">" + chain + ".t" + t + "." + method + ".r" + r + " chain=" + chain + " seed_time=" + t +
           " method=" + method + " repetition=" + r + " sequenced_length=" + std::to_string(sequenced_length) +
           "\n" + letters + "\n";
}
