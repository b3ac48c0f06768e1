/*
 * Puts up the program's modal message boxes behind a replaceable presenter. Callers go through
 * Messages(), which gives the real boxes until SetMessagePresenter swaps in another. Each real box
 * is built on the stack, widened for its caption and run until it is answered.
 */
#include "gui/message_presenter.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace veskary::gui {
namespace {

// A box sizes itself to its text; a short text left the window manager too
// little title bar for the caption. Room for the caption and the title bar's
// buttons keeps it readable.
void MakeRoomForCaption(QMessageBox& box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    const QFontMetrics metrics = box.fontMetrics();
    // A caption 120 pixels wide in a font 16 pixels high asks for 120 + 8 * 16 = 248 pixels.
    const int width = metrics.horizontalAdvance(caption) + 8 * metrics.height();
    // The spacer takes a new last row across all columns with no height of its own, so it sets a
    // minimum width without moving the text or buttons. The layout owns it from here.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void Show(QMessageBox::Icon icon, QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    MakeRoomForCaption(box, caption);
    box.exec();
}

class MessageBoxPresenter final : public MessagePresenter {
public:
    void ShowWarning(QWidget* parent, const QString& text, const QString& caption) override {
        Show(QMessageBox::Warning, parent, text, caption);
    }

    void ShowInformation(QWidget* parent, const QString& text, const QString& caption) override {
        Show(QMessageBox::Information, parent, text, caption);
    }

    void ShowError(QWidget* parent, const QString& text, const QString& caption) override {
        Show(QMessageBox::Critical, parent, text, caption);
    }

    bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        MakeRoomForCaption(box, caption);
        return box.exec() == QMessageBox::Yes;
    }
};

MessageBoxPresenter g_messageBoxes;
MessagePresenter* g_presenter = &g_messageBoxes;

}  // namespace

MessagePresenter& Messages() { return *g_presenter; }

// The presenter is not owned: the caller must keep it alive until another call replaces it.
void SetMessagePresenter(MessagePresenter* presenter) {
    g_presenter = presenter != nullptr ? presenter : &g_messageBoxes;
}

}  // namespace veskary::gui
