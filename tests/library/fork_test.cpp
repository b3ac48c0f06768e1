// A program with threads that forks while they are inside the library, as a
// server that starts helpers would: every child makes a call of its own and
// exits. The library is loaded as such a program loads it, and each case
// runs in a process of its own, so the key state starts afresh.
#include "crypto/veskary_crypto.h"

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int kForks = 500;
constexpr int kCallingThreads = 3;
// A child's one call takes well under a millisecond; one that is not done
// in this time waits on a lock nobody will give back.
constexpr auto kChildPatience = std::chrono::seconds(5);

constexpr char kSettings[] =
    "key = 0123456789ABCDEF\n"
    "iv = FEDCBA9876543210\n"
    "scramble = 5,12,1,28,19,7,26,3,14,22,9,17,2,25,11,20,6,27,15,8,23,4,13,18,10,24,16,21\n";
constexpr char kPlain[] = "0912030123124111111111111111PAT SMITH";

int EncryptUnderTheDefaultKey() {
    char hex[VESKARY_CRYPTO_HEX_BUFFER_SIZE(sizeof kPlain)];
    return EncryptString(kPlain, hex, static_cast<int>(sizeof kPlain - 1), nullptr, nullptr);
}

int DecryptUnderTheDefaultKey() {
    constexpr char kHex[] = "00112233445566778899AABBCCDDEEFF";
    char plain[VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(sizeof kHex)];
    return DecryptString(plain, kHex, static_cast<int>(sizeof kHex - 1), nullptr, nullptr);
}

// The child's exit status, or -1 when it was still running after patience
// (it is then killed).
int WaitBounded(pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + kChildPatience;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::atomic<bool> g_stopCalling{false};

// One of the calling threads: the first also asks for the key files again
// and again. Plain threads with nothing on the heap, so a child, which has
// none of them, holds no memory of theirs that a leak checker would count.
void* CallUntilStopped(void* first) {
    while (!g_stopCalling.load()) {
        if (first != nullptr) {
            (void)InitializeCryptoInterface();
        }
        (void)EncryptUnderTheDefaultKey();
        (void)DecryptUnderTheDefaultKey();
    }
    return nullptr;
}

// Forks kForks times while other threads encrypt, decrypt and ask for the
// key files; exits 0 when every child's own call gave expected, and says
// otherwise which child did not.
[[noreturn]] void ForkDuringCalls(const std::string& settingsPath, int expected) {
    ::setenv("VESKARY_CONFIG", settingsPath.c_str(), 1);
    pthread_t callers[kCallingThreads];
    for (int i = 0; i < kCallingThreads; ++i) {
        if (::pthread_create(&callers[i], nullptr, CallUntilStopped, i == 0 ? &callers[i] : nullptr) != 0) {
            std::fprintf(stderr, "cannot start a calling thread\n");
            std::exit(1);
        }
    }
    int outcome = 0;
    for (int round = 1; round <= kForks && outcome == 0; ++round) {
        const pid_t child = ::fork();
        if (child < 0) {
            std::fprintf(stderr, "fork %d failed\n", round);
            outcome = 1;
            break;
        }
        if (child == 0) {
            const bool asExpected = InitializeCryptoInterface() == VESKARY_CRYPTO_OK &&
                                    EncryptUnderTheDefaultKey() == expected && DecryptUnderTheDefaultKey() == expected;
            ::_exit(asExpected ? 0 : 1);
        }
        const int status = WaitBounded(child);
        if (status == -1) {
            std::fprintf(stderr, "child %d of %d hung in its first call\n", round, kForks);
            outcome = 1;
        } else if (status != 0) {
            std::fprintf(stderr, "child %d of %d: its call did not give %d (exit status %d)\n", round, kForks, expected,
                         status);
            outcome = 1;
        }
    }
    g_stopCalling.store(true);
    for (const pthread_t caller : callers) {
        ::pthread_join(caller, nullptr);
    }
    std::exit(outcome);
}

class ForkedCaller : public ::testing::Test {
protected:
    ForkedCaller() {
        char pattern[] = "/tmp/veskary-fork-XXXXXX";
        m_folder = ::mkdtemp(pattern);
    }
    ~ForkedCaller() override { std::filesystem::remove_all(m_folder); }

    std::filesystem::path m_folder;
};

TEST_F(ForkedCaller, ChildrenUseTheConfiguredKey) {
    const auto settings = m_folder / "veskary.conf";
    std::ofstream(settings) << kSettings;
    std::filesystem::permissions(settings, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EXIT(ForkDuringCalls(settings, VESKARY_CRYPTO_OK), ::testing::ExitedWithCode(0), "");
}

// Without settings every call reads them again, under the lock: the case
// where a fork most often finds it taken.
TEST_F(ForkedCaller, ChildrenWithoutSettingsAreToldThereIsNoKey) {
    EXPECT_EXIT(ForkDuringCalls(m_folder / "missing.conf", VESKARY_CRYPTO_NO_KEY), ::testing::ExitedWithCode(0), "");
}

}  // namespace
