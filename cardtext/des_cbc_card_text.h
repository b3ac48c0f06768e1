#pragma once

#include "cardtext/card_text_format.h"
#include "crypto/des_cbc.h"
#include "secure/secure_string.h"

#include <array>
#include <cstdint>
#include <memory>

namespace veskary::cardtext {

using DesKeyBytes = std::array<std::uint8_t, crypto::kDesKeySize>;
using DesIvBytes = std::array<std::uint8_t, crypto::kDesBlockSize>;

// The text that the DES format encrypts: the scrambled record, then the name.
secure::SecureString DesCbcPlaintext(std::string_view record, std::string_view name, const ScrambleTable& table);

// The DES-CBC card text: the plaintext zero-padded to whole blocks and
// encrypted under the key and IV, in hex, exactly as EncryptString makes it.
// The key schedule is built once, when the format is made.
class DesCbcCardTextFormat final : public CardTextFormat {
public:
    DesCbcCardTextFormat(const DesKeyBytes& key, const DesIvBytes& iv);
    ~DesCbcCardTextFormat() override;
    DesCbcCardTextFormat(const DesCbcCardTextFormat&) = delete;
    DesCbcCardTextFormat& operator=(const DesCbcCardTextFormat&) = delete;

    const char* Name() const override;
    std::string KeyCheckValue() const override;
    bool HasWeakKey() const override;
    bool HidesNumberLength() const override { return true; }
    const crypto::DesCbcKey* KeyFilesDeploymentKey() const override { return &m_key; }
    [[nodiscard]] int Seal(std::string_view record, std::string_view name, const ScrambleTable& table,
                           std::string& text) const override;
    [[nodiscard]] std::unique_ptr<CardTextReader> Reader(const ScrambleTable& table) const override;

private:
    DesKeyBytes m_keyBytes;
    crypto::DesCbcKey m_key;
};

// The DES format under key and iv: the settings' own, or the key files'.
[[nodiscard]] std::shared_ptr<const CardTextFormat> DesCbcFormat(const DesKeyBytes& key, const DesIvBytes& iv);

}  // namespace veskary::cardtext
