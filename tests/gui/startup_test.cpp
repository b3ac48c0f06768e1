// SPDX-License-Identifier: Apache-2.0
// The program's life: Ctrl+X ends it from inside an edit box, even with the
// help window open, unless the box has selected text, which it cuts, or the
// card fields hold typed details and the user keeps them; the
// one help window is made when first asked for and goes with the card entry
// window; message boxes carry their icon;
// an exception thrown by an event handler is shown in an error box instead
// of ending it.
#include "gui/frm_process_card.h"
#include "gui/veskary_application.h"
#include "gui_test_support.h"
#include "gui/frm_vesk_help.h"
#include "gui/message_presenter.h"
#include "recording_messages.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using veskary::gui::TfrmProcessCard;
using veskary::gui::TfrmVESKHelp;
using veskary::test::Child;

namespace {

// Throws from inside event delivery for QEvent::User and treats other events as usual.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) {
            throw std::runtime_error("disk on fire");
        }
        return QObject::event(event);
    }
};

// Runs the application's event loop as the program does; a loop that never
// ends is reported as exit code -1 rather than hanging the test run.
int RunEventLoop() {
    QTimer guard;
    guard.setSingleShot(true);
    // The guard is local to RunEventLoop, so it is destroyed when the loop ends and cannot stop a
    // later one.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(30000);
    return QCoreApplication::exec();
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void exceptionInAHandlerIsShownAndTheProgramGoesOn();
    void ctrlXInAnEditBoxEndsTheProgram_data();
    void ctrlXInAnEditBoxEndsTheProgram();
    void closingTheRealQuestionWithEscapeKeepsTheEntry();
    void ctrlXWithSelectedTextNeitherCutsNorEndsTheProgram();
    void helpWindowIsMadeWhenFirstAskedFor();
    void messageBoxesCarryTheirIcon_data();
    void messageBoxesCarryTheirIcon();
};

void StartupTest::exceptionInAHandlerIsShownAndTheProgramGoesOn() {
    // Stands in for the real boxes, which would block the test until somebody answered.
    veskary::test::RecordingMessages messages;
    ThrowingObject thrower;
    QEvent event(QEvent::User);
    // The exception must not come out of sendEvent; the event is reported as not handled.
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);

    QCOMPARE(messages.shown.size(), 1u);
    QCOMPARE(messages.shown[0].text, QStringLiteral("disk on fire"));
    QCOMPARE(messages.shown[0].caption, QStringLiteral("Veskary"));
    QVERIFY(messages.shown[0].isError);

    // Code 7 can only come from this timer, so getting it back shows that the loop still delivers
    // events after the exception.
    QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    QCOMPARE(RunEventLoop(), 7);
}

// Rows give the box that has the focus, the text typed in it, the answer to a question and whether
// the program ends. Rows without text answer No and still expect an end, so a needless question
// would keep the window open and fail them.
void StartupTest::ctrlXInAnEditBoxEndsTheProgram_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("empty number box") << "Part1" << "" << false << true;
    QTest::newRow("number box, discard") << "Part1" << "123" << true << true;
    QTest::newRow("CSC box, keep") << "edtCSC" << "123" << false << false;
    QTest::newRow("name box, discard") << "edtName" << "JANE" << true << true;
    QTest::newRow("name box, keep") << "edtName" << "JANE" << false << false;
    QTest::newRow("result box") << "mmResult" << "" << false << true;
}

void StartupTest::ctrlXInAnEditBoxEndsTheProgram() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, answer);
    QFETCH(bool, ends);
    // Declared before the window, so it is still the presenter while the window is destroyed.
    veskary::test::RecordingMessages messages;
    messages.answer = answer;
    TfrmProcessCard cardEntry;
    // An empty folder list keeps the help window from depending on files of the machine.
    cardEntry.SetHelpFolders([] { return std::vector<std::filesystem::path>{}; });

    QVERIFY(veskary::test::ShowActive(cardEntry));
    cardEntry.Help1Click();
    QCOMPARE(veskary::test::HelpWindows().size(), 1u);
    QVERIFY(veskary::test::HelpWindows().front()->isVisible());
    // Opening help can take the activation away, and the edit box needs its own window active to
    // have the focus.
    QVERIFY(veskary::test::ShowActive(cardEntry));

    auto* edit = Child<QWidget>(cardEntry, box.toLatin1().constData());
    // The result box is not a QLineEdit; the cast gives null and its row has no text to set.
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setText(text);
    }
    // Neither setText nor this plain setFocus selects anything, which matters because selected
    // text would turn Ctrl+X into a cut.
    edit->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    // Differs from 0, an ordinary end, and from -1, the guard's code, so the three outcomes can be
    // told apart.
    constexpr int kStillRunning = 5;
    // The key is sent from a timer so that it arrives with the loop running; a quit before exec()
    // would have no effect. If the window is still visible afterwards nothing else would end the
    // loop, so the timer does it.
    QTimer::singleShot(0, [edit, &cardEntry] {
        QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
        if (cardEntry.isVisible()) {
            QCoreApplication::exit(kStillRunning);
        }
    });

    QCOMPARE(RunEventLoop(), ends ? 0 : kStillRunning);
    QCOMPARE(cardEntry.isVisible(), !ends);
    // Only typed card details are worth a question; No is the safe answer.
    QCOMPARE(messages.shown.size(), text.isEmpty() ? 0u : 1u);
    if (!text.isEmpty()) {
        QVERIFY(messages.shown[0].isQuestion);
    }
    // Neither ending the program nor keeping the entry may act as a cut, so both clipboard and box
    // text must be as they were.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        QCOMPARE(line->text(), text);
    }
}

// Uses the real message box, as no RecordingMessages is installed here.
void StartupTest::closingTheRealQuestionWithEscapeKeepsTheEntry() {
    TfrmProcessCard cardEntry;
    QVERIFY(veskary::test::ShowActive(cardEntry));
    Child<QLineEdit>(cardEntry, "edtName")->setText(QStringLiteral("JANE"));
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // close() waits inside the box's own event loop, so the Escape must be queued beforehand; this
    // timer fires once that loop runs. If no box is found, defaultButton stays NoButton and the
    // comparison below fails.
    QTimer::singleShot(0, [&defaultButton] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr) {
            defaultButton = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    // close() gives false when the window refuses to close.
    QVERIFY(!cardEntry.close());
    QCOMPARE(defaultButton, QMessageBox::No);
    QVERIFY(cardEntry.isVisible());
    QCOMPARE(Child<QLineEdit>(cardEntry, "edtName")->text(), QStringLiteral("JANE"));
}

// Cut is refused in a card field, so the name stays whole and off the
// clipboard; a key the user meant as Cut still never ends the program.
void StartupTest::ctrlXWithSelectedTextNeitherCutsNorEndsTheProgram() {
    TfrmProcessCard cardEntry;
    QVERIFY(veskary::test::ShowActive(cardEntry));
    auto* name = Child<QLineEdit>(cardEntry, "edtName");
    name->setText(QStringLiteral("JANE PUBLIC"));
    name->setFocus();
    name->setSelection(0, 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTest::keyClick(name, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(cardEntry.isVisible());
    QCOMPARE(name->text(), QStringLiteral("JANE PUBLIC"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));

    // The result box cannot cut, but a selection there must not end the
    // program and take the card texts with it.
    auto* result = Child<QPlainTextEdit>(cardEntry, "mmResult");
    result->appendPlainText(QStringLiteral("0123ABCD"));
    result->setFocus();
    result->selectAll();
    QTest::keyClick(result, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(cardEntry.isVisible());
    QCOMPARE(result->toPlainText(), QStringLiteral("0123ABCD"));
}

// The inner block ends the card entry window's life early, so that the help window's end can be
// checked after it.
void StartupTest::helpWindowIsMadeWhenFirstAskedFor() {
    {
        TfrmProcessCard cardEntry;
        cardEntry.SetHelpFolders([] { return std::vector<std::filesystem::path>{}; });
        QVERIFY(veskary::test::ShowActive(cardEntry));
        // Also needs earlier tests to have left no help window behind.
        QVERIFY(veskary::test::HelpWindows().empty());
        QTest::keyClick(&cardEntry, Qt::Key_F1);
        QCOMPARE(veskary::test::HelpWindows().size(), 1u);
        TfrmVESKHelp* help = veskary::test::HelpWindows().front();
        QTRY_VERIFY(help->isVisible());
        // Escape puts it away again; asking again brings back the same one.
        QVERIFY(veskary::test::ShowActive(*help));
        // Sent to the text box and not the window, since that is where a reader's focus would be.
        QTest::keyClick(Child<QWidget>(*help, "mmHelp"), Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        QVERIFY(veskary::test::ShowActive(cardEntry));
        QTest::keyClick(&cardEntry, Qt::Key_F1);
        // Comparing pointers proves that it is the same window, not a new one in its place.
        QVERIFY(veskary::test::HelpWindows() == std::vector<TfrmVESKHelp*>{help});
        QTRY_VERIFY(help->isVisible());
    }
    // No events are processed in between, so the help window must be destroyed along with its
    // owner and not merely scheduled for deletion.
    QVERIFY(veskary::test::HelpWindows().empty());
}

void StartupTest::messageBoxesCarryTheirIcon_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("icon");
    QTest::newRow("entry refused") << "Error" << "warning" << int(QMessageBox::Warning);
    QTest::newRow("card text made") << "Success" << "information" << int(QMessageBox::Information);
    QTest::newRow("failure nobody planned for") << "Veskary" << "error" << int(QMessageBox::Critical);
}

// Opens the real boxes and inspects them from a timer, because each Show call returns only when
// its box is closed.
void StartupTest::messageBoxesCarryTheirIcon() {
    QFETCH(QString, caption);
    QFETCH(QString, kind);
    QFETCH(int, icon);
    // These starting values fail the checks below if no box appears.
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    int shownWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr) {
            shownIcon = box->icon();
            // Read before accept(), while the box is still open.
            shownWidth = box->width();
            box->accept();
        }
    });
    auto& messages = veskary::gui::Messages();
    if (kind == QLatin1String("warning")) {
        messages.ShowWarning(nullptr, QStringLiteral("Ok"), caption);
    } else if (kind == QLatin1String("information")) {
        messages.ShowInformation(nullptr, QStringLiteral("Ok"), caption);
    } else {
        messages.ShowError(nullptr, QStringLiteral("Ok"), caption);
    }
    QCOMPARE(int(shownIcon), icon);
    const QFontMetrics metrics(QApplication::font());
    // The text is only "Ok", so without regard to the caption the box could be too narrow for its
    // title. Four line heights are the least room demanded beside the caption.
    QVERIFY(shownWidth > metrics.horizontalAdvance(caption) + 4 * metrics.height());
}

int main(int argc, char** argv) {
    // The application under test, not a plain QApplication, as the exception test depends on how
    // it delivers events.
    veskary::gui::VeskaryApplication application(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
