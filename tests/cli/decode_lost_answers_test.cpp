#include "cli/cli_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sys/stat.h>

namespace veskary::test {
namespace {

namespace fs = std::filesystem;

// Once an answer cannot be written, nobody reads the rest: decode reads no
// further, neither the rest of its file nor the next file.
class LostAnswers : public CliTest {
protected:
    LostAnswers() {
        // Far more answers than one buffer of standard output holds, so the
        // first write fails long before the file ends.
        const auto line = Encrypt({}) + "\n";
        std::string texts;
        for (int i = 0; i < 20000; ++i) {
            texts += line;
        }
        WriteFile(m_texts, texts);
    }

    fs::path m_texts = m_dir / "texts.txt";
};

TEST_F(LostAnswers, DecodeOpensNoFurtherFile) {
    // Opening a FIFO that nobody writes to waits: a decoder that goes on
    // never ends.
    const auto fifo = m_dir / "more.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto setup = Setup("");
    setup.outputFile = "/dev/full";
    RunningProgram decoder(VESKARY_CLI_PATH, {"decode", m_texts.string(), fifo.string(), "-"}, setup);
    const bool ended = decoder.EndsWithin(20000);
    EXPECT_TRUE(ended) << "went on to the next file";
    if (!ended) {
        // Lets the decoder's open of the FIFO return, so it can be ended.
        std::ofstream unblock(fifo);
    }
    const auto run = decoder.Finish();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "veskary-cli decode: cannot write standard output: No space left on device\n");
}

TEST_F(LostAnswers, DecodeReadsNoFurtherInTheFile) {
    const auto log = m_dir / "strace.log";
    if (!CliWithFault("", {"--version"}, "", "/dev/null")) {
        GTEST_SKIP() << "strace cannot run here";
    }
    auto setup = Setup("");
    setup.outputFile = "/dev/full";
    setup.environment["ASAN_OPTIONS"] = std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                                        ":detect_leaks=0";
    const auto run = RunProgram(kStrace, {"-f", "-y", "-e", "trace=read", "-o", log.string(), VESKARY_CLI_PATH,
                                          "decode", m_texts.string()},
                                setup);
    EXPECT_EQ(run.status, 1) << run.err;
    const std::regex read(R"re(read\(\d+<([^>]*)>, .*\) = (\d+))re");
    const auto texts = fs::canonical(m_texts).string();
    std::size_t bytesRead = 0;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, read) && match[1] == texts) {
            bytesRead += std::stoul(match[2]);
        }
    }
    const auto size = fs::file_size(m_texts);
    EXPECT_GT(bytesRead, 0u);
    EXPECT_LT(bytesRead, size / 4) << "read " << bytesRead << " of " << size << " bytes";
}

}  // namespace
}  // namespace veskary::test
