#include "gui/frm_vesk_help.h"

#include "gui/help_file.h"
#include "ui_frmVESKHelp.h"

#include <QCoreApplication>
#include <QShowEvent>

namespace veskary::gui {

TfrmVESKHelp* frmVESKHelp = nullptr;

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
}

TfrmVESKHelp::~TfrmVESKHelp() = default;

void TfrmVESKHelp::SetHelpFolders(FolderSource folders) { m_helpFolders = std::move(folders); }

void TfrmVESKHelp::FormShow() {
    m_ui->mmHelp->clear();
    if (const auto text = ReadHelpText(m_helpFolders())) {
        m_ui->mmHelp->setPlainText(QString::fromUtf8(*text));
    } else {
        m_ui->mmHelp->appendPlainText(QString::fromUtf8(kHelpFileNotFound));
    }
}

void TfrmVESKHelp::showEvent(QShowEvent* event) {
    // A window restored from the task bar is not shown anew.
    if (!event->spontaneous()) {
        FormShow();
    }
    QWidget::showEvent(event);
}

}  // namespace veskary::gui
