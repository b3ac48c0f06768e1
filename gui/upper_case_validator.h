#pragma once

#include <QValidator>

namespace veskary::gui {

// Shows and stores letters in upper case as they are typed or pasted. Only
// ISO-8859-1 letters whose capital is in ISO-8859-1 too change (not ÿ or µ):
// the name travels as ISO-8859-1 and must stay encodable.
class UpperCaseValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
};

}  // namespace veskary::gui
