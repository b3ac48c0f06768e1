#include "cardentry/upper_case_validator.h"

namespace veskary::cardentry {
namespace {

constexpr char16_t kLastSingleByte = 0xFF;

// One character for one, so the cursor stays where it was; a full case
// mapping would turn ß into SS.
QChar UpperCaseOf(QChar c) {
    const QChar upper = c.toUpper();
    if (c.unicode() <= kLastSingleByte && upper.unicode() > kLastSingleByte) {
        return c;
    }
    return upper;
}

}  // namespace

QValidator::State UpperCaseValidator::validate(QString& input, int& /*position*/) const {
    fixup(input);
    return Acceptable;
}

void UpperCaseValidator::fixup(QString& input) const {
    for (QChar& c : input) {
        c = UpperCaseOf(c);
    }
}

}  // namespace veskary::cardentry
