#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Makes the copies a secret leaves behind visible to a test. An operation
// runs on a thread whose stack is memory the test owns, filled with a pattern
// first, while every block the process frees is held back instead of being
// reused. Afterwards the stack and the held blocks are searched for the
// secret's bytes in the forms a copy takes: the bytes themselves, their hex
// text in either case, and the key schedules built from a key. What the
// operation still holds when it returns (its result, a live object of the
// test) is not searched: only memory given up.
//
// The allocator is replaced for the whole test program (malloc and its
// relatives, which operator new and OpenSSL use as well), so a program
// links this library only for these checks.
namespace veskary::test {

class Secrets {
public:
    // The bytes and their hex text, upper and lower case. Shorter texts
    // than kMinLength would turn up by chance.
    Secrets& Add(std::string label, std::string_view bytes);
    // A DES key: the above, and its key schedule in pieces, so a schedule
    // wiped only in part is found too.
    Secrets& AddDesKey(std::string label, std::span<const std::uint8_t, 8> key);
    // An AES key: the above, and its round keys in both word orders that
    // implementations keep them in.
    Secrets& AddAesKey(std::string label, std::span<const std::uint8_t, 32> key);

    struct Form {
        std::string label;
        std::string bytes;
    };
    const std::vector<Form>& forms() const { return m_forms; }

    static constexpr std::size_t kMinLength = 8;

private:
    void AddForm(std::string label, std::string bytes);

    std::vector<Form> m_forms;
};

// What is searched after the operation: the memory it gave up (its stack,
// the blocks freed), or that and every block still allocated, for objects
// that live on after the operation yet should hold no card by then (a
// reader between lines). The secrets' own forms are left out. Or what it
// gave up, with the stack searched also at every step that gives some up,
// before later calls write over it: slow (a signal per instruction), for
// short operations.
enum class Searched { GivenUp, GivenUpAndHeld, GivenUpAtEveryStep };

// Runs operation on a probe stack with freed blocks held back, then says
// where any form of a secret was found: "card number (hex, upper case) in
// the stack, 1234 bytes below its top" or "... in a freed block of 96
// bytes, at offset 16" (or "in a block still held"). The operation must not fail a test itself from the
// probe thread; it hands its results out through what it captures.
::testing::AssertionResult LeavesNoResidue(const Secrets& secrets, const std::function<void()>& operation,
                                           Searched searched = Searched::GivenUp);

}  // namespace veskary::test
