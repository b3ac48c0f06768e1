#include "cli/cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <tuple>

// Every writer of the console tool, its files and its standard output, with
// each way a write can fail: an error injected on each write in turn, a
// write that moves nothing, a file-size limit (and the short write that
// crosses it), a full device, a closed stream, a pipe nobody reads any more
// and a close of standard output that fails. Whatever fails, the run
// exits 1 with one message that names what could not be written, and leaves
// its files as they were: absent when it was to create them, byte for byte
// the old ones when it was to replace them, and nothing beside them.

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

enum class Input { None, Entry, CardTexts };

struct Writer {
    const char* name;
    std::vector<std::string> arguments;
    Input input;
    // The files it writes in the working directory; none for a command that
    // writes only standard output.
    std::vector<std::string> files;
    // Whether files by those names are there before, for it to replace.
    bool replacing;
    // What its message names: a file, or standard output.
    const char* names;
};

const Writer kWriters[] = {
    {"InitNewFile", {"init", "--output", "site.conf"}, Input::None, {"site.conf"}, false, "site.conf"},
    {"InitForce", {"init", "--output", "site.conf", "--force"}, Input::None, {"site.conf"}, true, "site.conf"},
    {"KeyFilesNew", {"keyfiles", "--index", "1"}, Input::None, {"VarData.ind", "VarData.kmd"}, false, "VarData."},
    {"KeyFilesForce",
     {"keyfiles", "--index", "2", "--force"},
     Input::None,
     {"VarData.ind", "VarData.kmd"},
     true,
     "VarData."},
    {"Encrypt", {"encrypt"}, Input::Entry, {}, false, "standard output"},
    // Output over more than one buffer, so a write in the middle fails too.
    {"Decode", {"decode"}, Input::CardTexts, {}, false, "standard output"},
    {"Check", {"check"}, Input::None, {}, false, "standard output"},
    {"CheckJson", {"check", "--json"}, Input::None, {}, false, "standard output"},
    {"Help", {"--help"}, Input::None, {}, false, "standard output"},
    {"CommandHelp", {"init", "--help"}, Input::None, {}, false, "standard output"},
    {"Version", {"--version"}, Input::None, {}, false, "standard output"},
};

enum class Fault {
    EachWriteNoSpace,
    EachWriteIoError,
    EachWriteMovesNothing,
    FileSizeLimitSignalIgnored,
    FileSizeLimitSignalDefault,
    OutputToFullDevice,
    OutputClosed,
    OutputUnread,
    OutputCloseFails,
};

struct FaultKind {
    Fault fault;
    const char* name;
    // The strace injection of a fault on one write, the when= to follow.
    const char* injection;
    const char* reason;
};

const FaultKind kFaults[] = {
    {Fault::EachWriteNoSpace, "EachWriteNoSpace", "write:error=ENOSPC", "No space left on device"},
    {Fault::EachWriteIoError, "EachWriteIoError", "write:error=EIO", "Input/output error"},
    // What a write that returns 0 means is up to the writer; looping on it
    // would never end.
    {Fault::EachWriteMovesNothing, "EachWriteMovesNothing", "write:retval=0", "No space left on device"},
    {Fault::FileSizeLimitSignalIgnored, "FileSizeLimitSignalIgnored", nullptr, "File too large"},
    {Fault::FileSizeLimitSignalDefault, "FileSizeLimitSignalDefault", nullptr, "File too large"},
    {Fault::OutputToFullDevice, "OutputToFullDevice", nullptr, "No space left on device"},
    {Fault::OutputClosed, "OutputClosed", nullptr, "Bad file descriptor"},
    // `veskary-cli init --force | { exec <&-; ...; }`: SIGPIPE would end
    // the run before it could put anything back.
    {Fault::OutputUnread, "OutputUnread", nullptr, "Broken pipe"},
    // Where a file system first reports a write that was lost, and the
    // last step before the run ends.
    {Fault::OutputCloseFails, "OutputCloseFails", "close:error=EIO", "Input/output error"},
};

// Test names, not bytes, in the failure messages.
void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }
void PrintTo(const FaultKind& fault, std::ostream* out) { *out << fault.name; }

// Below every writer's output and file, above the 4-byte index, so the first
// write that crosses it is cut short and the next one refused.
constexpr rlim_t kFileSizeLimit = 8;

// Every entry of a folder with its mode and content (a folder's is empty),
// as one text.
using FolderContents = std::map<std::string, std::string>;

FolderContents Contents(const fs::path& folder) {
    FolderContents contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto mode = static_cast<unsigned>(fs::symlink_status(entry.path()).permissions());
        contents[entry.path().filename().string()] =
            "mode " + std::to_string(mode) + ": " + (entry.is_regular_file() ? ReadFile(entry.path()) : "");
    }
    return contents;
}

// Where a write went, as strace -y names the file behind each descriptor.
enum class Target {
    Output,  // standard output
    File,    // a file in the writer's folder
    Other,   // anything else: standard error, or a sanitizer's own pipe
};

struct Write {
    Target target;
    bool injected;
};

// Which of the program's close calls, counted from 1 as strace's when=
// counts them, closes standard output; 0 when none does.
int CloseOfOutputIn(const fs::path& log) {
    static const std::regex close(R"(^(\d+) +close\((\d+))");
    std::string program;
    int count = 0;
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, close) || (!program.empty() && match[1] != program)) {
            continue;
        }
        program = match[1];
        ++count;
        if (std::stoi(match[2]) == STDOUT_FILENO) {
            return count;
        }
    }
    return 0;
}

// The writes in strace's log, in order.
std::vector<Write> WritesIn(const fs::path& log, const fs::path& folder) {
    // "1234  write(3</folder/#56>(deleted), ...": the pid, the
    // descriptor and the file behind it.
    static const std::regex write(R"(^\d+ +write\((\d+)(<([^>]*)>)?)");
    std::vector<Write> writes;
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, write)) {
            continue;
        }
        const auto target = std::stoi(match[1]) == STDOUT_FILENO                  ? Target::Output
                             : match[3].str().rfind(folder.string() + "/", 0) == 0 ? Target::File
                                                                                   : Target::Other;
        writes.push_back({target, line.find("(INJECTED)") != std::string::npos});
    }
    return writes;
}

class FailingWrite : public CliTest, public ::testing::WithParamInterface<std::tuple<Writer, FaultKind>> {
protected:
    const Writer& writer() const { return std::get<0>(GetParam()); }
    const FaultKind& fault() const { return std::get<1>(GetParam()); }

    std::string InputText() const {
        switch (writer().input) {
        case Input::None:
            return "";
        case Input::Entry:
            return CardInput{}.Text();
        case Input::CardTexts: {
            const auto line = GoActionText() + "\n";
            std::string text;
            for (int i = 0; i < 1000; ++i) {
                text += line;
            }
            return text;
        }
        }
        return "";
    }

    // The folder as each run finds it: the settings file and, when the
    // writer replaces files, the old ones, of a mode the writer never gives.
    FolderContents Prepare() const {
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            if (entry.path() != m_settingsPath) {
                fs::remove_all(entry.path());
            }
        }
        if (writer().replacing) {
            for (const auto& file : writer().files) {
                WriteFile(m_dir / file, "the old " + file + ", which must stay\n");
                fs::permissions(m_dir / file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            }
        }
        return Contents(m_dir.path());
    }

    // One failed run: exit 1, one message naming what could not be written
    // and why, no success claimed, and the folder as it was.
    void ExpectFailedCleanly(const ProgramRun& run, const FolderContents& before, bool outputCollected) const {
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("veskary-cli", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(writer().names), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(fault().reason), std::string::npos) << run.err;
        if (outputCollected && !writer().files.empty()) {
            EXPECT_EQ(run.out, "") << "a path printed for a file that is not there";
        }
        EXPECT_EQ(Contents(m_dir.path()), before);
    }

    // Runs the writer once without faults under strace, logging to log, as
    // the plan for the faulted runs. Skips the test where strace cannot run;
    // the caller goes on only when IsSkipped() and HasFatalFailure() are not
    // set.
    void TraceRunWithoutFaults(const fs::path& log) {
        Prepare();
        const auto plain = CliWithFault("", writer().arguments, InputText(), log.string());
        if (!plain) {
            GTEST_SKIP() << "strace cannot run here";
        }
        ASSERT_EQ(plain->status, 0) << plain->err;
    }

    // Fails each write the run makes to a file or standard output in turn.
    // A sanitizer's runtime makes writes of its own, which are left alone.
    void FailEachWrite() {
        const TempDir logs;
        const auto log = logs / "strace.log";
        TraceRunWithoutFaults(log);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const auto writes = WritesIn(log, m_dir.path());
        std::vector<Target> faulted;
        for (std::size_t i = 0; i < writes.size(); ++i) {
            if (writes[i].target == Target::Other) {
                continue;
            }
            SCOPED_TRACE("write " + std::to_string(i + 1));
            const auto before = Prepare();
            const auto run = CliWithFault(std::string(fault().injection) + ":when=" + std::to_string(i + 1),
                                          writer().arguments, InputText(), log.string());
            ASSERT_TRUE(run);
            // The same write, unless the input arrived in other pieces.
            for (const auto& write : WritesIn(log, m_dir.path())) {
                if (write.injected && write.target != Target::Other) {
                    faulted.push_back(write.target);
                    ExpectFailedCleanly(*run, before, true);
                }
            }
        }
        // The faults reached every kind of write the writer makes.
        EXPECT_NE(std::find(faulted.begin(), faulted.end(), Target::Output), faulted.end());
        if (!writer().files.empty()) {
            EXPECT_NE(std::find(faulted.begin(), faulted.end(), Target::File), faulted.end());
        }
    }

    // Fails the close of standard output, found by counting the close
    // calls of a run without faults.
    void FailCloseOfOutput() {
        const TempDir logs;
        const auto log = logs / "strace.log";
        TraceRunWithoutFaults(log);
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const int when = CloseOfOutputIn(log);
        ASSERT_GT(when, 0) << "standard output is never closed";
        const auto before = Prepare();
        const auto run = CliWithFault(std::string(fault().injection) + ":when=" + std::to_string(when),
                                      writer().arguments, InputText(), log.string());
        ASSERT_TRUE(run);
        const auto trace = ReadFile(log);
        EXPECT_TRUE(std::regex_search(trace, std::regex(R"(close\(1<.*\(INJECTED\))"))) << trace;
        // What the run wrote went out before the close failed: the message
        // says that the files are put back.
        ExpectFailedCleanly(*run, before, false);
        if (writer().replacing) {
            EXPECT_NE(run->err.find("put back"), std::string::npos) << run->err;
        }
    }
};

TEST_P(FailingWrite, ExitsOneNamingWhatWasLostAndLeavesTheFilesAsTheyWere) {
    switch (fault().fault) {
    case Fault::EachWriteNoSpace:
    case Fault::EachWriteIoError:
    case Fault::EachWriteMovesNothing:
        FailEachWrite();
        return;
    case Fault::OutputCloseFails:
        FailCloseOfOutput();
        return;
    case Fault::FileSizeLimitSignalIgnored:
    case Fault::FileSizeLimitSignalDefault:
    case Fault::OutputToFullDevice:
    case Fault::OutputClosed:
    case Fault::OutputUnread:
        break;
    }
    const TempDir elsewhere;
    auto setup = Setup(InputText());
    if (fault().fault == Fault::OutputClosed) {
        // libfaketime, preloaded to run the tests with the clock years
        // ahead, opens its shared memory before main on the lowest free
        // descriptor: there, standard output cannot be closed when the
        // program starts.
        const char* preload = std::getenv("LD_PRELOAD");
        if (preload != nullptr && std::strstr(preload, "faketime") != nullptr) {
            GTEST_SKIP() << "standard output cannot start closed under libfaketime";
        }
        setup.outputClosed = true;
    } else if (fault().fault == Fault::OutputUnread) {
        setup.outputUnread = true;
    } else if (fault().fault == Fault::OutputToFullDevice) {
        setup.outputFile = "/dev/full";
    } else {
        // Where the writer has no file of its own, standard output goes to
        // one, for the limit to cut short.
        if (writer().files.empty()) {
            setup.outputFile = elsewhere / "output";
        }
        setup.fileSizeLimit = kFileSizeLimit;
        setup.fileSizeSignalIgnored = fault().fault == Fault::FileSizeLimitSignalIgnored;
    }
    const auto before = Prepare();
    ExpectFailedCleanly(RunProgram(VESKARY_CLI_PATH, writer().arguments, setup), before,
                        setup.outputFile.empty() && !setup.outputUnread);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, FailingWrite, ::testing::Combine(::testing::ValuesIn(kWriters),
                                                                       ::testing::ValuesIn(kFaults)),
                         [](const ::testing::TestParamInfo<FailingWrite::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace veskary::test
