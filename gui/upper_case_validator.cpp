#include "gui/upper_case_validator.h"

#include "cardentry/latin1_text.h"
#include "gui/secure_utf8.h"

namespace veskary::gui {

QValidator::State UpperCaseValidator::validate(QString& input, int& /*position*/) const {
    fixup(input);
    return Acceptable;
}

// One character for one, so the cursor stays where it was, and the same rule
// as every other front end.
void UpperCaseValidator::fixup(QString& input) const {
    const auto upper = cardentry::UpperCaseLatin1Letters(SecureUtf8(input));
    input = QString::fromUtf8(upper.data(), static_cast<qsizetype>(upper.size()));
}

}  // namespace veskary::gui
