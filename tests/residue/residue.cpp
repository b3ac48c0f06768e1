#include "residue/residue.h"

#include "residue/freed_blocks.h"

#include <openssl/aes.h>
#include <openssl/des.h>
#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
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

struct ProbeRun {
    const std::function<void()>* operation;
    std::exception_ptr failure;
};

void* RunProbe(void* argument) {
    auto* run = static_cast<ProbeRun*>(argument);
    try {
        (*run->operation)();
    } catch (...) {
        run->failure = std::current_exception();
    }
    return nullptr;
}

// Runs operation on the probe stack; false when no thread could be made.
bool RunOnProbeStack(const std::function<void()>& operation, std::exception_ptr& failure) {
    unsigned char* const stack = ProbeStack();
    std::memset(stack, kUnusedPattern, kProbeStackSize);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return false;
    }
    ProbeRun run{&operation, nullptr};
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

void Search(const Secrets& secrets, const unsigned char* memory, std::size_t size,
            const std::function<std::string(std::size_t offset)>& where, std::vector<std::string>& found) {
    const unsigned char* const end = memory + size;
    for (const auto& form : secrets.forms()) {
        const auto* const pattern = reinterpret_cast<const unsigned char*>(form.bytes.data());
        const auto* const at = std::search(memory, end, pattern, pattern + form.bytes.size());
        if (at != end) {
            found.push_back(form.label + " " + where(static_cast<std::size_t>(at - memory)));
        }
    }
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

::testing::AssertionResult LeavesNoResidue(const Secrets& secrets, const std::function<void()>& operation) {
    std::exception_ptr failure;
    StartHoldingFreedBlocks();
    const bool ran = RunOnProbeStack(operation, failure);
    std::vector<std::string> found;
    const bool complete = ReleaseFreedBlocks([&](const unsigned char* block, std::size_t size) {
        Search(secrets, block, size,
               [&](std::size_t offset) {
                   return "in a freed block of " + std::to_string(size) + " bytes, at offset " +
                          std::to_string(offset);
               },
               found);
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
    Search(secrets, ProbeStack(), kProbeStackSize,
           [](std::size_t offset) {
               return "in the stack, " + std::to_string(kProbeStackSize - offset) + " bytes below its top";
           },
           found);
    if (!complete) {
        found.push_back("(more blocks were freed than could be held: not all were searched)");
    }
    if (found.empty()) {
        return ::testing::AssertionSuccess();
    }
    auto result = ::testing::AssertionFailure() << "left behind:";
    for (const auto& place : found) {
        result << "\n  " << place;
    }
    return result;
}

}  // namespace veskary::test
