/*
 * Seals a card record and name into one hex text with AES-256-GCM and opens such texts again.
 * Sealing pads and scrambles the record, appends the name, draws a nonce, encrypts on a copy of
 * the format's prepared context and writes the hex. Reading goes the other way: CardTextOpener
 * checks the form and the tag, and only then does AuthenticatedReader pass the plaintext to
 * RecordReader. A context that could not be set up is held as null, and the failure shows when a
 * text is sealed or opened.
 */
#include "cardtext/authenticated_card_text.h"

#include "cardtext/record_reader.h"
#include "crypto/hex_text.h"
#include "crypto/key_check_value.h"
#include "crypto/veskary_crypto.h"
#include "secure/wipe.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace veskary::cardtext {
namespace {

// Byte 0 is the format byte, bytes 1 to 12 the nonce, and the ciphertext starts at 13 with the tag
// right behind it. The longest text is 29 + 2043 = 2072 bytes.
constexpr std::size_t kNonceAt = 1;
constexpr std::size_t kCiphertextAt = kNonceAt + kGcmNonceSize;
constexpr std::size_t kMaxTextSize = kMaxAuthenticatedHexLength / 2;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fetched once: looking the cipher up again for every text would cost more
// than sealing a card text.
const EVP_CIPHER* Aes256Gcm() {
    // A failed fetch is kept as null for good, so both constructors test for null before they use
    // the cipher.
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return cipher;
}

// OpenSSL takes lengths as int; the callers have bounded theirs to 2043 bytes or less, so the cast
// loses nothing.
int Length(std::size_t size) { return static_cast<int>(size); }

DecodeResult Failure(DecodeFault fault) { return {std::nullopt, fault}; }

// The text is authenticated, so it is the sender's whole text or nothing:
// there is no cut, join or second reading to weigh.
class AuthenticatedReader final : public CardTextReader {
public:
    AuthenticatedReader(const AesKey& key, const ScrambleTable& table)
        : m_opener(key), m_record(kFullRecordLength, table) {}

    DecodeResult Decode(std::string_view hexText) const override {
        std::array<char, kMaxAuthenticatedPlaintextLength> plain;
        std::size_t plainLength = 0;
        switch (m_opener.Open(hexText, plain, plainLength)) {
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
        // The sender never puts a zero byte in a name; nothing downstream has
        // to cope with one.
        if (!m_record.Read(plaintext, true, result.card) || result.card->name.find('\0') != std::string::npos) {
            result = Failure(DecodeFault::NotACardRecord);
        }
        // plaintext is only a view of plain, so the wipe has to wait until Read is done with it.
        secure::Wipe(plain.data(), plainLength);
        return result;
    }

private:
    CardTextOpener m_opener;
    RecordReader m_record;
};

}  // namespace

secure::SecureString AuthenticatedPlaintext(std::string_view record, std::string_view name,
                                            const ScrambleTable& table) {
    // Only the record is scrambled; the name follows in clear order from offset 28. A 25-character
    // record with a 10-character name gives 28 + 10 = 38 characters.
    return ScrambleCardRecord(PadCardRecord(record), table) + name;
}

AuthenticatedCardTextFormat::AuthenticatedCardTextFormat(const AesKey& key)
    : m_key(key), m_sealing(EVP_CIPHER_CTX_new()) {
    // Only the cipher and key are set here; the nonce comes with each text. On failure m_sealing
    // becomes null, which SealPlaintext reports as VESKARY_CRYPTO_FAILED.
    if (m_sealing != nullptr &&
        (Aes256Gcm() == nullptr || EVP_EncryptInit_ex2(m_sealing, Aes256Gcm(), m_key.data(), nullptr, nullptr) != 1)) {
        EVP_CIPHER_CTX_free(m_sealing);
        m_sealing = nullptr;
    }
}

// Freeing the context wipes the key schedule in it.
AuthenticatedCardTextFormat::~AuthenticatedCardTextFormat() {
    EVP_CIPHER_CTX_free(m_sealing);
    secure::Wipe(m_key.data(), m_key.size());
}

const char* AuthenticatedCardTextFormat::Name() const { return crypto::kAes256GcmFormatName; }

std::string AuthenticatedCardTextFormat::KeyCheckValue() const { return crypto::AesKeyCheckValue(m_key.data()); }

int AuthenticatedCardTextFormat::Seal(std::string_view record, std::string_view name, const ScrambleTable& table,
                                      std::string& text) const {
    // The temporary plaintext lives until SealPlaintext returns, so the view passed to it stays
    // valid.
    return SealPlaintext(AuthenticatedPlaintext(record, name, table), text);
}

std::unique_ptr<CardTextReader> AuthenticatedCardTextFormat::Reader(const ScrambleTable& table) const {
    // Each reader builds an opener of its own, whose context changes with every text it opens, so
    // a reader must not be shared between threads.
    return std::make_unique<AuthenticatedReader>(m_key, table);
}

int AuthenticatedCardTextFormat::SealPlaintext(std::string_view plaintext, std::string& text) const {
    GcmNonce nonce;
    const secure::WipeOnExit wipeNonce(nonce);
    // Without a fresh nonce nothing may be sealed: repeating one under the same key breaks both
    // the secrecy and the tag of GCM.
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
        return VESKARY_CRYPTO_FAILED;
    }
    return SealPlaintext(plaintext, nonce, text);
}

// Each text is sealed on a copy of the context that holds the key schedule:
// the copy costs less than building the schedule again, and leaves the
// format's own context untouched for other threads.
int AuthenticatedCardTextFormat::SealPlaintext(std::string_view plaintext, const GcmNonce& nonce,
                                               std::string& text) const {
    // The size is checked before anything is written, because sealed has room for exactly the
    // longest plaintext plus the overhead.
    if (plaintext.size() > kMaxAuthenticatedPlaintextLength || m_sealing == nullptr) {
        return VESKARY_CRYPTO_FAILED;
    }
    const CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::array<std::uint8_t, kMaxTextSize> sealed;
    const std::size_t sealedSize = kAuthenticatedOverhead + plaintext.size();
    sealed[0] = kAuthenticatedFormatByte;
    std::copy(nonce.begin(), nonce.end(), sealed.begin() + kNonceAt);
    std::uint8_t* const ciphertext = sealed.data() + kCiphertextAt;
    int written = 0;
    int finalWritten = 0;
    // The order matters: copy the key schedule, set the nonce (null cipher and key keep the copied
    // ones), feed the format byte as associated data through a null output, encrypt, finish, and
    // only then fetch the tag. GCM ciphertext is as long as its plaintext, so the tag goes at
    // ciphertext + plaintext.size().
    if (!context || EVP_CIPHER_CTX_copy(context.get(), m_sealing) != 1 ||
        EVP_EncryptInit_ex2(context.get(), nullptr, nullptr, nonce.data(), nullptr) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &written, sealed.data(), 1) != 1 ||
        EVP_EncryptUpdate(context.get(), ciphertext, &written, reinterpret_cast<const std::uint8_t*>(plaintext.data()),
                          Length(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), ciphertext + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, Length(kGcmTagSize),
                            ciphertext + plaintext.size()) != 1) {
        return VESKARY_CRYPTO_FAILED;
    }
    // text is touched only once sealing has succeeded, so a failure leaves the caller's string as
    // it was. A 38-byte plaintext gives 67 bytes, or 134 hex characters.
    text.resize(2 * sealedSize);
    crypto::BytesToHex(sealed.data(), sealedSize, text.data());
    return VESKARY_CRYPTO_OK;
}

bool HasAuthenticatedTextForm(std::string_view hexText) {
    // 2 * (29 + 28 + 1) = 116 hex characters: a full record and a name of at least one character.
    constexpr std::size_t kMinHexLength = 2 * (kAuthenticatedOverhead + kFullRecordLength + 1);
    std::uint8_t formatByte = 0;
    if (hexText.size() % 2 != 0 || hexText.size() < kMinHexLength || hexText.size() > kMaxAuthenticatedHexLength ||
        !crypto::IsHexText(hexText.data(), hexText.size())) {
        return false;
    }
    // The length check above guarantees the two hex characters that this one byte is read from.
    crypto::HexToBytes(hexText.data(), &formatByte, 1);
    return formatByte == kAuthenticatedFormatByte;
}

CardTextOpener::CardTextOpener(const AesKey& key) : m_context(EVP_CIPHER_CTX_new()) {
    if (m_context != nullptr &&
        (Aes256Gcm() == nullptr || EVP_DecryptInit_ex2(m_context, Aes256Gcm(), key.data(), nullptr, nullptr) != 1)) {
        EVP_CIPHER_CTX_free(m_context);
        m_context = nullptr;
    }
}

CardTextOpener::~CardTextOpener() { EVP_CIPHER_CTX_free(m_context); }

CardTextOpener::Outcome CardTextOpener::Open(std::string_view hexText, std::span<char> plainOut,
                                             std::size_t& plainLength) const {
    // Hex in either case stands for the same bytes, as for the DES format;
    // the tag decides whether they are the sender's.
    if (hexText.size() % 2 != 0 || hexText.size() < 2 * kAuthenticatedOverhead ||
        hexText.size() > kMaxAuthenticatedHexLength || !crypto::IsHexText(hexText.data(), hexText.size())) {
        return Outcome::NotACardText;
    }
    // The full maximum is demanded even for a short text, so decryption below can never write past
    // plainOut.
    if (m_context == nullptr || plainOut.size() < kMaxAuthenticatedPlaintextLength) {
        return Outcome::Failed;
    }
    std::array<std::uint8_t, kMaxTextSize> text;
    const std::size_t textSize = hexText.size() / 2;
    crypto::HexToBytes(hexText.data(), text.data(), textSize);
    if (text[0] != kAuthenticatedFormatByte) {
        return Outcome::NotACardText;
    }
    // The length check above ensures textSize >= 29, so this cannot wrap; it may be zero.
    const std::size_t ciphertextSize = textSize - kAuthenticatedOverhead;
    const std::uint8_t* const ciphertext = text.data() + kCiphertextAt;
    auto* const plain = reinterpret_cast<std::uint8_t*>(plainOut.data());
    int written = 0;
    int finalWritten = 0;
    // Setting a new nonce restarts the context for this text while its key schedule stays. The
    // format byte must be fed as associated data, as in sealing, or the tag would not match, and
    // the expected tag must be set before the final call.
    if (EVP_DecryptInit_ex2(m_context, nullptr, nullptr, text.data() + kNonceAt, nullptr) != 1 ||
        EVP_DecryptUpdate(m_context, nullptr, &written, text.data(), 1) != 1 ||
        EVP_DecryptUpdate(m_context, plain, &written, ciphertext, Length(ciphertextSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(m_context, EVP_CTRL_GCM_SET_TAG, Length(kGcmTagSize),
                            const_cast<std::uint8_t*>(ciphertext + ciphertextSize)) != 1) {
        // Decryption may have written some of the plaintext before a later step failed, so the
        // whole possible length is wiped.
        secure::Wipe(plain, ciphertextSize);
        return Outcome::Failed;
    }
    // The tag is checked here: until then the plaintext is unverified and
    // must not be looked at.
    if (EVP_DecryptFinal_ex(m_context, plain + written, &finalWritten) != 1) {
        // A wrong key and a changed text both end here and cannot be told apart.
        secure::Wipe(plain, ciphertextSize);
        return Outcome::NotACardText;
    }
    // Set only on success; on the other outcomes the caller's value stays unchanged.
    plainLength = ciphertextSize;
    return Outcome::Opened;
}

}  // namespace veskary::cardtext
