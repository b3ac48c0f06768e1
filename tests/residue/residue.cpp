#include "residue/residue.h"

#include "residue/freed_blocks.h"

#include <openssl/aes.h>
#include <openssl/des.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

// The key schedules are built here by OpenSSL's low-level calls to know
// what a leftover schedule looks like; the product builds them the same way.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace veskary::test {
namespace {

// Enough for every operation under test, OpenSSL's deepest calls included.
constexpr std::size_t kProbeStackSize = 1 << 20;

std::string HexOf(std::string_view bytes, const char* digits) {
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

std::string BytesOf(const void* memory, std::size_t size) {
    return std::string(static_cast<const char*>(memory), size);
}

// The probe stack, made once outside the heap so that no freed block is it.
unsigned char* ProbeStack() {
    static unsigned char* const stack = [] {
        void* memory = ::mmap(nullptr, kProbeStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            throw std::runtime_error("cannot map the probe stack");
        }
        return static_cast<unsigned char*>(memory);
    }();
    return stack;
}

// Stepping: the operation runs with the trap flag set, so a signal comes
// after each instruction, on a stack of its own. Whenever the stack pointer
// has gone up (a return, a pop), the stack just given up is searched before
// any later call can write over it: a frame that returns with a secret in
// it is found even when the rest of the operation covers it again. Memory
// below the stack pointer is only ever written within the red zone, so each
// stretch is searched once, when it is given up.
struct StepFinding {
    std::size_t form;
    std::size_t offset;
    std::uintptr_t instruction;
};

constexpr std::size_t kMaxStepFindings = 64;
constexpr std::size_t kRedZone = 128;

struct Stepping {
    const Secrets* secrets = nullptr;
    std::uintptr_t stackLow = 0;
    std::uintptr_t stackHigh = 0;
    std::uintptr_t lowestSinceSearch = 0;
    std::uintptr_t previous = 0;
    std::size_t longestForm = 0;
    std::size_t count = 0;
    StepFinding found[kMaxStepFindings];
};

Stepping g_stepping;

bool AlreadyFound(std::size_t form) {
    for (std::size_t i = 0; i < g_stepping.count; ++i) {
        if (g_stepping.found[i].form == form) {
            return true;
        }
    }
    return false;
}

void SearchGivenUp(std::uintptr_t from, std::uintptr_t to, std::uintptr_t instruction) {
    const auto& forms = g_stepping.secrets->forms();
    for (std::size_t form = 0; form < forms.size() && g_stepping.count < kMaxStepFindings; ++form) {
        const std::string& bytes = forms[form].bytes;
        if (to - from < bytes.size() || AlreadyFound(form)) {
            continue;
        }
        for (std::uintptr_t at = from; at + bytes.size() <= to; ++at) {
            if (std::memcmp(reinterpret_cast<const void*>(at), bytes.data(), bytes.size()) == 0) {
                g_stepping.found[g_stepping.count++] = {form, g_stepping.stackHigh - at, instruction};
                break;
            }
        }
    }
}

#if defined(__x86_64__)
constexpr bool kCanStep = true;

void OnStep(int, siginfo_t*, void* context) {
    const auto& registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const auto sp = static_cast<std::uintptr_t>(registers[REG_RSP]);
    if (sp < g_stepping.stackLow || sp >= g_stepping.stackHigh) {
        return;
    }
    g_stepping.lowestSinceSearch = std::min(g_stepping.lowestSinceSearch, sp);
    if (sp > g_stepping.previous) {
        const std::uintptr_t reach = kRedZone + g_stepping.longestForm;
        const std::uintptr_t from = g_stepping.lowestSinceSearch - g_stepping.stackLow > reach
                                        ? g_stepping.lowestSinceSearch - reach
                                        : g_stepping.stackLow;
        SearchGivenUp(from, sp, static_cast<std::uintptr_t>(registers[REG_RIP]));
        g_stepping.lowestSinceSearch = sp;
    }
    g_stepping.previous = sp;
}

void SetTrapFlag() { asm volatile("pushfq\n\torq $0x100, (%%rsp)\n\tpopfq" ::: "memory", "cc"); }
void ClearTrapFlag() { asm volatile("pushfq\n\tandq $~0x100, (%%rsp)\n\tpopfq" ::: "memory", "cc"); }
#else
constexpr bool kCanStep = false;
void OnStep(int, siginfo_t*, void*) {}
void SetTrapFlag() {}
void ClearTrapFlag() {}
#endif

// The signal stack, outside the probe stack and the heap.
unsigned char g_signalStack[1 << 16];

struct ProbeRun {
    const std::function<void()>* operation;
    bool stepped;
    std::exception_ptr failure;
};

void* RunProbe(void* argument) {
    auto* run = static_cast<ProbeRun*>(argument);
    if (run->stepped) {
        stack_t signalStack{};
        signalStack.ss_sp = g_signalStack;
        signalStack.ss_size = sizeof g_signalStack;
        sigaltstack(&signalStack, nullptr);
    }
    try {
        if (run->stepped) {
            SetTrapFlag();
        }
        (*run->operation)();
        ClearTrapFlag();
    } catch (...) {
        ClearTrapFlag();
        run->failure = std::current_exception();
    }
    return nullptr;
}

// Runs operation on the probe stack; false when no thread could be made.
bool RunOnProbeStack(const std::function<void()>& operation, bool stepped, std::exception_ptr& failure) {
    unsigned char* const stack = ProbeStack();
    std::memset(stack, kUnusedPattern, kProbeStackSize);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    ProbeRun run{&operation, stepped, nullptr};
    pthread_t thread;
    const bool started = pthread_attr_setstack(&attributes, stack, kProbeStackSize) == 0 &&
                         pthread_create(&thread, &attributes, RunProbe, &run) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        pthread_join(thread, nullptr);
        failure = run.failure;
    }
    return started;
}

// Where a form was found; kept without text so that a search of live
// blocks allocates nothing.
struct Finding {
    std::size_t form;
    const char* where;
    std::size_t size;
    std::size_t offset;
};

constexpr std::size_t kMaxFindings = 4096;

void Search(const Secrets& secrets, const unsigned char* memory, std::size_t size, const char* where,
            std::vector<Finding>& found) {
    const unsigned char* const end = memory + size;
    for (std::size_t form = 0; form < secrets.forms().size() && found.size() < kMaxFindings; ++form) {
        const std::string& bytes = secrets.forms()[form].bytes;
        const auto* const pattern = reinterpret_cast<const unsigned char*>(bytes.data());
        const auto* const at = std::search(memory, end, pattern, pattern + bytes.size());
        if (at != end) {
            found.push_back({form, where, size, static_cast<std::size_t>(at - memory)});
        }
    }
}

bool Contains(const unsigned char* block, std::size_t size, const void* address) {
    const auto* const byte = static_cast<const unsigned char*>(address);
    return byte >= block && byte < block + size;
}

// The blocks that hold the secrets' own forms.
bool HoldsTheSecrets(const Secrets& secrets, const unsigned char* block, std::size_t size) {
    if (Contains(block, size, secrets.forms().data())) {
        return true;
    }
    for (const auto& form : secrets.forms()) {
        if (Contains(block, size, form.bytes.data()) || Contains(block, size, form.label.data())) {
            return true;
        }
    }
    return false;
}

// The function an instruction belongs to, as far as the symbols tell.
std::string FunctionAt(std::uintptr_t instruction) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(instruction), &info) == 0) {
        return "code outside any object";
    }
    if (info.dli_sname == nullptr) {
        // A function of a file's own (an anonymous namespace): addr2line
        // names it from the object and offset.
        char offset[32];
        std::snprintf(offset, sizeof offset, "+0x%zx", instruction - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
        return std::string(info.dli_fname) + offset;
    }
    int status = 0;
    char* const demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : info.dli_sname;
    std::free(demangled);
    return name;
}

std::string Describe(const Secrets& secrets, const Finding& finding) {
    const std::string& label = secrets.forms()[finding.form].label;
    if (finding.where == nullptr) {
        return label + " in the stack, " + std::to_string(kProbeStackSize - finding.offset) + " bytes below its top";
    }
    return label + " " + finding.where + " of " + std::to_string(finding.size) + " bytes, at offset " +
           std::to_string(finding.offset);
}

}  // namespace

void Secrets::AddForm(std::string label, std::string bytes) {
    if (bytes.size() < kMinLength) {
        throw std::invalid_argument(label + " is too short to search for");
    }
    m_forms.push_back({std::move(label), std::move(bytes)});
}

Secrets& Secrets::Add(std::string label, std::string_view bytes) {
    AddForm(label, std::string(bytes));
    AddForm(label + " (hex, upper case)", HexOf(bytes, "0123456789ABCDEF"));
    AddForm(label + " (hex, lower case)", HexOf(bytes, "0123456789abcdef"));
    return *this;
}

Secrets& Secrets::AddDesKey(std::string label, std::span<const std::uint8_t, 8> key) {
    Add(label, BytesOf(key.data(), key.size()));
    DES_cblock block;
    std::memcpy(block, key.data(), sizeof block);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&block, &schedule);
    // Two round keys a piece: 16 bytes, which no other data matches by chance.
    constexpr std::size_t kPiece = 2 * sizeof schedule.ks[0];
    for (std::size_t offset = 0; offset < sizeof schedule; offset += kPiece) {
        AddForm(label + " schedule, bytes " + std::to_string(offset) + "-" + std::to_string(offset + kPiece - 1),
                BytesOf(reinterpret_cast<const unsigned char*>(&schedule) + offset, kPiece));
    }
    return *this;
}

Secrets& Secrets::AddAesKey(std::string label, std::span<const std::uint8_t, 32> key) {
    Add(label, BytesOf(key.data(), key.size()));
    AES_KEY expanded;
    AES_set_encrypt_key(key.data(), 256, &expanded);
    // Round key 0 and 1 are the key itself; the rest are derived. OpenSSL's
    // portable code keeps each word in the machine's order, AES-NI and most
    // others in the standard byte order.
    for (int round = 2; round <= expanded.rounds; ++round) {
        const std::uint32_t* const words = expanded.rd_key + 4 * round;
        std::string standardOrder;
        for (int i = 0; i < 4; ++i) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                standardOrder += static_cast<char>((words[i] >> shift) & 0xff);
            }
        }
        const std::string name = label + " round key " + std::to_string(round);
        AddForm(name, standardOrder);
        AddForm(name + " (word order)", BytesOf(words, 16));
    }
    return *this;
}

::testing::AssertionResult LeavesNoResidue(const Secrets& secrets, const std::function<void()>& operation,
                                           Searched searched) {
    std::vector<Finding> found;
    found.reserve(kMaxFindings);
    std::exception_ptr failure;
    const bool stepped = searched == Searched::GivenUpAtEveryStep;
    if (stepped && !kCanStep) {
        return ::testing::AssertionFailure() << "stepping through an operation is only done on x86-64";
    }
    struct sigaction previousTrap {};
    if (stepped) {
        g_stepping = Stepping{};
        g_stepping.secrets = &secrets;
        g_stepping.stackLow = reinterpret_cast<std::uintptr_t>(ProbeStack());
        g_stepping.stackHigh = g_stepping.stackLow + kProbeStackSize;
        g_stepping.lowestSinceSearch = g_stepping.stackHigh;
        g_stepping.previous = g_stepping.stackHigh;
        for (const auto& form : secrets.forms()) {
            g_stepping.longestForm = std::max(g_stepping.longestForm, form.bytes.size());
        }
        struct sigaction onStep {};
        onStep.sa_sigaction = OnStep;
        onStep.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&onStep.sa_mask);
        sigaction(SIGTRAP, &onStep, &previousTrap);
    }
    StartHoldingFreedBlocks();
    const bool ran = RunOnProbeStack(operation, stepped, failure);
    if (stepped) {
        sigaction(SIGTRAP, &previousTrap, nullptr);
    }
    bool complete = ReleaseFreedBlocks([&](const unsigned char* block, std::size_t size) {
        Search(secrets, block, size, "in a freed block", found);
    });
    if (!ran) {
        return ::testing::AssertionFailure() << "no thread could be started on the probe stack";
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            return ::testing::AssertionFailure() << "the operation threw: " << error.what();
        } catch (...) {
            return ::testing::AssertionFailure() << "the operation threw";
        }
    }
    Search(secrets, ProbeStack(), kProbeStackSize, nullptr, found);
    std::vector<std::string> steps;
    for (std::size_t i = 0; stepped && i < g_stepping.count; ++i) {
        const auto& step = g_stepping.found[i];
        steps.push_back(secrets.forms()[step.form].label + " in the stack it gave up, " +
                        std::to_string(step.offset) + " bytes below its top, seen as " +
                        FunctionAt(step.instruction) + " ran");
    }
    if (searched == Searched::GivenUpAndHeld) {
        complete = VisitLiveBlocks([&](const unsigned char* block, std::size_t size) {
            if (!HoldsTheSecrets(secrets, block, size)) {
                Search(secrets, block, size, "in a block still held", found);
            }
        }) && complete;
    }
    if (found.empty() && steps.empty() && complete) {
        return ::testing::AssertionSuccess();
    }
    auto result = ::testing::AssertionFailure() << "left behind:";
    for (const auto& finding : found) {
        result << "\n  " << Describe(secrets, finding);
    }
    for (const auto& step : steps) {
        result << "\n  " << step;
    }
    if (!complete) {
        result << "\n  (more blocks than the books can keep: not all were searched)";
    }
    return result;
}

}  // namespace veskary::test
