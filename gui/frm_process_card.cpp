#include "gui/frm_process_card.h"

#include "gui/card_number_paste_filter.h"
#include "cardentry/go_action.h"
#include "gui/menu_shortcut_priority.h"
#include "gui/message_presenter.h"
#include "gui/narrow_combo_arrow_style.h"
#include "gui/upper_case_validator.h"
#include "gui/frm_vesk_help.h"
#include "ui_frmProcessCard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QShowEvent>

#include <stdexcept>

namespace veskary::gui {

TfrmProcessCard* frmProcessCard = nullptr;

namespace {

constexpr QPoint kDesignedPosition(207, 124);
// The controls' coordinates are those of the area below the menu bar.
constexpr QSize kDesignedClientSize(514, 405);
constexpr int kYearsListed = 10;

}  // namespace

TfrmProcessCard::TfrmProcessCard(QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::TfrmProcessCard>()), m_today(&QDate::currentDate) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    FixDesignedLayout();
    move(kDesignedPosition);

    m_ui->edtName->setValidator(new UpperCaseValidator(m_ui->edtName));
    new CardNumberPasteFilter({m_ui->Part1, m_ui->Part2, m_ui->Part3, m_ui->Part4}, this);
    auto* exitFirst = new MenuShortcutPriority(*m_ui->Exit1, this);
    exitFirst->WatchChildrenOf(*this);

    connect(m_ui->btnGo, &QPushButton::clicked, this, &TfrmProcessCard::btnGoClick);
    connect(m_ui->Help1, &QAction::triggered, this, &TfrmProcessCard::Help1Click);
    connect(m_ui->Exit1, &QAction::triggered, this, &TfrmProcessCard::Exit1Click);
}

TfrmProcessCard::~TfrmProcessCard() = default;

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

void TfrmProcessCard::SetDateSource(DateSource today) { m_today = std::move(today); }

std::string TfrmProcessCard::FieldText(cardentry::CardField field) const {
    switch (field) {
    case cardentry::CardField::Part1: return m_ui->Part1->text().toStdString();
    case cardentry::CardField::Part2: return m_ui->Part2->text().toStdString();
    case cardentry::CardField::Part3: return m_ui->Part3->text().toStdString();
    case cardentry::CardField::Part4: return m_ui->Part4->text().toStdString();
    case cardentry::CardField::Month: return m_ui->cmbbxMonth->currentText().toStdString();
    case cardentry::CardField::Year: return m_ui->cmbbxYear->currentText().toStdString();
    case cardentry::CardField::Csc: return m_ui->edtCSC->text().toStdString();
    case cardentry::CardField::Name: return m_ui->edtName->text().toStdString();
    }
    throw std::logic_error("unknown card field");
}

int TfrmProcessCard::CardTypeIndex() const {
    if (m_ui->rbMasterCard->isChecked()) {
        return 0;
    }
    return m_ui->rbVisa->isChecked() ? 1 : -1;
}

void TfrmProcessCard::AppendResultLine(const std::string& line) {
    m_ui->mmResult->appendPlainText(QString::fromStdString(line));
}

// A card text is the same for the same card, so a clipboard history that
// kept it would keep the card. The hint asks clipboard managers to skip it;
// pasting is unchanged.
void TfrmProcessCard::SetClipboardText(const std::string& text) {
    auto* offered = new QMimeData;
    offered->setText(QString::fromStdString(text));
    offered->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(offered);
}

void TfrmProcessCard::ShowMessage(const std::string& text, const std::string& caption) {
    Messages().ShowMessage(this, QString::fromStdString(text), QString::fromStdString(caption));
}

cardentry::CalendarDate TfrmProcessCard::Today() const {
    const QDate today = m_today();
    return {today.year(), today.month(), today.day()};
}

void TfrmProcessCard::FormShow() {
    const cardentry::CalendarDate today = Today();
    m_ui->cmbbxMonth->setCurrentIndex(today.month - 1);
    FillYearList(today.year);
    m_ui->cmbbxYear->setCurrentIndex(0);
}

void TfrmProcessCard::FillYearList(int firstYear) {
    m_ui->cmbbxYear->clear();
    for (int year = firstYear; year < firstYear + kYearsListed; ++year) {
        m_ui->cmbbxYear->addItem(QString::number(year));
    }
}

void TfrmProcessCard::btnGoClick() { cardentry::RunGoAction(*this); }

void TfrmProcessCard::Help1Click() {
    if (gui::frmVESKHelp == nullptr) {
        throw std::logic_error("the help window was not created");
    }
    gui::frmVESKHelp->show();
    gui::frmVESKHelp->raise();
    gui::frmVESKHelp->activateWindow();
}

void TfrmProcessCard::Exit1Click() { close(); }

void TfrmProcessCard::showEvent(QShowEvent* event) {
    // A window restored from the task bar is not shown anew.
    if (!event->spontaneous()) {
        FormShow();
    }
    QMainWindow::showEvent(event);
}

}  // namespace veskary::gui
