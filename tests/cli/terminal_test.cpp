#include "cli/cli_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <tuple>

extern char** environ;

namespace veskary::test {
namespace {

// Limits each wait for output, not the whole session.
constexpr int kPatienceMs = 60000;

// Closes its descriptor when it goes out of scope; -1 stands for none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    void Close() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd;
};

// veskary-cli encrypt with a pseudo-terminal for standard input, answered
// one prompt at a time as a person would.
class TerminalSession {
public:
    explicit TerminalSession(const std::string& configPath) : m_terminal(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (m_terminal.get() < 0 || ::grantpt(m_terminal.get()) != 0 || ::unlockpt(m_terminal.get()) != 0) {
            throw std::runtime_error("no pseudo-terminal");
        }
        m_typingPath = ::ptsname(m_terminal.get());
        FileDescriptor typing(::open(m_typingPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        int out[2];
        int err[2];
        if (typing.get() < 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot set up the session");
        }
        m_outRead = out[0];
        m_errRead = err[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, typing.get(), STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        // A process group of its own, whose parent is outside it, as a
        // shell starts a job: a stop signal then stops it rather than being
        // discarded.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<std::string> environment;
        std::string sanitizerOptions;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string variable(*entry);
            if (variable.starts_with("ASAN_OPTIONS=")) {
                sanitizerOptions = variable.substr(std::strlen("ASAN_OPTIONS="));
            } else if (!variable.starts_with("VESKARY_CONFIG=")) {
                environment.push_back(variable);
            }
        }
        environment.push_back("VESKARY_CONFIG=" + configPath);
        // The fault signals reach the program as they would without
        // AddressSanitizer, which otherwise takes them itself.
        environment.push_back("ASAN_OPTIONS=" + sanitizerOptions +
                              ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0");
        std::vector<char*> envp;
        for (auto& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string program = VESKARY_CLI_PATH;
        std::string command = "encrypt";
        char* argv[] = {program.data(), command.data(), nullptr};
        const int spawned = ::posix_spawn(&m_child, program.c_str(), &actions, &attributes, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        ::close(out[1]);
        ::close(err[1]);
        if (spawned != 0) {
            throw std::runtime_error("cannot start veskary-cli");
        }
    }

    ~TerminalSession() {
        // Covers a test that leaves early, for example on a failed assertion, so that no process
        // stays behind.
        if (m_child > 0) {
            Finish();
        }
        for (const int fd : {m_outRead, m_errRead}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Waits for the prompt on standard error, then types the answer.
    void Answer(const std::string& prompt, const std::string& answer) { Type(prompt, answer + "\n"); }

    // Waits for the prompt, then ends the input as Ctrl+D does.
    void EndInput(const std::string& prompt) { Type(prompt, "\x04"); }

    // Waits for the prompt, then sends the program a signal.
    void Interrupt(const std::string& prompt, int signal) {
        WaitFor(prompt);
        ::kill(m_child, signal);
    }

    // Waits for the prompt, types the start of an answer, then sends the
    // program a signal.
    void InterruptWhileTyping(const std::string& prompt, const std::string& typed, int signal) {
        Type(prompt, typed);
        // The typing reaches the terminal's line discipline a moment after
        // the write; nothing shows when, with echo off.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(m_child, signal);
    }

    // Waits for the prompt, sends the program a stop signal, and waits
    // until it has stopped; false when it did not stop.
    bool Stop(const std::string& prompt, int signal) {
        WaitFor(prompt);
        ::kill(m_child, signal);
        int status = 0;
        return ::waitpid(m_child, &status, WUNTRACED) == m_child && WIFSTOPPED(status);
    }

    // Continues a stopped program; true once it has turned echo off again
    // and shown prompt on the terminal.
    bool Continue(const std::string& prompt) {
        const std::size_t shownBefore = m_echo.size();
        ::kill(m_child, SIGCONT);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (EchoIsOn() || m_echo.find(prompt, shownBefore) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            DrainTerminal();
        }
        return true;
    }

    // What a program that reads the terminal after this one ended (the
    // shell) would read first: the rest of a line left typed, and the line
    // break typed now.
    std::string NextLineRead() {
        FileDescriptor typing(::open(m_typingPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
        if (::write(m_terminal.get(), "\n", 1) != 1) {
            return "(cannot type)";
        }
        pollfd ready{typing.get(), POLLIN, 0};
        char buffer[256];
        if (::poll(&ready, 1, kPatienceMs) <= 0) {
            return "(nothing to read)";
        }
        const ssize_t count = ::read(typing.get(), buffer, sizeof buffer);
        return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : "(nothing read)";
    }

    // Reads everything until the program ends; returns its exit status. A
    // program still waiting for an answer is stopped.
    int Finish() {
        // Stops when both outputs have ended, or when nothing came for kPatienceMs.
        while (ReadSome()) {
        }
        int status = 0;
        if (::waitpid(m_child, &status, WNOHANG) == 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, &status, 0);
        }
        // Marks the program as reaped, so the destructor does not finish it a second time.
        m_child = -1;
        // Picks up echo that arrived after the last ReadSome.
        DrainTerminal();
        m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The signal that ended the program, or 0.
    int signal() const { return m_signal; }

    // The echo setting belongs to the terminal and not to a descriptor, so it can still be read
    // through a new one after the program has ended. If that fails, the answer is false.
    bool EchoIsOn() const {
        FileDescriptor typing(::open(m_typingPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        termios settings{};
        return typing.get() >= 0 && ::tcgetattr(typing.get(), &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }

    const std::string& out() const { return m_outText; }
    const std::string& err() const { return m_errText; }
    // What the terminal showed of the typing.
    const std::string& echo() const { return m_echo; }

private:
    void WaitFor(const std::string& prompt) {
        // The search starts behind the last prompt matched, so a question asked again needs a new
        // prompt and is not answered on the strength of the old one.
        while (m_errText.find(prompt, m_promptsSeen) == std::string::npos) {
            if (!ReadSome()) {
                ADD_FAILURE() << "no prompt '" << prompt << "'; standard error so far: " << m_errText;
                return;
            }
        }
        // A prompt of 13 characters found at offset 32 moves the mark to 45.
        m_promptsSeen = m_errText.find(prompt, m_promptsSeen) + prompt.size();
    }

    void Type(const std::string& prompt, const std::string& typed) {
        WaitFor(prompt);
        // ASSERT_EQ returns only from this helper; the test itself goes on.
        ASSERT_EQ(::write(m_terminal.get(), typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    }

    // One read from whichever output has something; false once both ended.
    bool ReadSome() {
        // Emptied on every round, so that unread echo does not pile up in the terminal.
        DrainTerminal();
        pollfd fds[2] = {{m_outRead, POLLIN, 0}, {m_errRead, POLLIN, 0}};
        if (m_outRead < 0 && m_errRead < 0) {
            return false;
        }
        if (::poll(fds, 2, kPatienceMs) <= 0) {
            return false;
        }
        for (auto [index, fd, text] : {std::tuple{0, &m_outRead, &m_outText}, std::tuple{1, &m_errRead, &m_errText}}) {
            // Any event leads to a read, a hangup included: the read then returns 0, and the
            // descriptor is closed and set to -1, which poll ignores from then on.
            if (fds[index].revents == 0) {
                continue;
            }
            char buffer[1024];
            const ssize_t count = ::read(*fd, buffer, sizeof buffer);
            if (count > 0) {
                text->append(buffer, static_cast<std::size_t>(count));
            } else {
                ::close(*fd);
                *fd = -1;
            }
        }
        return true;
    }

    void DrainTerminal() {
        pollfd terminal{m_terminal.get(), POLLIN, 0};
        // The zero timeout takes only what is already there. Testing for POLLIN ends the loop on a
        // bare hangup, which poll would go on reporting.
        while (::poll(&terminal, 1, 0) > 0 && (terminal.revents & POLLIN) != 0) {
            char buffer[1024];
            const ssize_t count = ::read(m_terminal.get(), buffer, sizeof buffer);
            if (count <= 0) {
                return;
            }
            m_echo.append(buffer, static_cast<std::size_t>(count));
        }
    }

    FileDescriptor m_terminal;
    std::string m_typingPath;
    int m_signal = 0;
    int m_outRead = -1;
    int m_errRead = -1;
    pid_t m_child = -1;
    std::string m_outText;
    std::string m_errText;
    std::string m_echo;
    // Offset in m_errText just behind the last prompt that WaitFor matched.
    std::size_t m_promptsSeen = 0;
};

// The list runs over ten years and starts five before ValidYear: for 2030 the prompt shows
// 2025-2034.
std::string YearPrompt() {
    const int year = std::stoi(ValidYear()) - 5;
    return "Expiration year (" + std::to_string(year) + "-" + std::to_string(year + 9) + "): ";
}

// A Visa entry answered at every prompt before the CSC's.
void AnswerUpToTheCsc(TerminalSession& session) {
    session.Answer("Card type (mastercard or visa): ", "visa");
    session.Answer("Card number: ", "4111111111111111");
    session.Answer("Expiration month (01-12): ", "12");
    session.Answer(YearPrompt(), ValidYear());
}

TEST_F(CliTest, EncryptOnATerminalAsksForEachFieldAndHidesTheCsc) {
    TerminalSession session(m_settingsPath);
    session.Answer("Card type (mastercard or visa): ", "visa");
    session.Answer("Card number: ", "4111 1111 1111 1111");
    // 13 has the two digits asked for but is no month, so it tests the range and not the format.
    session.Answer("Expiration month (01-12): ", "13");
    // A month the list does not hold is asked for again, and so is a year
    // or an incomplete CSC.
    session.Answer("Expiration month (01-12): ", "12");
    session.Answer(YearPrompt(), "1999");
    session.Answer(YearPrompt(), ValidYear());
    session.Answer("CSC/CVV (not shown): ", "73");
    // Go's own rule: a letter is refused here, not after the name.
    session.Answer("CSC/CVV (not shown): ", "7a1");
    session.Answer("CSC/CVV (not shown): ", "731");
    session.Answer("Name on card: ", "pat smith");
    EXPECT_EQ(session.Finish(), 0) << session.err();

    EXPECT_NE(session.err().find("month must be two digits, 01 to 12\n"), std::string::npos) << session.err();
    EXPECT_NE(session.err().find("year must be "), std::string::npos) << session.err();
    EXPECT_NE(session.err().find("CSC code missing or incomplete\n"), std::string::npos) << session.err();
    // The expected card has no spaces in its number and the name in capitals, unlike what was
    // typed.
    EXPECT_EQ(session.out(), Encrypt({"visa", "4111111111111111", "12", ValidYear(), "731", "PAT SMITH"}) + "\n");
    // Finding the number and the name proves that the echo was captured, which gives the missing
    // CSC below its meaning.
    EXPECT_NE(session.echo().find("4111 1111 1111 1111"), std::string::npos) << session.echo();
    EXPECT_NE(session.echo().find("pat smith"), std::string::npos) << session.echo();
    EXPECT_EQ(session.echo().find("731"), std::string::npos) << session.echo();
}

TEST_F(CliTest, EncryptOnATerminalEndsItsMessageLineAfterCtrlD) {
    TerminalSession session(m_settingsPath);
    session.Answer("Card type (mastercard or visa): ", "visa");
    session.EndInput("Card number: ");
    EXPECT_EQ(session.Finish(), 2);
    // Ctrl+D leaves the cursor behind the prompt, so the line break has to come from the program
    // before its message.
    EXPECT_NE(session.err().find("Card number: \nveskary-cli encrypt: input ended before the entry was complete\n"),
              std::string::npos)
        << session.err();
}

// Every signal whose default action ends the program: it puts the terminal
// back, drops what was typed of the CSC (a shell reading next would take it
// as a command) and ends as the signal would have ended it.
TEST_F(CliTest, EncryptOnATerminalTurnsTheEchoBackOnForEverySignalThatEndsIt) {
    for (const int signal : {SIGINT,  SIGQUIT, SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2,   SIGALRM,   SIGXCPU,
                             SIGVTALRM, SIGPROF, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,    SIGSEGV,
                             SIGIO,   SIGSYS,  SIGSTKFLT, SIGPWR, SIGRTMIN, SIGRTMAX}) {
        SCOPED_TRACE(strsignal(signal));
        TerminalSession session(m_settingsPath);
        AnswerUpToTheCsc(session);
        session.Interrupt("CSC/CVV (not shown): ", signal);
        EXPECT_EQ(session.Finish(), -1);
        EXPECT_EQ(session.signal(), signal);
        EXPECT_TRUE(session.EchoIsOn());
        EXPECT_EQ(session.out(), "");
    }
}

TEST_F(CliTest, EncryptOnATerminalLeavesNoPartOfTheCscForTheShell) {
    TerminalSession session(m_settingsPath);
    AnswerUpToTheCsc(session);
    session.InterruptWhileTyping("CSC/CVV (not shown): ", "73", SIGTERM);
    EXPECT_EQ(session.Finish(), -1);
    EXPECT_EQ(session.signal(), SIGTERM);
    EXPECT_EQ(session.NextLineRead(), "\n");
}

// Ctrl+Z and the other stops: echo comes back while the program is stopped;
// continued, it turns echo off again, shows the prompt again, and the entry
// goes on.
TEST_F(CliTest, EncryptOnATerminalTurnsTheEchoBackOnWhileStopped) {
    for (const int signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(strsignal(signal));
        TerminalSession session(m_settingsPath);
        AnswerUpToTheCsc(session);
        ASSERT_TRUE(session.Stop("CSC/CVV (not shown): ", signal));
        EXPECT_TRUE(session.EchoIsOn());
        ASSERT_TRUE(session.Continue("CSC/CVV (not shown): ")) << session.echo();
        session.Answer("", "731");
        session.Answer("Name on card: ", "pat smith");
        EXPECT_EQ(session.Finish(), 0) << session.err();
        EXPECT_TRUE(session.EchoIsOn());
        EXPECT_EQ(session.out(), Encrypt({"visa", "4111111111111111", "12", ValidYear(), "731", "PAT SMITH"}) + "\n");
        EXPECT_EQ(session.echo().find("731"), std::string::npos) << session.echo();
    }
}

// The tool ignores SIGXFSZ (a write past a size limit fails instead); the
// prompt leaves a signal that is ignored or handled as it was.
TEST_F(CliTest, EncryptOnATerminalKeepsAnIgnoredSignalIgnored) {
    TerminalSession session(m_settingsPath);
    AnswerUpToTheCsc(session);
    session.Interrupt("CSC/CVV (not shown): ", SIGXFSZ);
    session.Answer("", "731");
    session.Answer("Name on card: ", "pat smith");
    EXPECT_EQ(session.Finish(), 0) << session.err();
}

}  // namespace
}  // namespace veskary::test
