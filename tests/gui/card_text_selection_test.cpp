// SPDX-License-Identifier: Apache-2.0
// What can be copied out of the card entry window, headless: from the result
// box exactly one whole card text, each line shown whole beside the card it
// came from; from a card field nothing, by any key or by the field's menu.
#include "gui/frm_process_card.h"
#include "gui/result_box.h"
#include "gui/veskary_application.h"
#include "gui_test_support.h"
#include "recording_messages.h"
#include "support/test_support.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <memory>

using veskary::gui::ResultBox;
using veskary::gui::TfrmProcessCard;
using veskary::test::Child;

namespace {

// The window takes this as today's date through SetDateSource, so its year list and the cards'
// expiry do not depend on the day of the run. Year index 3 counts from 2026 and so means 2029.
const QDate kToday(2026, 6, 15);

// Month and year are zero-based positions in the window's lists, not values: month index 5 is
// June. The number needs sixteen digits, because Enter cuts it into four groups of four.
struct Card {
    const char* number;
    int monthIndex;
    int yearIndex;
    // UTF-8 text. The space parts the last four digits from the expiry, and the layout check
    // splits the label there into the two rows drawn beside the text.
    const char* label;
};

// Both in June 2029, both named alike: under the fixed IV their card texts
// begin alike, and only the labels tell them apart at a glance.
constexpr Card kMasterCard{"5555555555554444", 5, 3, "\u20264444 06/29"};
constexpr Card kVisa{"4111111111111111", 5, 3, "\u20261111 06/29"};

}  // namespace

class CardTextSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachLineIsOneWholeCardTextBesideItsCard();
    void aSelectionAlwaysCoversOneWholeCardText_data();
    void aSelectionAlwaysCoversOneWholeCardText();
    void aNewLineNeverJoinsAnOldSelection();
    void cardFieldsRefuseCopyAndCut_data();
    void cardFieldsRefuseCopyAndCut();
    void cardFieldMenusOfferNoCopyOrCut_data();
    void cardFieldMenusOfferNoCopyOrCut();

private:
    void Enter(const Card& card);
    void PressGo() { QTest::mouseClick(Child<QPushButton>(*m_window, "btnGo"), Qt::LeftButton); }
    ResultBox* Result() { return Child<ResultBox>(*m_window, "mmResult"); }
    // Go with the MasterCard, then the Visa: the result box's two lines.
    QStringList GoWithBothCards() {
        Enter(kMasterCard);
        PressGo();
        Enter(kVisa);
        PressGo();
        // Plain text has one newline between blocks and none where a block merely wraps, so this
        // gives one string per card text however many rows it fills.
        return Result()->toPlainText().split(QLatin1Char('\n'));
    }
    // Gives a point for mouse events on the viewport: the caret's place at the start of the given
    // block, moved two pixels right so that it falls on the first character. On a wrapped line
    // this is its first row.
    QPoint LineStart(int line) {
        const QTextBlock block = Result()->document()->findBlockByNumber(line);
        const QRect rect = Result()->cursorRect(QTextCursor(block));
        return rect.center() + QPoint(2, 0);
    }

    veskary::test::TempDir m_settingsDir;
    std::unique_ptr<veskary::test::RecordingMessages> m_messages;
    std::unique_ptr<TfrmProcessCard> m_window;
};

void CardTextSelectionTest::initTestCase() { veskary::test::UseTestSettings(m_settingsDir); }

// Runs before each test row, so no row sees the lines, selection or fields of another. The known
// clipboard text lets a test tell a refused copy, which leaves it there, from one that went
// through.
void CardTextSelectionTest::init() {
    m_messages = std::make_unique<veskary::test::RecordingMessages>();
    m_window = std::make_unique<TfrmProcessCard>();
    m_window->SetDateSource([] { return kToday; });
    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard before the test"));
    QVERIFY(veskary::test::ShowActive(*m_window));
}

// The window goes first, so that the message recorder is still there while the window is being
// destroyed.
void CardTextSelectionTest::cleanup() {
    m_window.reset();
    m_messages.reset();
}

// Types into the boxes and text fields as a clerk would but sets the two lists by index. Go is
// left to the caller, so a test can press it again on the same entry.
void CardTextSelectionTest::Enter(const Card& card) {
    m_window->NewEntry1Click();
    const QString number = QString::fromLatin1(card.number);
    for (int box = 0; box < 4; ++box) {
        // Keys are sent straight to the named box, wherever the focus is. For the Visa, box 0 gets
        // 4111 from position 0 and box 3 gets 1111 from position 12.
        QTest::keyClicks(Child<QLineEdit>(*m_window, qPrintable(QStringLiteral("Part%1").arg(box + 1))),
                         number.mid(box * 4, 4));
    }
    Child<QComboBox>(*m_window, "cmbbxMonth")->setCurrentIndex(card.monthIndex);
    Child<QComboBox>(*m_window, "cmbbxYear")->setCurrentIndex(card.yearIndex);
    QTest::keyClicks(Child<QLineEdit>(*m_window, "edtCSC"), "123");
    QTest::keyClicks(Child<QLineEdit>(*m_window, "edtName"), "JANE Q PUBLIC");
}

void CardTextSelectionTest::eachLineIsOneWholeCardTextBesideItsCard() {
    const QStringList lines = GoWithBothCards();
    ResultBox* result = Result();
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines) {
        // A line cut short or two lines run together would miss this length.
        QCOMPARE(line.size(), 96);
    }
    QCOMPARE(result->LineLabel(0), QString::fromUtf8(kMasterCard.label));
    QCOMPARE(result->LineLabel(1), QString::fromUtf8(kVisa.label));

    // Whole: wrapped within the box, nothing to scroll sideways to.
    QVERIFY(!result->horizontalScrollBar()->isVisible());
    for (int line = 0; line < 2; ++line) {
        const QTextBlock block = result->document()->findBlockByNumber(line);
        // More than one row shows that the text really wraps, so the width check below is made on
        // wrapped rows and not on a line that happened to fit.
        QVERIFY(block.layout()->lineCount() > 1);
        for (int row = 0; row < block.layout()->lineCount(); ++row) {
            QVERIFY(block.layout()->lineAt(row).naturalTextWidth() <= result->viewport()->width());
        }
    }
    // The label stands beside the text, its digits over its expiry, left of
    // where the text starts.
    for (const QString& row : QString::fromUtf8(kVisa.label).split(QLatin1Char(' '))) {
        // The viewport's left edge is the width of the margin kept beside it. Each row of the
        // label has to fit there, measured in the box's own font.
        QVERIFY(result->viewport()->geometry().left() >= result->fontMetrics().horizontalAdvance(row));
    }
}

void CardTextSelectionTest::aSelectionAlwaysCoversOneWholeCardText_data() {
    QTest::addColumn<QString>("how");
    // The index of the line expected to be selected. Where a gesture reaches both lines, it is the
    // second, in which the gesture ends.
    QTest::addColumn<int>("chosen");
    QTest::newRow("triple-click on the first line") << "triple" << 0;
    QTest::newRow("drag from the first line into the second") << "drag" << 1;
    QTest::newRow("Shift+Down from the first line's start") << "shift-down" << 0;
    QTest::newRow("Shift+Down twice") << "shift-down-twice" << 1;
    QTest::newRow("Select All") << "all" << 1;
    QTest::newRow("double-click inside the first line") << "double" << 0;
}

// However the clerk selects, the selection is one card text, and Copy gives
// exactly it, never part of one or two joined.
void CardTextSelectionTest::aSelectionAlwaysCoversOneWholeCardText() {
    QFETCH(QString, how);
    QFETCH(int, chosen);
    const QStringList lines = GoWithBothCards();
    ResultBox* result = Result();
    QWidget* viewport = result->viewport();
    result->setFocus();
    if (how == "triple") {
        // Qt's text widgets take a click that soon follows a double-click at the same spot as a
        // triple-click, so the two calls must stay together and use the same point.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, LineStart(0));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, LineStart(0));
    } else if (how == "drag") {
        // The drag starts and ends some way into the lines, so a plain text selection would hold
        // the tail of one and the head of the next.
        QTest::mousePress(viewport, Qt::LeftButton, {}, LineStart(0) + QPoint(20, 0));
        QTest::mouseMove(viewport, LineStart(1) + QPoint(30, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, LineStart(1) + QPoint(30, 0));
    } else if (how.startsWith("shift-down")) {
        // Puts the caret at the start of the document, so that the presses below count from the
        // first line wherever the last Go left it.
        QTest::keyClick(result, Qt::Key_Home, Qt::ControlModifier);
        // The first press selects the line, wrapped over rows as it is; the
        // second goes on to the next.
        const int presses = how == "shift-down" ? 1 : 2;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(result, Qt::Key_Down, Qt::ShiftModifier);
        }
    } else if (how == "all") {
        QTest::keyClick(result, Qt::Key_A, Qt::ControlModifier);
    } else {
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, LineStart(0) + QPoint(40, 0));
    }
    // A selection across two blocks would hold a paragraph separator and match neither line, so
    // equality also rules out a joined selection.
    QCOMPARE(result->textCursor().selectedText(), lines[chosen]);
    QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
    // The clipboard held other text since init, so a match also shows that Ctrl+C did copy.
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[chosen]);
}

void CardTextSelectionTest::aNewLineNeverJoinsAnOldSelection() {
    Enter(kMasterCard);
    PressGo();
    ResultBox* result = Result();
    QTest::mouseDClick(result->viewport(), Qt::LeftButton, {}, LineStart(0));
    QTest::mouseClick(result->viewport(), Qt::LeftButton, {}, LineStart(0));
    // Makes sure there is an old selection to lose; without it the check after the second Go would
    // prove nothing.
    QVERIFY(result->textCursor().hasSelection());
    // Go again on the same entry adds the same line again.
    PressGo();
    QCOMPARE(result->document()->blockCount(), 2);
    QVERIFY(!result->textCursor().hasSelection());
    result->setFocus();
    QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
    // With nothing selected, Copy is still expected to give one whole line, the newest, and not
    // the earlier selection or both lines.
    QCOMPARE(QGuiApplication::clipboard()->text(), result->document()->lastBlock().text());
}

void CardTextSelectionTest::cardFieldsRefuseCopyAndCut_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QKeySequence>("key");
    const std::pair<const char*, QKeySequence> keys[] = {
        {"Ctrl+C", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Ctrl+Insert", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"Shift+Delete", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {"Ctrl+X", QKeySequence(Qt::CTRL | Qt::Key_X)},
    };
    // Four fields by four keys make sixteen rows, named like "Part1 Ctrl+C", so a failure tells
    // which pair let text out.
    for (const char* field : {"Part1", "Part4", "edtCSC", "edtName"}) {
        for (const auto& [name, key] : keys) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(field), QLatin1String(name))))
                << field << key;
        }
    }
}

void CardTextSelectionTest::cardFieldsRefuseCopyAndCut() {
    QFETCH(QString, field);
    QFETCH(QKeySequence, key);
    Enter(kMasterCard);
    auto* edit = Child<QLineEdit>(*m_window, field.toLatin1().constData());
    const QString text = edit->text();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // The whole field must be selected before the key is sent. With nothing selected, even a field
    // that allows copying would leave the clipboard alone and the test would pass for the wrong
    // reason.
    QCOMPARE(edit->selectedText(), text);
    QTest::keySequence(edit, key);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("clipboard before the test"));
    // Shift+Delete and Ctrl+X could also remove text without copying it, so the field's content is
    // compared as well as the clipboard.
    QCOMPARE(edit->text(), text);
    QVERIFY(m_window->isVisible());
}

void CardTextSelectionTest::cardFieldMenusOfferNoCopyOrCut_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("number box") << "Part2";
    QTest::newRow("CSC") << "edtCSC";
    QTest::newRow("name") << "edtName";
}

void CardTextSelectionTest::cardFieldMenusOfferNoCopyOrCut() {
    QFETCH(QString, field);
    Enter(kMasterCard);
    auto* edit = Child<QLineEdit>(*m_window, field.toLatin1().constData());
    edit->selectAll();
    QStringList offered;
    // Set before the event is sent, because the callback has to run while the menu is up, inside
    // sendEvent: offered is read as soon as that call returns. If no menu is found the list stays
    // empty, and the check for Paste fails.
    QTimer::singleShot(0, this, [&offered] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            // Menu texts may carry their shortcut after a tab; cutting there turns "&Copy\tCtrl+C"
            // into "&Copy", which the comparisons expect.
            const QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
            if (action->isEnabled() && !action->isSeparator()) {
                offered << caption;
            }
            // Even triggered, they leave the clipboard as it was.
            if (caption == QLatin1String("&Copy") || caption == QLatin1String("Cu&t")) {
                action->trigger();
            }
        }
        // Ends the menu, so that control comes back from sendEvent to the checks.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &event);

    // Paste must be there: it shows that the menu was opened and read, without which the two
    // absences below would mean nothing.
    QVERIFY(offered.contains(QStringLiteral("&Paste")));
    QVERIFY(!offered.contains(QStringLiteral("&Copy")));
    QVERIFY(!offered.contains(QStringLiteral("Cu&t")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("clipboard before the test"));
}

// The application's own class is used in place of a plain QApplication, and it has to exist before
// a window is made. The exit code is qExec's, zero when no test failed.
int main(int argc, char** argv) {
    veskary::gui::VeskaryApplication application(argc, argv);
    CardTextSelectionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "card_text_selection_test.moc"
