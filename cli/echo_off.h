#pragma once

#include <bitset>
#include <csignal>
#include <string_view>
#include <termios.h>

namespace veskary::cli {

// Turns the terminal's echo off for one answer, keeping the line break
// visible, and puts the old settings back however the read ends. Every
// signal that would stop or end the program meanwhile gives the terminal
// its settings back first, and drops what was typed of the answer so that
// the shell never reads it: a stop (Ctrl+Z, SIGTTIN, SIGTTOU) then stops,
// and once continued in the foreground turns echo off again and shows
// prompt again; any other signal then ends the program as it would have,
// so the exit status is the signal's. A signal that is ignored or has a
// handler of its own keeps it. SIGKILL and SIGSTOP cannot be caught: after
// them the terminal keeps echo off. One at a time.
class EchoOff {
public:
    EchoOff(int fd, std::string_view prompt);
    ~EchoOff();
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    struct sigaction m_savedActions[NSIG] {};
    std::bitset<NSIG> m_taken;
    bool m_active = false;
};

}  // namespace veskary::cli
