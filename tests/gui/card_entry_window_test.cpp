// SPDX-License-Identifier: Apache-2.0
// The card entry window driven as a user would, headless: the designed
// layout, what the boxes accept and what Go reads from them, the lists at
// show, Go, paste, help and the window's own frame.
#include "cardentry/card_messages.h"
#include "gui/frm_process_card.h"
#include "gui/veskary_application.h"
#include "gui_test_support.h"
#include "cardentry/expiry_typing.h"
#include "cardentry/number_line.h"
#include "gui/field_hint.h"
#include "gui/frm_vesk_help.h"
#include "gui/help_file.h"
#include "recording_messages.h"
#include "cardtext/card_text_decoder.h"
#include "cardentry/card_entry_seal.h"
#include "support/entry_cases.h"
#include "support/test_deployment.h"
#include "support/test_support.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

using veskary::cardentry::CardField;
using veskary::gui::TfrmProcessCard;
using veskary::gui::TfrmVESKHelp;
using veskary::test::Child;
using veskary::test::RecordingMessages;

namespace {

// The day the window is told it is. The index arithmetic below rests on it: the year list starts
// at 2026, so index 3 is 2029 and the last of its ten items is 2035.
const QDate kToday(2026, 6, 15);

// Types text as a keyboard that has each of its letters would; keyClicks
// takes ASCII only.
void TypeText(QWidget* widget, const QString& text) {
    // Each letter goes out as an event that carries its own text, with no real key code, so
    // letters outside ASCII reach the box as typed text too.
    for (const QChar letter : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    }
}

// Types each character into whichever widget has the keyboard, as a key
// press does.
void TypeIntoFocus(const QString& text) {
    // The focus is asked for again before each key, because a full number box can hand the
    // keyboard to the next one in the middle of the text. Letters pass through toLatin1, so the
    // text must keep to single-byte characters.
    for (const QChar letter : text) {
        QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
    }
}

// The card a card text carries, read back with the test settings.
QString DecodedCard(const QString& cardText) {
    const veskary::cardtext::CardTextDecoder decoder(veskary::test::TestDeployment());
    const auto decoded = decoder.Decode(cardText.toStdString());
    if (!decoded.card) {
        // A text that cannot be decoded gives the words of its fault in place of a card, so the
        // comparison in the calling test fails and shows why.
        return QString::fromUtf8(veskary::cardtext::DecodeFaultText(decoded.fault));
    }
    const auto& card = *decoded.card;
    // Gives one line such as Visa 4111111111111111 07/2028 456 MARIA KOWALSKI, so a test compares
    // the whole card at once. Passing all values to a single arg call keeps a percent sign in a
    // value from being taken for a placeholder.
    return QStringLiteral("%1 %2 %3/%4 %5 %6")
        .arg(card.cardType == veskary::cardtext::CardType::Visa ? "Visa" : "MasterCard",
             QString::fromLatin1(card.number.c_str()),
             QString::fromLatin1(card.month.c_str()), QString::fromLatin1(card.year.c_str()),
             QString::fromLatin1(card.csc.c_str()), QString::fromLatin1(card.name.c_str()));
}

}  // namespace

// Drives one card entry window per test. Qt Test runs init and cleanup around every test and every
// data row, so no form, message or window is carried from one to the next; a slot ending in _data
// supplies the rows for the slot it is named after. The tests find controls by object name, send
// them keys and clicks, and then read back the boxes, the result box, the clipboard and the
// recorded messages.
class CardEntryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void labelsShowTheirWholeCaption();
    void cardTypeAndExpiryAreChoicesOnly();
    void tabOrderFollowsTheForm();
    void windowCannotBeMaximisedOrResized();

    void eachFieldIsReadFromItsOwnControl();
    void boxesStopAtTheirLength_data();
    void boxesStopAtTheirLength();
    void nameIsUpperCasedAsTypedAndPasted();
    void typingRunsStraightThroughTheNumberBoxes();
    void numberBoxesTypeAsOneLine_data();
    void numberBoxesTypeAsOneLine();
    void backspaceInAnEmptyBoxDeletesTheDigitBefore();
    void retypingTheNumberAfterAnErrorReplacesEveryBox();
    void cardTypeFollowsTheDigitsUntilChosenByHand();
    void fieldsThatCanNoLongerPassAreMarked();
    void newEntryReturnsTheFormToItsStart();
    void cardTextLeavesTheClipboardWhenItsEntryChanges_data();
    void cardTextLeavesTheClipboardWhenItsEntryChanges();
    void clipboardTextOfOthersIsNeverCleared();
    void expiryTypedAsPrintedChoosesItsItem_data();
    void expiryTypedAsPrintedChoosesItsItem();
    void expiryDigitsThatNameNothingChangeNothing();
    void expiryDigitsInTheOpenListMoveItsHighlight();
    void goRefusesAListThatDidNotUnderstandItsDigits_data();
    void goRefusesAListThatDidNotUnderstandItsDigits();
    void anExpiredCardLeadsBackToTheFieldThatDecidedIt_data();
    void anExpiredCardLeadsBackToTheFieldThatDecidedIt();
    void loneAltAndEscFromTheMenuKeepTheKeyboardInTheField();
    void settingsInUseAreShownAndTheirFaultsTold_data();
    void settingsInUseAreShownAndTheirFaultsTold();
    void resultBoxHoldsOneCardTextALine();
    void controlsAreAnnouncedByWhatTheyAre();

    void showSelectsTodaysMonthAndYear_data();
    void showSelectsTodaysMonthAndYear();
    void yearListShowsAllFourDigits();

    void goWithAKnownEntryGivesItsCardTextLineClipboardAndSuccess_data();
    void goWithAKnownEntryGivesItsCardTextLineClipboardAndSuccess();
    void faultyEntryShowsOneErrorChangesNothingAndLeadsBackToItsField_data();
    void faultyEntryShowsOneErrorChangesNothingAndLeadsBackToItsField();
    void sharedEntriesGiveTheirMessageOrCardText_data();
    void sharedEntriesGiveTheirMessageOrCardText();
    void twoGoodPressesAddTwoLines();
    void aSentEntryIsShownAsSentUntilTheNextBegins();
    void aSentEntryNeverMixesWithTheNext_data();
    void aSentEntryNeverMixesWithTheNext();

    void pastingAWholeCardNumberFillsAllFourBoxes_data();
    void pastingAWholeCardNumberFillsAllFourBoxes();
    void pastingAnythingElseIsAnOrdinaryPaste();
    void contextMenuPasteFillsAllFourBoxes();

    void f1ShowsTheOneHelpWindow();

private:
    void FillValidEntry();
    void PressGo();
    // Reads a field through the window's own CardEntry and not from the control. fromStdString
    // takes UTF-8, so a name such as MÜLLER compares equal only if FieldText returns UTF-8.
    QString ReadByGo(CardField field) const {
        return QString::fromStdString(std::string(m_window->CardEntry().FieldText(field)));
    }

    // Finds a control by type and object name. The compiler does not check these names, so an
    // object renamed in the window has to be renamed in the strings and tables of these tests as
    // well.
    template <typename Widget>
    Widget* Control(const char* name) {
        return Child<Widget>(*m_window, name);
    }

    // Filled once by initTestCase and kept for the whole run, unlike the messages and the window,
    // which init makes anew.
    veskary::test::TempDir m_settingsDir;
    // The only folder in which the windows of these tests look for help; the F1 test writes the
    // help file into it.
    veskary::test::TempDir m_helpDir;
    // Tests read the messages from shown in the order they came, and clear it when only later ones
    // should count.
    std::unique_ptr<RecordingMessages> m_messages;
    std::unique_ptr<TfrmProcessCard> m_window;
};

// Runs once, before the first window exists. The test that needs other settings gives its own
// window a new deployment source.
void CardEntryWindowTest::initTestCase() { veskary::test::UseTestSettings(m_settingsDir); }

// The date and the help folders are set before the window is shown, because the month and year
// lists take today's date at show.
void CardEntryWindowTest::init() {
    m_messages = std::make_unique<RecordingMessages>();
    m_window = std::make_unique<TfrmProcessCard>();
    m_window->SetDateSource([] { return kToday; });
    m_window->SetHelpFolders([this] { return std::vector<std::filesystem::path>{m_helpDir.path()}; });
    // A text no Go would produce, so a test can tell whether a refused entry left the clipboard
    // alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("clipboard before the test"));
    // Many tests type into whichever widget has the focus, so the window has to be active first.
    // If this check fails, Qt Test does not run the test body.
    QVERIFY(veskary::test::ShowActive(*m_window));
}

void CardEntryWindowTest::cleanup() {
    // The window goes before the messages, so the recorder is there for the window's whole life,
    // closing included.
    m_window.reset();
    m_messages.reset();
}

void CardEntryWindowTest::labelsShowTheirWholeCaption() {
    const auto labels = m_window->centralWidget()->findChildren<QLabel*>();
    // Without the count, the loop below would also pass if it found no labels at all. A label
    // added to or taken from the central widget changes this number.
    QCOMPARE(labels.size(), 6);
    for (const QLabel* label : labels) {
        // A label narrower than its text would be cut off on screen, so its width is held against
        // the text measured in its own font.
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(label->objectName()));
    }
}

// The two type buttons must exclude each other and ChosenCardType must follow them. The lists must
// not be editable, so month and year can only be one of their items.
void CardEntryWindowTest::cardTypeAndExpiryAreChoicesOnly() {
    QVERIFY(Control<QRadioButton>("rbMasterCard")->isChecked());
    QCOMPARE(m_window->CardEntry().ChosenCardType(), veskary::cardtext::CardType::MasterCard);
    Control<QRadioButton>("rbVisa")->click();
    QCOMPARE(m_window->CardEntry().ChosenCardType(), veskary::cardtext::CardType::Visa);
    QVERIFY(!Control<QRadioButton>("rbMasterCard")->isChecked());
    QVERIFY(!Control<QComboBox>("cmbbxMonth")->isEditable());
    QVERIFY(!Control<QComboBox>("cmbbxYear")->isEditable());
}

void CardEntryWindowTest::tabOrderFollowsTheForm() {
    const QStringList expected{"Part1",  "Part2",   "Part3",  "Part4", "cmbbxMonth",
                               "cmbbxYear", "edtCSC", "edtName", "btnGo", "mmResult"};
    Control<QRadioButton>("rbMasterCard")->setFocus();
    QStringList visited;
    // Starts at the card type and notes who has the keyboard after each of ten Tabs. The names are
    // compared only at the end, so a failure points at the first one out of place.
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void CardEntryWindowTest::windowCannotBeMaximisedOrResized() {
    QVERIFY(!m_window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(m_window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(m_window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Equal minimum and maximum sizes are what keep the user from dragging the window larger or
    // smaller.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    // The missing button does not stop a maximise asked for in code, so that is tried too; the
    // form must keep its 514 by 405.
    m_window->showMaximized();
    QCOMPARE(m_window->centralWidget()->size(), QSize(514, 405));
}

void CardEntryWindowTest::eachFieldIsReadFromItsOwnControl() {
    const struct {
        CardField field;
        const char* control;
        const char* text;
    } fields[] = {
        {CardField::Part1, "Part1", "1234"},     {CardField::Part2, "Part2", "5678"},
        {CardField::Part3, "Part3", "9012"},     {CardField::Part4, "Part4", "3456"},
        {CardField::Month, "cmbbxMonth", "09"},  {CardField::Year, "cmbbxYear", "2031"},
        {CardField::Csc, "edtCSC", "789"},       {CardField::Name, "edtName", "ANA ROSS"},
    };
    // All controls are filled before the first is read, and each holds a value no other has, so
    // two fields mixed up by the window would show as a wrong text.
    for (const auto& entry : fields) {
        QWidget* control = Control<QWidget>(entry.control);
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            // On a list that cannot be edited, setCurrentText picks the item with this text and
            // changes nothing if there is none. The row's 2031 is found because the list runs from
            // 2026 to 2035.
            list->setCurrentText(QString::fromLatin1(entry.text));
        } else {
            qobject_cast<QLineEdit*>(control)->setText(QString::fromLatin1(entry.text));
        }
    }
    for (const auto& entry : fields) {
        QCOMPARE(ReadByGo(entry.field), QString::fromLatin1(entry.text));
    }
}

void CardEntryWindowTest::boxesStopAtTheirLength_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("number box, a fifth digit moves on") << "Part1" << "12345" << "1234";
    QTest::newRow("CSC, a fourth digit") << "edtCSC" << "1234" << "123";
    // Long enough that any smaller limit on the box would cut it and fail the comparison.
    const QString longName(300, QLatin1Char('A'));
    QTest::newRow("name, no limit") << "edtName" << longName << longName;
}

void CardEntryWindowTest::boxesStopAtTheirLength() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    auto* edit = Control<QLineEdit>(box.toLatin1().constData());
    edit->setFocus();
    // keyClicks sends every key to the box it was given, even if the keyboard has moved on, so the
    // fifth digit of 12345 also arrives at Part1 and must not be kept there.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
}

void CardEntryWindowTest::nameIsUpperCasedAsTypedAndPasted() {
    auto* name = Control<QLineEdit>("edtName");
    QTest::keyClicks(name, "jane q. o'neil");
    QCOMPARE(name->text(), QStringLiteral("JANE Q. O'NEIL"));
    QCOMPARE(name->cursorPosition(), name->text().size());

    // Turning the text into capitals must not move the caret. After three letters typed at the
    // front it has to stand at 3; a caret thrown to the end would put the next letter in the wrong
    // place.
    QTest::keyClick(name, Qt::Key_Home);
    QTest::keyClicks(name, "dr ");
    QCOMPARE(name->text(), QStringLiteral("DR JANE Q. O'NEIL"));
    QCOMPARE(name->cursorPosition(), 3);

    // Capitals without a single-byte form would make the name unsendable.
    name->clear();
    // ü becomes Ü, which Latin-1 has. The capitals of ÿ and µ lie outside Latin-1, and ß has no
    // single capital there, so these three must stay as they are.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("müller-straße ÿ µ"));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(name->text(), QString::fromUtf8("MÜLLER-STRAßE ÿ µ"));
    QCOMPARE(ReadByGo(CardField::Name), QString::fromUtf8("MÜLLER-STRAßE ÿ µ"));
}

void CardEntryWindowTest::typingRunsStraightThroughTheNumberBoxes() {
    // The digits below go wherever the keyboard is, so this first makes sure that a new window
    // starts in the first number box.
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>("Part1"));
    for (const char digit : std::string("4111111111111111")) {
        QTest::keyClick(QApplication::focusWidget(), digit);
    }
    for (const CardField box : veskary::cardentry::kNumberBoxFields) {
        QCOMPARE(ReadByGo(box), box == CardField::Part1 ? QStringLiteral("4111") : QStringLiteral("1111"));
    }
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>("Part4"));

    // Tab still moves one box; a digit in a full number is refused, and
    // said so, wherever the caret stands.
    auto* part2 = Control<QLineEdit>("Part2");
    part2->setFocus(Qt::TabFocusReason);
    // Sixteen digits are in place. Letting the 7 in after the first digit of this box would push
    // the last digit off the end of the line, so the box has to stay at 1111.
    part2->setCursorPosition(1);
    QTest::keyClick(part2, Qt::Key_7);
    QCOMPARE(part2->text(), QStringLiteral("1111"));
    QCOMPARE(QApplication::focusWidget(), part2);
    // The full line is a matter of the whole number, so all four boxes carry the hint and not only
    // the one typed into.
    for (const char* box : {"Part1", "Part2", "Part3", "Part4"}) {
        QCOMPARE(Control<QLineEdit>(box)->toolTip(), QString::fromUtf8(veskary::cardentry::kNumberLineFull));
    }
    QTest::keyClick(part2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>("Part3"));
    // Once the clerk moves on, the boxes say only what the number is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Control<QComboBox>("cmbbxMonth"));
    // Tries again for a while, since the hint need not be gone by the time the key press returns.
    QTRY_COMPARE(Control<QLineEdit>("Part2")->toolTip(), QString());
}

// before is the number already in the boxes, box and caret say where typing starts, and keys is
// what is typed. The last four columns say what the boxes must hold afterwards, where the caret
// ends and whether the hint about a full number shows.
void CardEntryWindowTest::numberBoxesTypeAsOneLine_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("caretBox");
    QTest::addColumn<int>("caretAt");
    QTest::addColumn<bool>("refused");
    // In keys, < is Backspace and > is Delete.
    QTest::newRow("a digit in the middle of box 1 moves the rest on")
        << "411111111111111" << "Part1" << 2 << "9" << QStringList{"4191", "1111", "1111", "1111"} << "Part1" << 3
        << false;
    // Boxes 1 and 2 are full. The first 2, typed behind box 1, goes to the front of box 2 and
    // makes it 2111 with a 1 over for box 3; the second makes 2211 and 11. The caret follows to
    // position 2.
    QTest::newRow("typing on past a border")
        << "41111111" << "Part1" << 4 << "22" << QStringList{"4111", "2211", "11", ""} << "Part2" << 2 << false;
    QTest::newRow("a seventeenth digit at the end") << "4111111111111111" << "Part4" << 4 << "5"
                                                     << QStringList{"4111", "1111", "1111", "1111"} << "Part4" << 4
                                                     << true;
    // None of the four digits gets in and the caret stays put. A full number is replaced by typing
    // only after an error or once its entry has been sent, which other tests cover.
    QTest::newRow("a new number typed into the right of box 1 of a full one")
        << "4111111111111111" << "Part1" << 4 << "5105" << QStringList{"4111", "1111", "1111", "1111"} << "Part1"
        << 4 << true;
    // The digit taken is the last of box 1, and the rest closes up across the border: 41115555
    // becomes 4115555, shown as 4115 and 555. The caret stands at 3, where the digit was.
    QTest::newRow("backspace at the start of a box takes the digit before")
        << "41115555" << "Part2" << 0 << "<" << QStringList{"4115", "555", "", ""} << "Part1" << 3 << false;
    // Here the digit taken is the first of box 2, so box 1 keeps its four digits and the caret
    // does not move.
    QTest::newRow("delete at the end of a box takes the digit after")
        << "41115555" << "Part1" << 4 << ">" << QStringList{"4111", "555", "", ""} << "Part1" << 4 << false;
    // The number may not have a gap, so a digit typed into box 4 behind 4111 becomes the fifth
    // digit and lands in box 2, where the caret goes too.
    QTest::newRow("a click into an empty box types at the number's end")
        << "4111" << "Part4" << 0 << "2" << QStringList{"4111", "2", "", ""} << "Part2" << 1 << false;
    // The keys come to 4111, a 2 that is taken back, and twelve more 1s. That is sixteen digits,
    // so the line ends exactly full and nothing is refused.
    QTest::newRow("a slip mended with backspace")
        << "" << "Part1" << 0 << "41112<111111111111" << QStringList{"4111", "1111", "1111", "1111"} << "Part4"
        << 4 << false;
}

void CardEntryWindowTest::numberBoxesTypeAsOneLine() {
    QFETCH(QString, before);
    QFETCH(QString, box);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QStringList, boxes);
    QFETCH(QString, caretBox);
    QFETCH(int, caretAt);
    QFETCH(bool, refused);
    const char* const names[] = {"Part1", "Part2", "Part3", "Part4"};
    for (int i = 0; i < 4; ++i) {
        // mid gives an empty text past the end, so a short number leaves the later boxes empty:
        // 41115555 fills two boxes and clears the other two.
        Control<QLineEdit>(names[i])->setText(before.mid(4 * i, 4));
    }
    auto* start = Control<QLineEdit>(box.toLatin1().constData());
    // The focus comes as from a mouse click, and the caret is placed after it, so the row's
    // position still stands when the first key arrives.
    start->setFocus(Qt::MouseFocusReason);
    start->setCursorPosition(caret);
    for (const QChar key : keys) {
        QWidget* focused = QApplication::focusWidget();
        if (key == QLatin1Char('<')) {
            QTest::keyClick(focused, Qt::Key_Backspace);
        } else if (key == QLatin1Char('>')) {
            QTest::keyClick(focused, Qt::Key_Delete);
        } else {
            QTest::keyClick(focused, key.toLatin1());
        }
    }
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(Control<QLineEdit>(names[i])->text(), boxes[i]);
        // Comparing two truth values checks both ways: a row without a refusal fails if any box
        // shows the hint.
        QCOMPARE(Control<QLineEdit>(names[i])->toolTip() == QString::fromUtf8(veskary::cardentry::kNumberLineFull),
                 refused);
    }
    auto* expectedCaretBox = Control<QLineEdit>(caretBox.toLatin1().constData());
    QCOMPARE(QApplication::focusWidget(), expectedCaretBox);
    QCOMPARE(expectedCaretBox->cursorPosition(), caretAt);
}

void CardEntryWindowTest::backspaceInAnEmptyBoxDeletesTheDigitBefore() {
    auto* part1 = Control<QLineEdit>("Part1");
    auto* part2 = Control<QLineEdit>("Part2");
    QTest::keyClicks(part1, "41112");
    QCOMPARE(QApplication::focusWidget(), part2);
    // The 2 of 41112 stands alone in box 2, so the first Backspace only empties the box. The
    // second one finds it empty, goes back to box 1 and takes the last digit of 4111 there.
    QTest::keyClick(part2, Qt::Key_Backspace);
    QCOMPARE(part2->text(), QString());
    QCOMPARE(QApplication::focusWidget(), part2);
    QTest::keyClick(part2, Qt::Key_Backspace);
    QCOMPARE(QApplication::focusWidget(), part1);
    QCOMPARE(part1->text(), QStringLiteral("411"));
    QCOMPARE(part1->cursorPosition(), 3);
    QTest::keyClick(part1, Qt::Key_Backspace);
    QCOMPARE(part1->text(), QStringLiteral("41"));
}

void CardEntryWindowTest::retypingTheNumberAfterAnErrorReplacesEveryBox() {
    FillValidEntry();
    auto* part4 = Control<QLineEdit>("Part4");
    // 5555 5555 5555 4444 has a Luhn sum of 60 and passes. With 4445 at the end the sum is 61, no
    // multiple of ten, so Go refuses the number.
    part4->setText(QStringLiteral("4445"));
    QTest::keyClick(part4, Qt::Key_Return);
    QCOMPARE(m_messages->shown.at(0).text, QStringLiteral("Invalid card number"));
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>("Part1"));

    // Shift pressed for a digit, as some keyboard layouts need, moves nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
    // After the error the whole number counts as selected, so the first digit replaces all four
    // boxes and the others run on from it. Otherwise box 1 would be full and the new number could
    // not be typed.
    for (const char digit : std::string("4111111111111111")) {
        QTest::keyClick(QApplication::focusWidget(), digit);
    }
    for (const CardField box : veskary::cardentry::kNumberBoxFields) {
        QCOMPARE(ReadByGo(box), box == CardField::Part1 ? QStringLiteral("4111") : QStringLiteral("1111"));
    }

    // Once the clerk moves the caret, the number is no longer selected whole.
    part4->setText(QStringLiteral("4445"));
    QTest::keyClick(part4, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>("Part1"));
    // End gives up the selection, so the 9 meets a full number and is refused; the boxes keep the
    // faulty number for the clerk to mend.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
    QCOMPARE(Control<QLineEdit>("Part1")->text(), QStringLiteral("4111"));
    QCOMPARE(part4->text(), QStringLiteral("4445"));
}

void CardEntryWindowTest::cardTypeFollowsTheDigitsUntilChosenByHand() {
    auto* masterCard = Control<QRadioButton>("rbMasterCard");
    auto* visa = Control<QRadioButton>("rbVisa");
    auto* part1 = Control<QLineEdit>("Part1");
    QTest::keyClicks(part1, "4");
    QVERIFY(visa->isChecked());
    // The 4 chose Visa, and the click overrules it. The digits that follow still say Visa and
    // nothing new, so the choice by hand stands.
    masterCard->click();
    QTest::keyClicks(part1, "111");
    QVERIFY(masterCard->isChecked());

    part1->clear();
    QTest::keyClicks(part1, "2");
    QVERIFY(masterCard->isChecked());
    // A MasterCard number may begin with 2221, and 2, 22 or 222 do not settle the type yet, so
    // Visa chosen by hand stands. The fourth digit makes 2221, and now the type found from the
    // digits takes over again.
    visa->click();
    QTest::keyClicks(part1, "22");
    QVERIFY(visa->isChecked());
    QTest::keyClicks(part1, "1");
    QVERIFY(masterCard->isChecked());

    // A whole number pasted counts as typed.
    part1->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("4111 1111 1111 1111"));
    // The boxes are empty, so the number starts in box 1 though it is pasted into box 3, and its
    // leading 4 turns MasterCard into Visa.
    QTest::keyClick(Control<QLineEdit>("Part3"), Qt::Key_V, Qt::ControlModifier);
    QVERIFY(visa->isChecked());
}

void CardEntryWindowTest::fieldsThatCanNoLongerPassAreMarked() {
    // Reads what a screen reader is given as the description of a field. A mark has to reach it in
    // the same words as the tooltip.
    const auto description = [](QWidget* field) {
        return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description);
    };
    auto* part2 = Control<QLineEdit>("Part2");
    auto* part4 = Control<QLineEdit>("Part4");
    QTest::keyClicks(Control<QLineEdit>("Part1"), "5555");
    // No further typing can make 55a part of a number, so the box is marked at once. Box 1 holds
    // good digits and must stay unmarked.
    QTest::keyClicks(part2, "55a");
    QCOMPARE(part2->toolTip(), QStringLiteral("Card number is not numeric. Only digits allowed"));
    QCOMPARE(description(part2), part2->toolTip());
    QVERIFY(veskary::gui::HasFieldHint(*part2));
    QVERIFY(!veskary::gui::HasFieldHint(*Control<QLineEdit>("Part1")));

    // Unfinished is still potentially valid: no mark.
    part2->setText(QStringLiteral("5555"));
    QTest::keyClicks(Control<QLineEdit>("Part3"), "5555");
    QTest::keyClicks(part4, "444");
    QVERIFY(!veskary::gui::HasFieldHint(*part4));
    QCOMPARE(description(part4), QString());
    // The sixteenth digit makes the number whole, and its check digit is wrong. The fault lies in
    // no single box, so box 2 is marked as well as box 4.
    QTest::keyClicks(part4, "5");
    QCOMPARE(part4->toolTip(), QStringLiteral("Invalid card number"));
    QCOMPARE(part2->toolTip(), QStringLiteral("Invalid card number"));
    QCOMPARE(description(part4), QStringLiteral("Invalid card number"));
    // The correction comes by setText and not by a key, and must take the mark and the description
    // away all the same.
    part4->setText(QStringLiteral("4444"));
    QVERIFY(!veskary::gui::HasFieldHint(*part4));
    QCOMPARE(part4->toolTip(), QString());
    QCOMPARE(description(part4), QString());

    auto* csc = Control<QLineEdit>("edtCSC");
    QTest::keyClicks(csc, "1a");
    QCOMPARE(description(csc), QStringLiteral("CSC code missing or incomplete"));
    // 12 can still grow into a CSC, so the mark gives way to the box's ordinary tip, which then
    // serves as its description too.
    csc->setText(QStringLiteral("12"));
    QCOMPARE(csc->toolTip(), QStringLiteral("The CSC or CVV is the 3-digit code printed in the back of your card"));
    QCOMPARE(description(csc), csc->toolTip());

    // Marks are hints only: Go is still what refuses.
    QVERIFY(m_messages->shown.empty());
}

void CardEntryWindowTest::newEntryReturnsTheFormToItsStart() {
    FillValidEntry();
    PressGo();
    const QString result = Control<QPlainTextEdit>("mmResult")->toPlainText();
    // Type and month are moved away from their start values, and the year is already at 2029, so
    // New entry has something to put back in each of them.
    Control<QRadioButton>("rbVisa")->click();
    Control<QComboBox>("cmbbxMonth")->setCurrentIndex(0);
    auto* name = Control<QLineEdit>("edtName");
    name->setFocus();
    // The shortcut is pressed inside the last text box, so it has to work from there and also
    // bring the keyboard back to Part1.
    QTest::keyClick(name, Qt::Key_N, Qt::ControlModifier);

    for (const char* box : {"Part1", "Part2", "Part3", "Part4", "edtCSC", "edtName"}) {
        auto* edit = Control<QLineEdit>(box);
        QCOMPARE(edit->text(), QString());
        // Text that is cleared but can be undone would bring the last card back at Ctrl+Z, so the
        // undo history must be gone too.
        QVERIFY2(!edit->isUndoAvailable(), box);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
    }
    QVERIFY(Control<QRadioButton>("rbMasterCard")->isChecked());
    QCOMPARE(Control<QComboBox>("cmbbxMonth")->currentText(), QStringLiteral("06"));
    QCOMPARE(Control<QComboBox>("cmbbxYear")->currentText(), QStringLiteral("2026"));
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>("Part1"));
    // New entry takes the card text off the clipboard but leaves the result box as it was.
    QCOMPARE(Control<QPlainTextEdit>("mmResult")->toPlainText(), result);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());

    // The type the digits choose is chosen again for the next card.
    QTest::keyClicks(Control<QLineEdit>("Part1"), "4");
    QVERIFY(Control<QRadioButton>("rbVisa")->isChecked());
}

void CardEntryWindowTest::cardTextLeavesTheClipboardWhenItsEntryChanges_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("number box") << "Part4";
    QTest::newRow("CSC") << "edtCSC";
    QTest::newRow("name") << "edtName";
    QTest::newRow("month") << "cmbbxMonth";
    QTest::newRow("year") << "cmbbxYear";
    QTest::newRow("card type") << "rbVisa";
    QTest::newRow("window closed") << "";
}

void CardEntryWindowTest::cardTextLeavesTheClipboardWhenItsEntryChanges() {
    QFETCH(QString, field);
    FillValidEntry();
    PressGo();
    const QString cardText = Control<QPlainTextEdit>("mmResult")->toPlainText();
    QCOMPARE(QGuiApplication::clipboard()->text(), cardText);

    // The row for closing has an empty name and so a null widget. qobject_cast turns null into
    // null, so all three branches are passed over and the last one closes the window.
    QWidget* widget = field.isEmpty() ? nullptr : Control<QWidget>(field.toLatin1().constData());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        list->setFocus();
        // The key has to change the item for the test to mean anything: 06 goes to 07 and 2029 to
        // 2030, neither being the last of its list.
        QTest::keyClick(list, Qt::Key_Down);
    } else if (auto* type = qobject_cast<QRadioButton*>(widget)) {
        // FillValidEntry leaves MasterCard chosen, so picking Visa is a real change of the entry.
        type->click();
    } else {
        // The reply is set before the window is asked to close; close() returns false if the
        // window stays open.
        m_messages->answer = true;
        QVERIFY(m_window->close());
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    // The text is taken from the clipboard only; the result box still has it for copying again.
    QCOMPARE(Control<QPlainTextEdit>("mmResult")->toPlainText(), cardText);
}

void CardEntryWindowTest::clipboardTextOfOthersIsNeverCleared() {
    FillValidEntry();
    PressGo();
    // Another program copied since, even the very same text.
    const QString cardText = QGuiApplication::clipboard()->text();
    // Copying the same text again makes the clipboard somebody else's. The window therefore cannot
    // decide by comparing texts and has to know whether the clipboard is still its own.
    QGuiApplication::clipboard()->setText(cardText);
    QTest::keyClick(Control<QLineEdit>("edtCSC"), Qt::Key_Backspace);
    QTest::keyClicks(Control<QLineEdit>("edtCSC"), "3");
    QCOMPARE(QGuiApplication::clipboard()->text(), cardText);

    PressGo();
    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    // New entry would clear the window's own card text here, but this text was put there after Go
    // and has to stay.
    m_window->NewEntry1Click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied elsewhere"));
}

void CardEntryWindowTest::expiryTypedAsPrintedChoosesItsItem_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("month 5") << "cmbbxMonth" << "5" << "05";
    QTest::newRow("month 05") << "cmbbxMonth" << "05" << "05";
    // The 1 alone already chooses 01, as the next row shows, and the 2 after it has to turn that
    // into 12 and not into 02.
    QTest::newRow("month 1 then 2") << "cmbbxMonth" << "12" << "12";
    QTest::newRow("month 1") << "cmbbxMonth" << "1" << "01";
    // Two digits are matched with the end of a year in the list, so 28 finds 2028; all four digits
    // name the year outright.
    QTest::newRow("year 28") << "cmbbxYear" << "28" << "2028";
    QTest::newRow("year 2028") << "cmbbxYear" << "2028" << "2028";
    QTest::newRow("year 35") << "cmbbxYear" << "35" << "2035";
}

void CardEntryWindowTest::expiryTypedAsPrintedChoosesItsItem() {
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    auto* box = Control<QComboBox>(list.toLatin1().constData());
    box->setFocus();
    QTest::keyClicks(box, typed);
    QCOMPARE(box->currentText(), chosen);
    QVERIFY(!veskary::gui::HasFieldHint(*box));
    QVERIFY(!box->isEditable());
}

void CardEntryWindowTest::expiryDigitsThatNameNothingChangeNothing() {
    auto* month = Control<QComboBox>("cmbbxMonth");
    auto* year = Control<QComboBox>("cmbbxYear");
    month->setFocus();
    // The 1 chooses 01 for the moment, but 13 is no month, so the list must return to 06, which it
    // showed before the typing began.
    QTest::keyClicks(month, "13");
    QCOMPARE(month->currentText(), QStringLiteral("06"));
    QVERIFY(veskary::gui::HasFieldHint(*month));
    QCOMPARE(month->toolTip(), QString::fromUtf8(veskary::cardentry::kNoSuchMonth));

    // However slowly typed, 1 and then 2 is December, and the mark goes.
    QTest::keyClicks(month, "1");
    // A pause must not cut the number in two; if it did, the 2 would count as February.
    QTest::qWait(1300);
    QTest::keyClicks(month, "2");
    QCOMPARE(month->currentText(), QStringLiteral("12"));
    QVERIFY(!veskary::gui::HasFieldHint(*month));
    // A number that cannot go on is done: the next digit begins another.
    QTest::keyClicks(month, "5");
    QCOMPARE(month->currentText(), QStringLiteral("05"));

    year->setFocus();
    // The list begins at 2026, so 25 fits no item. The year shown stays and the list is marked.
    QTest::keyClicks(year, "25");
    QCOMPARE(year->currentText(), QStringLiteral("2026"));
    QVERIFY(veskary::gui::HasFieldHint(*year));
    // A year left unfinished names nothing once the user goes on.
    QTest::keyClicks(year, "2");
    QTest::qWait(1300);
    QCOMPARE(year->currentText(), QStringLiteral("2026"));
    // The 2 typed before the pause still counts: with 029 it makes 2029. Until the year is whole
    // the list goes on showing 2026.
    QTest::keyClicks(year, "029");
    QCOMPARE(year->currentText(), QStringLiteral("2029"));
    QVERIFY(!veskary::gui::HasFieldHint(*year));
    // Tab ends the typing with only a 3 there. The list keeps 2029, but it is marked, so the clerk
    // can see that the digit was not taken.
    QTest::keyClicks(year, "3");
    QTest::keyClick(year, Qt::Key_Tab);
    QCOMPARE(year->currentText(), QStringLiteral("2029"));
    QVERIFY(veskary::gui::HasFieldHint(*year));
    year->setFocus();
    // An arrow key chooses a real item, which settles the list and removes the mark.
    QTest::keyClick(year, Qt::Key_Down);
    QCOMPARE(year->currentText(), QStringLiteral("2030"));
    QVERIFY(!veskary::gui::HasFieldHint(*year));
}

void CardEntryWindowTest::goRefusesAListThatDidNotUnderstandItsDigits_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("month 13") << "cmbbxMonth" << "13" << QString::fromUtf8(veskary::cardentry::kNoSuchMonth);
    // The message names the first and last year of the list, so its words depend on kToday.
    QTest::newRow("year 25") << "cmbbxYear" << "25"
                             << "No such year in the list (2026 to 2035): type its last two digits or all four";
    // 20 begins years of the list but names none of them, and no item ends in 20. Go has to refuse
    // it and not send the year the list happens to show.
    QTest::newRow("year 20, unfinished") << "cmbbxYear" << "20"
                                         << "No such year in the list (2026 to 2035): type its last two digits or all four";
}

// Go by Enter straight from the list, as a clerk who typed the expiry does.
void CardEntryWindowTest::goRefusesAListThatDidNotUnderstandItsDigits() {
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // Everything else in the form is valid, so the list's digits are the only thing Go can refuse.
    FillValidEntry();
    auto* box = Control<QComboBox>(list.toLatin1().constData());
    box->setFocus();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_messages->shown.size(), 1u);
    QCOMPARE(m_messages->shown[0].caption, QStringLiteral("Error"));
    QCOMPARE(m_messages->shown[0].text, message);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(Control<QPlainTextEdit>("mmResult")->toPlainText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("clipboard before the test"));

    // Choosing an item lets Go read the list again.
    QTest::keyClick(box, Qt::Key_Down);
    // Down gives 07/2029 in the month row and 06/2030 in the year rows. Both lie after kToday, so
    // this time Go succeeds.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_messages->shown.size(), 2u);
    QCOMPARE(m_messages->shown[1].caption, QStringLiteral("Success"));
}

void CardEntryWindowTest::anExpiredCardLeadsBackToTheFieldThatDecidedIt_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("focused");
    // FillValidEntry gives June 2029.
    QTest::newRow("a past year") << QDate(2030, 1, 10) << "cmbbxYear";
    // In July 2029 the year still passes and the month decides, as 6 comes before 7. In 2030 the
    // year alone decides, whatever the month.
    QTest::newRow("this year, a past month") << QDate(2029, 7, 1) << "cmbbxMonth";
}

void CardEntryWindowTest::anExpiredCardLeadsBackToTheFieldThatDecidedIt() {
    QFETCH(QDate, today);
    QFETCH(QString, focused);
    FillValidEntry();
    // The date moves on after the lists were filled, so they still start at 2026 and show 2029.
    // Lists filled in 2030 would offer no past year to test with.
    m_window->SetDateSource([today] { return today; });
    QTest::keyClick(Control<QLineEdit>("edtName"), Qt::Key_Return);
    QCOMPARE(m_messages->shown.size(), 1u);
    QCOMPARE(m_messages->shown[0].text, QStringLiteral("Card is expired"));
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(focused.toLatin1().constData()));
}

void CardEntryWindowTest::expiryDigitsInTheOpenListMoveItsHighlight() {
    auto* month = Control<QComboBox>("cmbbxMonth");
    month->setFocus();
    month->showPopup();
    QTRY_VERIFY(month->view()->isVisible());
    // In the open list a digit only moves the highlight, here to row 2, which is 03. The list
    // itself keeps 06, and Escape leaves it so.
    QTest::keyClicks(month->view(), "3");
    QCOMPARE(month->view()->currentIndex().row(), 2);
    QCOMPARE(month->currentText(), QStringLiteral("06"));
    QTest::keyClick(month->view(), Qt::Key_Escape);
    QTRY_VERIFY(!month->view()->isVisible());
    QCOMPARE(month->currentText(), QStringLiteral("06"));

    // Enter there chooses, and is not Go as well.
    month->showPopup();
    QTRY_VERIFY(month->view()->isVisible());
    QTest::keyClick(month->view(), Qt::Key_Return);
    // The form is still empty, so if Enter had also counted as Go, an error message would be here.
    QVERIFY(m_messages->shown.empty());
}

void CardEntryWindowTest::loneAltAndEscFromTheMenuKeepTheKeyboardInTheField() {
    // Each digit goes to whatever has the keyboard, so digits lost to the menu bar would be
    // missing from the boxes checked below.
    const auto type = [](const char* digits) {
        for (const char* digit = digits; *digit != '\0'; ++digit) {
            QTest::keyClick(QApplication::focusWidget(), *digit);
        }
    };
    type("4111");
    // In Qt, Alt pressed alone can hand the keyboard to the menu bar. Here the next digits must
    // still reach box 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
    type("1111");
    QCOMPARE(Control<QLineEdit>("Part2")->text(), QStringLiteral("1111"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    // Escape must close the menu and nothing else: the window stays, the keyboard is back in box
    // 2, and eight more digits after 4111 1111 fill boxes 3 and 4.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>("Part2"));
    type("11111111");
    QCOMPARE(Control<QLineEdit>("Part4")->text(), QStringLiteral("1111"));
    QVERIFY(m_window->isVisible());
}

void CardEntryWindowTest::settingsInUseAreShownAndTheirFaultsTold_data() {
    // %1 stands for the settings file's path.
    QTest::addColumn<QString>("settings");
    // inUse is the tooltip of the settings label. An empty warning means the warning line must be
    // hidden. told lists parts of the one message expected, the first of them its beginning;
    // without parts there must be no message.
    QTest::addColumn<QString>("inUse");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QStringList>("told");
    // The texts are only joined here, so %1 stays in place until the test puts in the path of its
    // own file.
    const QString inUse = QStringLiteral("Settings: %1    Key check value: ") +
                          QString::fromStdString(veskary::test::DesKnownAnswers().keyCheckValue);
    QTest::newRow("private settings") << "private" << inUse << "" << QStringList();
    QTest::newRow("settings other users can read")
        << "readable" << inUse << "%1 can be read by other users; run: chmod 600 %1" << QStringList();
    // Only the group may read this file, which brings no warning; the row before it opens the file
    // to all other users as well.
    QTest::newRow("settings a team shares through its group") << "team" << inUse << "" << QStringList();
    // No key check value is shown, so none is to be compared yet.
    QTest::newRow("no settings file") << "absent" << "Encryption key is not configured: %1" << ""
                                      << QStringList{"Encryption key is not configured\n",
                                                     "from the party that reads the card texts back",
                                                     "Once Veskary reads it, the foot of this window shows "
                                                     "its key check value: compare it with theirs",
                                                     "Nobody else can read card texts made under a trial key"};
}

void CardEntryWindowTest::settingsInUseAreShownAndTheirFaultsTold() {
    QFETCH(QString, settings);
    QFETCH(QString, inUse);
    QFETCH(QString, warning);
    QFETCH(QStringList, told);
    veskary::test::TempDir dir;
    // This path is never created, so the row without settings meets a missing file.
    auto path = dir / "absent.conf";
    if (settings != QLatin1String("absent")) {
        path = veskary::test::WriteTestSettings(dir);
    }
    if (settings == QLatin1String("readable")) {
        std::filesystem::permissions(path, std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                     std::filesystem::perm_options::add);
    }
    if (settings == QLatin1String("team")) {
        std::filesystem::permissions(path, std::filesystem::perms::group_read, std::filesystem::perm_options::add);
    }
    // The variable names this row's file before the window gets its new source, and stays set to
    // the end of the test, so the window does not use the file from initTestCase.
    const veskary::test::ScopedEnv config("VESKARY_CONFIG", path.c_str());
    m_window->SetDeploymentSource(veskary::cardtext::DeploymentSource());
    // Called for every row: it has to show its message when the settings are missing and keep
    // quiet when there is a file.
    m_window->ReportMissingSettings();

    const QString shownPath = QString::fromStdString(path.string());
    QCOMPARE(Control<QLabel>("lblSettings")->toolTip(), inUse.arg(shownPath));
    auto* warningLine = Control<QLabel>("lblSettingsWarning");
    QCOMPARE(warningLine->isVisible(), !warning.isEmpty());
    if (!warning.isEmpty()) {
        // arg fills in both places marked %1, the file the warning is about and the argument of
        // the command it recommends.
        QCOMPARE(warningLine->text(), warning.arg(shownPath));
    }
    QCOMPARE(m_messages->shown.size(), told.isEmpty() ? 0u : 1u);
    for (const QString& part : told) {
        QVERIFY2(m_messages->shown[0].text.contains(part), qPrintable(part));
    }
    if (!told.isEmpty()) {
        QVERIFY(m_messages->shown[0].text.startsWith(told[0]));
        QCOMPARE(m_messages->shown[0].caption, QStringLiteral("Error"));
    }
}

void CardEntryWindowTest::resultBoxHoldsOneCardTextALine() {
    FillValidEntry();
    PressGo();
    // The second line has to differ from the first. Go leaves the newest text on the clipboard, so
    // with equal lines the check below would pass even if nothing was copied.
    Control<QLineEdit>("edtName")->setText(QStringLiteral("SOMEONE ELSE"));
    PressGo();
    auto* result = Control<QPlainTextEdit>("mmResult");
    QVERIFY(QFontInfo(result->font()).fixedPitch());

    const QStringList lines = result->toPlainText().split(QLatin1Char('\n'));
    result->setFocus();
    QTest::keyClick(result, Qt::Key_Home, Qt::ControlModifier);
    // End goes to the end of the line as displayed, so the selection would hold only part of a
    // card text that was wrapped.
    QTest::keyClick(result, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[0]);
}

void CardEntryWindowTest::controlsAreAnnouncedByWhatTheyAre() {
    // These are the names a screen reader says. The four number boxes would sound alike without
    // the digits each one stands for.
    const std::pair<const char*, const char*> names[] = {
        {"Part1", "Card number, digits 1 to 4"},   {"Part2", "Card number, digits 5 to 8"},
        {"Part3", "Card number, digits 9 to 12"},  {"Part4", "Card number, digits 13 to 16"},
        {"cmbbxMonth", "Expiration month"},         {"cmbbxYear", "Expiration year"},
        {"edtCSC", "CSC/CVV"},                      {"edtName", "Name on card"},
        {"mmResult", "Result"},
    };
    for (const auto& [control, name] : names) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control<QWidget>(control));
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), QString::fromLatin1(name));
    }
    // The lists keep their value and their items.
    QAccessibleInterface* year = QAccessible::queryAccessibleInterface(Control<QWidget>("cmbbxYear"));
    // Giving the list a name must not cost it the rest: its role, its value and, below its one
    // child, an entry for each of the ten years.
    QCOMPARE(year->role(), QAccessible::ComboBox);
    QCOMPARE(year->text(QAccessible::Value), QStringLiteral("2026"));
    QCOMPARE(year->childCount(), 1);
    QCOMPARE(year->child(0)->childCount(), 10);
}

void CardEntryWindowTest::showSelectsTodaysMonthAndYear_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("lastYear");
    // The last year is today's year plus 9, so 2010 gives 2019 and 2041 gives 2050; the years are
    // not a fixed range.
    QTest::newRow("March 2010") << QDate(2010, 3, 1) << "03" << "2019";
    QTest::newRow("last day of 2026") << QDate(2026, 12, 31) << "12" << "2035";
    QTest::newRow("January 2041") << QDate(2041, 1, 1) << "01" << "2050";
}

void CardEntryWindowTest::showSelectsTodaysMonthAndYear() {
    QFETCH(QDate, today);
    QFETCH(QString, month);
    QFETCH(QString, lastYear);
    // The lists follow the date when the window is shown, so it is hidden and shown again for the
    // new date to count.
    m_window->hide();
    m_window->SetDateSource([today] { return today; });
    m_window->show();

    const auto* years = Control<QComboBox>("cmbbxYear");
    QCOMPARE(Control<QComboBox>("cmbbxMonth")->currentText(), month);
    QCOMPARE(years->count(), 10);
    QCOMPARE(years->currentIndex(), 0);
    QCOMPARE(years->currentText(), QString::number(today.year()));
    QCOMPARE(years->itemText(9), lastYear);
}

void CardEntryWindowTest::yearListShowsAllFourDigits() {
    const auto* years = Control<QComboBox>("cmbbxYear");
    QStyleOptionComboBox option;
    option.initFrom(years);
    option.editable = false;
    option.subControls = QStyle::SC_All;
    // Asks the style for the area left to the text once frame and arrow have taken their part. The
    // control may be wide enough and this area still cut off the last digit.
    const QRect text = years->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, years);
    QVERIFY2(text.width() >= years->fontMetrics().horizontalAdvance(QStringLiteral("2026")),
             qPrintable(QStringLiteral("text area is %1 pixels wide").arg(text.width())));
}

// Fills an empty form with a MasterCard entry that passes every check. Other tests count on these
// very values, such as 06/2029 in the expiry tests and the first card in
// aSentEntryNeverMixesWithTheNext.
void CardEntryWindowTest::FillValidEntry() {
    QTest::keyClicks(Control<QLineEdit>("Part1"), "5555");
    QTest::keyClicks(Control<QLineEdit>("Part2"), "5555");
    QTest::keyClicks(Control<QLineEdit>("Part3"), "5555");
    QTest::keyClicks(Control<QLineEdit>("Part4"), "4444");
    // The lists are set by index: 5 is 06, and 3 is 2029, counted from the year of kToday.
    Control<QComboBox>("cmbbxMonth")->setCurrentIndex(5);
    Control<QComboBox>("cmbbxYear")->setCurrentIndex(3);
    QTest::keyClicks(Control<QLineEdit>("edtCSC"), "123");
    // Typed in small letters; the window turns it into JANE Q PUBLIC.
    QTest::keyClicks(Control<QLineEdit>("edtName"), "jane q public");
}

// Go by mouse. Tests of the keyboard's way to Go send Return to a field instead.
void CardEntryWindowTest::PressGo() { QTest::mouseClick(Control<QPushButton>("btnGo"), Qt::LeftButton); }

void CardEntryWindowTest::goWithAKnownEntryGivesItsCardTextLineClipboardAndSuccess_data() {
    QTest::addColumn<int>("entry");
    const auto& entries = veskary::test::DesKnownAnswers().entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A row carries only the index, and the test looks the entry up again. The row takes its
        // name from the entry, so a failure tells which one it was.
        QTest::newRow(entries[i].row.c_str()) << static_cast<int>(i);
    }
}

// An entry of the known-answer file typed as a clerk would, the name in
// lower case, gives the card text worked out for it with openssl.
void CardEntryWindowTest::goWithAKnownEntryGivesItsCardTextLineClipboardAndSuccess() {
    QFETCH(int, entry);
    const auto& known = veskary::test::DesKnownAnswers().entries.at(static_cast<std::size_t>(entry));
    const char* const boxes[] = {"Part1", "Part2", "Part3", "Part4"};
    for (std::size_t box = 0; box < 4; ++box) {
        // substr throws if it starts past the end, so a known number needs at least twelve digits.
        // One of 13 digits leaves a single digit for box 4.
        QTest::keyClicks(Control<QLineEdit>(boxes[box]), QString::fromStdString(known.number.substr(4 * box, 4)));
    }
    Control<QRadioButton>(known.cardType == 1 ? "rbVisa" : "rbMasterCard")->click();
    Control<QComboBox>("cmbbxMonth")->setCurrentIndex(std::stoi(known.month) - 1);
    // The index is the distance from the list's first year, so the known years have to lie from
    // 2026 to 2035.
    Control<QComboBox>("cmbbxYear")->setCurrentIndex(std::stoi(known.year) - kToday.year());
    QTest::keyClicks(Control<QLineEdit>("edtCSC"), QString::fromStdString(known.csc));
    // The name is made lower case so that the window has to bring the capitals back; the card text
    // matches only if it restores every letter.
    TypeText(Control<QLineEdit>("edtName"), QString::fromStdString(known.name).toLower());
    PressGo();

    const QString expected = QString::fromStdString(known.cardText);
    QCOMPARE(Control<QPlainTextEdit>("mmResult")->toPlainText(), expected);
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    QVERIFY(offered != nullptr);
    QCOMPARE(offered->text(), expected);
    // KDE's clipboard history leaves out contents marked secret in this way, so the card text does
    // not live on there after the window has cleared the clipboard.
    QCOMPARE(offered->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
    QCOMPARE(m_messages->shown.size(), 1u);
    QCOMPARE(m_messages->shown[0].caption, QStringLiteral("Success"));
    QCOMPARE(m_messages->shown[0].text, QString::fromUtf8(veskary::cardentry::messages::kSuccess));
    QVERIFY(!m_messages->shown[0].isError);
}

void CardEntryWindowTest::faultyEntryShowsOneErrorChangesNothingAndLeadsBackToItsField_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // The faults of the number lead back to Part1 whichever box is wrong, since the four boxes
    // hold one number. Faults of the CSC and the name lead to their own box.
    QTest::newRow("letter in the number")
        << "Part2" << "55a5" << "Card number is not numeric. Only digits allowed" << "Part1";
    QTest::newRow("wrong check digit") << "Part4" << "4445" << "Invalid card number" << "Part1";
    QTest::newRow("short number") << "Part3" << "555" << "Card number too short" << "Part1";
    QTest::newRow("short CSC") << "edtCSC" << "12" << "CSC code missing or incomplete" << "edtCSC";
    QTest::newRow("no name") << "edtName" << "" << "Name must be filled in" << "edtName";
    // Spaces alone must count as no name, though the box is not empty.
    QTest::newRow("name of spaces") << "edtName" << "   " << "Name must be filled in" << "edtName";
}

// Go by Enter, from the box just changed.
void CardEntryWindowTest::faultyEntryShowsOneErrorChangesNothingAndLeadsBackToItsField() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    FillValidEntry();
    // A good entry goes first, so the result box has a line that the refused entry could spoil.
    // The messages are cleared after it, so the count below is that of the second Go alone.
    PressGo();
    const QString firstResult = Control<QPlainTextEdit>("mmResult")->toPlainText();
    m_messages->shown.clear();
    m_window->NewEntry1Click();
    FillValidEntry();

    auto* edit = Control<QLineEdit>(box.toLatin1().constData());
    // The box is emptied first, so the row with an empty text types nothing and leaves it empty.
    edit->clear();
    QTest::keyClicks(edit, text);
    const QString firstClipboard = QStringLiteral("copied elsewhere");
    // Set after the typing, so if the clipboard changes now, Go has done it and not the edit.
    QGuiApplication::clipboard()->setText(firstClipboard);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(m_messages->shown.size(), 1u);
    QCOMPARE(m_messages->shown[0].caption, QStringLiteral("Error"));
    QCOMPARE(m_messages->shown[0].text, message);
    QCOMPARE(Control<QPlainTextEdit>("mmResult")->toPlainText(), firstResult);
    QCOMPARE(QGuiApplication::clipboard()->text(), firstClipboard);
    auto* target = Control<QLineEdit>(focused.toLatin1().constData());
    QCOMPARE(QApplication::focusWidget(), target);
    // The text at fault is selected whole, so the next key replaces it. For the empty name both
    // sides are empty.
    QCOMPARE(target->selectedText(), target->text());
}

void CardEntryWindowTest::sharedEntriesGiveTheirMessageOrCardText_data() {
    QTest::addColumn<int>("entry");
    const auto& cases = veskary::test::EntryCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        QTest::newRow(cases[i].what) << static_cast<int>(i);
    }
}

// Each entry of the table every front end runs, typed into the window on
// the table's day: the number first, so the type picked by hand after it
// stands.
void CardEntryWindowTest::sharedEntriesGiveTheirMessageOrCardText() {
    QFETCH(int, entry);
    const auto& c = veskary::test::EntryCases().at(static_cast<std::size_t>(entry));
    // Which cards count as expired depends on the day, so the table's day and kToday must agree on
    // year and month before its results can be expected here.
    QCOMPARE(kToday.year(), veskary::test::kEntryCasesToday.year);
    QCOMPARE(kToday.month(), veskary::test::kEntryCasesToday.month);
    const char* const boxes[] = {"Part1", "Part2", "Part3", "Part4"};
    constexpr std::size_t kWidth = veskary::cardentry::kNumberBoxLength;
    // Stops when the digits are used up, so twelve digits fill three boxes and substr never starts
    // past the end. A number in the table may be no longer than the four boxes together.
    for (std::size_t box = 0; box * kWidth < c.number.size(); ++box) {
        QTest::keyClicks(Control<QLineEdit>(boxes[box]), QString::fromStdString(c.number.substr(kWidth * box, kWidth)));
    }
    Control<QRadioButton>(c.type == veskary::cardtext::CardType::Visa ? "rbVisa" : "rbMasterCard")->click();
    Control<QComboBox>("cmbbxMonth")->setCurrentIndex(std::stoi(c.month) - 1);
    Control<QComboBox>("cmbbxYear")->setCurrentIndex(std::stoi(c.year) - kToday.year());
    QTest::keyClicks(Control<QLineEdit>("edtCSC"), QString::fromStdString(c.csc));
    Control<QLineEdit>("edtName")->setText(QString::fromStdString(c.name));
    PressGo();

    QCOMPARE(m_messages->shown.size(), 1u);
    const QString result = Control<QPlainTextEdit>("mmResult")->toPlainText();
    // A faulty entry must give its own message and no line in the result box. The return keeps it
    // away from the sealing below, which is expected to succeed.
    if (c.fault) {
        QCOMPARE(m_messages->shown[0].caption, QStringLiteral("Error"));
        QCOMPARE(m_messages->shown[0].text, QString::fromStdString(c.message));
        QCOMPARE(result, QString());
        return;
    }
    QCOMPARE(m_messages->shown[0].caption, QStringLiteral("Success"));
    // The same entry is sealed directly, without the window, and both texts must be equal. That
    // works because the same entry under the same settings gives the same text each time.
    const auto sealed =
        veskary::cardentry::SealCardEntry(veskary::test::CardEntryOf(c), veskary::test::TestDeployment(),
                                          veskary::test::kEntryCasesToday);
    QVERIFY(std::holds_alternative<std::string>(sealed));
    QCOMPARE(result, QString::fromStdString(std::get<std::string>(sealed)));
}

void CardEntryWindowTest::twoGoodPressesAddTwoLines() {
    FillValidEntry();
    PressGo();
    // Go leaves the form filled, so a second press sends the same entry again, and its equal text
    // goes on a line of its own and not over the first.
    PressGo();
    const QStringList lines = Control<QPlainTextEdit>("mmResult")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], lines[1]);
    QCOMPARE(QGuiApplication::clipboard()->text(), lines[1]);
}

void CardEntryWindowTest::aSentEntryIsShownAsSentUntilTheNextBegins() {
    auto* sent = Control<QLabel>("lblSent");
    QVERIFY(!sent->isVisible());
    FillValidEntry();
    PressGo();
    QVERIFY(sent->isVisible());
    // The label must be announced in the words it shows, so a screen reader user learns that the
    // entry was sent.
    QCOMPARE(QAccessible::queryAccessibleInterface(sent)->text(QAccessible::Name), sent->text());
    // Moving about is no edit, and Go again sends the same entry again.
    auto* name = Control<QLineEdit>("edtName");
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(name->width() - 3, name->height() / 2));
    QTest::keyClick(name, Qt::Key_Left);
    QTest::keyClick(name, Qt::Key_Tab);
    QVERIFY(sent->isVisible());
    // Tab has moved from the name to the Go button, so Return reaches the button itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QStringList lines = Control<QPlainTextEdit>("mmResult")->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], lines[1]);

    // The first letter typed after sending replaces the whole old name, so the box holds X and not
    // the old name with an X in it.
    QTest::keyClicks(name, "x");
    QVERIFY(!sent->isVisible());
    QCOMPARE(name->text(), QStringLiteral("X"));
    // Only the name has been keyed since the last card, and Go must not show such a mixture as
    // sent.
    PressGo();
    QVERIFY(!sent->isVisible());
    m_window->NewEntry1Click();
    QVERIFY(!sent->isVisible());
}

void CardEntryWindowTest::aSentEntryNeverMixesWithTheNext_data() {
    // steps is a list of words, separated by spaces, that the test turns into clicks and keys.
    // sent is the decoded card that Go must send, or the caption and text with which it must
    // refuse.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("sent");
    // Differs from the first card in every field, so anything left over from that card changes
    // this line.
    const QString second = QStringLiteral("Visa 4111111111111111 07/2028 456 MARIA KOWALSKI");
    QTest::newRow("a new number typed at the right of box 1") << "number@right expiry csc name" << second;
    QTest::newRow("a new number typed at the left edge of box 1") << "number@left expiry csc name" << second;
    QTest::newRow("the name typed first, at its end") << "name number@right expiry csc" << second;
    QTest::newRow("the CSC typed first, into the full box") << "csc number@left expiry name" << second;
    QTest::newRow("the expiry chosen first") << "expiry number@right csc name" << second;
    QTest::newRow("the number pasted over the old one") << "paste expiry csc name" << second;
    // The number of the card already sent stays in the boxes, and Go must refuse it under the
    // other type.
    QTest::newRow("a MasterCard's type changed to Visa alone")
        << "visa" << "Error: Invalid card number length";
    // 06/2029 still stands in the lists and would pass as a date, but it belongs to the card
    // already sent, so Go asks for it.
    QTest::newRow("the expiry not chosen again")
        << "number@right csc name" << "Error: Choose the expiry month printed on the card";
    QTest::newRow("13 typed into the month list")
        << "month13 number@right csc name" << "Error: No such month: type it as printed, 1 to 12 or 01 to 12";
    // Down takes the month from 06 to 07 and counts as choosing it, just as typing does.
    QTest::newRow("the month chosen by arrow key, the year typed")
        << "monthdown year number@left csc name"
        << "Visa 4111111111111111 07/2028 456 MARIA KOWALSKI";
    // A newly chosen year says nothing about the month; each list has to be chosen again for
    // itself.
    QTest::newRow("only the year chosen again")
        << "year number@right csc name" << "Error: Choose the expiry month printed on the card";
}

// A first card sent, then the next one keyed as a clerk does without New
// entry: Go sends exactly the second card, or refuses.
void CardEntryWindowTest::aSentEntryNeverMixesWithTheNext() {
    QFETCH(QString, steps);
    QFETCH(QString, sent);
    FillValidEntry();
    PressGo();
    // Makes sure the first card did go out, since the steps below are about what comes after a
    // sent entry.
    QCOMPARE(DecodedCard(QGuiApplication::clipboard()->text()),
             QStringLiteral("MasterCard 5555555555554444 06/2029 123 JANE Q PUBLIC"));
    m_messages->shown.clear();

    // Clicks near the left or right edge, so the caret lands before or behind the old text and the
    // test shows that its place makes no difference.
    const auto clickAt = [](QWidget* widget, bool right) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(right ? widget->width() - 3 : 2, widget->height() / 2));
    };
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step.startsWith(QLatin1String("number@"))) {
            clickAt(Control<QLineEdit>("Part1"), step.endsWith(QLatin1String("right")));
            TypeIntoFocus(QStringLiteral("4111111111111111"));
        } else if (step == QLatin1String("paste")) {
            // The old number still fills the boxes, and the paste goes into the second one; it
            // must replace all four and not be refused as too long.
            QGuiApplication::clipboard()->setText(QStringLiteral("4111 1111 1111 1111"));
            clickAt(Control<QLineEdit>("Part2"), true);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        } else if (step == QLatin1String("expiry") || step == QLatin1String("year")) {
            // The step year passes over the month, which keeps the value of the first card, as the
            // row with only the year needs.
            if (step == QLatin1String("expiry")) {
                Control<QComboBox>("cmbbxMonth")->setFocus(Qt::TabFocusReason);
                TypeIntoFocus(QStringLiteral("07"));
            }
            Control<QComboBox>("cmbbxYear")->setFocus(Qt::TabFocusReason);
            TypeIntoFocus(QStringLiteral("28"));
        } else if (step.startsWith(QLatin1String("month"))) {
            auto* month = Control<QComboBox>("cmbbxMonth");
            month->setFocus(Qt::TabFocusReason);
            // month13 types its digits; the other step beginning with month, monthdown, uses the
            // arrow key.
            if (step == QLatin1String("month13")) {
                TypeIntoFocus(QStringLiteral("13"));
            } else {
                QTest::keyClick(month, Qt::Key_Down);
            }
        } else if (step == QLatin1String("csc")) {
            // The caret lands behind the old 123, where the full box would take no fourth digit.
            // 456 gets in only because the first key replaces the old code.
            clickAt(Control<QLineEdit>("edtCSC"), true);
            TypeIntoFocus(QStringLiteral("456"));
        } else if (step == QLatin1String("name")) {
            clickAt(Control<QLineEdit>("edtName"), true);
            TypeIntoFocus(QStringLiteral("maria kowalski"));
        } else if (step == QLatin1String("visa")) {
            Control<QRadioButton>("rbVisa")->click();
        }
    }
    // Enter goes to whatever the steps left with the keyboard, as a clerk would press it right
    // after the last field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(m_messages->shown.size(), 1u);
    const auto& shown = m_messages->shown[0];
    const QStringList lines = Control<QPlainTextEdit>("mmResult")->toPlainText().split(QLatin1Char('\n'));
    // The caption tells which way it went. A success must add one line, and that line and the
    // clipboard must both decode to the second card; a refusal must leave the first card's line
    // alone.
    if (shown.caption == QLatin1String("Success")) {
        QCOMPARE(lines.size(), 2);
        QCOMPARE(DecodedCard(lines[1]), sent);
        QCOMPARE(DecodedCard(QGuiApplication::clipboard()->text()), sent);
    } else {
        QCOMPARE(shown.caption + QStringLiteral(": ") + shown.text, sent);
        QCOMPARE(lines.size(), 1);
    }
}

void CardEntryWindowTest::pastingAWholeCardNumberFillsAllFourBoxes_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("into");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("boxes");
    const QStringList full{"5555", "5555", "5555", "4444"};
    QTest::newRow("plain, into the first box") << "" << "Part1" << "5555555555554444" << full;
    QTest::newRow("spaced, into the third box") << "" << "Part3" << "5555 5555 5555 4444" << full;
    // Dashes and the line break that often comes along with copied text are left out, so sixteen
    // digits remain.
    QTest::newRow("dashed, into the last box") << "" << "Part4" << "5555-5555-5555-4444\n" << full;
    QTest::newRow("dotted") << "" << "Part1" << "5555.5555.5555.4444" << full;
    // Thirteen digits count as a whole number too, and leave one digit for the last box.
    QTest::newRow("13 digits") << "" << "Part2" << "4222222222222" << QStringList{"4222", "2222", "2222", "2"};
    // The twelve digits pasted follow the four already there, and 4 + 12 just fits. In the next
    // row 1 + 16 makes 17, one too many, so nothing of the paste is taken.
    QTest::newRow("the rest of a number, after its first box")
        << "5555" << "Part2" << "5555 5555 4444" << full;
    // As typing would: nothing is dropped, and the boxes say why.
    QTest::newRow("a whole number after a digit is refused")
        << "9" << "Part4" << "5555-5555-5555-4444" << QStringList{"9", "", "", ""};
}

void CardEntryWindowTest::pastingAWholeCardNumberFillsAllFourBoxes() {
    QFETCH(QString, before);
    QFETCH(QString, into);
    QFETCH(QString, pasted);
    QFETCH(QStringList, boxes);
    QTest::keyClicks(Control<QLineEdit>("Part1"), before);
    QGuiApplication::clipboard()->setText(pasted);
    auto* target = Control<QLineEdit>(into.toLatin1().constData());
    target->setFocus();
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);

    const char* const names[] = {"Part1", "Part2", "Part3", "Part4"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(Control<QLineEdit>(names[i])->text(), boxes[i]);
    }
    // The refused row keeps one digit, while the others end with 13 or 16, so fewer than 13 in all
    // the boxes together marks the refusal.
    const bool refused = boxes.join(QString()).size() < 13;
    QCOMPARE(Control<QLineEdit>("Part1")->toolTip() == QString::fromUtf8(veskary::cardentry::kNumberLineFull), refused);
    if (!refused) {
        // The caret ends after the last digit pasted.
        QCOMPARE(QApplication::focusWidget(), Control<QLineEdit>("Part4"));
        // For sixteen digits this is 4; for the number of 13 digits, which has one digit in this
        // box, it is 1.
        QCOMPARE(Control<QLineEdit>("Part4")->cursorPosition(), boxes[3].size());
    }
}

void CardEntryWindowTest::pastingAnythingElseIsAnOrdinaryPaste() {
    auto* part1 = Control<QLineEdit>("Part1");
    auto* part2 = Control<QLineEdit>("Part2");
    QTest::keyClicks(part1, "5");
    QGuiApplication::clipboard()->setText(QStringLiteral("55"));
    // Two digits are no whole number, so they go in at the caret: 5 and 55 make 555.
    QTest::keyClick(part1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(part1->text(), QStringLiteral("555"));

    // Part of a number pasted runs on from the caret through the boxes.
    QGuiApplication::clipboard()->setText(QStringLiteral("5555 5555 5555"));
    // Box 2 is empty, so the twelve digits join on behind 555 in box 1. That makes fifteen, shown
    // as 5555, 5555, 5555 and 555.
    QTest::keyClick(part2, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(part1->text(), QStringLiteral("5555"));
    QCOMPARE(Control<QLineEdit>("Part3")->text(), QStringLiteral("5555"));
    QCOMPARE(Control<QLineEdit>("Part4")->text(), QStringLiteral("555"));

    // A card number pasted into the name box stays there.
    auto* name = Control<QLineEdit>("edtName");
    QGuiApplication::clipboard()->setText(QStringLiteral("5555555555554444"));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(name->text(), QStringLiteral("5555555555554444"));
    // Box 4 still has its three digits, so the paste into the name did not touch the number.
    QCOMPARE(Control<QLineEdit>("Part4")->text(), QStringLiteral("555"));
}

void CardEntryWindowTest::contextMenuPasteFillsAllFourBoxes() {
    auto* part2 = Control<QLineEdit>("Part2");
    QGuiApplication::clipboard()->setText(QStringLiteral("5555 5555 5555 4444"));
    bool pasteFound = false;
    // pasteFound is checked straight after sendEvent, so the menu has to be worked while it is
    // open. This is queued beforehand and runs in the menu's own event loop.
    QTimer::singleShot(0, this, [&pasteFound] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu this just returns, and pasteFound stays false for the check below to
        // report.
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            // Only the beginning is compared, since the text of a menu item may go on with its
            // shortcut.
            if (action->text().startsWith(QLatin1String("&Paste"))) {
                pasteFound = true;
                action->trigger();
            }
        }
        // Closed whether or not Paste was found, for an open menu would keep sendEvent from
        // returning.
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), part2->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(part2, &event);

    QVERIFY(pasteFound);
    QCOMPARE(Control<QLineEdit>("Part1")->text(), QStringLiteral("5555"));
    QCOMPARE(Control<QLineEdit>("Part4")->text(), QStringLiteral("4444"));
}

void CardEntryWindowTest::f1ShowsTheOneHelpWindow() {
    // The counts below take in all help windows, so none may be left over from an earlier test.
    QVERIFY(veskary::test::HelpWindows().empty());
    veskary::test::WriteFile(m_helpDir / veskary::gui::kHelpFileName, "first text\n");
    QTest::keyClick(Control<QLineEdit>("Part1"), Qt::Key_F1);
    QCOMPARE(veskary::test::HelpWindows().size(), 1u);
    TfrmVESKHelp* help = veskary::test::HelpWindows().front();
    QVERIFY(help->isVisible());
    QVERIFY(m_window->isVisible());
    const auto* text = Child<QPlainTextEdit>(*help, "mmHelp");
    QCOMPARE(text->toPlainText(), QStringLiteral("first text\n"));

    // Asking again while it is open only brings it forward.
    veskary::test::WriteFile(m_helpDir / veskary::gui::kHelpFileName, "second text\n");
    m_window->findChild<QAction*>(QStringLiteral("Help1"))->trigger();
    // The file already holds the second text, so this would fail if the open window read it again.
    QCOMPARE(text->toPlainText(), QStringLiteral("first text\n"));

    // Closed and asked for again, the same window comes back and reads the
    // file anew.
    help->close();
    // The help window may have had the keyboard, so the entry window is made active again before
    // F1 is pressed.
    QVERIFY(veskary::test::ShowActive(*m_window));
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    // Compares pointers: it must be the very same window and the only one, which also means that
    // text still points to a living control.
    QVERIFY(veskary::test::HelpWindows() == std::vector<TfrmVESKHelp*>{help});
    QVERIFY(help->isVisible());
    QCOMPARE(text->toPlainText(), QStringLiteral("second text\n"));
}

int main(int argc, char** argv) {
    // The program's own application class, so the tests run with what it sets up. It has to exist
    // before the first widget is made, and it outlives the test object declared after it.
    veskary::gui::VeskaryApplication application(argc, argv);
    CardEntryWindowTest test;
    // qExec returns 0 only if no test failed, and that becomes the exit code for whoever runs the
    // program.
    return QTest::qExec(&test, argc, argv);
}

#include "card_entry_window_test.moc"
