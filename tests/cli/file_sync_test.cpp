#include "cli/cli_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

// Whether, in an strace -y log, each file named is flushed before its name
// points at it, and its folder flushed once it does: a crash then leaves the
// old file or the whole new one, never a name for a file of zeros.
class FileSync : public CliTest {
protected:
    std::vector<std::string> TraceLines(const std::vector<std::string>& arguments) {
        const auto log = m_dir / "strace.log";
        const auto run = CliWithFault("", arguments, "", log.string());
        if (!run) {
            return {};
        }
        EXPECT_EQ(run->status, 0) << run->err;
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        fs::remove(log);
        return lines;
    }

    // The number of the line that last names `name`, by a link from an open
    // file or a rename; the descriptor of the file given that name through
    // /proc/self/fd (for a rename, the one linked to its temporary name).
    static std::optional<std::size_t> NamingLine(const std::vector<std::string>& lines, const std::string& name,
                                                 std::string& fd) {
        const std::regex link(R"re(linkat\(.*"/proc/self/fd/(\d+)", .*"([^"]+)", AT_SYMLINK_FOLLOW\) = 0)re");
        const std::regex rename(R"re(rename\("([^"]+)", "([^"]+)"\) = 0)re");
        std::map<std::string, std::string> linkedFrom;
        std::optional<std::size_t> naming;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            std::smatch match;
            if (std::regex_search(lines[i], match, link)) {
                linkedFrom[match[2]] = match[1];
                if (match[2] == name) {
                    naming = i;
                    fd = match[1];
                }
            } else if (std::regex_search(lines[i], match, rename) && match[2] == name) {
                naming = i;
                fd = linkedFrom[match[1]];
            }
        }
        return naming;
    }

    static void ExpectSyncedAround(const std::vector<std::string>& lines, const fs::path& path) {
        SCOPED_TRACE(path.string());
        std::string fd;
        const auto naming = NamingLine(lines, path.string(), fd);
        ASSERT_TRUE(naming) << "no link or rename gives the file its name";
        ASSERT_FALSE(fd.empty());
        // The file's own flush comes after it was opened, before its name.
        std::size_t opened = 0;
        for (std::size_t i = 0; i < *naming; ++i) {
            if (lines[i].find(") = " + fd + "<") != std::string::npos) {
                opened = i;
            }
        }
        ASSERT_GT(opened, 0u) << "the file's descriptor is never opened";
        bool fileSynced = false;
        for (std::size_t i = opened + 1; i < *naming; ++i) {
            fileSynced = fileSynced || lines[i].find("fsync(" + fd + "<") != std::string::npos ||
                         lines[i].find("fdatasync(" + fd + "<") != std::string::npos;
        }
        EXPECT_TRUE(fileSynced) << "the file is not flushed before it is named";
        // strace names a descriptor by the folder's real path.
        const std::string folderSync = "<" + fs::canonical(path.parent_path()).string() + ">) = 0";
        bool folderSynced = false;
        for (std::size_t i = *naming + 1; i < lines.size(); ++i) {
            folderSynced = folderSynced || (lines[i].find("fsync(") != std::string::npos &&
                                            lines[i].find(folderSync) != std::string::npos);
        }
        EXPECT_TRUE(folderSynced) << "the folder is not flushed after the file is named";
    }
};

TEST_F(FileSync, InitFlushesTheFileBeforeNamingItAndTheFolderAfter) {
    const auto path = m_dir / "site.conf";
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing a file" : "a new file");
        std::vector<std::string> arguments{"init", "--output", path.string()};
        if (replacing) {
            arguments.push_back("--force");
        }
        const auto lines = TraceLines(arguments);
        if (lines.empty()) {
            GTEST_SKIP() << "strace cannot run here";
        }
        ExpectSyncedAround(lines, path);
        if (replacing) {
            ExpectSyncedAround(lines, m_dir / "site.conf.old");
        }
    }
}

TEST_F(FileSync, KeyFilesFlushesEachFileBeforeNamingItAndTheFolderAfter) {
    const auto dir = m_dir / "keys";
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing the files" : "new files");
        std::vector<std::string> arguments{"keyfiles", "--index", "0", "--dir", dir.string()};
        if (replacing) {
            arguments.push_back("--force");
        }
        const auto lines = TraceLines(arguments);
        if (lines.empty()) {
            GTEST_SKIP() << "strace cannot run here";
        }
        ExpectSyncedAround(lines, dir / "VarData.ind");
        ExpectSyncedAround(lines, dir / "VarData.kmd");
    }
}

}  // namespace
}  // namespace veskary::test
