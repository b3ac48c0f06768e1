#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veskary::test {

struct ProgramRun {
    std::string out;
    std::string err;
    // The exit status, or -1 when the program did not exit normally.
    int status = -1;
};

struct ProgramSetup {
    std::string input;
    // Set on top of the test's own environment; nullopt removes a variable.
    std::map<std::string, std::optional<std::string>> environment;
    std::filesystem::path workingDirectory;
    // Where standard output goes instead of the pipe the run collects:
    // a file opened for writing, or, when outputClosed, nowhere at all.
    std::filesystem::path outputFile;
    bool outputClosed = false;
};

// Runs program with arguments, feeds it input on standard input and collects
// what it writes, until it exits.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramSetup& setup);

}  // namespace veskary::test
