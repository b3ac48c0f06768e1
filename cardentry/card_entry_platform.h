#pragma once

#include "secure/secure_string.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace veskary::cardentry {

// Cards expire at the end of a month: the day never matters.
struct CalendarDate {
    int year = 0;
    int month = 0;
};

// The card number is typed into four boxes of four digits each.
inline constexpr std::size_t kNumberBoxes = 4;
inline constexpr std::size_t kNumberBoxLength = 4;

// The expiry years offered: this year and the nine after it.
inline constexpr int kYearsListed = 10;

// The fields of the card entry form, as the Go action reads them.
enum class CardField { Part1, Part2, Part3, Part4, Month, Year, Csc, Name };

// Every field, in the order of the form.
inline constexpr std::array kCardFields{CardField::Part1, CardField::Part2, CardField::Part3, CardField::Part4,
                                        CardField::Month, CardField::Year,  CardField::Csc,   CardField::Name};

// The number boxes, in the order their digits make the card number.
inline constexpr std::array<CardField, kNumberBoxes> kNumberBoxFields{CardField::Part1, CardField::Part2,
                                                                      CardField::Part3, CardField::Part4};

// What the Go action needs from whatever front end shows the form: the main
// window, the console tool, or a test's fake. Texts are UTF-8; field texts
// come as SecureString, since the boxes hold card data.
class CardEntryPlatform {
public:
    virtual ~CardEntryPlatform() = default;

    virtual secure::SecureString FieldText(CardField field) const = 0;
    // 0 MasterCard, 1 Visa.
    virtual int CardTypeIndex() const = 0;
    virtual void AppendResultLine(const std::string& line) = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    // An "Error" box with the message and an OK button only; field, when the
    // fault is in one, is where the user is taken back to.
    virtual void ShowError(const std::string& message, std::optional<CardField> field) = 0;
    // The "Success" box with the message and an OK button only.
    virtual void ShowSuccess(const std::string& message) = 0;
    virtual CalendarDate Today() const = 0;
    // Why the field must not be read as it shows, when the front end knows
    // that what it shows is not what the user gave it (digits a list did not
    // understand, or a list not yet chosen for this entry): the message Go
    // gives for it. Front ends that show only what was given have none.
    virtual std::optional<std::string> FieldRefusal(CardField /*field*/) const { return std::nullopt; }
};

// The card number as typed: the number boxes' texts joined in order.
secure::SecureString JoinedCardNumber(const CardEntryPlatform& platform);

// The whole text as a decimal integer, or defaultValue when it is not one.
int StrToIntDef(std::string_view text, int defaultValue);

}  // namespace veskary::cardentry
