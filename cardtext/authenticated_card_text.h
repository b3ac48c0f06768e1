#pragma once

#include "cardtext/card_record.h"
#include "cardtext/card_text_format.h"
#include "secure/secure_string.h"
#include "crypto/deployment_settings.h"

#include <openssl/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veskary::cardtext {

// The card text of format aes-256-gcm, in uppercase hex: the format byte,
// a nonce drawn afresh for every text, the AES-256-GCM ciphertext of the
// plaintext and the tag. The format byte is also the associated data, so a
// text cannot be passed off as another format's.
inline constexpr std::uint8_t kAuthenticatedFormatByte = 0x02;
inline constexpr std::size_t kGcmNonceSize = 12;
inline constexpr std::size_t kGcmTagSize = 16;
inline constexpr std::size_t kAuthenticatedOverhead = 1 + kGcmNonceSize + kGcmTagSize;

// The record is always 28 characters in this format, so the longest
// plaintext is the longest of the DES format with a 13-digit number padded.
inline constexpr std::size_t kMaxAuthenticatedPlaintextLength =
    kMaxPlaintextLength + kFullRecordLength - kShortVisaRecordLength;
inline constexpr std::size_t kMaxAuthenticatedHexLength =
    2 * (kAuthenticatedOverhead + kMaxAuthenticatedPlaintextLength);

using AesKey = std::array<std::uint8_t, crypto::kAesKeySize>;
using GcmNonce = std::array<std::uint8_t, kGcmNonceSize>;

// Whether hexText has the form of a card text of this format whatever its
// key: the format byte first, and a length that a record and a name give.
// A reader of the DES format tells by it that a text is of this one.
[[nodiscard]] bool HasAuthenticatedTextForm(std::string_view hexText);

// The reading side of the format under one key. The key schedule is built
// once and kept for every text, so one opener serves one thread.
class CardTextOpener {
public:
    enum class Outcome {
        Opened,
        NotACardText,  // wrong format byte, wrong length, or changed: the tag does not verify
        Failed,        // OpenSSL could not do the work
    };

    explicit CardTextOpener(const AesKey& key);
    ~CardTextOpener();
    CardTextOpener(const CardTextOpener&) = delete;
    CardTextOpener& operator=(const CardTextOpener&) = delete;

    // Opens hexText (hex in either case, whole) into plainOut, which must hold
    // kMaxAuthenticatedPlaintextLength bytes; plainLength receives the
    // plaintext's length on Opened. On any other outcome nothing of the
    // text's plaintext is left in plainOut.
    [[nodiscard]] Outcome Open(std::string_view hexText, std::span<char> plainOut, std::size_t& plainLength) const;

private:
    EVP_CIPHER_CTX* m_context;
};

// The text that the authenticated format seals: its record is always 28
// characters, so a 13-digit number is padded with spaces before scrambling.
secure::SecureString AuthenticatedPlaintext(std::string_view record, std::string_view name,
                                            const ScrambleTable& table);

// The authenticated format under one key. The key schedule is built once,
// when the format is made, and each text is sealed on a copy of it, so one
// format serves every thread.
class AuthenticatedCardTextFormat final : public CardTextFormat {
public:
    explicit AuthenticatedCardTextFormat(const AesKey& key);
    ~AuthenticatedCardTextFormat() override;
    AuthenticatedCardTextFormat(const AuthenticatedCardTextFormat&) = delete;
    AuthenticatedCardTextFormat& operator=(const AuthenticatedCardTextFormat&) = delete;

    const char* Name() const override;
    std::string KeyCheckValue() const override;
    bool HasWeakKey() const override { return false; }
    bool HidesNumberLength() const override { return false; }
    const crypto::DesCbcKey* KeyFilesDeploymentKey() const override { return nullptr; }
    // VESKARY_CRYPTO_OK, or VESKARY_CRYPTO_FAILED when OpenSSL fails.
    [[nodiscard]] int Seal(std::string_view record, std::string_view name, const ScrambleTable& table,
                           std::string& text) const override;
    [[nodiscard]] std::unique_ptr<CardTextReader> Reader(const ScrambleTable& table) const override;

    // The card text of plaintext with a fresh nonce from OpenSSL's random
    // generator: VESKARY_CRYPTO_OK, or VESKARY_CRYPTO_FAILED.
    [[nodiscard]] int SealPlaintext(std::string_view plaintext, std::string& text) const;
    // The same with this nonce. A nonce must never be used twice under one
    // key: only a test that reproduces a known text passes its own.
    [[nodiscard]] int SealPlaintext(std::string_view plaintext, const GcmNonce& nonce, std::string& text) const;

private:
    AesKey m_key;
    EVP_CIPHER_CTX* m_sealing;  // the key schedule, set once; nothing when OpenSSL failed
};

}  // namespace veskary::cardtext
