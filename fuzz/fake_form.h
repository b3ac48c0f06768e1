#pragma once

#include "support/fake_card_platform.h"

namespace veskary::fuzz {

class InputReader;

// Fills the form the way the window can: card type 0 or 1, a month item
// "01".."12", the year list empty or four digits, any texts in the number
// boxes, the CSC and the name, and any date as today.
void FillForm(InputReader& input, test::FakeCardPlatform& form);

}  // namespace veskary::fuzz
