#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class TfrmVESKHelp;
}

namespace veskary::gui {

// Shows the help text file; hidden until asked for, and it reads the file
// again every time it appears, so an edited file shows without a restart.
// Esc closes it. The card entry window owns the one help window.
class TfrmVESKHelp : public QWidget {
    Q_OBJECT

public:
    using FolderSource = std::function<std::vector<std::filesystem::path>()>;

    explicit TfrmVESKHelp(QWidget* parent = nullptr);
    ~TfrmVESKHelp() override;

    // Where FormShow looks for the help file; tests point it at their own
    // folders so an installed copy cannot change what they see.
    void SetHelpFolders(FolderSource folders);

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmVESKHelp> m_ui;
    FolderSource m_helpFolders;
    // Once on screen the window stays where the user puts it.
    bool m_placed = false;
};

}  // namespace veskary::gui
