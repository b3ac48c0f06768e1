#pragma once

#include "cardentry/card_form.h"
#include "cardentry/entry_fault.h"
#include "cardtext/card_number.h"
#include "cardtext/deployment.h"
#include "gui/card_text_clipboard.h"
#include "gui/frm_vesk_help.h"
#include "gui/window_card_entry_platform.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TfrmProcessCard;
}

namespace veskary::gui {

class CardFormWidgets;
class ChoiceListDigitTyping;
class SentEntryGuard;
class SettingsStatusLine;

// The card entry window: the user fills in the card, presses Go and gets the
// encrypted text. Go reads the fields through the window's card entry
// platform, hands the entry to the core's check and seal, and shows what
// comes back: the card text in the result box, on the clipboard and in a
// confirmation, or the one fault in an "Error" box. The window helps the user type:
// straight through the number boxes, the card type taken from the digits,
// the expiry typed as printed, a mark on a field that can no longer pass,
// Enter for Go, and after an error the focus back on the field at fault.
// An entry once sent is never mixed with the next: the first edit after Go
// starts the next entry. The
// card text it puts on the clipboard stays there only while the entry it
// came from is on screen, and the foot of the window says which settings
// file the texts are made under. It owns the one help window, made the first
// time the user asks for help.
class TfrmProcessCard : public QMainWindow {
    Q_OBJECT

public:
    using DateSource = WindowCardEntryPlatform::DateSource;

    explicit TfrmProcessCard(QWidget* parent = nullptr);
    ~TfrmProcessCard() override;

    // Today's date as FormShow and the Go action see it; tests fix it.
    void SetDateSource(DateSource today);

    // The form as Go reads it.
    const WindowCardEntryPlatform& CardEntry() const;

    // Where the help window looks for its file; tests point it at their own
    // folders.
    void SetHelpFolders(TfrmVESKHelp::FolderSource folders);

    // Where the deployment settings come from; tests give their own.
    void SetDeploymentSource(cardtext::DeploymentSource source);

    // Says at once, in one box, when no valid deployment settings are found,
    // and what to do about it; Go reads them again until they are valid.
    // Either way the foot of the window shows the settings in use.
    void ReportMissingSettings();

    void FormShow();
    void btnGoClick();
    void Help1Click();
    void Exit1Click();
    // Returns the form to its start state for the next card: the card
    // fields cleared with their undo history, the card type as at start,
    // this month and this year. The result box keeps the card texts made;
    // the clipboard loses the last one if it still holds it.
    void NewEntry1Click();

protected:
    void showEvent(QShowEvent* event) override;
    // Asks before typed card details are thrown away.
    void closeEvent(QCloseEvent* event) override;

private:
    void FixDesignedLayout();
    void SetUpTyping();
    void FillYearList(int firstYear);
    void SelectTodaysExpiry();
    void SetUpExpiryTyping();
    void SetUpCardTextWithdrawal();
    void SetUpSentEntry();
    // Withdraws the card text, wipes and empties every typed card field and
    // forgets the card type the digits chose; the type goes back to
    // MasterCard unless keepCardType.
    void ClearTypedCard(bool keepCardType);
    // The first edit after Go sent the entry on screen: every card field but
    // kept is cleared, and the lists must be chosen again.
    void StartNextEntry(QObject* kept);
    // Clears the clipboard if it still holds the card text Go put there, and
    // the X11 selection of any card text from the result box.
    void WithdrawCardText();
    bool HoldsTypedCardDetails() const;
    void ShowSettingsInUse(const cardtext::DeploymentLoad& load);
    void CardNumberChanged();
    void UpdateCardNumberHints();
    std::vector<int> ListedYears() const;
    // What a list's mark and Go's box say for why the list is refused.
    QString ListWords(cardentry::CardField list, cardentry::ListRefusal refusal) const;
    void ShowEntryFault(const cardentry::CardEntryFault& fault);

    std::unique_ptr<Ui::TfrmProcessCard> m_ui;
    std::unique_ptr<CardFormWidgets> m_form;
    CardTextClipboard m_cardTextOnClipboard;
    std::unique_ptr<WindowCardEntryPlatform> m_cardEntry;
    cardtext::DeploymentSource m_deployments;
    // The card type the digits last made certain; a type the user picks by
    // hand stands until the digits say something new.
    std::optional<cardtext::CardType> m_detectedCardType;
    TfrmVESKHelp::FolderSource m_helpFolders;
    std::unique_ptr<TfrmVESKHelp> m_help;
    ChoiceListDigitTyping* m_monthTyping = nullptr;
    ChoiceListDigitTyping* m_yearTyping = nullptr;
    SettingsStatusLine* m_settingsStatus = nullptr;
    SentEntryGuard* m_sentEntry = nullptr;
    bool m_placed = false;
};

}  // namespace veskary::gui
