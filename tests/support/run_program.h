// Runs a program (usually the game binary) to its end without a shell, and keeps what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
    int exitCode = -1;  // -1 when it did not start or did not exit normally
    std::string out;
    std::string err;
    // Lines on stderr, counting a last line without its newline.
    int errLines() const;
};

// argv[0] is the program's path; the arguments go to it as they are.
ProgramRun runProgram(const std::vector<std::string>& argv);
// The game binary with these arguments.
ProgramRun runGame(const std::vector<std::string>& args);

}  // namespace test_support
