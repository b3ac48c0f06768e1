#include "library/given_card_entry.h"

#include "cardentry/card_number_paste.h"
#include "cardentry/latin1_text.h"

#include <ctime>

namespace veskary::library {
namespace {

// A whole number, grouped or not, goes into the boxes as the window's paste
// puts it there; any other text is taken as typed, for Go to judge.
secure::SecureString NumberAsTheBoxesHoldIt(std::string_view number) {
    const auto boxes = cardentry::SplitWholeCardNumber(number);
    if (!boxes) {
        return secure::SecureString(number);
    }
    secure::SecureString digits;
    for (const auto& box : *boxes) {
        digits += box;
    }
    return digits;
}

}  // namespace

GivenCardEntry::GivenCardEntry(const Fields& fields, cardentry::CalendarDate today)
    : m_cardType(fields.cardType), m_number(NumberAsTheBoxesHoldIt(fields.number)), m_month(fields.month),
      m_year(fields.year), m_csc(fields.csc), m_name(cardentry::UpperCaseLatin1Letters(fields.name)),
      m_today(today) {}

// The whole number sits in the first box: the Go action only ever joins the
// boxes.
secure::SecureString GivenCardEntry::FieldText(cardentry::CardField field) const {
    using cardentry::CardField;
    switch (field) {
    case CardField::Part1:
        return m_number;
    case CardField::Part2:
    case CardField::Part3:
    case CardField::Part4:
        return {};
    case CardField::Month:
        return m_month;
    case CardField::Year:
        return m_year;
    case CardField::Csc:
        return m_csc;
    case CardField::Name:
        return m_name;
    }
    return {};
}

cardentry::CalendarDate LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1};
}

}  // namespace veskary::library
