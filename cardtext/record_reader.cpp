#include "cardtext/record_reader.h"

#include "cardtext/card_number.h"
#include "secure/wipe.h"

#include <string>

namespace veskary::cardtext {

// Unscrambling the positions themselves shows where each record character
// comes from. Every text is then put back in order by that map, exactly as
// UnscrambleCardRecord would, without building a string per text.
RecordReader::RecordReader(std::size_t recordLength, const ScrambleTable& table) : m_length(recordLength) {
    std::string positions(recordLength, '\0');
    for (std::size_t i = 0; i < recordLength; ++i) {
        positions[i] = static_cast<char>(i + 1);
    }
    const auto cameFrom = UnscrambleCardRecord(positions, recordLength, table);
    for (std::size_t i = 0; i < recordLength; ++i) {
        m_cameFrom[i] = static_cast<std::uint8_t>(cameFrom[i]);
    }
}

bool RecordReader::Read(std::string_view plaintext, bool paddedNumber, std::optional<DecodedCard>& card) const {
    if (plaintext.size() <= m_length) {
        return false;
    }
    const auto at = [&](std::size_t i) { return m_cameFrom[i] == 0 ? '\0' : plaintext[m_cameFrom[i] - 1]; };
    // A reading of the wrong length nearly always fails at the tag: it is
    // looked at first, so that such a reading copies none of the record.
    for (std::size_t i = 0; i < kTypeAt; ++i) {
        if (at(i) != kRecordTag[i]) {
            return false;
        }
    }
    std::array<char, kFullRecordLength> inOrder;
    for (std::size_t i = 0; i < m_length; ++i) {
        inOrder[i] = at(i);
    }
    const std::string_view record(inOrder.data(), m_length);
    const auto cardType = CardTypeOfDigit(record[kTypeAt] - '0');
    const auto year = record.substr(kYearAt, kYearLength);
    const auto month = record.substr(kMonthAt, kMonthLength);
    auto number = record.substr(kNumberAt);
    if (paddedNumber && number.ends_with(kNumberPadding)) {
        number.remove_suffix(kNumberPadding.size());
    }
    const bool wellFormed = record.substr(0, kTypeAt) == kRecordTag &&
                            cardType && IsRecordYear(year) && IsRecordMonth(month) &&
                            CheckCardNumber(number, *cardType) == CardNumberFault::None;
    if (wellFormed) {
        auto& read = card.emplace();
        read.cardType = *cardType;
        read.number = secure::SecureString(number);
        read.month = secure::SecureString(month);
        read.year = secure::SecureString(year);
        read.csc = secure::SecureString(record.substr(kCscAt, kCscLength));
        read.name = secure::SecureString(plaintext.substr(m_length));
    }
    secure::Wipe(inOrder.data(), m_length);
    return wellFormed;
}

}  // namespace veskary::cardtext
