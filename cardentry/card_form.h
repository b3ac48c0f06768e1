#pragma once

#include <array>
#include <cstddef>

namespace veskary::cardentry {

// The card number is typed into four boxes of four digits each.
inline constexpr std::size_t kNumberBoxes = 4;
inline constexpr std::size_t kNumberBoxLength = 4;

// The expiry years offered: this year and the nine after it.
inline constexpr int kYearsListed = 10;

// The fields of the card entry form as the window lays them out.
enum class CardField { Part1, Part2, Part3, Part4, Month, Year, Csc, Name };

// Every field, in the order of the form.
inline constexpr std::array kCardFields{CardField::Part1, CardField::Part2, CardField::Part3, CardField::Part4,
                                        CardField::Month, CardField::Year,  CardField::Csc,   CardField::Name};

// The number boxes, in the order their digits make the card number.
inline constexpr std::array<CardField, kNumberBoxes> kNumberBoxFields{CardField::Part1, CardField::Part2,
                                                                      CardField::Part3, CardField::Part4};

}  // namespace veskary::cardentry
