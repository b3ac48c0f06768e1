/*
 * Fills a text box with help each time the program shows the window. showEvent runs FormShow,
 * which gets the folder list from the folder source and hands it to ReadHelpText; the box then
 * holds either the text found or an account of the failed search.
 */
#include "gui/frm_vesk_help.h"

#include "crypto/file_fault_text.h"
#include "gui/help_file.h"
#include "gui/screen_fit.h"
#include "ui_frmVESKHelp.h"

#include <QCoreApplication>
#include <QShortcut>
#include <QShowEvent>

namespace veskary::gui {

namespace {

constexpr QPoint kDesignedPosition(507, 503);

std::vector<std::filesystem::path> InstalledHelpFolders() {
    return HelpFileFolders(QCoreApplication::applicationDirPath().toStdString());
}

}  // namespace

TfrmVESKHelp::TfrmVESKHelp(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmVESKHelp>()), m_helpFolders(InstalledHelpFolders) {
    m_ui->setupUi(this);
    move(kDesignedPosition);
    // Closing the card entry window ends the program even while help is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}

TfrmVESKHelp::~TfrmVESKHelp() = default;

// Takes effect at the next FormShow. An empty function must not be passed, as FormShow calls it
// unchecked and std::function would throw.
void TfrmVESKHelp::SetHelpFolders(FolderSource folders) { m_helpFolders = std::move(folders); }

void TfrmVESKHelp::FormShow() {
    m_ui->mmHelp->clear();
    // One list serves both the search and the "Looked in" line, so the two cannot differ.
    const auto folders = m_helpFolders();
    const auto help = ReadHelpText(folders);
    if (help.text) {
        m_ui->mmHelp->setPlainText(QString::fromUtf8(*help.text));
        return;
    }
    m_ui->mmHelp->appendPlainText(QString::fromUtf8(kHelpFileNotFound));
    m_ui->mmHelp->appendPlainText(QString::fromStdString(HelpFoldersLine(folders)));
    // Files that simply don't exist add no line here; refusals are listed only when no folder gave
    // a text.
    for (const auto& fault : help.refused) {
        m_ui->mmHelp->appendPlainText(QString::fromStdString(kHelpFileNotShown + crypto::FileFaultText(fault)));
    }
}

void TfrmVESKHelp::showEvent(QShowEvent* event) {
    // A window restored from the task bar is not shown anew.
    if (!event->spontaneous()) {
        FormShow();
        if (!m_placed) {
            KeepOnScreen(*this, true);
            m_placed = true;
        }
    }
    QWidget::showEvent(event);
}

}  // namespace veskary::gui
