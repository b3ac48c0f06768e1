#include "gui/upper_case_validator.h"

#include "cardentry/latin1_text.h"

namespace veskary::gui {

QValidator::State UpperCaseValidator::validate(QString& input, int& /*position*/) const {
    fixup(input);
    return Acceptable;
}

// One character for one, so the cursor stays where it was, and the same rule
// as every other front end.
void UpperCaseValidator::fixup(QString& input) const {
    input = QString::fromStdString(cardentry::UpperCaseLatin1Letters(input.toStdString()));
}

}  // namespace veskary::gui
