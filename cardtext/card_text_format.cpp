/*
 * Picks the format by the type of key the settings hold, and hands the key over to it.
 */
#include "cardtext/card_text_format.h"

#include "cardtext/authenticated_card_text.h"
#include "cardtext/des_cbc_card_text.h"

namespace veskary::cardtext {

std::shared_ptr<const CardTextFormat> CardTextFormatOf(const crypto::DeploymentSettings& settings) {
    if (const auto* aes = std::get_if<crypto::Aes256GcmSettingsKey>(&settings.key)) {
        return std::make_shared<const AuthenticatedCardTextFormat>(aes->key);
    }
    // A third key type would make std::get throw std::bad_variant_access here.
    const auto& des = std::get<crypto::DesCbcSettingsKey>(settings.key);
    return DesCbcFormat(des.key, des.iv);
}

}  // namespace veskary::cardtext
