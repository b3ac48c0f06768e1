/*
 * Builds the fixed-position card record and reorders its characters by the scramble table.
 * Composing comes first, then padding where the format wants it, then scrambling; unscrambling
 * needs the same table and the record length that was scrambled.
 */
#include "cardtext/card_record.h"

#include "cardtext/card_number.h"

namespace veskary::cardtext {

bool IsRecordMonth(std::string_view text) {
    // Both sides are two digits wide, so comparing them as text orders them as numbers; "00" and
    // "13" fail.
    return text.size() == 2 && IsAsciiDigits(text) && text >= "01" && text <= "12";
}

bool IsRecordYear(std::string_view text) { return text.size() == 4 && IsAsciiDigits(text); }

secure::SecureString ComposeCardRecord(CardType cardType, std::string_view yearText, std::string_view cscText,
                                       std::string_view monthText, std::string_view cardNumber) {
    // Nothing is checked or padded here: a field of the wrong width would shift all fields after
    // it.
    secure::SecureString record(kRecordTag);
    record += std::to_string(CardTypeDigit(cardType));
    record += yearText;
    record += cscText;
    record += monthText;
    record += cardNumber;
    return record;
}

secure::SecureString PadCardRecord(std::string_view record) {
    secure::SecureString padded(record);
    if (padded.size() < kFullRecordLength) {
        padded.append(kFullRecordLength - padded.size(), kNumberPadding.front());
    }
    return padded;
}

secure::SecureString ScrambleCardRecord(std::string_view record, const ScrambleTable& table) {
    secure::SecureString scrambled;
    scrambled.reserve(table.size());
    for (const int position : table) {
        // A 25-character record skips positions 26 to 28, so the result has 25 characters too.
        if (position >= 1 && static_cast<std::size_t>(position) <= record.size()) {
            scrambled += record[position - 1];
        }
    }
    return scrambled;
}

secure::SecureString UnscrambleCardRecord(std::string_view scrambled, std::size_t recordLength, const ScrambleTable& table) {
    secure::SecureString record(recordLength, '\0');
    std::size_t next = 0;
    for (const int position : table) {
        // Skips the same positions as scrambling did, so next stays in step. If scrambled runs out
        // early, the places left over keep their zero bytes.
        if (position >= 1 && static_cast<std::size_t>(position) <= recordLength && next < scrambled.size()) {
            record[position - 1] = scrambled[next++];
        }
    }
    return record;
}

}  // namespace veskary::cardtext
