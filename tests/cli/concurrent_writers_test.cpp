#include "cli/cli_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <set>

// Runs that write the same files at the same time take turns: none sees
// another's files half made, and each one's report is true when it
// is made. Their output goes to one file, added to in the order they write,
// so the last report names what the files hold at the end.

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 200;

// The names in the test's folder.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Each entry of a folder with its kind and, for a regular file, its bytes
// (never opening a FIFO).
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto type = fs::symlink_status(entry.path()).type();
        const auto bytes = type == fs::file_type::regular ? ReadFile(entry.path()) : std::string();
        contents[entry.path().filename().string()] = std::to_string(static_cast<int>(type)) + ": " + bytes;
    }
    return contents;
}

class ConcurrentWriters : public CliTest {
protected:
    // Starts the runs at once, with their output added to one file, and
    // returns that file's lines once all have ended with status 0.
    std::vector<std::string> RunTogether(const std::vector<std::vector<std::string>>& runs) const {
        fs::remove(m_output);
        auto setup = Setup("");
        setup.outputFile = m_output;
        setup.outputAppended = true;
        std::vector<std::unique_ptr<RunningProgram>> running;
        for (const auto& arguments : runs) {
            running.push_back(std::make_unique<RunningProgram>(VESKARY_CLI_PATH, arguments, setup));
        }
        for (const auto& run : running) {
            const auto ended = run->Finish();
            EXPECT_EQ(ended.status, 0) << ended.err;
            EXPECT_EQ(ended.err, "");
        }
        return ReadLines(m_output);
    }

    const TempDir m_elsewhere;
    const fs::path m_output = m_elsewhere / "output";
};

std::string KeyHexIn(const fs::path& settings) {
    std::smatch match;
    const auto text = ReadFile(settings);
    return std::regex_search(text, match, std::regex("\nkey = ([0-9A-F]{16})\n")) ? match[1].str() : "";
}

// Three runs, so that one can arrive while another already waits, or just
// as the lock file is removed.
TEST_F(ConcurrentWriters, InitForceRunsAtOnceEachReportTheKeyTheyWrote) {
    const auto path = m_dir / "site.conf";
    ASSERT_EQ(Cli({"init", "--output", path.string()}).status, 0);
    const std::vector<std::string> arguments{"init", "--output", path.string(), "--force"};
    const std::string kcvLine = "key check value: ";
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        const auto keptBefore = RawKeyCheckValue(KeyHexIn(path));
        const auto lines = RunTogether({arguments, arguments, arguments});
        ASSERT_EQ(lines.size(), 9u);
        // Each report is one write: its three lines stay together.
        std::vector<std::string> reported;
        for (std::size_t line = 0; line < lines.size(); line += 3) {
            EXPECT_EQ(lines[line], path.string());
            EXPECT_EQ(lines[line + 1].rfind(kcvLine, 0), 0u) << lines[line + 1];
            EXPECT_EQ(lines[line + 2], "replaced file kept as: " + path.string() + ".old");
            reported.push_back(lines[line + 1]);
        }
        EXPECT_EQ(std::set<std::string>(reported.begin(), reported.end()).size(), 3u);
        EXPECT_EQ(lines[7], kcvLine + RawKeyCheckValue(KeyHexIn(path)))
            << "the run that reported last did not write the file";
        // The file the last run replaced is the one the run before it wrote.
        EXPECT_EQ(kcvLine + RawKeyCheckValue(KeyHexIn(fs::path(path.string() + ".old"))), lines[4])
            << "the kept file is not the one the last run replaced (before the round: " << keptBefore << ")";
        ASSERT_EQ(NamesIn(m_dir.path()),
                  (std::set<std::string>{"site.conf", "site.conf.old", fs::path(m_settingsPath).filename()}));
    }
}

TEST_F(ConcurrentWriters, TwoKeyFilesForceRunsNeverLeaveAMixedPair) {
    ASSERT_EQ(Cli({"keyfiles", "--index", "0", "--lines", "1"}).status, 0);
    // Told apart by the index, the number of key lines and the way they
    // name the folder.
    const std::vector<std::string> first{"keyfiles", "--index", "1", "--lines", "2", "--force"};
    const std::vector<std::string> second{"keyfiles", "--index", "2", "--lines", "3", "--force",
                                          "--dir",    m_dir.path().string()};
    const std::map<std::string, std::string> indexOfMaterialPrinted{
        {"./VarData.kmd", std::string("\x01\0\0\0", 4)},
        {(m_dir / "VarData.kmd").string(), std::string("\x02\0\0\0", 4)},
    };
    const std::map<std::string, std::size_t> linesOfIndex{{std::string("\x01\0\0\0", 4), 3},
                                                          {std::string("\x02\0\0\0", 4), 4}};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        const auto lines = RunTogether({first, second});
        ASSERT_EQ(lines.size(), 4u);
        const auto index = ReadFile(m_dir / "VarData.ind");
        ASSERT_EQ(linesOfIndex.count(index), 1u) << "an index neither run wrote";
        EXPECT_EQ(ReadLines(m_dir / "VarData.kmd").size(), linesOfIndex.at(index)) << "a mixed pair";
        ASSERT_EQ(indexOfMaterialPrinted.count(lines[3]), 1u) << lines[3];
        EXPECT_EQ(index, indexOfMaterialPrinted.at(lines[3])) << "the run that reported last did not write the pair";
        ASSERT_EQ(NamesIn(m_dir.path()), (std::set<std::string>{"VarData.ind", "VarData.kmd",
                                                                 fs::path(m_settingsPath).filename()}));
    }
}

// A run that finds the lock taken waits for it, and when it is not let go
// says so and writes nothing. A lock file left behind, as by a run that was
// killed, is taken over and removed by the next run.
TEST_F(ConcurrentWriters, ARunWaitsForTheLockAndThenGivesUpWritingNothing) {
    const auto path = m_dir / "site.conf";
    ASSERT_EQ(Cli({"init", "--output", path.string()}).status, 0);
    const auto before = ReadFile(path);
    const auto lockPath = m_dir / "site.conf.lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    RunningProgram waiting(VESKARY_CLI_PATH, {"init", "--output", path.string(), "--force"}, Setup(""));
    EXPECT_FALSE(waiting.EndsWithin(1000)) << "it did not wait";
    EXPECT_TRUE(waiting.EndsWithin(10000)) << "it waited on";
    const auto run = waiting.Finish();
    ::close(lock);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veskary-cli init: " + lockPath.string() +
                           " is held by another run that writes these files; after 5 seconds of waiting nothing "
                           "was written\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(fs::exists(lockPath)) << "another run's lock file was removed";

    EXPECT_EQ(Cli({"init", "--output", path.string(), "--force"}).status, 0);
    EXPECT_NE(ReadFile(path), before);
    EXPECT_FALSE(fs::exists(lockPath));
}

// Only an empty file of the user's own is locked (and removed): anything
// else at the lock file's name is refused, left as it is, and nothing is
// written.
TEST_F(ConcurrentWriters, AnythingButAnEmptyFileAtTheLockNameIsLeftAlone) {
    ASSERT_EQ(Cli({"init", "--output", (m_dir / "site.conf").string()}).status, 0);
    ASSERT_EQ(Cli({"keyfiles", "--index", "1"}).status, 0);
    const auto target = m_dir / "target";
    WriteFile(target, "");
    struct Command {
        std::vector<std::string> arguments;
        const char* lockName;
    };
    const Command commands[] = {
        {{"init", "--output", (m_dir / "site.conf").string(), "--force"}, "site.conf.lock"},
        {{"keyfiles", "--index", "2", "--force"}, "VarData.lock"},
    };
    struct Thing {
        const char* kind;
        void (*make)(const fs::path& lock, const fs::path& target);
    };
    const Thing things[] = {
        {"a symbolic link", [](const fs::path& lock, const fs::path& target) { fs::create_symlink(target, lock); }},
        {"a FIFO", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
        {"a directory", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
        {"a file that is not empty", [](const fs::path& lock, const fs::path&) { WriteFile(lock, "notes\n"); }},
    };
    for (const auto& command : commands) {
        const auto lock = (command.arguments[0] == "init" ? m_dir.path() : fs::path(".")) / command.lockName;
        for (const auto& thing : things) {
            SCOPED_TRACE(std::string(command.lockName) + " is " + thing.kind);
            thing.make(m_dir / command.lockName, target);
            const auto before = Contents(m_dir.path());
            const auto run = Cli(command.arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "veskary-cli " + command.arguments[0] + ": " + lock.string() + " is " + thing.kind +
                                   ", not a lock file; it is left as it is\n");
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(Contents(m_dir.path()), before);
            fs::remove_all(m_dir / command.lockName);
        }
    }
}

}  // namespace
}  // namespace veskary::test
