#pragma once

#include "cardentry/card_entry_platform.h"
#include "secure/secure_string.h"

namespace veskary::library {

// A card entry handed over by a caller of the library, as the window's form
// would hold it: the number as its paste fills the boxes, the name in upper
// case as its name box keeps it. It shows nothing: the caller gets results.
class GivenCardEntry final : public cardentry::CardEntryPlatform {
public:
    struct Fields {
        int cardType = 0;
        std::string_view number, month, year, csc, name;
    };

    GivenCardEntry(const Fields& fields, cardentry::CalendarDate today);

    secure::SecureString FieldText(cardentry::CardField field) const override;
    int CardTypeIndex() const override { return m_cardType; }
    void AppendResultLine(const std::string&) override {}
    void SetClipboardText(const std::string&) override {}
    void ShowError(const std::string&, std::optional<cardentry::CardField>) override {}
    void ShowSuccess(const std::string&) override {}
    cardentry::CalendarDate Today() const override { return m_today; }

private:
    int m_cardType;
    secure::SecureString m_number, m_month, m_year, m_csc, m_name;
    cardentry::CalendarDate m_today;
};

// Today's date on the system clock, local time, as the window reads it.
cardentry::CalendarDate LocalToday();

}  // namespace veskary::library
