#include "cardentry/go_action.h"

#include "cardtext/authenticated_card_text.h"

#include <array>
#include <utility>

namespace veskary::cardentry {
namespace {

constexpr std::size_t kOutputBufferSize = 4096;
static_assert(VESKARY_CRYPTO_HEX_BUFFER_SIZE(cardtext::kMaxPlaintextLength) <= kOutputBufferSize,
              "the hex text of the longest plaintext must fit the output buffer");

}  // namespace

secure::SecureString BuildPlaintext(const AcceptedEntry& entry, const cardtext::ScrambleTable& table) {
    return cardtext::ScrambleCardRecord(entry.record, table) + entry.name;
}

secure::SecureString BuildAuthenticatedPlaintext(const AcceptedEntry& entry, const cardtext::ScrambleTable& table) {
    return cardtext::ScrambleCardRecord(cardtext::PadCardRecord(entry.record), table) + entry.name;
}

int MakeCardText(const AcceptedEntry& entry, const cardtext::Deployment& deployment, EncryptFunction encrypt,
                 std::string& text) {
    if (deployment.settings.format == crypto::CardTextFormat::Aes256Gcm) {
        const secure::SecureString plaintext = BuildAuthenticatedPlaintext(entry, deployment.table);
        auto sealed = cardtext::SealCardText(plaintext, deployment.settings.aesKey);
        if (!sealed) {
            return VESKARY_CRYPTO_FAILED;
        }
        text = std::move(*sealed);
        return VESKARY_CRYPTO_OK;
    }
    const secure::SecureString plaintext = BuildPlaintext(entry, deployment.table);
    const auto key = cardtext::CipherKeyTextsOf(deployment.settings);
    std::array<char, kOutputBufferSize> hexText{};
    const int result = encrypt(plaintext.c_str(), hexText.data(), static_cast<int>(plaintext.size()),
                               key.key.c_str(), key.iv.c_str());
    if (result == VESKARY_CRYPTO_OK) {
        text = hexText.data();
    }
    return result;
}

}  // namespace veskary::cardentry
