#include "fake_form.h"

#include "fuzz_support.h"

#include <cstdio>

namespace veskary::fuzz {

using cardentry::CardField;

void FillForm(InputReader& input, test::FakeCardPlatform& form) {
    const std::uint8_t choices = input.Byte();
    form.cardType = choices & 1;
    char month[3];
    std::snprintf(month, sizeof month, "%02d", 1 + input.Byte() % 12);
    form.Set(CardField::Month, month);
    const int year = input.Byte() | input.Byte() << 8;
    char yearText[5] = "";
    if ((choices & 2) == 0) {
        std::snprintf(yearText, sizeof yearText, "%04d", year % 10000);
    }
    form.Set(CardField::Year, yearText);
    const int todayYear = 2000 + input.Byte() % 60;
    const int todayMonth = 1 + input.Byte() % 12;
    form.today = {todayYear, todayMonth};
    // A day byte follows, which the expiry check never needs; it is still
    // taken, so the seed inputs keep their fields where they are.
    input.Byte();
    for (const CardField field : {CardField::Part1, CardField::Part2, CardField::Part3, CardField::Part4,
                                  CardField::Csc, CardField::Name}) {
        form.Set(field, input.Counted());
    }
}

}  // namespace veskary::fuzz
