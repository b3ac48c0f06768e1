/*
 * Checks which pasted texts WholeCardNumber takes as one whole card number and which it refuses.
 * Two parameterized suites share that one call: the first expects the bare digits back, the second
 * an empty result. Their tables mark the edges of the rule: 13, 15 and 16 digits pass while 12 and
 * 17 do not, and separators may stand between digits, but a closing dash or dot is refused.
 */
#include "cardentry/card_number_paste.h"

#include <gtest/gtest.h>

#include <ostream>

namespace veskary::cardentry {
namespace {

struct WholeNumberCase {
    const char* what;
    const char* pasted;
    const char* digits;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
void PrintTo(const WholeNumberCase& c, std::ostream* os) { *os << c.what; }

class WholeNumber : public testing::TestWithParam<WholeNumberCase> {};

TEST_P(WholeNumber, GivesItsDigitsInOrder) {
    const auto digits = WholeCardNumber(GetParam().pasted);
    // Stops the test on an empty result, because the next line dereferences it.
    ASSERT_TRUE(digits.has_value());
    EXPECT_EQ(*digits, GetParam().digits);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, WholeNumber,
    testing::Values(WholeNumberCase{"plain", "5555555555554444", "5555555555554444"},
                    WholeNumberCase{"spaced", "5555 5555 5555 4444", "5555555555554444"},
                    WholeNumberCase{"dashed", "5555-5555-5555-4444", "5555555555554444"},
                    WholeNumberCase{"dotted", "5555.5555.5555.4444", "5555555555554444"},
                    WholeNumberCase{"mixed, with a line end", "  5555 5555-5555 4444\r\n",
                                    "5555555555554444"},
                    WholeNumberCase{"13 digits", "4222 2222 2222 2", "4222222222222"},
                    WholeNumberCase{"15 digits grouped otherwise", "3782 822463 10005",
                                    "378282246310005"},
                    WholeNumberCase{"between tab and line end", "\t4111111111111111\n",
                                    "4111111111111111"}));

struct OtherPasteCase {
    const char* what;
    const char* pasted;
};

void PrintTo(const OtherPasteCase& c, std::ostream* os) { *os << c.what; }

class NotACardNumber : public testing::TestWithParam<OtherPasteCase> {};

TEST_P(NotACardNumber, IsLeftToAnOrdinaryPaste) { EXPECT_FALSE(WholeCardNumber(GetParam().pasted).has_value()); }

// The last case is thirteen Arabic-Indic digits in 26 bytes, a count that would pass if they were
// taken as digits. The case with one group a line shows that a line end is accepted at the end of
// the text but not between groups.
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
