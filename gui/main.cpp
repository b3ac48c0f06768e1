#include "secure/process_hardening.h"
#include "gui/frm_process_card.h"
#include "gui/veskary_application.h"

#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

using veskary::gui::TfrmProcessCard;
using veskary::gui::VeskaryApplication;

int main(int argc, char** argv) {
    if (const auto hardening = veskary::secure::HardenProcess(); !hardening.ok()) {
        std::fprintf(stderr,
                     "veskary: cannot keep card data out of core dumps and away from other processes (%s); "
                     "not starting\n",
                     veskary::secure::HardeningFailureReason(hardening).c_str());
        return 1;
    }
    if (!veskary::gui::DisplayConfigured()) {
        std::fputs("veskary: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "start Veskary from a desktop session\n",
                   stderr);
        return 1;
    }
    VeskaryApplication application(argc, argv);
    try {
        const auto cardEntry = std::make_unique<TfrmProcessCard>();

        cardEntry->show();
        // Once the window is up: the settings are read after it appears, so
        // a missing file is told at once without holding up the start.
        QTimer::singleShot(0, cardEntry.get(), [window = cardEntry.get()] { window->ReportMissingSettings(); });
        application.exec();
    } catch (const std::exception& error) {
        VeskaryApplication::ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        VeskaryApplication::ShowException(QStringLiteral("Unknown error"));
    }
    // The window is gone with every card it held; what its work left in
    // stack frames goes too.
    veskary::secure::WipeUnusedStack();
    return 0;
}
