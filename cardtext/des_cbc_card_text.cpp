#include "cardtext/des_cbc_card_text.h"

#include "cardtext/authenticated_card_text.h"
#include "cardtext/record_reader.h"
#include "crypto/hex_text.h"
#include "crypto/key_check_value.h"
#include "crypto/string_cipher.h"
#include "crypto/veskary_crypto.h"
#include "secure/wipe.h"

#include <array>
#include <cstring>
#include <optional>

namespace veskary::cardtext {
namespace {

constexpr std::size_t kBlockHexLength = 2 * VESKARY_CRYPTO_BLOCK_SIZE;
// Nothing longer can come from the Go action, so the plaintext of any card
// text fits a buffer on the stack.
constexpr std::size_t kMaxHexLength = 2 * kMaxPlaintextLength;
using PlainBuffer = std::array<char, VESKARY_CRYPTO_PLAIN_BUFFER_SIZE(kMaxHexLength)>;
using HexBuffer = std::array<char, VESKARY_CRYPTO_HEX_BUFFER_SIZE(kMaxPlaintextLength)>;

DecodeResult Failure(DecodeFault fault) { return {std::nullopt, fault}; }

// The sender pads only the last block with zero bytes, so the text ends
// there. Text that ends earlier had more blocks joined or added behind it.
// (The cipher hands back nothing after the first zero byte, so that byte's
// place is all there is to check.)
bool EndsInItsLastBlock(std::string_view plaintext, std::size_t plainSize) {
    return plaintext.size() + VESKARY_CRYPTO_BLOCK_SIZE > plainSize;
}

class DesCbcReader final : public CardTextReader {
public:
    DesCbcReader(const crypto::DesCbcKey& key, const ScrambleTable& table)
        : m_key(key), m_full(kFullRecordLength, table), m_shortVisa(kShortVisaRecordLength, table) {}
    ~DesCbcReader() override { secure::Wipe(&m_key, sizeof m_key); }
    DesCbcReader(const DesCbcReader&) = delete;
    DesCbcReader& operator=(const DesCbcReader&) = delete;

    DecodeResult Decode(std::string_view hexText) const override;

private:
    crypto::DesCbcKey m_key;
    RecordReader m_full;
    RecordReader m_shortVisa;
};

DecodeResult DesCbcReader::Decode(std::string_view hexText) const {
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
    if (crypto::DecryptWithKey(m_key, plain.data(), hexText.data(), static_cast<int>(hexText.size())) !=
        VESKARY_CRYPTO_OK) {
        return Failure(DecodeFault::DecryptionFailed);
    }
    const std::string_view plaintext(plain.data(), ::strnlen(plain.data(), plainSize));
    // The text has no length field: a 13-digit Visa record is three
    // characters shorter, and the name's first characters can complete a
    // 16-digit reading. A reading only counts when its number passes every
    // check, the check digit included; where both do, nothing tells the
    // sender's apart. The full reading goes straight into the result, which
    // is returned as it is: no card is moved or copied on the way out.
    DecodeResult result;
    std::optional<DecodedCard> shortVisa;
    const bool readsFull = m_full.Read(plaintext, false, result.card);
    const bool readsShortVisa = m_shortVisa.Read(plaintext, false, shortVisa);
    if (!readsFull && !readsShortVisa) {
        result = Failure(HasAuthenticatedTextForm(hexText) ? DecodeFault::NotACardTextUnderTheseSettings
                                                           : DecodeFault::NotACardRecord);
    } else if (!EndsInItsLastBlock(plaintext, plainSize)) {
        result = Failure(DecodeFault::NotASingleCardText);
    } else if (readsFull && readsShortVisa) {
        result = Failure(DecodeFault::AmbiguousLength);
    } else if (readsShortVisa) {
        result.card = std::move(shortVisa);
    }
    secure::Wipe(plain.data(), plainSize + 1);
    return result;
}

}  // namespace

secure::SecureString DesCbcPlaintext(std::string_view record, std::string_view name, const ScrambleTable& table) {
    return ScrambleCardRecord(record, table) + name;
}

DesCbcCardTextFormat::DesCbcCardTextFormat(const DesKeyBytes& key, const DesIvBytes& iv) : m_keyBytes(key) {
    crypto::BuildDesCbcKey(key.data(), iv.data(), &m_key);
}

DesCbcCardTextFormat::~DesCbcCardTextFormat() {
    secure::Wipe(m_keyBytes.data(), m_keyBytes.size());
    secure::Wipe(&m_key, sizeof m_key);
}

const char* DesCbcCardTextFormat::Name() const { return crypto::kDesCbcFormatName; }

std::string DesCbcCardTextFormat::KeyCheckValue() const { return crypto::DesKeyCheckValue(m_keyBytes.data()); }

bool DesCbcCardTextFormat::HasWeakKey() const { return crypto::IsWeakDesKey(m_keyBytes.data()); }

int DesCbcCardTextFormat::Seal(std::string_view record, std::string_view name, const ScrambleTable& table,
                               std::string& text) const {
    const secure::SecureString plaintext = DesCbcPlaintext(record, name, table);
    if (plaintext.size() > kMaxPlaintextLength) {
        return VESKARY_CRYPTO_INVALID_ARGUMENT;
    }
    HexBuffer hex;
    const int result =
        crypto::EncryptWithKey(m_key, plaintext.c_str(), hex.data(), static_cast<int>(plaintext.size()));
    if (result == VESKARY_CRYPTO_OK) {
        text = hex.data();
    }
    return result;
}

std::unique_ptr<CardTextReader> DesCbcCardTextFormat::Reader(const ScrambleTable& table) const {
    return std::make_unique<DesCbcReader>(m_key, table);
}

std::shared_ptr<const CardTextFormat> DesCbcFormat(const DesKeyBytes& key, const DesIvBytes& iv) {
    return std::make_shared<const DesCbcCardTextFormat>(key, iv);
}

}  // namespace veskary::cardtext
