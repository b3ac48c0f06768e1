#pragma once

#include "crypto/file_fault.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace veskary::gui {

// The foot of the card entry window: which settings file the card texts are
// made under and its key's check value, which the clerk can read out to the
// party that reads the texts, and the settings file's warning if it has one.
// A long path is shortened in the middle; the whole line is its tooltip.
class SettingsStatusLine : public QWidget {
    Q_OBJECT

public:
    explicit SettingsStatusLine(QWidget* parent = nullptr);

    void Show(const QString& inUse, const std::optional<crypto::FileFault>& warning);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QLabel* m_inUse;
    QLabel* m_warning;
    QString m_inUseText;
};

}  // namespace veskary::gui
