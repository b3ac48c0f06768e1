#pragma once

#include <QString>

class QWidget;

namespace veskary::gui {

// Every message box of the program goes through here, so a test can take
// the boxes' place and no modal box ever waits for a click that never comes.
class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;

    // A box with the caption, the text and an OK button only: with a warning
    // icon for an entry that cannot go through, with an information icon
    // for a confirmation.
    virtual void ShowWarning(QWidget* parent, const QString& text, const QString& caption) = 0;
    virtual void ShowInformation(QWidget* parent, const QString& text, const QString& caption) = 0;
    // A failure nobody planned for: an error box with an OK button only.
    virtual void ShowError(QWidget* parent, const QString& text, const QString& caption) = 0;
    // A question with Yes and No, where No is the default and the answer to
    // Escape; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) = 0;
};

// The presenter in use: real message boxes unless a test replaced them.
MessagePresenter& Messages();

// Replaces the presenter; nullptr brings the real message boxes back.
void SetMessagePresenter(MessagePresenter* presenter);

}  // namespace veskary::gui
