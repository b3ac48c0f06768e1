#include "cardtext/card_text_decoder.h"

#include "cardtext/authenticated_card_text.h"
#include "cardtext/card_number.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"
#include "secure/wipe.h"

#include <array>
#include <cstring>

namespace veskary::cardtext {
namespace {

constexpr std::size_t kBlockHexLength = 2 * VESKARY_CRYPTO_BLOCK_SIZE;
// Nothing longer can come from the Go action, so the plaintext of any card
// text fits a buffer on the stack.
constexpr std::size_t kMaxHexLength = 2 * kMaxPlaintextLength;
using PlainBuffer = std::array<char, VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(kMaxHexLength)>;

DecodeResult Failure(DecodeFault fault) { return {std::nullopt, DecodeFaultText(fault), fault}; }

// The sender pads only the last block with zero bytes, so the text ends
// there. Text that ends earlier had more blocks joined or added behind it.
// (The cipher hands back nothing after the first zero byte, so that byte's
// place is all there is to check.)
bool EndsInItsLastBlock(std::string_view plaintext, std::size_t plainSize) {
    return plaintext.size() + VESKARY_CRYPTO_BLOCK_SIZE > plainSize;
}

}  // namespace

const char* DecodeFaultText(DecodeFault fault) {
    switch (fault) {
    case DecodeFault::None:
        return "";
    case DecodeFault::NotHexText:
        return "not hex text";
    case DecodeFault::NotWholeBlocks:
        return "not a whole number of cipher blocks";
    case DecodeFault::TooLong:
        return "too long for a card text";
    case DecodeFault::KeyNotConfigured:
        return "encryption key is not configured";
    case DecodeFault::DecryptionFailed:
        return "decryption failed";
    case DecodeFault::NotACardRecord:
        return "does not decrypt to a card record";
    case DecodeFault::NotASingleCardText:
        return "not a single card text";
    case DecodeFault::AmbiguousLength:
        return "ambiguous card number length";
    case DecodeFault::NotACardTextUnderTheseSettings:
        return "not a card text under these settings";
    }
    return "";
}

CardTextDecoder::CardTextDecoder(const Deployment& deployment, DecryptFunction decrypt)
    : m_decrypt(decrypt), m_key(CipherKeyTextsOf(deployment.settings)),
      m_full(LayoutOf(kFullRecordLength, deployment.table)),
      m_shortVisa(LayoutOf(kShortVisaRecordLength, deployment.table)),
      m_opener(deployment.settings.format == crypto::CardTextFormat::Aes256Gcm
                   ? std::make_unique<CardTextOpener>(deployment.settings.aesKey)
                   : nullptr) {}

CardTextDecoder::~CardTextDecoder() = default;

// Unscrambling the positions themselves shows where each record character
// comes from. Every line is then put back in order by that map, exactly as
// UnscrambleCardRecord would, without building a string per line.
CardTextDecoder::RecordLayout CardTextDecoder::LayoutOf(std::size_t recordLength, const ScrambleTable& table) {
    std::string positions(recordLength, '\0');
    for (std::size_t i = 0; i < recordLength; ++i) {
        positions[i] = static_cast<char>(i + 1);
    }
    const auto cameFrom = UnscrambleCardRecord(positions, recordLength, table);
    RecordLayout layout{recordLength, {}};
    for (std::size_t i = 0; i < recordLength; ++i) {
        layout.cameFrom[i] = static_cast<std::uint8_t>(cameFrom[i]);
    }
    return layout;
}

bool CardTextDecoder::Read(std::string_view plaintext, const RecordLayout& layout, bool paddedNumber,
                           DecodeResult& result) {
    if (plaintext.size() <= layout.length) {
        return false;
    }
    std::array<char, kFullRecordLength> inOrder;
    for (std::size_t i = 0; i < layout.length; ++i) {
        inOrder[i] = layout.cameFrom[i] == 0 ? '\0' : plaintext[layout.cameFrom[i] - 1];
    }
    const std::string_view record(inOrder.data(), layout.length);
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
        auto& card = result.card.emplace();
        card.cardType = *cardType;
        card.number = secure::SecureString(number);
        card.month = secure::SecureString(month);
        card.year = secure::SecureString(year);
        card.csc = secure::SecureString(record.substr(kCscAt, kCscLength));
        card.name = secure::SecureString(plaintext.substr(layout.length));
    }
    secure::Wipe(inOrder.data(), layout.length);
    return wellFormed;
}

DecodeResult CardTextDecoder::Decode(std::string_view hexText) const {
    return m_opener ? DecodeAuthenticated(hexText) : DecodeDes(hexText);
}

DecodeResult CardTextDecoder::DecodeDes(std::string_view hexText) const {
    if (hexText.empty() || !crypto::IsHexText(hexText.data(), hexText.size())) {
        return Failure(DecodeFault::NotHexText);
    }
    // A text of the authenticated format is no DES text that went wrong:
    // it is the other format, and says so rather than how DES fails on it.
    if (hexText.size() % kBlockHexLength != 0) {
        return Failure(HasAuthenticatedTextForm(hexText) ? DecodeFault::NotACardTextUnderTheseSettings
                                                         : DecodeFault::NotWholeBlocks);
    }
    if (hexText.size() > kMaxHexLength) {
        return Failure(HasAuthenticatedTextForm(hexText) ? DecodeFault::NotACardTextUnderTheseSettings
                                                         : DecodeFault::TooLong);
    }
    PlainBuffer plain;
    const std::size_t plainSize = hexText.size() / 2;
    const int status =
        m_decrypt(plain.data(), hexText.data(), static_cast<int>(hexText.size()), m_key.key.c_str(), m_key.iv.c_str());
    if (status == VESKARY_CRYPTO_NO_KEY) {
        return Failure(DecodeFault::KeyNotConfigured);
    }
    if (status != VESKARY_CRYPTO_OK) {
        return Failure(DecodeFault::DecryptionFailed);
    }
    const std::string_view plaintext(plain.data(), ::strnlen(plain.data(), plainSize));
    // The text has no length field: a 13-digit Visa record is three
    // characters shorter, and the name's first characters can complete a
    // 16-digit reading. A reading only counts when its number passes every
    // check, the check digit included; where both do, nothing tells the
    // sender's apart.
    DecodeResult full;
    DecodeResult shortVisa;
    const bool readsFull = Read(plaintext, m_full, false, full);
    const bool readsShortVisa = Read(plaintext, m_shortVisa, false, shortVisa);
    DecodeResult result;
    if (!readsFull && !readsShortVisa) {
        result = Failure(HasAuthenticatedTextForm(hexText) ? DecodeFault::NotACardTextUnderTheseSettings
                                                           : DecodeFault::NotACardRecord);
    } else if (!EndsInItsLastBlock(plaintext, plainSize)) {
        result = Failure(DecodeFault::NotASingleCardText);
    } else if (readsFull && readsShortVisa) {
        result = Failure(DecodeFault::AmbiguousLength);
    } else {
        result = std::move(readsFull ? full : shortVisa);
    }
    secure::Wipe(plain.data(), plainSize + 1);
    return result;
}

// The text is authenticated, so it is the sender's whole text or nothing:
// there is no cut, join or second reading to weigh.
DecodeResult CardTextDecoder::DecodeAuthenticated(std::string_view hexText) const {
    std::array<char, kMaxAuthenticatedPlaintextLength> plain;
    std::size_t plainLength = 0;
    switch (m_opener->Open(hexText, plain, plainLength)) {
    case CardTextOpener::Outcome::Opened:
        break;
    case CardTextOpener::Outcome::NotACardText:
        // Only a refused text is looked at again, to say which it is.
        return Failure(hexText.empty() || !crypto::IsHexText(hexText.data(), hexText.size())
                           ? DecodeFault::NotHexText
                           : DecodeFault::NotACardTextUnderTheseSettings);
    case CardTextOpener::Outcome::Failed:
        return Failure(DecodeFault::DecryptionFailed);
    }
    const std::string_view plaintext(plain.data(), plainLength);
    DecodeResult result;
    // The sender never puts a zero byte in a name; nothing downstream has to
    // cope with one.
    if (!Read(plaintext, m_full, true, result) || result.card->name.find('\0') != std::string::npos) {
        result = Failure(DecodeFault::NotACardRecord);
    }
    secure::Wipe(plain.data(), plainLength);
    return result;
}

}  // namespace veskary::cardtext
