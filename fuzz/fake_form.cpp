#include "fake_form.h"

#include "cardentry/card_form.h"
#include "fuzz_support.h"

#include <cstdio>

namespace veskary::fuzz {

FuzzedEntry FillForm(InputReader& input) {
    FuzzedEntry filled;
    auto& entry = filled.entry;
    const std::uint8_t choices = input.Byte();
    entry.type = (choices & 1) != 0 ? cardtext::CardType::Visa : cardtext::CardType::MasterCard;
    char month[3];
    std::snprintf(month, sizeof month, "%02d", 1 + input.Byte() % 12);
    entry.month = secure::SecureString(month);
    const int year = input.Byte() | input.Byte() << 8;
    char yearText[5] = "";
    if ((choices & 2) == 0) {
        std::snprintf(yearText, sizeof yearText, "%04d", year % 10000);
    }
    entry.year = secure::SecureString(yearText);
    const int todayYear = 2000 + input.Byte() % 60;
    const int todayMonth = 1 + input.Byte() % 12;
    filled.today = {todayYear, todayMonth};
    // A day byte follows, which the expiry check never needs; it is still
    // taken, so the seed inputs keep their fields where they are.
    input.Byte();
    // One text a box, as the seeds give them.
    for (std::size_t box = 0; box < cardentry::kNumberBoxes; ++box) {
        entry.number += secure::SecureString(input.Counted());
    }
    entry.csc = secure::SecureString(input.Counted());
    entry.name = secure::SecureString(input.Counted());
    return filled;
}

}  // namespace veskary::fuzz
