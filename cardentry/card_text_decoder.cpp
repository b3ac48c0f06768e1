#include "cardentry/card_text_decoder.h"

#include "cardentry/card_number_rules.h"
#include "cardentry/go_action.h"
#include "crypto/deployment_settings.h"
#include "crypto/hex_text.h"
#include "crypto/veskary_crypto.h"

#include <openssl/crypto.h>

#include <array>
#include <cstring>

namespace veskary::cardentry {
namespace {

constexpr std::size_t kBlockHexLength = 2 * VESKARY_CRYPTO_BLOCK_SIZE;
// Nothing longer can come from the Go action, so the plaintext of any card
// text fits a buffer on the stack and no line costs a heap allocation.
constexpr std::size_t kMaxHexLength = 2 * kMaxPlaintextLength;
using PlainBuffer = std::array<char, VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(kMaxHexLength)>;

// Where the fields sit in the record once it is back in order.
constexpr std::size_t kTypeAt = 2;
constexpr std::size_t kYearAt = 3;
constexpr std::size_t kYearLength = 4;
constexpr std::size_t kCscAt = 7;
constexpr std::size_t kCscLength = 3;
constexpr std::size_t kMonthAt = 10;
constexpr std::size_t kMonthLength = 2;
constexpr std::size_t kNumberAt = 12;

DecodeResult Failure(std::string error) { return {std::nullopt, std::move(error)}; }

bool IsMonth(std::string_view text) {
    if (text.size() != kMonthLength || !IsAsciiDigits(text)) {
        return false;
    }
    const int month = (text[0] - '0') * 10 + (text[1] - '0');
    return month >= 1 && month <= 12;
}

// The reading of plaintext as a record of recordLength characters followed
// by a name, when that reading is well formed.
std::optional<DecodedCard> ReadCard(std::string_view plaintext, std::size_t recordLength, const ScrambleTable& table) {
    if (plaintext.size() <= recordLength) {
        return std::nullopt;
    }
    std::string recordText = UnscrambleCardRecord(plaintext.substr(0, recordLength), recordLength, table);
    const std::string_view record(recordText);
    const char type = record[kTypeAt];
    const auto year = record.substr(kYearAt, kYearLength);
    const auto month = record.substr(kMonthAt, kMonthLength);
    const auto number = record.substr(kNumberAt);
    const int cardType = type - '0';
    std::optional<DecodedCard> card;
    std::string ignoredMessage;
    if (record.substr(0, kTypeAt) == kRecordTag && (cardType == kMasterCard || cardType == kVisa) &&
        IsAsciiDigits(year) && IsMonth(month) && ValidateCardNumber(number, cardType, ignoredMessage)) {
        card = DecodedCard{cardType,
                           std::string(number),
                           std::string(month),
                           std::string(year),
                           std::string(record.substr(kCscAt, kCscLength)),
                           std::string(plaintext.substr(recordLength))};
    }
    OPENSSL_cleanse(recordText.data(), recordText.size());
    return card;
}

}  // namespace

CardTextDecoder::CardTextDecoder(const ScrambleTable& table) : m_table(table) {}

DecodeResult CardTextDecoder::Decode(std::string_view hexText) const {
    if (hexText.empty() || !crypto::IsHexText(hexText.data(), hexText.size())) {
        return Failure("not hex text");
    }
    if (hexText.size() % kBlockHexLength != 0) {
        return Failure("not a whole number of cipher blocks");
    }
    if (hexText.size() > kMaxHexLength) {
        return Failure("too long for a card text");
    }
    PlainBuffer plain;
    const std::size_t plainSize = hexText.size() / 2;
    const int result =
        DecryptString(plain.data(), hexText.data(), static_cast<int>(hexText.size()), nullptr, nullptr);
    if (result == VESKARY_CRYPTO_NO_KEY) {
        return Failure("encryption key is not configured: " + crypto::ProcessDeploymentSettings().reason);
    }
    if (result != VESKARY_CRYPTO_OK) {
        return Failure("decryption failed");
    }
    const std::string_view plaintext(plain.data(), ::strnlen(plain.data(), plainSize));
    // A 13-digit Visa record is three characters shorter; when both readings
    // hold, the full one is the sender's.
    auto card = ReadCard(plaintext, kFullRecordLength, m_table);
    if (!card) {
        card = ReadCard(plaintext, kShortVisaRecordLength, m_table);
    }
    OPENSSL_cleanse(plain.data(), plainSize + 1);
    if (!card) {
        return Failure("does not decrypt to a card record");
    }
    return {std::move(card), {}};
}

}  // namespace veskary::cardentry
