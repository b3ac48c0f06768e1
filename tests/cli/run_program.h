#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/types.h>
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
    // a file opened for writing (created, or emptied; added to when
    // outputAppended, so that runs at the same time leave their output in
    // the order they wrote it), nowhere at all when outputClosed, or a
    // pipe nobody reads, as when the end of a shell pipeline has gone,
    // when outputUnread.
    std::filesystem::path outputFile;
    bool outputAppended = false;
    bool outputClosed = false;
    bool outputUnread = false;
    // The largest file the program may write (RLIMIT_FSIZE), set in the
    // child before it starts, with SIGXFSZ ignored or at its default.
    std::optional<rlim_t> fileSizeLimit;
    bool fileSizeSignalIgnored = false;
};

// Runs program with arguments, feeds it input on standard input and collects
// what it writes, until it exits. It starts as from a shell: with SIGPIPE
// at its default action, whatever the test does with it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramSetup& setup);

// A program the test talks to while it runs: its standard input stays open
// until Finish. Standard error is collected by Finish.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments, const ProgramSetup& setup);
    // Kills the program if Finish did not see it end.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Write(std::string_view text);
    // The next line of standard output, without its line break, or nothing
    // when none comes within timeoutMs.
    std::optional<std::string> ReadLine(int timeoutMs);
    // Whether the program exits on its own within timeoutMs, its standard
    // input still open.
    bool EndsWithin(int timeoutMs);
    // Ends standard input and collects everything else until the program
    // exits.
    ProgramRun Finish();

private:
    struct Pipes;
    std::unique_ptr<Pipes> m_pipes;
    pid_t m_child;
    // The exit status, once EndsWithin saw the program end.
    int m_status = -1;
    std::string m_out;
};

}  // namespace veskary::test
