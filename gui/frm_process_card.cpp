#include "gui/frm_process_card.h"

#include "cardentry/card_messages.h"
#include "cardentry/entry_hints.h"
#include "cardentry/expiry_typing.h"
#include "cardentry/card_entry_seal.h"
#include "cardtext/card_number.h"
#include "crypto/settings_fault_text.h"
#include "crypto/veskary_crypto.h"
#include "gui/accessible_choice_list.h"
#include "gui/accessible_line_edit.h"
#include "gui/card_field_selection_guard.h"
#include "gui/card_form_widgets.h"
#include "gui/card_number_paste_filter.h"
#include "gui/choice_list_digit_typing.h"
#include "gui/enter_runs_go.h"
#include "gui/field_hint.h"
#include "gui/first_focus_announcement.h"
#include "gui/line_edit_wipe.h"
#include "gui/menu_keeps_field_focus_style.h"
#include "gui/menu_shortcut_priority.h"
#include "gui/message_presenter.h"
#include "gui/narrow_combo_arrow_style.h"
#include "gui/number_box_type_through.h"
#include "gui/number_line_boxes.h"
#include "gui/screen_fit.h"
#include "gui/secure_utf8.h"
#include "gui/sent_entry_guard.h"
#include "gui/settings_status_line.h"
#include "gui/upper_case_validator.h"
#include "gui/veskary_application.h"
#include "ui_frmProcessCard.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
#include <QShowEvent>
#include <QStatusBar>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace veskary::gui {

namespace {

// Said with "Encryption key is not configured" at start-up. The window has
// no key check value to show until it has a settings file, so the clerk is
// told where it will appear.
constexpr char kKeyNotConfiguredAdvice[] =
    "Get the settings file from the party that reads the card texts back. Once Veskary reads it, the foot of "
    "this window shows its key check value: compare it with theirs.\n"
    "Only to try Veskary out: veskary-cli init makes a trial key. Nobody else can read card texts made "
    "under a trial key.";

constexpr QPoint kDesignedPosition(207, 124);
// The controls' coordinates are those of the area below the menu bar.
constexpr QSize kDesignedClientSize(514, 405);

constexpr char kDiscardEntryQuestion[] = "The card details typed will be lost. Discard them and quit Veskary?";

using cardentry::CardField;

// What a field's mark says for a hint: the message Go would give.
const char* HintMessage(std::optional<cardentry::EntryFault> hint) {
    return hint ? cardentry::EntryFaultMessage(*hint) : nullptr;
}

// Where the user is taken back to for a fault: the number starts in its
// first box.
CardField FormFieldOf(cardentry::EntryField field) {
    switch (field) {
    case cardentry::EntryField::Number:
        return CardField::Part1;
    case cardentry::EntryField::Month:
        return CardField::Month;
    case cardentry::EntryField::Year:
        return CardField::Year;
    case cardentry::EntryField::Csc:
        return CardField::Csc;
    case cardentry::EntryField::Name:
        break;
    }
    return CardField::Name;
}

}  // namespace

TfrmProcessCard::TfrmProcessCard(QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::TfrmProcessCard>()) {
    InstallAccessibleChoiceLists();
    InstallAccessibleLineEdits();
    m_ui->setupUi(this);
    m_form = std::make_unique<CardFormWidgets>(
        CardFormWidgets::Table{{
            {CardField::Part1, m_ui->Part1},
            {CardField::Part2, m_ui->Part2},
            {CardField::Part3, m_ui->Part3},
            {CardField::Part4, m_ui->Part4},
            {CardField::Month, m_ui->cmbbxMonth},
            {CardField::Year, m_ui->cmbbxYear},
            {CardField::Csc, m_ui->edtCSC},
            {CardField::Name, m_ui->edtName},
        }},
        *m_ui->rbMasterCard, *m_ui->rbVisa);
    m_cardEntry = std::make_unique<WindowCardEntryPlatform>(*this, *m_form, *m_ui->mmResult, m_cardTextOnClipboard);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    FixDesignedLayout();
    move(kDesignedPosition);

    m_ui->edtName->setValidator(new UpperCaseValidator(m_ui->edtName));
    PlaceCaretsBeforeFirstFocus(m_form->TypedFields());
    // Before the typing filters, whose own menus then come first in the
    // number boxes: a filter installed later sees an event earlier.
    new CardFieldSelectionGuard(m_form->TypedFields(), this);
    SetUpTyping();
    SetUpExpiryTyping();
    SetUpCardTextWithdrawal();
    // Last, so that it sees a card field's first edit after Go before any
    // other filter acts on it.
    SetUpSentEntry();
    auto* exitFirst = new MenuShortcutPriority(*m_ui->Exit1, this);
    exitFirst->WatchChildrenOf(*this);
    auto* menuStyle = new MenuKeepsFieldFocusStyle();
    menuStyle->setParent(this);
    m_ui->MainMenu1->setStyle(menuStyle);

    m_settingsStatus = new SettingsStatusLine(this);
    statusBar()->addWidget(m_settingsStatus, 1);
    statusBar()->setSizeGripEnabled(false);

    connect(m_ui->btnGo, &QPushButton::clicked, this, &TfrmProcessCard::btnGoClick);
    connect(m_ui->NewEntry1, &QAction::triggered, this, &TfrmProcessCard::NewEntry1Click);
    connect(m_ui->Help1, &QAction::triggered, this, &TfrmProcessCard::Help1Click);
    connect(m_ui->Exit1, &QAction::triggered, this, &TfrmProcessCard::Exit1Click);
    // Digits typed as soon as the window appears belong to the card number.
    m_ui->Part1->setFocus(Qt::OtherFocusReason);
}

TfrmProcessCard::~TfrmProcessCard() {
    WithdrawCardText();
    // The fields' memory goes back to the heap unwiped otherwise; nothing
    // may react to the emptied fields any more.
    for (QLineEdit* field : m_form->TypedFields()) {
        const QSignalBlocker quiet(field);
        WipeLineEdit(*field);
    }
}

void TfrmProcessCard::FixDesignedLayout() {
    // Labels size themselves to their caption, keeping left and top, so a
    // font wider than the designed one never cuts a caption short.
    for (QLabel* label : findChildren<QLabel*>()) {
        label->adjustSize();
    }
    // Both lists share the style, so they look alike.
    auto* comboStyle = new NarrowComboArrowStyle();
    comboStyle->setParent(this);
    m_ui->cmbbxMonth->setStyle(comboStyle);
    m_ui->cmbbxYear->setStyle(comboStyle);
    centralWidget()->setFixedSize(kDesignedClientSize);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmProcessCard::SetUpTyping() {
    const auto& numberBoxes = m_form->NumberBoxes();
    auto* numberLine = new NumberLineBoxes(numberBoxes, [this] { UpdateCardNumberHints(); }, this);
    m_form->SetWholeNumberSelection([numberLine] { numberLine->SelectWholeNumber(); });
    new CardNumberPasteFilter(*numberLine, this);
    new NumberBoxTypeThrough(*numberLine, this);
    for (QLineEdit* box : numberBoxes) {
        connect(box, &QLineEdit::textChanged, this, &TfrmProcessCard::CardNumberChanged);
    }
    connect(m_ui->rbMasterCard, &QRadioButton::toggled, this, &TfrmProcessCard::UpdateCardNumberHints);
    connect(m_ui->edtCSC, &QLineEdit::textChanged, this, [this](const QString& text) {
        MarkFieldHint(*m_ui->edtCSC, HintMessage(cardentry::CscHint(SecureUtf8(text))));
    });
    connect(m_ui->edtName, &QLineEdit::textChanged, this, [this](const QString& text) {
        MarkFieldHint(*m_ui->edtName, HintMessage(cardentry::NameHint(SecureUtf8(text))));
    });

    new EnterRunsGo([this] { btnGoClick(); }, *centralWidget());
}

void TfrmProcessCard::SetUpExpiryTyping() {
    m_monthTyping = new ChoiceListDigitTyping(
        *m_ui->cmbbxMonth, [](std::string_view digits) { return cardentry::ChooseMonthByDigits(digits); },
        [this] { return ListWords(CardField::Month, cardentry::ListRefusal::DigitsNotUnderstood); });
    m_yearTyping = new ChoiceListDigitTyping(
        *m_ui->cmbbxYear,
        [this](std::string_view digits) { return cardentry::ChooseYearByDigits(digits, ListedYears()); },
        [this] { return ListWords(CardField::Year, cardentry::ListRefusal::DigitsNotUnderstood); });
    m_cardEntry->SetRefusalSource([this](CardField field) -> std::optional<cardentry::ListRefusal> {
        const ChoiceListDigitTyping* typing =
            field == CardField::Month ? m_monthTyping : field == CardField::Year ? m_yearTyping : nullptr;
        return typing != nullptr ? typing->Refusal() : std::nullopt;
    });
}

std::vector<int> TfrmProcessCard::ListedYears() const {
    std::vector<int> years;
    for (int i = 0; i < m_ui->cmbbxYear->count(); ++i) {
        years.push_back(m_ui->cmbbxYear->itemText(i).toInt());
    }
    return years;
}

// One text for each reason, so a list's mark and Go's box say the same.
QString TfrmProcessCard::ListWords(CardField list, cardentry::ListRefusal refusal) const {
    const bool notChosen = refusal == cardentry::ListRefusal::NotChosen;
    if (list == CardField::Month) {
        return QString::fromUtf8(notChosen ? cardentry::kChooseMonth : cardentry::kNoSuchMonth);
    }
    return notChosen ? QString::fromUtf8(cardentry::kChooseYear)
                     : QString::fromStdString(cardentry::NoSuchYearHint(ListedYears()));
}

void TfrmProcessCard::SetUpCardTextWithdrawal() {
    // The card text on the clipboard belongs to the entry on screen: once
    // that entry changes, a paste would put the last customer's card into
    // the next one's form.
    for (QLineEdit* field : m_form->TypedFields()) {
        connect(field, &QLineEdit::textChanged, this, &TfrmProcessCard::WithdrawCardText);
    }
    for (QComboBox* list : {m_ui->cmbbxMonth, m_ui->cmbbxYear}) {
        connect(list, &QComboBox::currentIndexChanged, this, &TfrmProcessCard::WithdrawCardText);
    }
    connect(m_ui->rbMasterCard, &QRadioButton::toggled, this, &TfrmProcessCard::WithdrawCardText);
}

void TfrmProcessCard::SetUpSentEntry() {
    auto* sentLine = new QLabel(centralWidget());
    sentLine->setObjectName(QStringLiteral("lblSent"));
    // Under Go, where the clerk looks after pressing it.
    sentLine->setGeometry(136, 254, 265, 20);
    m_sentEntry = new SentEntryGuard(m_form->TypedFields(), {m_ui->cmbbxMonth, m_ui->cmbbxYear},
                                     {m_ui->rbMasterCard, m_ui->rbVisa}, *sentLine,
                                     [this](QObject* kept) { StartNextEntry(kept); }, this);
}

void TfrmProcessCard::ClearTypedCard(bool keepCardType) {
    WithdrawCardText();
    for (QLineEdit* field : m_form->TypedFields()) {
        WipeLineEdit(*field);
    }
    if (!keepCardType) {
        m_form->ChooseCardType(cardtext::CardType::MasterCard);
    }
    m_detectedCardType.reset();
}

void TfrmProcessCard::StartNextEntry(QObject* kept) {
    ClearTypedCard(kept == m_ui->rbMasterCard || kept == m_ui->rbVisa);
    // The lists showed the last card's expiry: the next card's is chosen
    // anew, or Go refuses.
    if (kept != m_ui->cmbbxMonth) {
        m_monthTyping->RequireChoice(ListWords(CardField::Month, cardentry::ListRefusal::NotChosen));
    }
    if (kept != m_ui->cmbbxYear) {
        m_yearTyping->RequireChoice(ListWords(CardField::Year, cardentry::ListRefusal::NotChosen));
    }
}

void TfrmProcessCard::WithdrawCardText() {
    m_cardTextOnClipboard.Withdraw();
    // A selection left in the result box would offer an old card text to
    // the X11 selection again.
    m_ui->mmResult->Deselect();
}

bool TfrmProcessCard::HoldsTypedCardDetails() const {
    const auto& fields = m_form->TypedFields();
    return std::any_of(fields.begin(), fields.end(), [](const QLineEdit* field) { return !field->text().isEmpty(); });
}

void TfrmProcessCard::CardNumberChanged() {
    const auto detected = cardentry::CertainCardType(m_cardEntry->CardNumber());
    if (detected && detected != m_detectedCardType) {
        m_form->ChooseCardType(*detected);
    }
    m_detectedCardType = detected;
    UpdateCardNumberHints();
}

void TfrmProcessCard::UpdateCardNumberHints() {
    const auto numberHint = cardentry::CardNumberHint(m_cardEntry->CardNumber(),
                                                      m_form->ChosenCardType().value_or(cardtext::CardType::Visa));
    for (QLineEdit* box : m_form->NumberBoxes()) {
        const auto boxHint = cardentry::NumberBoxHint(SecureUtf8(box->text()));
        // Letters mark only the box that holds them; any other fault is the
        // number's as a whole, and marks every box that holds part of it.
        const bool sharesNumberHint = numberHint != cardentry::EntryFault::NotNumeric && !box->text().isEmpty();
        MarkFieldHint(*box, HintMessage(boxHint ? boxHint : sharesNumberHint ? numberHint : std::nullopt));
    }
}

void TfrmProcessCard::SetDateSource(DateSource today) { m_cardEntry->SetDateSource(std::move(today)); }

const WindowCardEntryPlatform& TfrmProcessCard::CardEntry() const { return *m_cardEntry; }

void TfrmProcessCard::SetHelpFolders(TfrmVESKHelp::FolderSource folders) {
    m_helpFolders = std::move(folders);
    if (m_help != nullptr) {
        m_help->SetHelpFolders(m_helpFolders);
    }
}

void TfrmProcessCard::FormShow() { SelectTodaysExpiry(); }

void TfrmProcessCard::SelectTodaysExpiry() {
    const cardentry::CalendarDate today = m_cardEntry->Today();
    m_ui->cmbbxMonth->setCurrentIndex(today.month - 1);
    FillYearList(today.year);
    m_ui->cmbbxYear->setCurrentIndex(0);
    m_monthTyping->Reset();
    m_yearTyping->Reset();
}

void TfrmProcessCard::FillYearList(int firstYear) {
    m_ui->cmbbxYear->clear();
    for (int year = firstYear; year < firstYear + cardentry::kYearsListed; ++year) {
        m_ui->cmbbxYear->addItem(QString::number(year));
    }
}

void TfrmProcessCard::SetDeploymentSource(cardtext::DeploymentSource source) { m_deployments = std::move(source); }

void TfrmProcessCard::ReportMissingSettings() {
    const auto& load = m_deployments.Current();
    ShowSettingsInUse(load);
    if (!load.deployment) {
        m_cardEntry->ShowError(std::string(cardentry::messages::kKeyNotConfigured) + "\n" +
                                   crypto::SettingsFaultText(*load.fault) + "\n" + kKeyNotConfiguredAdvice,
                               std::nullopt);
    }
}

void TfrmProcessCard::ShowSettingsInUse(const cardtext::DeploymentLoad& load) {
    const QString path = QString::fromStdString(load.path);
    QString inUse;
    if (load.deployment) {
        inUse = QStringLiteral("Settings: %1    Key check value: %2")
                    .arg(path, QString::fromStdString(load.deployment->format->KeyCheckValue()));
    } else {
        inUse = QString::fromUtf8(cardentry::messages::kKeyNotConfigured);
        if (!path.isEmpty()) {
            inUse += QStringLiteral(": ") + path;
        }
    }
    m_settingsStatus->Show(inUse, load.warning);
}

void TfrmProcessCard::btnGoClick() {
    const auto& load = m_deployments.Current();
    const cardentry::CardEntry entry = m_cardEntry->ReadEntry();
    const auto sealed = cardentry::SealCardEntry(entry, load.deployment, m_cardEntry->Today());
    if (const auto* text = std::get_if<std::string>(&sealed)) {
        m_cardEntry->AppendResultLine(*text, entry);
        m_cardEntry->SetClipboardText(*text);
        m_cardEntry->ShowSuccess(cardentry::messages::kSuccess);
        m_sentEntry->MarkSent();
    } else if (const auto* fault = std::get_if<cardentry::CardEntryFault>(&sealed)) {
        ShowEntryFault(*fault);
    } else {
        const auto& sealing = std::get<cardentry::SealingFault>(sealed);
        std::string message = cardentry::SealingFaultMessage(sealing);
        if (sealing.kind == cardentry::SealingFault::Kind::NoDeployment) {
            message += "\n" + crypto::SettingsFaultText(*load.fault);
        }
        m_cardEntry->ShowError(message, std::nullopt);
    }
    // Go reads the settings again while none are valid; show what it found.
    if (const auto* load = m_deployments.Latest()) {
        ShowSettingsInUse(*load);
    }
}

void TfrmProcessCard::ShowEntryFault(const cardentry::CardEntryFault& fault) {
    const CardField field = FormFieldOf(fault.field);
    // A list the user did not give its item says why in its own words.
    const std::string message =
        fault.refusal ? ListWords(field, *fault.refusal).toStdString() : cardentry::EntryFaultText(fault);
    m_cardEntry->ShowError(message, field);
}

void TfrmProcessCard::Help1Click() {
    // Made when first asked for: start-up need not wait for a window the
    // user may never open. From then on the same window comes forward.
    if (m_help == nullptr) {
        m_help = std::make_unique<TfrmVESKHelp>();
        if (m_helpFolders) {
            m_help->SetHelpFolders(m_helpFolders);
        }
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void TfrmProcessCard::Exit1Click() { close(); }

void TfrmProcessCard::NewEntry1Click() {
    m_sentEntry->MarkUnsent();
    ClearTypedCard(false);
    SelectTodaysExpiry();
    m_ui->Part1->setFocus(Qt::OtherFocusReason);
}

void TfrmProcessCard::closeEvent(QCloseEvent* event) {
    if (HoldsTypedCardDetails() &&
        !Messages().AskYesNo(this, QString::fromUtf8(kDiscardEntryQuestion), QString::fromUtf8(kApplicationTitle))) {
        event->ignore();
        return;
    }
    WithdrawCardText();
    QMainWindow::closeEvent(event);
}

void TfrmProcessCard::showEvent(QShowEvent* event) {
    // A window restored from the task bar is not shown anew.
    if (!event->spontaneous()) {
        FormShow();
        if (!m_placed) {
            KeepOnScreen(*this, false);
            m_placed = true;
        }
    }
    QMainWindow::showEvent(event);
}

}  // namespace veskary::gui
