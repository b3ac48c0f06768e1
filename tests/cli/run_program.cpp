/*
 * Runs a program as a child process, feeds its standard input through a pipe and collects its
 * output and exit status. Spawn forks and sets up the child, and throws if the child reports that
 * it could not start. RunProgram then lets Exchange drain both outputs before it reaps the child,
 * since a child blocked on a full pipe would not exit. RunningProgram keeps the pipes and pid
 * between calls and does the same in Finish; its m_child is -1 once the child is reaped.
 */
#include "cli/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <tuple>

extern char** environ;

namespace veskary::test {
namespace {

// Owns both ends of a pipe. O_CLOEXEC keeps them out of the started program, which gets dup2
// copies instead; a stray write end of its own input would hold off end of file there.
class Pipe {
public:
    Pipe() {
        if (::pipe2(m_ends, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
        }
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int read() const { return m_ends[0]; }
    int write() const { return m_ends[1]; }
    void CloseRead() { Close(m_ends[0]); }
    void CloseWrite() { Close(m_ends[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    int m_ends[2] = {-1, -1};
};

std::vector<std::string> Environment(const ProgramSetup& setup) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        // Splits at the first '=', so A=b=c gives A the value b=c; an entry without one gets an
        // empty value.
        variables[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    for (const auto& [name, value] : setup.environment) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> environment;
    for (const auto& [name, value] : variables) {
        environment.push_back(name + "=" + value);
    }
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Writes the input and reads both outputs at the same time, so neither side
// blocks on a full pipe.
void Exchange(Pipe& input, Pipe& out, Pipe& err, const std::string& text, ProgramRun& run) {
    std::size_t written = 0;
    // With nothing to send, the program sees end of input at once; Finish relies on this.
    if (text.empty()) {
        input.CloseWrite();
    }
    while (out.read() >= 0 || err.read() >= 0) {
        // poll skips a negative descriptor and sets its revents to 0, so ends already closed drop
        // out.
        pollfd fds[3] = {{out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}, {input.write(), POLLOUT, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        if (fds[2].revents != 0) {
            const ssize_t count = ::write(input.write(), text.data() + written, text.size() - written);
            if (count > 0) {
                written += static_cast<std::size_t>(count);
            }
            // When the reader has gone the write fails, as SIGPIPE is ignored; the rest of the
            // input is dropped and the outputs are still collected.
            if (count < 0 || written == text.size()) {
                input.CloseWrite();
            }
        }
        for (auto [fd, pipe, collected] : {std::tuple{0, &out, &run.out}, std::tuple{1, &err, &run.err}}) {
            // Not a test for POLLIN: a closed pipe may report just POLLHUP, and the read that
            // returns 0 is what lets the loop end.
            if (fds[fd].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t count = ::read(pipe->read(), buffer, sizeof buffer);
            if (count > 0) {
                collected->append(buffer, static_cast<std::size_t>(count));
            } else {
                pipe->CloseRead();
            }
        }
    }
}

}  // namespace

namespace {

int StatusOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

int WaitFor(pid_t child) {
    int waitStatus = 0;
    while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    return StatusOf(waitStatus);
}

// Starts program with standard input and error on the given pipes and
// standard output where setup says (its pipe when nothing else is set).
// fork, not posix_spawn: a file-size limit can only be set in the child.
pid_t Spawn(const std::string& program, const std::vector<std::string>& arguments, const ProgramSetup& setup,
            Pipe& input, Pipe& out, Pipe& err) {
    // A program that exits without reading all its input must not take the
    // test down with it.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    // Built before the fork, because allocating memory in the child is not async-signal-safe.
    auto environmentTexts = Environment(setup);
    const auto argv = Pointers(argumentTexts);
    const auto envp = Pointers(environmentTexts);
    // The child's errno when it cannot start the program, in place of its
    // output.
    Pipe failure;
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    }
    if (child == 0) {
        // Only async-signal-safe calls from here to exec.
        bool ready = ::dup2(input.read(), STDIN_FILENO) >= 0 && ::dup2(err.write(), STDERR_FILENO) >= 0;
        // An ignored signal stays ignored across exec, so the parent's SIG_IGN is undone here.
        ready = ready && ::signal(SIGPIPE, SIG_DFL) != SIG_ERR;
        if (setup.outputClosed) {
            ::close(STDOUT_FILENO);
        } else if (setup.outputUnread) {
            int unread[2] = {-1, -1};
            ready = ready && ::pipe(unread) == 0 && ::close(unread[0]) == 0 &&
                    ::dup2(unread[1], STDOUT_FILENO) >= 0 && ::close(unread[1]) == 0;
        } else if (!setup.outputFile.empty()) {
            const int fd = ::open(setup.outputFile.c_str(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC | (setup.outputAppended ? O_APPEND : O_TRUNC), 0600);
            ready = ready && fd >= 0 && ::dup2(fd, STDOUT_FILENO) >= 0;
        } else {
            ready = ready && ::dup2(out.write(), STDOUT_FILENO) >= 0;
        }
        // Comes after the output file is opened: a relative outputFile is resolved in the test's
        // directory, a relative program path in workingDirectory.
        if (!setup.workingDirectory.empty()) {
            ready = ready && ::chdir(setup.workingDirectory.c_str()) == 0;
        }
        if (setup.fileSizeLimit) {
            const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
            ready = ready && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
            ready = ready && ::signal(SIGXFSZ, setup.fileSizeSignalIgnored ? SIG_IGN : SIG_DFL) != SIG_ERR;
        }
        if (ready) {
            ::execve(program.c_str(), argv.data(), envp.data());
        }
        // Reached when a setup step failed or execve returned. A successful exec closes the
        // failure pipe through O_CLOEXEC with nothing written.
        const int error = errno;
        [[maybe_unused]] const ssize_t reported = ::write(failure.write(), &error, sizeof error);
        ::_exit(127);
    }
    // The parent drops its copies of the child's ends. A write end kept open would hold off end of
    // file, leaving the read below or Exchange waiting for ever; the input's read end would hide
    // that the program stopped reading.
    failure.CloseWrite();
    input.CloseRead();
    out.CloseWrite();
    err.CloseWrite();
    int error = 0;
    ssize_t count = 0;
    while ((count = ::read(failure.read(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    // Bytes here are the child's errno; the child is reaped before the throw so that no zombie
    // stays.
    if (count > 0) {
        WaitFor(child);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(error));
    }
    return child;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramSetup& setup) {
    Pipe input;
    Pipe out;
    Pipe err;
    const pid_t child = Spawn(program, arguments, setup, input, out, err);
    ProgramRun run;
    Exchange(input, out, err, setup.input, run);
    run.status = WaitFor(child);
    return run;
}

struct RunningProgram::Pipes {
    Pipe input;
    Pipe out;
    Pipe err;
};

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const ProgramSetup& setup)
    : m_pipes(std::make_unique<Pipes>()),
      m_child(Spawn(program, arguments, setup, m_pipes->input, m_pipes->out, m_pipes->err)) {}

// A pid above 0 is not yet reaped and still names this child; a reaped pid could belong to another
// process.
RunningProgram::~RunningProgram() {
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        WaitFor(m_child);
    }
}

// Repeats after short writes; false means a write failed, perhaps after part of the text had gone
// out.
bool RunningProgram::Write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(m_pipes->input.write(), text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Reads blocks into m_out and hands out one line a call: when "a\nb" arrives, "a" is returned and
// "b" kept. At end of output an unfinished line is not returned but stays for Finish.
std::optional<std::string> RunningProgram::ReadLine(int timeoutMs) {
    while (m_out.find('\n') == std::string::npos) {
        pollfd fd{m_pipes->out.read(), POLLIN, 0};
        if (m_pipes->out.read() < 0 || ::poll(&fd, 1, timeoutMs) <= 0) {
            return std::nullopt;
        }
        char buffer[4096];
        const ssize_t count = ::read(m_pipes->out.read(), buffer, sizeof buffer);
        if (count <= 0) {
            m_pipes->out.CloseRead();
            return std::nullopt;
        }
        m_out.append(buffer, static_cast<std::size_t>(count));
    }
    const auto end = m_out.find('\n');
    std::string line = m_out.substr(0, end);
    m_out.erase(0, end + 1);
    return line;
}

// Tries waitpid without blocking: a timeout of 25 allows three tries, after 0, 10 and 20 ms. The
// status is stored for Finish, because a child can be reaped just once.
bool RunningProgram::EndsWithin(int timeoutMs) {
    constexpr int kStepMs = 10;
    for (int waited = 0; m_child > 0 && waited <= timeoutMs; waited += kStepMs) {
        int waitStatus = 0;
        if (::waitpid(m_child, &waitStatus, WNOHANG) == m_child) {
            m_status = StatusOf(waitStatus);
            m_child = -1;
            break;
        }
        ::usleep(kStepMs * 1000);
    }
    return m_child < 0;
}

// Starts with what ReadLine left over, to which Exchange appends the rest; the empty text closes
// standard input.
ProgramRun RunningProgram::Finish() {
    ProgramRun run;
    run.out = std::move(m_out);
    m_out.clear();
    Exchange(m_pipes->input, m_pipes->out, m_pipes->err, "", run);
    run.status = m_child > 0 ? WaitFor(m_child) : m_status;
    m_child = -1;
    return run;
}

}  // namespace veskary::test
