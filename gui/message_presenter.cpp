#include "gui/message_presenter.h"

#include <QMessageBox>

namespace veskary::gui {
namespace {

class MessageBoxPresenter final : public MessagePresenter {
public:
    void ShowMessage(QWidget* parent, const QString& text, const QString& caption) override {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
        box.exec();
    }

    void ShowError(QWidget* parent, const QString& text, const QString& caption) override {
        QMessageBox::critical(parent, caption, text, QMessageBox::Ok);
    }
};

MessageBoxPresenter g_messageBoxes;
MessagePresenter* g_presenter = &g_messageBoxes;

}  // namespace

MessagePresenter& Messages() { return *g_presenter; }

void SetMessagePresenter(MessagePresenter* presenter) {
    g_presenter = presenter != nullptr ? presenter : &g_messageBoxes;
}

}  // namespace veskary::gui
