// CSV records as RFC 4180 has them: fields separated by commas, a field
// quoted when it holds a comma, a quote or a line break (its quotes doubled),
// every record ended by CR LF.
#pragma once

#include <string>
#include <vector>

// Appends one field, with the comma before it unless it starts the record.
void append_field(std::string &record, const std::string &field, bool first);

// One whole record, CR LF included.
std::string csv_record(const std::vector<std::string> &fields);

// Numbers as the tables print them: fixed decimals in the C locale.
std::string fixed(double value, int decimals);
