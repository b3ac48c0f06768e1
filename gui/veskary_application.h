#pragma once

#include <QApplication>

namespace veskary::gui {

inline constexpr char kApplicationTitle[] = "Veskary";

// The application object: sets the program's name and icon, and shows any
// exception that escapes an event handler in an error box instead of letting
// it tear through Qt; the program goes on.
class VeskaryApplication : public QApplication {
    Q_OBJECT

public:
    VeskaryApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The error box for an exception nobody handled.
    static void ShowException(const QString& text);
};

// True when the environment names a display Qt can open; without one Qt
// would abort instead of explaining.
bool DisplayConfigured();

}  // namespace veskary::gui
