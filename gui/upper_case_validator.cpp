#include "gui/upper_case_validator.h"

#include "cardentry/latin1_text.h"
#include "gui/secure_utf8.h"

#include <string_view>

namespace veskary::gui {

QValidator::State UpperCaseValidator::validate(QString& input, int& /*position*/) const {
    fixup(input);
    return Acceptable;
}

// One character for one, so the cursor stays where it was, and the same rule
// as every other front end.
// A name already in upper case is left as it is: a new string would be one
// more copy of it that Qt frees without wiping.
void UpperCaseValidator::fixup(QString& input) const {
    const auto typed = SecureUtf8(input);
    const auto upper = cardentry::UpperCaseLatin1Letters(typed);
    if (std::string_view(upper.data(), upper.size()) != std::string_view(typed.data(), typed.size())) {
        input = QString::fromUtf8(upper.data(), static_cast<qsizetype>(upper.size()));
    }
}

}  // namespace veskary::gui
