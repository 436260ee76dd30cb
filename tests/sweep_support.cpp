// Helpers of the hybridex-sweep tests.
#include "sweep_support.h"

#include <dirent.h>

#include <algorithm>

// Starts the sweep program through a shell that sends standard error to a file in the working
// directory, then reads that file back and deletes it; this entry fills a RunSetup and hands over
// to the more general one. To check what the program left, CSV text is split into records and then
// into rows keyed by the header, directories are listed, and edit distance is computed. The
// functions share no state.
SweepRun run_sweep_program(const std::vector<std::string> &args, const std::string &dir,
                           const std::vector<std::string> &env, long file_size_limit)
{
    RunSetup setup;
    setup.limit_seconds = 240;
    setup.file_size_limit = file_size_limit;
    return run_sweep_program_with(args, dir, setup, env);
}

SweepRun run_sweep_program_with(const std::vector<std::string> &args, const std::string &dir, const RunSetup &setup,
                                const std::vector<std::string> &env)
{
    // The shell only points standard error at a file; the program's own
    // arguments reach it unparsed through "$@".
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" 2>.stderr", "sh", "/usr/bin/env"};
    // env takes the leading NAME=value words as settings and the next word as the command, so
    // these entries must stand before SWEEP.
    argv.insert(argv.end(), env.begin(), env.end());
    argv.push_back(SWEEP);
    argv.insert(argv.end(), args.begin(), args.end());
    SweepRun r;
    r.run = run_program_with(argv, "", dir, setup);
    r.err = read_file(dir + "/.stderr");
    std::remove((dir + "/.stderr").c_str());
    return r;
}

// Outside quotes, CR LF ends a record; a lone CR or LF stays in the field.
std::vector<std::vector<std::string>> parse_csv(const std::string &text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            fields.push_back(field);
            records.push_back(fields);
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Text that stops before its CR LF, such as "a,b", loses those last fields and gains this
    // marker record instead.
    if (!field.empty() || !fields.empty())
        records.push_back({"unterminated record"});
    return records;
}

std::vector<std::map<std::string, std::string>> csv_rows(const std::string &text)
{
    std::vector<std::vector<std::string>> records = parse_csv(text);
    std::vector<std::map<std::string, std::string>> rows;
    for (std::size_t r = 1; r < records.size(); ++r) {
        std::map<std::string, std::string> row;
        // A short record lacks the keys of its missing columns, and fields past the header are
        // dropped.
        for (std::size_t c = 0; c < records[0].size() && c < records[r].size(); ++c)
            row[records[0][c]] = records[r][c];
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> entries(const std::string &dir)
{
    std::vector<std::string> names;
    // A directory that cannot be opened gives an empty list, like an empty one.
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int levenshtein(const std::string &a, const std::string &b)
{
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // One row serves as the whole table: left of j it holds the new values, from j on the old
        // ones, and `diagonal` keeps the old row[j - 1]. For "AC" and "AG" it goes 0 1 2, then 1 0
        // 1, then 2 1 1, giving 1.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            int above = row[j];
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}
