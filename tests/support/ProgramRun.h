#pragma once

#include <filesystem>
#include <string>

// Runs the real program (or any shell command) and keeps what it printed: the tests that judge
// exit codes and messages go through the executable, as a player's command line does.
struct ProgramRun {
    int code = -1;       // the exit code; -1 when killed by a signal or not started
    std::string output;  // what the command wrote to its pipe
};

// `command` runs through the shell as given; callers add "2>&1 </dev/null" as they need.
ProgramRun runProgram(const std::string& command);

// `text` in single quotes for the shell (paths here hold no single quote).
std::string shellQuoted(const std::string& text);

// The whole file, empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);
