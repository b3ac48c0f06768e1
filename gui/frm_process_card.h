#pragma once

#include "cardentry/card_entry_platform.h"
#include "cardtext/scramble_table.h"

#include <QDate>
#include <QMainWindow>

#include <functional>
#include <memory>

namespace Ui {
class TfrmProcessCard;
}

namespace veskary::gui {

// The card entry window: the user fills in the card, presses Go and gets the
// encrypted text. The checks and the encryption live in the Go action; this
// window only lends it its fields, result box, clipboard and message boxes.
class TfrmProcessCard : public QMainWindow, public cardentry::CardEntryPlatform {
    Q_OBJECT

public:
    using DateSource = std::function<QDate()>;

    explicit TfrmProcessCard(QWidget* parent = nullptr);
    ~TfrmProcessCard() override;

    // Today's date as FormShow and the Go action see it; tests fix it.
    void SetDateSource(DateSource today);

    std::string FieldText(cardentry::CardField field) const override;
    int CardTypeIndex() const override;
    void AppendResultLine(const std::string& line) override;
    void SetClipboardText(const std::string& text) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    cardentry::CalendarDate Today() const override;

    void FormShow();
    void btnGoClick();
    void Help1Click();
    void Exit1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FixDesignedLayout();
    void FillYearList(int firstYear);

    std::unique_ptr<Ui::TfrmProcessCard> m_ui;
    DateSource m_today;
    cardtext::ScrambleTableSource m_table;
};

// The program's main window, created first at start-up and alive until the
// program ends.
extern TfrmProcessCard* frmProcessCard;

}  // namespace veskary::gui
