/*
 * Starts the program and sets the lifetimes of its forms. The display is checked first, then the
 * application object is made, and the forms are created and published through global pointers
 * before the event loop runs.
 */
#include "cardentry/frm_process_card.h"
#include "cardentry/veskary_application.h"
#include "help/frm_vesk_help.h"

#include <cstdio>
#include <exception>
#include <memory>

using veskary::cardentry::TfrmProcessCard;
using veskary::cardentry::VeskaryApplication;
using veskary::help::TfrmVESKHelp;

int main(int argc, char** argv) {
    if (!veskary::cardentry::DisplayConfigured()) {
        std::fputs("veskary: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "start Veskary from a desktop session\n",
                   stderr);
        return 1;
    }
    VeskaryApplication application(argc, argv);
    try {
        // Both forms live inside the try block, so they are destroyed before the application
        // object, as Qt requires of widgets.
        const auto cardEntry = std::make_unique<TfrmProcessCard>();
        veskary::cardentry::frmProcessCard = cardEntry.get();
        const auto help = std::make_unique<TfrmVESKHelp>();
        veskary::help::frmVESKHelp = help.get();

        cardEntry->show();
        application.exec();
    } catch (const std::exception& error) {
        VeskaryApplication::ShowException(QString::fromUtf8(error.what()));
    } catch (...) {
        VeskaryApplication::ShowException(QStringLiteral("Unknown error"));
    }
    // The forms are already gone here, and the global pointers would otherwise dangle.
    veskary::help::frmVESKHelp = nullptr;
    veskary::cardentry::frmProcessCard = nullptr;
    return 0;
}
