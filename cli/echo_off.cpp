#include "cli/echo_off.h"

#include <unistd.h>

#include <iterator>

namespace veskary::cli {
namespace {

// A signal handler can reach nothing else: the terminal and the settings to
// put back while echo is off.
volatile std::sig_atomic_t g_echoOff = 0;
int g_terminalFd = -1;
termios g_savedTerminal{};

// tcsetattr and raise are async-signal-safe. The handler was installed with
// SA_RESETHAND, so the signal raised again takes its default action.
extern "C" void RestoreTerminalAndRaise(int signal) {
    if (g_echoOff != 0) {
        ::tcsetattr(g_terminalFd, TCSANOW, &g_savedTerminal);
    }
    ::raise(signal);
}

}  // namespace

EchoOff::EchoOff(int fd) {
    if (::tcgetattr(fd, &g_savedTerminal) != 0) {
        return;
    }
    g_terminalFd = fd;
    struct sigaction restore {};
    restore.sa_handler = RestoreTerminalAndRaise;
    sigemptyset(&restore.sa_mask);
    restore.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
        ::sigaction(kRestoringSignals[i], &restore, &m_savedActions[i]);
        // A signal the program was started to ignore stays ignored.
        if (m_savedActions[i].sa_handler == SIG_IGN) {
            ::sigaction(kRestoringSignals[i], &m_savedActions[i], nullptr);
        }
    }
    termios quiet = g_savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    g_echoOff = 1;
    m_active = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
}

EchoOff::~EchoOff() {
    if (m_active) {
        ::tcsetattr(g_terminalFd, TCSANOW, &g_savedTerminal);
    }
    g_echoOff = 0;
    if (g_terminalFd >= 0) {
        for (std::size_t i = 0; i < std::size(kRestoringSignals); ++i) {
            ::sigaction(kRestoringSignals[i], &m_savedActions[i], nullptr);
        }
    }
    g_terminalFd = -1;
}

}  // namespace veskary::cli
