#include "crypto/process_hardening.h"
#include "gui/frm_process_card.h"
#include "gui/veskary_application.h"
#include "gui/frm_vesk_help.h"

#include <cstdio>
#include <exception>
#include <memory>

using veskary::gui::TfrmProcessCard;
using veskary::gui::VeskaryApplication;
using veskary::gui::TfrmVESKHelp;

int main(int argc, char** argv) {
    if (!veskary::crypto::HardenProcess()) {
        std::fputs("veskary: cannot keep card data out of core dumps and away from other processes; "
                   "not starting\n",
                   stderr);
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
        veskary::gui::frmProcessCard = cardEntry.get();
        const auto help = std::make_unique<TfrmVESKHelp>();
        veskary::gui::frmVESKHelp = help.get();

        cardEntry->show();
        application.exec();
    } catch (const std::exception& error) {
        VeskaryApplication::ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        VeskaryApplication::ShowException(QStringLiteral("Unknown error"));
    }
    veskary::gui::frmVESKHelp = nullptr;
    veskary::gui::frmProcessCard = nullptr;
    return 0;
}
