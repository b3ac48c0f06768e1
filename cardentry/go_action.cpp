#include "cardentry/go_action.h"

#include "cardentry/card_messages.h"
#include "cardentry/card_name.h"
#include "cardtext/card_number.h"

#include <string_view>
#include <utility>

namespace veskary::cardentry {
namespace {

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

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

CheckedEntry Reject(EntryFault fault, CardField field) { return {std::nullopt, fault, field, {}}; }

bool Fail(CardEntryPlatform& platform, const std::string& message, std::optional<CardField> field = std::nullopt) {
    platform.ShowError(message, field);
    return false;
}

}  // namespace

bool IsValidCsc(std::string_view cscText) { return cscText.size() == 3 && cardtext::IsAsciiDigits(cscText); }

CheckedEntry CheckCardEntry(const CardEntryPlatform& platform) {
    const secure::SecureString cardNumber = JoinedCardNumber(platform);
    const int cardType = platform.CardTypeIndex();
    if (const auto fault = cardtext::CheckCardNumber(cardNumber, cardType); fault != cardtext::CardNumberFault::None) {
        return Reject(EntryFaultOf(fault), CardField::Part1);
    }
    // A list that shows an item the user did not give it must not be read.
    for (const CardField list : {CardField::Month, CardField::Year}) {
        if (auto refusal = platform.FieldRefusal(list)) {
            CheckedEntry rejected = Reject(EntryFault::ExpiryNotGiven, list);
            rejected.detail = std::move(*refusal);
            return rejected;
        }
    }
    const secure::SecureString month = platform.FieldText(CardField::Month);
    const secure::SecureString year = platform.FieldText(CardField::Year);
    if (const auto expiredBy = ExpiredBy(platform, month, year)) {
        return Reject(EntryFault::Expired, *expiredBy);
    }
    if (!cardtext::IsRecordMonth(month)) {
        return Reject(EntryFault::ExpiryNotValid, CardField::Month);
    }
    if (!cardtext::IsRecordYear(year)) {
        return Reject(EntryFault::ExpiryNotValid, CardField::Year);
    }
    const secure::SecureString csc = platform.FieldText(CardField::Csc);
    if (!IsValidCsc(csc)) {
        return Reject(EntryFault::CscIncomplete, CardField::Csc);
    }
    const secure::SecureString nameText = platform.FieldText(CardField::Name);
    if (IsBlank(nameText)) {
        return Reject(EntryFault::NameMissing, CardField::Name);
    }
    auto name = CardNameOf(nameText);
    if (!name.latin1) {
        CheckedEntry rejected = Reject(EntryFault::NameUnsupported, CardField::Name);
        rejected.detail = std::move(name.unsupported);
        return rejected;
    }
    // Every card type but MasterCard is checked as Visa, so it is sent as one.
    const int recordType = cardType == cardtext::kMasterCard ? cardtext::kMasterCard : cardtext::kVisa;
    secure::SecureString record = cardtext::ComposeCardRecord(recordType, year, csc, month, cardNumber);
    if (record.size() + name.latin1->size() > cardtext::kMaxPlaintextLength) {
        return Reject(EntryFault::NameTooLong, CardField::Name);
    }
    return {AcceptedEntry{std::move(record), std::move(*name.latin1)}, {}, std::nullopt, {}};
}

std::string CheckedEntryMessage(const CheckedEntry& checked) {
    if (checked.fault == EntryFault::ExpiryNotGiven && !checked.detail.empty()) {
        return checked.detail;
    }
    std::string message = EntryFaultMessage(checked.fault);
    if (!checked.detail.empty()) {
        message += ": " + checked.detail;
    }
    return message;
}

int MakeCardText(const AcceptedEntry& entry, const cardtext::Deployment& deployment, std::string& text) {
    return deployment.format->Seal(entry.record, entry.name, deployment.table, text);
}

bool RunGoAction(CardEntryPlatform& platform, cardtext::DeploymentSource& deployments) {
    const auto checked = CheckCardEntry(platform);
    if (!checked.entry) {
        return Fail(platform, CheckedEntryMessage(checked), checked.field);
    }
    const auto& load = deployments.Current();
    if (!load.deployment) {
        return Fail(platform, std::string(messages::kKeyNotConfigured) + "\n" + load.reason);
    }
    std::string hex;
    const int result = MakeCardText(*checked.entry, *load.deployment, hex);
    if (result == VESKARY_CRYPTO_NO_KEY) {
        return Fail(platform, messages::kKeyNotConfigured);
    }
    if (result != VESKARY_CRYPTO_OK) {
        return Fail(platform, messages::kEncryptionFailed);
    }
    platform.AppendResultLine(hex);
    platform.SetClipboardText(hex);
    platform.ShowSuccess(messages::kSuccess);
    return true;
}

}  // namespace veskary::cardentry
