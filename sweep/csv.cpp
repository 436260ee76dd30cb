// CSV fields and records.
#include "csv.h"

#include <cstdio>

// Builds CSV text in memory: csv_record passes its fields to append_field in order and ends the
// record, and fixed turns a number into text for a field.
void append_field(std::string &record, const std::string &field, bool first)
{
    if (!first)
        record += ',';
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        record += field;
        return;
    }
    record += '"';
    for (char c : field) {
        // A quote is written twice, so a"b goes out as "a""b".
        if (c == '"')
            record += '"';
        record += c;
    }
    record += '"';
}

std::string csv_record(const std::vector<std::string> &fields)
{
    std::string record;
    for (std::size_t i = 0; i < fields.size(); ++i)
        append_field(record, fields[i], i == 0);
    return record + "\r\n";
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}
