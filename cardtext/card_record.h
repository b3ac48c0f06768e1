#pragma once

#include "cardtext/card_number.h"
#include "secure/secure_string.h"

#include <array>
#include <string>
#include <string_view>

namespace veskary::cardtext {

// 1-based record positions, a permutation of 1..28, shared with the party
// that reads the card text back.
using ScrambleTable = std::array<int, 28>;

inline constexpr char kRecordTag[] = "09";
inline constexpr std::size_t kFullRecordLength = 28;
inline constexpr std::size_t kShortVisaRecordLength = 25;

// Where ComposeCardRecord puts the fields (from 0), after the tag.
inline constexpr std::size_t kTypeAt = 2;
inline constexpr std::size_t kYearAt = 3;
inline constexpr std::size_t kYearLength = 4;
inline constexpr std::size_t kCscAt = kYearAt + kYearLength;
inline constexpr std::size_t kCscLength = 3;
inline constexpr std::size_t kMonthAt = kCscAt + kCscLength;
inline constexpr std::size_t kMonthLength = 2;
inline constexpr std::size_t kNumberAt = kMonthAt + kMonthLength;

// What PadCardRecord puts after a 13-digit number: the spaces up to a full
// record.
inline constexpr std::string_view kNumberPadding = "   ";
static_assert(kShortVisaRecordLength + kNumberPadding.size() == kFullRecordLength);

// The longest plaintext a card text carries: its hex text must fit the
// sender's 4096-byte output buffer with its terminator.
inline constexpr std::size_t kMaxPlaintextLength = 2040;

// The expiry as the record carries it: the month as "01" to "12", the year
// as four digits.
bool IsRecordMonth(std::string_view text);
bool IsRecordYear(std::string_view text);

// "09", the card type digit, then year, CSC, month and card number, exactly
// as the fields hold them.
secure::SecureString ComposeCardRecord(CardType cardType, std::string_view yearText, std::string_view cscText,
                                       std::string_view monthText, std::string_view cardNumber);

// The record with a 13-digit number padded by spaces to 16 digits' width, as
// the authenticated format sends it: always 28 characters, so the reader
// never has to guess where the number ends.
secure::SecureString PadCardRecord(std::string_view record);

// The record's characters in table order; positions past the end of a short
// record contribute nothing.
secure::SecureString ScrambleCardRecord(std::string_view record, const ScrambleTable& table);

// The inverse of ScrambleCardRecord for a record of recordLength characters,
// as the reading side needs it.
secure::SecureString UnscrambleCardRecord(std::string_view scrambled, std::size_t recordLength, const ScrambleTable& table);

}  // namespace veskary::cardtext
