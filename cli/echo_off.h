#pragma once

#include <csignal>
#include <iterator>
#include <termios.h>

namespace veskary::cli {

// Turns the terminal's echo off for one answer, keeping the line break
// visible, and puts the old settings back however the read ends: also when
// SIGINT, SIGQUIT, SIGTERM or SIGHUP ends the program meanwhile, which then
// ends as the signal would have ended it. One at a time.
class EchoOff {
public:
    explicit EchoOff(int fd);
    ~EchoOff();
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    static constexpr int kRestoringSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

    struct sigaction m_savedActions[std::size(kRestoringSignals)] {};
    bool m_active = false;
};

}  // namespace veskary::cli
