/*
 * Tests how typed digits pick a month or a year from an expiry list. Both functions return the
 * same three facts: the state of the choice, the item's zero-based place or -1, and whether
 * another digit could still lead to an item. The state and the last fact are separate because a
 * choice may be provisional: 1 is January, but may yet become 10, 11 or 12. The year function
 * works on the list it is given, so the tests pass fixed years.
 */
#include "cardentry/expiry_typing.h"

#include <gtest/gtest.h>

#include <ostream>

namespace veskary::cardentry {
namespace {

struct TypedCase {
    const char* digits;
    DigitChoice choice;
    int index;
    bool canGoOn;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << '"' << c.digits << '"'; }

class MonthByDigits : public testing::TestWithParam<TypedCase> {};

TEST_P(MonthByDigits, ChoosesThePrintedMonth) {
    const TypedChoice typed = ChooseMonthByDigits(GetParam().digits);
    EXPECT_EQ(typed.choice, GetParam().choice);
    EXPECT_EQ(typed.index, GetParam().index);
    EXPECT_EQ(typed.canGoOn, GetParam().canGoOn);
}

// 5 begins no two-digit month, so it is final at once, while 0 chooses nothing until a second
// digit comes. 012 names no month, although its value is 12.
INSTANTIATE_TEST_SUITE_P(
    Typed, MonthByDigits,
    testing::Values(TypedCase{"5", DigitChoice::Chosen, 4, false}, TypedCase{"05", DigitChoice::Chosen, 4, false},
                    TypedCase{"1", DigitChoice::Chosen, 0, true}, TypedCase{"12", DigitChoice::Chosen, 11, false},
                    TypedCase{"10", DigitChoice::Chosen, 9, false}, TypedCase{"9", DigitChoice::Chosen, 8, false},
                    TypedCase{"0", DigitChoice::Unfinished, -1, true},
                    TypedCase{"00", DigitChoice::NoSuchItem, -1, false},
                    TypedCase{"13", DigitChoice::NoSuchItem, -1, false},
                    TypedCase{"012", DigitChoice::NoSuchItem, -1, false},
                    TypedCase{"", DigitChoice::NoSuchItem, -1, false},
                    TypedCase{"1a", DigitChoice::NoSuchItem, -1, false}));

const std::vector<int> kYears{2026, 2027, 2028, 2029, 2030, 2031, 2032, 2033, 2034, 2035};

class YearByDigits : public testing::TestWithParam<TypedCase> {};

TEST_P(YearByDigits, ChoosesThePrintedYear) {
    const TypedChoice typed = ChooseYearByDigits(GetParam().digits, kYears);
    EXPECT_EQ(typed.choice, GetParam().choice);
    EXPECT_EQ(typed.index, GetParam().index);
    EXPECT_EQ(typed.canGoOn, GetParam().canGoOn);
}

// A year matches by its last two digits or by all four. 3 may become 30 to 35 and 20 may become
// 2026 to 2035, so both wait; 8 begins neither form of a listed year and is refused at the first
// digit.
INSTANTIATE_TEST_SUITE_P(
    Typed, YearByDigits,
    testing::Values(TypedCase{"28", DigitChoice::Chosen, 2, false}, TypedCase{"2028", DigitChoice::Chosen, 2, false},
                    TypedCase{"26", DigitChoice::Chosen, 0, false}, TypedCase{"35", DigitChoice::Chosen, 9, false},
                    TypedCase{"2", DigitChoice::Unfinished, -1, true},
                    TypedCase{"20", DigitChoice::Unfinished, -1, true},
                    TypedCase{"203", DigitChoice::Unfinished, -1, true},
                    TypedCase{"3", DigitChoice::Unfinished, -1, true},
                    TypedCase{"25", DigitChoice::NoSuchItem, -1, false},
                    TypedCase{"36", DigitChoice::NoSuchItem, -1, false},
                    TypedCase{"2036", DigitChoice::NoSuchItem, -1, false},
                    TypedCase{"8", DigitChoice::NoSuchItem, -1, false},
                    TypedCase{"20280", DigitChoice::NoSuchItem, -1, false}));

// GoogleTest calls the parameterized suite Typed/YearByDigits, so plain tests can use the bare
// name without its fixture.
TEST(YearByDigits, TwoDigitsNameTheListedYearOfTheirCentury) {
    // A list that holds 2020 takes 20 for it and still waits for 2024.
    const std::vector<int> years{2015, 2016, 2017, 2018, 2019, 2020, 2021, 2022, 2023, 2024};
    EXPECT_EQ(ChooseYearByDigits("20", years).index, 5);
    EXPECT_TRUE(ChooseYearByDigits("20", years).canGoOn);
    // The third digit undoes the choice of 2020: 202 is neither a two-digit nor a four-digit year,
    // just the start of 2020 to 2024.
    EXPECT_EQ(ChooseYearByDigits("202", years).choice, DigitChoice::Unfinished);
    EXPECT_EQ(ChooseYearByDigits("2024", years).index, 9);
    EXPECT_EQ(ChooseYearByDigits("2015", years).index, 0);
}

TEST(YearByDigits, HintNamesTheListedRange) {
    EXPECT_EQ(NoSuchYearHint(kYears), "No such year in the list (2026 to 2035): type its last two digits or all four");
}

}  // namespace
}  // namespace veskary::cardentry
