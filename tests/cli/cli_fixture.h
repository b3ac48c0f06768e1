#pragma once

#include "cardentry/card_entry_seal.h"
#include "cli/run_program.h"
#include "support/test_support.h"
#include "support/test_deployment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace veskary::test {

// A year the console tool takes: its list runs from this year to nine years
// on.
inline std::string ValidYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900 + 5);
}

// Card fields as name=value lines for veskary-cli encrypt.
struct CardInput {
    std::string type = "mastercard";
    std::string number = "5555555555554444";
    std::string month = "12";
    std::string year = ValidYear();
    std::string csc = "123";
    std::string name = "PAT SMITH";

    std::string Text() const {
        return "type=" + type + "\nnumber=" + number + "\nmonth=" + month + "\nyear=" + year + "\ncsc=" + csc +
               "\nname=" + name + "\n";
    }
};

// Runs the built veskary-cli with the test deployment settings, from a
// fresh folder that is also its working directory.
class CliTest : public ::testing::Test {
protected:
    CliTest() : m_settingsPath(WriteTestSettings(m_dir).string()) {}

    ProgramRun Cli(const std::vector<std::string>& arguments, const std::string& input = "") const {
        return RunProgram(VESKARY_CLI_PATH, arguments, Setup(input));
    }

    ProgramSetup Setup(const std::string& input) const {
        ProgramSetup setup;
        setup.input = input;
        setup.environment["VESKARY_CONFIG"] = m_settingsPath;
        setup.workingDirectory = m_dir.path();
        return setup;
    }

    // The hex text of one entry; fails the test when there is none.
    std::string Encrypt(const CardInput& card) const {
        const auto run = Cli({"encrypt"}, card.Text());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(run.out.empty());
        return run.out.empty() ? std::string() : run.out.substr(0, run.out.size() - 1);
    }

    // The card text the window's Go gives for an entry, in this process (and
    // so under its key).
    static std::string SealedText(cardtext::CardType type, const std::string& number, const std::string& csc,
                                  const std::string& name) {
        cardentry::CardEntry entry;
        entry.type = type;
        entry.number = secure::SecureString(number);
        entry.month = secure::SecureString("12");
        entry.year = secure::SecureString(ValidYear());
        entry.csc = secure::SecureString(csc);
        entry.name = secure::SecureString(name);
        const auto sealed =
            cardentry::SealCardEntry(entry, TestDeployment(), cardentry::LocalToday());
        const auto* text = std::get_if<std::string>(&sealed);
        EXPECT_NE(text, nullptr);
        return text != nullptr ? *text : std::string();
    }

    // The card text of the default CardInput.
    static std::string GoActionText() {
        return SealedText(cardtext::CardType::MasterCard, "5555555555554444", "123", "PAT SMITH");
    }

    // veskary-cli run under strace with a fault injected (none when
    // injection is empty), or nothing when strace cannot run here. strace's
    // log, where each injected call is marked "(INJECTED)" and each
    // descriptor names its file, goes to log. program runs veskary-cli
    // through another (a timeout) when given.
    std::optional<ProgramRun> CliWithFault(const std::string& injection, const std::vector<std::string>& arguments,
                                           const std::string& input = "", const std::string& log = "/dev/null",
                                           const std::string& program = VESKARY_CLI_PATH) const {
        static const bool straceWorks =
            std::filesystem::exists(kStrace) && RunProgram(kStrace, {"-o", "/dev/null", "/bin/true"}, {}).status == 0;
        if (!straceWorks) {
            return std::nullopt;
        }
        std::vector<std::string> straceArguments{"-f", "-y", "-o", log};
        if (!injection.empty()) {
            straceArguments.insert(straceArguments.end(), {"-e", "inject=" + injection});
        }
        straceArguments.push_back(program);
        straceArguments.insert(straceArguments.end(), arguments.begin(), arguments.end());
        auto setup = Setup(input);
        // LeakSanitizer cannot work under ptrace and would fail every run.
        const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
        setup.environment["ASAN_OPTIONS"] = std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0";
        return RunProgram(kStrace, straceArguments, setup);
    }

    // How many entries the test's folder holds, leaving out an empty lock
    // file (NAME.lock), which a run killed while it held it leaves behind,
    // as may one whose removal of it failed; the next run takes it over.
    std::ptrdiff_t EntriesBesideLockFiles() const {
        std::ptrdiff_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            const bool lock = entry.path().extension() == ".lock" && entry.is_regular_file() &&
                              std::filesystem::file_size(entry.path()) == 0;
            count += lock ? 0 : 1;
        }
        return count;
    }

    static std::vector<nlohmann::json> JsonLines(const std::string& text) {
        std::vector<nlohmann::json> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            const auto end = text.find('\n', start);
            lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    static constexpr char kStrace[] = "/usr/bin/strace";

    TempDir m_dir;
    std::string m_settingsPath;
};

}  // namespace veskary::test
