#include "cardentry/number_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace veskary::cardentry {
namespace {

struct ReplaceCase {
    const char* what;
    const char* line;
    std::size_t from;
    std::size_t to;
    const char* inserted;
    // nullptr when refused.
    const char* edited;
    std::size_t caret;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.what; }

class NumberLineReplace : public testing::TestWithParam<ReplaceCase> {};

TEST_P(NumberLineReplace, MovesWhatFollowsAndNeverGrowsPastSixteen) {
    const auto& c = GetParam();
    const auto edited = ReplaceInNumberLine(c.line, c.from, c.to, c.inserted);
    if (c.edited == nullptr) {
        EXPECT_FALSE(edited.has_value());
        return;
    }
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(std::string(edited->text), c.edited);
    EXPECT_EQ(edited->caret, c.caret);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, NumberLineReplace,
    testing::Values(
        ReplaceCase{"typed into an empty line", "", 0, 0, "5", "5", 1},
        ReplaceCase{"typed in the middle", "41111111", 2, 2, "9", "419111111", 3},
        ReplaceCase{"typed at the start", "1111", 0, 0, "4", "41111", 1},
        ReplaceCase{"the sixteenth", "411111111111111", 15, 15, "1", "4111111111111111", 16},
        ReplaceCase{"a seventeenth at the end", "4111111111111111", 16, 16, "1", nullptr, 0},
        ReplaceCase{"a seventeenth at the start", "4111111111111111", 0, 0, "5", nullptr, 0},
        ReplaceCase{"over a selection of a full line", "4111111111111111", 4, 8, "2", "4111211111111", 5},
        ReplaceCase{"over the whole line", "4111111111111111", 0, 16, "5", "5", 1},
        ReplaceCase{"a whole number pasted into an empty line", "", 0, 0, "5105105105105100",
                    "5105105105105100", 16},
        ReplaceCase{"a whole number pasted after a digit", "4", 1, 1, "5105105105105100", nullptr, 0},
        ReplaceCase{"pasted to fill it exactly", "4111", 4, 4, "111111111111", "4111111111111111", 16},
        ReplaceCase{"backspace across a border", "41111", 3, 4, "", "4111", 3},
        ReplaceCase{"delete pulls the rest back", "4111222233334444", 4, 5, "", "411122233334444", 4},
        ReplaceCase{"a range past the end is cut to it", "4111", 2, 9, "", "41", 2},
        ReplaceCase{"letters are kept for Go to refuse", "41", 2, 2, "a", "41a", 3}));

TEST(NumberLine, APlaceInABoxCountsEveryCharacterBeforeIt) {
    EXPECT_EQ(LinePosition({4, 4, 0, 0}, 0, 2), 2u);
    EXPECT_EQ(LinePosition({4, 4, 0, 0}, 1, 3), 7u);
    // A click into an empty box after the number types at its end.
    EXPECT_EQ(LinePosition({4, 1, 0, 0}, 3, 0), 5u);
    EXPECT_EQ(LinePosition({4, 4, 4, 4}, 3, 4), 16u);
}

struct CaretCase {
    const char* what;
    std::size_t lineLength;
    std::size_t caret;
    std::size_t typedInBox;
    BoxCaret shown;
};

void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.what; }

class NumberLineCaret : public testing::TestWithParam<CaretCase> {};

TEST_P(NumberLineCaret, StaysWhereTheUserTypes) {
    const auto& c = GetParam();
    EXPECT_EQ(CaretInBoxes(c.lineLength, c.caret, c.typedInBox), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Carets, NumberLineCaret,
    testing::Values(CaretCase{"inside the box typed in", 6, 2, 0, {0, 2}},
                    CaretCase{"waits at the end of a box just filled", 4, 4, 0, {0, 4}},
                    CaretCase{"the fifth digit moves on into the next box", 5, 5, 0, {1, 1}},
                    CaretCase{"an insert that pushes it over a border", 9, 5, 0, {1, 1}},
                    CaretCase{"stays at the start of a box emptied", 4, 4, 1, {1, 0}},
                    CaretCase{"backspace at a box's start goes back", 7, 3, 1, {0, 3}},
                    CaretCase{"typed in an empty box past the number", 5, 5, 3, {1, 1}},
                    CaretCase{"the end of a full line", 16, 16, 3, {3, 4}},
                    CaretCase{"an empty line", 0, 0, 2, {0, 0}},
                    CaretCase{"a whole number pasted from the third box", 16, 16, 2, {3, 4}}));

TEST(NumberLinePaste, DigitGroupsGiveTheirDigitsAndOtherTextStaysAsItIs) {
    EXPECT_EQ(std::string(PastedIntoCardNumber("4111 1111 1111 1111\n")), "4111111111111111");
    EXPECT_EQ(std::string(PastedIntoCardNumber("4111-1111-1111-1111")), "4111111111111111");
    EXPECT_EQ(std::string(PastedIntoCardNumber(" 1111.2222 ")), "11112222");
    EXPECT_EQ(std::string(PastedIntoCardNumber("55")), "55");
    EXPECT_EQ(std::string(PastedIntoCardNumber("card 4111")), "card 4111");
    EXPECT_EQ(std::string(PastedIntoCardNumber("4111 1111 x")), "4111 1111 x");
    EXPECT_EQ(std::string(PastedIntoCardNumber("  ")), "");
}

}  // namespace
}  // namespace veskary::cardentry
