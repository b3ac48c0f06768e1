/*
 * Checks which pasted texts SplitWholeCardNumber takes as a whole card number and how it deals the
 * digits out to the boxes. One table lists texts that must be split, with the boxes expected. The
 * other lists texts that must give no value. Each table runs through its own parameterised test,
 * so a new case is one more row.
 */
#include "cardentry/card_number_paste.h"

#include <gtest/gtest.h>

#include <ostream>

namespace veskary::cardentry {
namespace {

struct WholeNumberCase {
    const char* what;
    const char* pasted;
    CardNumberBoxes boxes;
};

// googletest finds this by argument type, so it must stay in the namespace of the case; a failure
// then names the case by its label.
void PrintTo(const WholeNumberCase& c, std::ostream* os) { *os << c.what; }

class WholeCardNumber : public testing::TestWithParam<WholeNumberCase> {};

TEST_P(WholeCardNumber, FillsTheBoxesFourDigitsEach) {
    const auto boxes = SplitWholeCardNumber(GetParam().pasted);
    // ASSERT ends the test here on a refused paste, before the next line would dereference an
    // empty optional.
    ASSERT_TRUE(boxes.has_value());
    EXPECT_EQ(*boxes, GetParam().boxes);
}

// The grouping in the text does not decide the boxes: 3782 822463 10005 loses its spaces and is
// cut anew every four digits, to 3782, 8224, 6310 and 005. Only the last box may come out short,
// as with 13 digits, where it holds one.
INSTANTIATE_TEST_SUITE_P(
    Pastes, WholeCardNumber,
    testing::Values(WholeNumberCase{"plain", "5555555555554444", {"5555", "5555", "5555", "4444"}},
                    WholeNumberCase{"spaced", "5555 5555 5555 4444", {"5555", "5555", "5555", "4444"}},
                    WholeNumberCase{"dashed", "5555-5555-5555-4444", {"5555", "5555", "5555", "4444"}},
                    WholeNumberCase{"dotted", "5555.5555.5555.4444", {"5555", "5555", "5555", "4444"}},
                    WholeNumberCase{"mixed, with a line end", "  5555 5555-5555 4444\r\n",
                                    {"5555", "5555", "5555", "4444"}},
                    WholeNumberCase{"13 digits", "4222 2222 2222 2", {"4222", "2222", "2222", "2"}},
                    WholeNumberCase{"15 digits grouped otherwise", "3782 822463 10005",
                                    {"3782", "8224", "6310", "005"}},
                    WholeNumberCase{"between tab and line end", "\t4111111111111111\n",
                                    {"4111", "1111", "1111", "1111"}}));

struct OtherPasteCase {
    const char* what;
    const char* pasted;
};

void PrintTo(const OtherPasteCase& c, std::ostream* os) { *os << c.what; }

class NotACardNumber : public testing::TestWithParam<OtherPasteCase> {};

TEST_P(NotACardNumber, IsLeftToAnOrdinaryPaste) { EXPECT_FALSE(SplitWholeCardNumber(GetParam().pasted).has_value()); }

// The lengths 12 and 17 lie just outside the 13 to 16 digits that the accepted cases use. Line
// ends are accepted around a number but not between its groups, and a dash or dot counts as a
// separator only between digits, not at either end.
INSTANTIATE_TEST_SUITE_P(
    Pastes, NotACardNumber,
    testing::Values(OtherPasteCase{"empty", ""}, OtherPasteCase{"blank", "   "},
                    OtherPasteCase{"one box", "5555"}, OtherPasteCase{"12 digits", "555555555555"},
                    OtherPasteCase{"17 digits", "55555555555544441"},
                    OtherPasteCase{"17 digits grouped", "5555 5555 5555 4444 1"},
                    OtherPasteCase{"leading dash", "-5555 5555 5555 4444"},
                    OtherPasteCase{"trailing dash", "5555 5555 5555 4444-"},
                    OtherPasteCase{"trailing dot", "5555.5555.5555.4444."},
                    OtherPasteCase{"letter O for zero", "5555 5555 555O 4444"},
                    OtherPasteCase{"one group a line", "5555\n5555\n5555\n4444"},
                    OtherPasteCase{"words around it", "card 5555555555554444"},
                    OtherPasteCase{"Arabic-Indic digits", "\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5"
                                                          "\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5\xD9\xA5"}));

}  // namespace
}  // namespace veskary::cardentry
