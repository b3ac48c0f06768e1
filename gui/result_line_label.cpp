#include "gui/result_line_label.h"

#include <algorithm>

namespace veskary::gui {

QString ResultLineLabel(std::string_view cardNumber, const QString& month, const QString& year) {
    constexpr std::size_t kShownDigits = 4;
    const std::string_view lastDigits = cardNumber.substr(cardNumber.size() - std::min(cardNumber.size(), kShownDigits));
    return QStringLiteral("\u2026%1 %2/%3")
        .arg(QString::fromLatin1(lastDigits.data(), static_cast<qsizetype>(lastDigits.size())), month, year.right(2));
}

}  // namespace veskary::gui
