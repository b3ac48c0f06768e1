#pragma once

#include "cardtext/authenticated_card_text.h"
#include "cardtext/card_record.h"
#include "cardtext/deployment.h"
#include "secure/secure_string.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veskary::cardtext {

// One card entry read back from its card text. Texts are the single-byte
// (ISO-8859-1) characters as they were sent, wiped when they are released.
struct DecodedCard {
    CardType cardType;
    secure::SecureString number, month, year, csc, name;
};

// Why a card text holds no card.
enum class DecodeFault {
    None,
    NotHexText,
    NotWholeBlocks,
    TooLong,
    KeyNotConfigured,
    DecryptionFailed,
    NotACardRecord,
    NotASingleCardText,
    AmbiguousLength,
    NotACardTextUnderTheseSettings,
};

// What the reading side says for the fault: "not hex text", "ambiguous card
// number length", ...; empty for None.
const char* DecodeFaultText(DecodeFault fault);

// Either the card, or why the card text holds none: the fault, and the text
// the reading side shows for it (DecodeFaultText). A front end that refuses
// a line before decoding it gives only the text.
struct DecodeResult {
    std::optional<DecodedCard> card;
    std::string error;
    DecodeFault fault = DecodeFault::None;
};

// The signature of DecryptString: the decoder decrypts with it under the
// deployment's key and IV.
using DecryptFunction = int (*)(char*, const char*, int, const char*, const char*);

// The receiving side of the card text: decrypts it under the deployment's
// key and IV and puts the record back in order with the table of the same
// deployment, as the sender did. It reads the format the deployment names
// and no other. decrypt is used for the DES format only. One decoder serves
// one thread.
class CardTextDecoder {
public:
    CardTextDecoder(const Deployment& deployment, DecryptFunction decrypt);
    ~CardTextDecoder();

    // hexText is one card text without its line break.
    DecodeResult Decode(std::string_view hexText) const;

private:
    // For each position of a record of some length, where in the scrambled
    // record its character is (plus one; zero where nothing lands).
    struct RecordLayout {
        std::size_t length;
        std::array<std::uint8_t, kFullRecordLength> cameFrom;
    };

    static RecordLayout LayoutOf(std::size_t recordLength, const ScrambleTable& table);

    // The reading of plaintext as a record laid out by layout and then a
    // name; fills result.card when it is well formed. With paddedNumber a
    // 13-digit number ends in three spaces.
    static bool Read(std::string_view plaintext, const RecordLayout& layout, bool paddedNumber,
                     DecodeResult& result);

    DecodeResult DecodeDes(std::string_view hexText) const;
    DecodeResult DecodeAuthenticated(std::string_view hexText) const;

    DecryptFunction m_decrypt;
    CipherKeyTexts m_key;
    RecordLayout m_full;
    RecordLayout m_shortVisa;
    std::unique_ptr<CardTextOpener> m_opener;  // set for the authenticated format only
};

}  // namespace veskary::cardtext
