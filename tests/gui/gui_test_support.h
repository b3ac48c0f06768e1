#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

namespace veskary::gui {
class TfrmVESKHelp;
}

namespace veskary::test {

// The child named name, or a loud failure: a renamed control breaks tests.
template <typename Widget>
Widget* Child(const QObject& parent, const char* name) {
    auto* child = parent.findChild<Widget*>(QString::fromLatin1(name));
    if (child == nullptr) {
        throw std::logic_error(std::string("no control named ") + name);
    }
    return child;
}

// Shows the window and makes it the active one, as a user's click would.
bool ShowActive(QWidget& window);

// Every help window there is, shown or hidden.
std::vector<gui::TfrmVESKHelp*> HelpWindows();

}  // namespace veskary::test
