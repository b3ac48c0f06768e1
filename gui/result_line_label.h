#pragma once

#include <QString>

#include <string_view>

namespace veskary::gui {

// What the result box shows beside a card text so the clerk can tell which
// card it is: the last four digits and the expiry as a card prints it,
// "…1111 05/29". Never more of the card than that.
QString ResultLineLabel(std::string_view cardNumber, const QString& month, const QString& year);

}  // namespace veskary::gui
