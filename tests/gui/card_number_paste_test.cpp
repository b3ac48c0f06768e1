/*
 * Feeds texts to SplitWholeCardNumber and checks the four boxes it fills or its refusal. One suite
 * holds texts that must split, paired with the expected boxes; the other holds texts that must
 * give an empty optional. Between them they pin the digit count, with 13, 15 and 16 accepted and
 * 12 and 17 refused, and the separators allowed between digits.
 */
#include "cardentry/card_number_paste.h"

#include <gtest/gtest.h>

namespace veskary::cardentry {
namespace {

struct PasteCase {
    const char* pasted;
    CardNumberBoxes boxes;
};

class WholeCardNumber : public testing::TestWithParam<PasteCase> {};

TEST_P(WholeCardNumber, FillsTheBoxesFourDigitsEach) {
    const auto boxes = SplitWholeCardNumber(GetParam().pasted);
    // Stops the test here on a refusal, since the next line dereferences the optional.
    ASSERT_TRUE(boxes.has_value()) << GetParam().pasted;
    EXPECT_EQ(*boxes, GetParam().boxes);
}

// Typed groups do not matter, only digit order: "3782 822463 10005" is regrouped as 3782, 8224,
// 6310 and 005. A short number leaves the last box part full.
INSTANTIATE_TEST_SUITE_P(
    Pastes, WholeCardNumber,
    testing::Values(PasteCase{"5555555555554444", {"5555", "5555", "5555", "4444"}},
                    PasteCase{"5555 5555 5555 4444", {"5555", "5555", "5555", "4444"}},
                    PasteCase{"5555-5555-5555-4444", {"5555", "5555", "5555", "4444"}},
                    PasteCase{"  5555 5555-5555 4444\r\n", {"5555", "5555", "5555", "4444"}},
                    PasteCase{"4222 2222 2222 2", {"4222", "2222", "2222", "2"}},
                    PasteCase{"3782 822463 10005", {"3782", "8224", "6310", "005"}},
                    PasteCase{"\t4111111111111111\n", {"4111", "1111", "1111", "1111"}}));

class NotACardNumber : public testing::TestWithParam<const char*> {};

TEST_P(NotACardNumber, IsLeftToAnOrdinaryPaste) { EXPECT_FALSE(SplitWholeCardNumber(GetParam()).has_value()); }

// Spaces and line ends around a number are dropped, but a line end between groups, or a dash at
// either end, refuses the text.
INSTANTIATE_TEST_SUITE_P(Pastes, NotACardNumber,
                         testing::Values("", "   ", "5555", "555555555555",           // too short
                                         "55555555555544441",                        // too long
                                         "5555 5555 5555 4444 1",                    // too long, grouped
                                         "-5555 5555 5555 4444", "5555 5555 5555 4444-",
                                         "5555.5555.5555.4444", "5555 5555 555O 4444",  // letter O
                                         "5555\n5555\n5555\n4444", "card 5555555555554444",
                                         "\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5"
                                         "\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5"));       // Arabic-Indic fives

}  // namespace
}  // namespace veskary::cardentry
