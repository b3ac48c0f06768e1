#include "secure/secure_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace veskary::test {
namespace {

struct FreedBlocks {
    int count = 0;
    int stillHoldingText = 0;
};

FreedBlocks freedBlocks;

// Notes, for every block that goes back to the heap, whether any of its
// bytes were still set.
template <typename T>
struct WatchingAllocator {
    using value_type = T;

    WatchingAllocator() = default;
    template <typename Other>
    WatchingAllocator(const WatchingAllocator<Other>&) {}

    T* allocate(std::size_t count) { return std::allocator<T>{}.allocate(count); }
    void deallocate(T* memory, std::size_t count) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(memory);
        ++freedBlocks.count;
        if (std::any_of(bytes, bytes + count * sizeof(T), [](unsigned char byte) { return byte != 0; })) {
            ++freedBlocks.stillHoldingText;
        }
        std::allocator<T>{}.deallocate(memory, count);
    }

    friend bool operator==(const WatchingAllocator&, const WatchingAllocator&) { return true; }
};

using WatchedString = secure::BasicSecureString<WatchingAllocator<char>>;

class SecureString : public ::testing::Test {
protected:
    SecureString() { freedBlocks = {}; }
};

// A CSC fits in the buffer inside the string object; a card number with a
// name goes to the heap.
TEST_F(SecureString, LeavesNoTextBehindWhereverItLived) {
    for (const std::string_view text : {std::string_view("123"), std::string_view("5555555555554444JANE Q PUBLIC")}) {
        SCOPED_TRACE(text);
        freedBlocks = {};
        alignas(WatchedString) unsigned char object[sizeof(WatchedString)];
        // Zeroed by a call the compiler cannot drop as dead before the
        // object's construction, so every byte searched below is defined.
        OPENSSL_cleanse(object, sizeof object);
        auto* secret = new (object) WatchedString(text);
        ASSERT_EQ(secret->view(), text);
        secret->~WatchedString();

        EXPECT_EQ(std::search(object, object + sizeof object, text.begin(), text.end()), object + sizeof object)
            << "the text is still inside the released string object";
        EXPECT_EQ(freedBlocks.stillHoldingText, 0);
    }
    EXPECT_EQ(freedBlocks.count, 1) << "the long text should have lived on the heap";
}

TEST_F(SecureString, GrowingWipesTheBufferItLeaves) {
    WatchedString secret("5555555555554444JANE Q PUBLIC");
    secret.append(std::string(1000, 'X'));
    secret += "more";
    EXPECT_GE(freedBlocks.count, 1);
    EXPECT_EQ(freedBlocks.stillHoldingText, 0);
    EXPECT_EQ(secret.substr(0, 16), "5555555555554444");
    EXPECT_EQ(secret.size(), 1033u);
}

// A string that gives up its text (cleared, shrunk, moved from) keeps the
// characters behind its new end, all but the first, which the terminator
// overwrites: the destructor must wipe the whole buffer, not what is in use.
TEST_F(SecureString, LeavesNoTextBehindAfterGivingItUp) {
    struct Case {
        const char* what;
        void (*giveUp)(WatchedString& secret);
    };
    const Case cases[] = {
        {"cleared", [](WatchedString& secret) { secret.clear(); }},
        {"shrunk", [](WatchedString& secret) { secret.resize(1); }},
        {"erased", [](WatchedString& secret) { secret.erase(0); }},
        {"moved from", [](WatchedString& secret) { WatchedString taken(std::move(secret)); }},
        {"moved away by assignment",
         [](WatchedString& secret) {
             WatchedString taken("x");
             taken = std::move(secret);
         }},
    };
    for (const std::string_view text : {std::string_view("4444333322221"), std::string_view("5555555555554444JANE Q PUBLIC")}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::string(text));
            freedBlocks = {};
            alignas(WatchedString) unsigned char object[sizeof(WatchedString)];
            OPENSSL_cleanse(object, sizeof object);
            auto* secret = new (object) WatchedString(text);
            c.giveUp(*secret);
            secret->~WatchedString();

            const std::string_view rest = text.substr(1);
            EXPECT_EQ(std::search(object, object + sizeof object, rest.begin(), rest.end()), object + sizeof object);
            EXPECT_EQ(freedBlocks.stillHoldingText, 0);
        }
    }
}

}  // namespace
}  // namespace veskary::test
