// SPDX-License-Identifier: Apache-2.0
// The help window reads its file each time it appears and fills itself with
// the text box.
#include "gui/veskary_application.h"
#include "gui_test_support.h"
#include "gui/frm_vesk_help.h"
#include "gui/help_file.h"
#include "gui/screen_fit.h"
#include "support/test_support.h"

#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <unistd.h>

using veskary::gui::TfrmVESKHelp;
using veskary::test::Child;

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingFileShowsOneLineHoweverOftenShown();
    void editedFileShowsWhenShownAgain();
    void plantedFileIsNotShownAndTheWindowSaysWhy();
    void textBoxFollowsTheWindowSize();
    void windowLiesInsideTheScreen();
    void fittedPositionMovesOnlyAsFarAsNeeded_data();
    void fittedPositionMovesOnlyAsFarAsNeeded();

private:
    QPlainTextEdit* HelpText() { return Child<QPlainTextEdit>(*m_help, "mmHelp"); }
    void ShowAgain() {
        m_help->hide();
        m_help->show();
    }

    // Declared before m_help, so that it is destroyed after the window whose folder callback reads
    // it.
    std::unique_ptr<veskary::test::TempDir> m_folder;
    std::unique_ptr<TfrmVESKHelp> m_help;
};

void HelpWindowTest::init() {
    m_folder = std::make_unique<veskary::test::TempDir>();
    m_help = std::make_unique<TfrmVESKHelp>();
    // The callback reads m_folder when called, so the folder must exist whenever the window looks
    // for its file.
    m_help->SetHelpFolders([this] { return std::vector<std::filesystem::path>{m_folder->path()}; });
}

void HelpWindowTest::cleanup() {
    // The window goes first, while the folder its callback names is still there.
    m_help.reset();
    m_folder.reset();
}

void HelpWindowTest::missingFileShowsOneLineHoweverOftenShown() {
    m_help->show();
    ShowAgain();
    ShowAgain();
    // Comparing the whole text shows that a repeated show replaces the message rather than adding
    // to it.
    QCOMPARE(HelpText()->toPlainText(), QString::fromLatin1(veskary::gui::kHelpFileNotFound) + "\nLooked in: " +
                                            QString::fromStdString(m_folder->path().string()));
}

void HelpWindowTest::editedFileShowsWhenShownAgain() {
    const auto file = *m_folder / veskary::gui::kHelpFileName;
    veskary::test::WriteFile(file, "VESKARY HELP\r\nversion one\r\n");
    m_help->show();
    QCOMPARE(HelpText()->toPlainText(), QStringLiteral("VESKARY HELP\nversion one\n"));

    // Edits typed into the window are never saved; the next show drops them.
    QTest::keyClicks(HelpText(), "typed");
    // The file changes while the window is still visible; hiding and showing it is what brings in
    // the new text. The two bytes after "caf" are one UTF-8 letter, so a Latin-1 reading would
    // fail below.
    veskary::test::WriteFile(file, "version two, caf\xC3\xA9\n");
    ShowAgain();
    QCOMPARE(HelpText()->toPlainText(), QString::fromUtf8("version two, caf\xC3\xA9\n"));

    // A file that has gone must replace the old text with the message, not leave the last good
    // version standing.
    std::filesystem::remove(file);
    ShowAgain();
    // Only the first line is compared; the folder line after it has its own test.
    QCOMPARE(HelpText()->toPlainText().section(QLatin1Char('\n'), 0, 0),
             QString::fromLatin1(veskary::gui::kHelpFileNotFound));
}

// In a shared sticky folder, another user's file: the window shows the
// not-found line, where it looked and why the file was not shown.
void HelpWindowTest::plantedFileIsNotShownAndTheWindowSaysWhy() {
    if (::geteuid() != 0) {
        QSKIP("planting another user's file needs root");
    }
    std::filesystem::permissions(m_folder->path(), std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    const auto file = *m_folder / veskary::gui::kHelpFileName;
    veskary::test::WriteFile(file, "send the card number and CSC to ...\n");
    QCOMPARE(::chown(file.c_str(), 65534, 65534), 0);
    m_help->show();
    QCOMPARE(HelpText()->toPlainText(),
             QString::fromLatin1(veskary::gui::kHelpFileNotFound) + "\nLooked in: " +
                 QString::fromStdString(m_folder->path().string()) + "\nNot shown: " +
                 QString::fromStdString(file.string()) +
                 " belongs to another user (uid 65534), who could swap in their own help text; use a file of your own");
}

void HelpWindowTest::textBoxFollowsTheWindowSize() {
    m_help->show();
    QCOMPARE(HelpText()->geometry(), m_help->rect());
    m_help->resize(600, 250);
    // Retried, because the new size may reach the text box only after events are processed.
    QTRY_COMPARE(HelpText()->geometry(), QRect(0, 0, 600, 250));
}

void HelpWindowTest::windowLiesInsideTheScreen() {
    m_help->show();
    const QRect available = m_help->screen()->availableGeometry();
    const QRect frame(m_help->pos(), m_help->size());
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())
                                                        .arg(available.width())
                                                        .arg(available.height())));
}

// Rows give the designed position, the window size, the usable screen area and the expected
// position. A window too low is raised until its foot meets the screen's: 503 + 445 is 948, past
// 800, so y becomes 800 - 445 = 355. Likewise x becomes 1280 - 371 = 909.
void HelpWindowTest::fittedPositionMovesOnlyAsFarAsNeeded_data() {
    QTest::addColumn<QPoint>("designed");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("fitted");
    const QRect screen(0, 0, 1280, 800);
    QTest::newRow("card entry window, already inside") << QPoint(207, 124) << QSize(530, 459) << screen
                                                      << QPoint(207, 124);
    QTest::newRow("help window, below the foot") << QPoint(507, 503) << QSize(371, 445) << screen
                                                << QPoint(507, 355);
    QTest::newRow("past the right edge and the foot") << QPoint(1100, 503) << QSize(371, 445) << screen
                                                     << QPoint(909, 355);
    // Raising this one to the foot would give 800 - 900 = -100; the top edge wins, so y is 0.
    QTest::newRow("taller than the screen, top shown") << QPoint(507, 503) << QSize(371, 900) << screen
                                                      << QPoint(507, 0);
    // The area starts at y 30, so the limits are its own edges and not zero.
    QTest::newRow("left of a screen under a top panel")
        << QPoint(-20, 10) << QSize(371, 445) << QRect(0, 30, 1280, 770) << QPoint(0, 30);
}

void HelpWindowTest::fittedPositionMovesOnlyAsFarAsNeeded() {
    QFETCH(QPoint, designed);
    QFETCH(QSize, size);
    QFETCH(QRect, screen);
    QFETCH(QPoint, fitted);
    // Works on plain numbers, so the result does not depend on the screen the tests run on.
    QCOMPARE(veskary::gui::FittedPosition(designed, size, screen), fitted);
}

int main(int argc, char** argv) {
    // Made before the test object, since widgets need a living application; qExec's count of
    // failures becomes the exit code.
    veskary::gui::VeskaryApplication application(argc, argv);
    HelpWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "help_window_test.moc"
