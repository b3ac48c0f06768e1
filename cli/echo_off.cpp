#include "cli/echo_off.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

namespace veskary::cli {
namespace {

// The signals whose default action stops the program.
constexpr int kStoppingSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The signals whose default action ends it, the real-time ones aside.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// A signal handler can reach nothing else: the terminal, the settings to
// put back and to put on again, and the prompt to show after a stop. Every
// call in the handlers is async-signal-safe.
volatile std::sig_atomic_t g_echoOff = 0;
int g_terminalFd = -1;
termios g_savedTerminal{};
termios g_quietTerminal{};
char g_prompt[128];
std::size_t g_promptLength = 0;
struct sigaction g_stopAction {};

// The handlers run with every taken signal blocked, SIGTTOU among them: a
// program in the background may then still set the terminal.
void PutTerminalBack() {
    if (g_echoOff != 0) {
        ::tcflush(g_terminalFd, TCIFLUSH);
        ::tcsetattr(g_terminalFd, TCSANOW, &g_savedTerminal);
    }
}

// The signal's default action, now: the handler's mask blocks it until then.
void RaiseByDefault(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

// Whether this program may use the terminal: it is in the terminal's
// foreground, or the terminal is not the one its job control runs on.
bool InForeground() {
    const pid_t foreground = ::tcgetpgrp(g_terminalFd);
    return foreground < 0 || foreground == ::getpgrp();
}

extern "C" void PutTerminalBackAndEnd(int signal) {
    PutTerminalBack();
    RaiseByDefault(signal);
}

// Continued in the background (bg), the program leaves the terminal to the
// shell: its read then stops it with SIGTTIN, and fg continues it here.
extern "C" void PutTerminalBackAndStop(int signal) {
    const int savedErrno = errno;
    PutTerminalBack();
    RaiseByDefault(signal);
    ::sigaction(signal, &g_stopAction, nullptr);
    if (g_echoOff != 0 && InForeground()) {
        ::tcsetattr(g_terminalFd, TCSAFLUSH, &g_quietTerminal);
        [[maybe_unused]] const ssize_t written = ::write(g_terminalFd, g_prompt, g_promptLength);
    }
    errno = savedErrno;
}

std::vector<int> TakenSignals() {
    std::vector<int> signals(std::begin(kStoppingSignals), std::end(kStoppingSignals));
    signals.insert(signals.end(), std::begin(kEndingSignals), std::end(kEndingSignals));
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    return signals;
}

bool IsStopping(int signal) { return std::ranges::find(kStoppingSignals, signal) != std::end(kStoppingSignals); }

}  // namespace

EchoOff::EchoOff(int fd, std::string_view prompt) {
    if (::tcgetattr(fd, &g_savedTerminal) != 0) {
        return;
    }
    g_terminalFd = fd;
    g_promptLength = std::min(prompt.size(), sizeof g_prompt);
    std::memcpy(g_prompt, prompt.data(), g_promptLength);
    const auto signals = TakenSignals();
    struct sigaction ending {};
    ending.sa_handler = PutTerminalBackAndEnd;
    sigemptyset(&ending.sa_mask);
    for (const int signal : signals) {
        sigaddset(&ending.sa_mask, signal);
    }
    g_stopAction = ending;
    g_stopAction.sa_handler = PutTerminalBackAndStop;
    g_stopAction.sa_flags = SA_RESTART;
    for (const int signal : signals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        m_savedActions[signal] = current;
        m_taken.set(static_cast<std::size_t>(signal));
        ::sigaction(signal, IsStopping(signal) ? &g_stopAction : &ending, nullptr);
    }
    g_quietTerminal = g_savedTerminal;
    g_quietTerminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    g_quietTerminal.c_lflag |= ECHONL;
    g_echoOff = 1;
    m_active = ::tcsetattr(fd, TCSAFLUSH, &g_quietTerminal) == 0;
}

EchoOff::~EchoOff() {
    if (m_active) {
        ::tcsetattr(g_terminalFd, TCSANOW, &g_savedTerminal);
    }
    g_echoOff = 0;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (m_taken.test(static_cast<std::size_t>(signal))) {
            ::sigaction(signal, &m_savedActions[signal], nullptr);
        }
    }
    g_terminalFd = -1;
}

}  // namespace veskary::cli
