#include "cardentry/go_action.h"

#include "cardentry/card_messages.h"
#include "cardentry/card_number_rules.h"
#include "cardentry/latin1_text.h"
#include "cardtext/authenticated_card_text.h"
#include "cardtext/card_number.h"

#include <array>
#include <string_view>
#include <utility>

namespace veskary::cardentry {
namespace {

constexpr std::size_t kOutputBufferSize = 4096;
static_assert(VESKARY_CRYPTO_HEX_BUFFER_SIZE(cardtext::kMaxPlaintextLength) <= kOutputBufferSize,
              "the hex text of the longest plaintext must fit the output buffer");

// The field that makes the expiry lie in the past, if it does: the year
// when it is before this one, else the month when it is before this month.
std::optional<CardField> ExpiredBy(const CardEntryPlatform& platform, std::string_view monthText,
                                   std::string_view yearText) {
    const auto today = platform.Today();
    const int month = StrToIntDef(monthText, 0);
    const int year = StrToIntDef(yearText, 0);
    if (year < today.year) {
        return CardField::Year;
    }
    if (year == today.year && month < today.month) {
        return CardField::Month;
    }
    return std::nullopt;
}

bool HasZeroByte(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

CheckedEntry Reject(const std::string& message, CardField field) { return {std::nullopt, message, field}; }

bool Fail(CardEntryPlatform& platform, const std::string& message, std::optional<CardField> field = std::nullopt) {
    platform.ShowError(message, field);
    return false;
}

}  // namespace

bool IsValidCsc(std::string_view cscText) { return cscText.size() == 3 && cardtext::IsAsciiDigits(cscText); }

CheckedEntry CheckCardEntry(const CardEntryPlatform& platform) {
    const secure::SecureString cardNumber = JoinedCardNumber(platform);
    const int cardType = platform.CardTypeIndex();
    if (const char* message = ValidateCardNumber(cardNumber, cardType)) {
        return Reject(message, CardField::Part1);
    }
    // A list that shows an item the user did not give it must not be read.
    for (const CardField list : {CardField::Month, CardField::Year}) {
        if (auto refusal = platform.FieldRefusal(list)) {
            return Reject(*refusal, list);
        }
    }
    const secure::SecureString month = platform.FieldText(CardField::Month);
    const secure::SecureString year = platform.FieldText(CardField::Year);
    if (const auto expiredBy = ExpiredBy(platform, month, year)) {
        return Reject(messages::kExpired, *expiredBy);
    }
    if (!cardtext::IsRecordMonth(month)) {
        return Reject(messages::kExpiryNotValid, CardField::Month);
    }
    if (!cardtext::IsRecordYear(year)) {
        return Reject(messages::kExpiryNotValid, CardField::Year);
    }
    const secure::SecureString csc = platform.FieldText(CardField::Csc);
    if (!IsValidCsc(csc)) {
        return Reject(messages::kCscIncomplete, CardField::Csc);
    }
    const secure::SecureString nameText = platform.FieldText(CardField::Name);
    if (IsBlank(nameText)) {
        return Reject(messages::kNameMissing, CardField::Name);
    }
    auto name = Utf8ToLatin1(nameText);
    if (!name || HasZeroByte(*name)) {
        return Reject(messages::kNameUnsupported, CardField::Name);
    }
    // Every card type but MasterCard is checked as Visa, so it is sent as one.
    const int recordType = cardType == cardtext::kMasterCard ? cardtext::kMasterCard : cardtext::kVisa;
    secure::SecureString record = cardtext::ComposeCardRecord(recordType, year, csc, month, cardNumber);
    if (record.size() + name->size() > cardtext::kMaxPlaintextLength) {
        return Reject(messages::kNameTooLong, CardField::Name);
    }
    return {AcceptedEntry{std::move(record), std::move(*name)}, {}, std::nullopt};
}

secure::SecureString BuildPlaintext(const AcceptedEntry& entry, const cardtext::ScrambleTable& table) {
    return cardtext::ScrambleCardRecord(entry.record, table) + entry.name;
}

secure::SecureString BuildAuthenticatedPlaintext(const AcceptedEntry& entry, const cardtext::ScrambleTable& table) {
    return cardtext::ScrambleCardRecord(cardtext::PadCardRecord(entry.record), table) + entry.name;
}

bool RunGoAction(CardEntryPlatform& platform, cardtext::DeploymentSource& deployments, EncryptFunction encrypt) {
    const auto checked = CheckCardEntry(platform);
    if (!checked.entry) {
        return Fail(platform, checked.message, checked.field);
    }
    const auto& load = deployments.Current();
    if (!load.deployment) {
        return Fail(platform, std::string(messages::kKeyNotConfigured) + "\n" + load.reason);
    }
    const auto& deployment = *load.deployment;
    std::string hex;
    if (deployment.settings.format == crypto::CardTextFormat::Aes256Gcm) {
        const secure::SecureString plaintext = BuildAuthenticatedPlaintext(*checked.entry, deployment.table);
        auto sealed = cardtext::SealCardText(plaintext, deployment.settings.aesKey);
        if (!sealed) {
            return Fail(platform, messages::kEncryptionFailed);
        }
        hex = std::move(*sealed);
    } else {
        const secure::SecureString plaintext = BuildPlaintext(*checked.entry, deployment.table);
        const auto key = cardtext::CipherKeyTextsOf(deployment.settings);
        std::array<char, kOutputBufferSize> hexText{};
        const int result = encrypt(plaintext.c_str(), hexText.data(), static_cast<int>(plaintext.size()),
                                   key.key.c_str(), key.iv.c_str());
        if (result == VESKARY_CRYPTO_NO_KEY) {
            return Fail(platform, messages::kKeyNotConfigured);
        }
        if (result != VESKARY_CRYPTO_OK) {
            return Fail(platform, messages::kEncryptionFailed);
        }
        hex = hexText.data();
    }
    platform.AppendResultLine(hex);
    platform.SetClipboardText(hex);
    platform.ShowSuccess(messages::kSuccess);
    return true;
}

}  // namespace veskary::cardentry
