#include "gui/veskary_application.h"

#include "gui/message_presenter.h"

#include <QIcon>

#include <cstdlib>
#include <exception>

// Resources of a static library must be registered by name, from outside
// any namespace.
static void RegisterIconResources() { Q_INIT_RESOURCE(veskary); }

namespace veskary::gui {
namespace {

// The built-in images, the same the installation gives the icon theme:
// looking the icon up in the theme first would cost start-up a search
// through the theme's folders for nothing new. Only the sizes of title bars
// and task lists are built in: every size is decoded at start and sent to
// the X server with the window, and 128 and 256 pixels would take most of
// that work for icons a launcher takes from the theme instead.
QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/veskary.png").arg(size), QSize(size, size));
    }
    return icon;
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

VeskaryApplication::VeskaryApplication(int& argc, char** argv) : QApplication(argc, argv) {
    RegisterIconResources();
    setApplicationName(QStringLiteral("veskary"));
    setDesktopFileName(QStringLiteral(VESKARY_APP_ID));
    setWindowIcon(ApplicationIcon());
}

bool VeskaryApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
    return false;
}

void VeskaryApplication::ShowException(const QString& text) {
    Messages().ShowError(nullptr, text, QString::fromUtf8(kApplicationTitle));
}

bool DisplayConfigured() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

}  // namespace veskary::gui
