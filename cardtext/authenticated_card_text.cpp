#include "cardtext/authenticated_card_text.h"

#include "crypto/hex_text.h"
#include "secure/wipe.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace veskary::cardtext {
namespace {

constexpr std::size_t kNonceAt = 1;
constexpr std::size_t kCiphertextAt = kNonceAt + kGcmNonceSize;
constexpr std::size_t kMaxTextSize = kMaxAuthenticatedHexLength / 2;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fetched once: looking the cipher up again for every text would cost more
// than sealing a card text.
const EVP_CIPHER* Aes256Gcm() {
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return cipher;
}

int Length(std::size_t size) { return static_cast<int>(size); }

}  // namespace

std::optional<std::string> SealCardText(std::string_view plaintext, const AesKey& key, const GcmNonce& nonce) {
    if (plaintext.size() > kMaxAuthenticatedPlaintextLength || Aes256Gcm() == nullptr) {
        return std::nullopt;
    }
    const CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    std::array<std::uint8_t, kMaxTextSize> text;
    const std::size_t textSize = kAuthenticatedOverhead + plaintext.size();
    text[0] = kAuthenticatedFormatByte;
    std::copy(nonce.begin(), nonce.end(), text.begin() + kNonceAt);
    std::uint8_t* const ciphertext = text.data() + kCiphertextAt;
    int written = 0;
    int finalWritten = 0;
    if (!context || EVP_EncryptInit_ex2(context.get(), Aes256Gcm(), key.data(), nonce.data(), nullptr) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &written, text.data(), 1) != 1 ||
        EVP_EncryptUpdate(context.get(), ciphertext, &written, reinterpret_cast<const std::uint8_t*>(plaintext.data()),
                          Length(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), ciphertext + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, Length(kGcmTagSize),
                            ciphertext + plaintext.size()) != 1) {
        return std::nullopt;
    }
    std::string hex(2 * textSize, '\0');
    crypto::BytesToHex(text.data(), textSize, hex.data());
    return hex;
}

std::optional<std::string> SealCardText(std::string_view plaintext, const AesKey& key) {
    GcmNonce nonce;
    secure::WipeOnExit wipeNonce(nonce);
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
        return std::nullopt;
    }
    return SealCardText(plaintext, key, nonce);
}

bool HasAuthenticatedTextForm(std::string_view hexText) {
    constexpr std::size_t kMinHexLength = 2 * (kAuthenticatedOverhead + kFullRecordLength + 1);
    std::uint8_t formatByte = 0;
    if (hexText.size() % 2 != 0 || hexText.size() < kMinHexLength || hexText.size() > kMaxAuthenticatedHexLength ||
        !crypto::IsHexText(hexText.data(), hexText.size())) {
        return false;
    }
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
    if (m_context == nullptr || plainOut.size() < kMaxAuthenticatedPlaintextLength) {
        return Outcome::Failed;
    }
    std::array<std::uint8_t, kMaxTextSize> text;
    const std::size_t textSize = hexText.size() / 2;
    crypto::HexToBytes(hexText.data(), text.data(), textSize);
    if (text[0] != kAuthenticatedFormatByte) {
        return Outcome::NotACardText;
    }
    const std::size_t ciphertextSize = textSize - kAuthenticatedOverhead;
    const std::uint8_t* const ciphertext = text.data() + kCiphertextAt;
    auto* const plain = reinterpret_cast<std::uint8_t*>(plainOut.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptInit_ex2(m_context, nullptr, nullptr, text.data() + kNonceAt, nullptr) != 1 ||
        EVP_DecryptUpdate(m_context, nullptr, &written, text.data(), 1) != 1 ||
        EVP_DecryptUpdate(m_context, plain, &written, ciphertext, Length(ciphertextSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(m_context, EVP_CTRL_GCM_SET_TAG, Length(kGcmTagSize),
                            const_cast<std::uint8_t*>(ciphertext + ciphertextSize)) != 1) {
        secure::Wipe(plain, ciphertextSize);
        return Outcome::Failed;
    }
    // The tag is checked here: until then the plaintext is unverified and
    // must not be looked at.
    if (EVP_DecryptFinal_ex(m_context, plain + written, &finalWritten) != 1) {
        secure::Wipe(plain, ciphertextSize);
        return Outcome::NotACardText;
    }
    plainLength = ciphertextSize;
    return Outcome::Opened;
}

}  // namespace veskary::cardtext
