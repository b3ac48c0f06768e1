#include "cardtext/card_text_format.h"

#include "cardtext/authenticated_card_text.h"
#include "cardtext/des_cbc_card_text.h"

namespace veskary::cardtext {

std::shared_ptr<const CardTextFormat> CardTextFormatOf(const crypto::DeploymentSettings& settings) {
    if (settings.format == crypto::CardTextFormat::Aes256Gcm) {
        return std::make_shared<const AuthenticatedCardTextFormat>(settings.aesKey);
    }
    return DesCbcFormat(settings.key, settings.iv);
}

}  // namespace veskary::cardtext
