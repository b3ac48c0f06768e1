#include "gui/settings_status_line.h"

#include "crypto/file_fault_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veskary::gui {
namespace {

QLabel* MakeLine(QWidget* parent, const char* name) {
    auto* line = new QLabel(parent);
    line->setObjectName(QString::fromLatin1(name));
    // The window keeps its designed width however long the path.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A path or warning holding < or & is shown as written, not read as markup.
    line->setTextFormat(Qt::PlainText);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

}  // namespace

SettingsStatusLine::SettingsStatusLine(QWidget* parent)
    : QWidget(parent), m_inUse(MakeLine(this, "lblSettings")), m_warning(MakeLine(this, "lblSettingsWarning")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_inUse);
    layout->addWidget(m_warning);
    QPalette warningColours = m_warning->palette();
    warningColours.setColor(QPalette::WindowText, QColor(0xc8, 0x10, 0x2e));
    m_warning->setPalette(warningColours);
    // The warning names the file twice, with the command that fixes it:
    // it wraps rather than lose either.
    m_warning->setWordWrap(true);
    m_warning->hide();
}

void SettingsStatusLine::Show(const QString& inUse, const std::optional<crypto::FileFault>& fault) {
    const QString warning = fault ? QString::fromStdString(crypto::FileFaultText(*fault)) : QString();
    m_inUseText = inUse;
    m_inUse->setToolTip(inUse);
    m_inUse->setAccessibleName(inUse);
    m_warning->setText(warning);
    m_warning->setToolTip(warning);
    m_warning->setAccessibleName(warning);
    m_warning->setVisible(!warning.isEmpty());
    Elide();
}

void SettingsStatusLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Elide();
}

void SettingsStatusLine::Elide() {
    const int width = qMax(0, this->width());
    m_inUse->setText(m_inUse->fontMetrics().elidedText(m_inUseText, Qt::ElideMiddle, width));
    // The height depends on the wrapping, so it is worked out anew for each width; a result of
    // zero or less keeps the old height.
    if (const int height = m_warning->heightForWidth(width); height > 0) {
        m_warning->setFixedHeight(height);
    }
}

}  // namespace veskary::gui
