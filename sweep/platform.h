// The few things the sweep needs from the operating system that C++ does not
// offer portably: whether standard error is a terminal, starting a program
// without a shell, creating a file that did not exist, replacing one file by
// another, making a folder, syncing and cutting files, and removing files
// when the program is interrupted. POSIX and Windows branches in platform.cpp.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

bool stderr_is_terminal();

// Runs argv[0], found on PATH, with argv as its arguments and its standard
// output written to `output_path` (created or truncated); nothing goes
// through a shell, so no argument is ever parsed as a command. Returns the
// program's exit status, PROGRAM_NOT_FOUND when it is not on PATH, or
// PROGRAM_NOT_STARTED for any other failure to start it.
constexpr int PROGRAM_NOT_FOUND = -1;
constexpr int PROGRAM_NOT_STARTED = -2;
int run_program_to_file(const std::vector<std::string> &argv, const std::string &output_path);

// Opens `path` for writing only when no file of that name exists yet.
std::FILE *create_new_file(const std::string &path);

// Puts `from` in the place of `to`, replacing it; false when it could not.
bool replace_file(const std::string &from, const std::string &to);

// True when `path` names something other than a regular file (a device, a
// pipe, a folder): writing there must go to it directly.
bool is_special_file(const std::string &path);

// Makes the folder unless it exists; false when it is not there afterwards.
bool make_folder(const std::string &path);

unsigned long process_id();

// Writes what the C library holds for `file` and asks the system to put it
// on the disk, so that it survives a lost machine; false when either failed.
bool sync_file(std::FILE *file);

// Cuts `file` to its first `size` bytes; false when it could not.
bool cut_file(std::FILE *file, long long size);

// Files removed when SIGINT or SIGTERM ends the program (after which the
// signal ends it as it would have), until forgotten again. At most a few:
// the outputs of one run.
void remove_on_interrupt(const std::string &path);
void forget_on_interrupt(const std::string &path);

// The size of the file at `path` in bytes, or -1 when there is none.
long long file_size(const std::string &path);
