// SPDX-License-Identifier: Apache-2.0
// The program's life: Ctrl+X ends it from inside an edit box, even with the
// help window open, unless the box has selected text, which it cuts; the
// help window is made when first asked for; message boxes carry their icon;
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
#include <QTest>
#include <QTimer>

#include <stdexcept>

using veskary::gui::TfrmProcessCard;
using veskary::gui::TfrmVESKHelp;
using veskary::test::Child;

namespace {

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
    void ctrlXWithSelectedTextCutsAndTheProgramGoesOn();
    void helpWindowIsMadeWhenFirstAskedFor();
    void messageBoxesCarryTheirIcon_data();
    void messageBoxesCarryTheirIcon();
};

void StartupTest::exceptionInAHandlerIsShownAndTheProgramGoesOn() {
    veskary::test::RecordingMessages messages;
    ThrowingObject thrower;
    QEvent event(QEvent::User);
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);

    QCOMPARE(messages.shown.size(), 1u);
    QCOMPARE(messages.shown[0].text, QStringLiteral("disk on fire"));
    QCOMPARE(messages.shown[0].caption, QStringLiteral("Veskary"));
    QVERIFY(messages.shown[0].isError);

    QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
    QCOMPARE(RunEventLoop(), 7);
}

void StartupTest::ctrlXInAnEditBoxEndsTheProgram_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("number box") << "Part1";
    QTest::newRow("CSC box") << "edtCSC";
    QTest::newRow("name box") << "edtName";
    QTest::newRow("result box") << "mmResult";
}

void StartupTest::ctrlXInAnEditBoxEndsTheProgram() {
    QFETCH(QString, box);
    TfrmProcessCard cardEntry;
    veskary::gui::frmProcessCard = &cardEntry;
    TfrmVESKHelp help;
    help.SetHelpFolders([] { return std::vector<std::filesystem::path>{}; });
    veskary::gui::frmVESKHelp = &help;

    QVERIFY(veskary::test::ShowActive(cardEntry));
    cardEntry.Help1Click();
    QVERIFY(help.isVisible());
    QVERIFY(veskary::test::ShowActive(cardEntry));

    auto* edit = Child<QWidget>(cardEntry, box.toLatin1().constData());
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        line->setText(QStringLiteral("123"));
    }
    edit->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    QTimer::singleShot(0, [edit] { QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier); });

    QCOMPARE(RunEventLoop(), 0);
    QVERIFY(!cardEntry.isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    if (auto* line = qobject_cast<QLineEdit*>(edit)) {
        QCOMPARE(line->text(), QStringLiteral("123"));
    }
    veskary::gui::frmVESKHelp = nullptr;
    veskary::gui::frmProcessCard = nullptr;
}

void StartupTest::ctrlXWithSelectedTextCutsAndTheProgramGoesOn() {
    TfrmProcessCard cardEntry;
    QVERIFY(veskary::test::ShowActive(cardEntry));
    auto* name = Child<QLineEdit>(cardEntry, "edtName");
    name->setText(QStringLiteral("JANE PUBLIC"));
    name->setFocus();
    name->setSelection(0, 5);
    QTest::keyClick(name, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(cardEntry.isVisible());
    QCOMPARE(name->text(), QStringLiteral("PUBLIC"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("JANE "));

    // The result box cannot cut, but a selection there must not end the
    // program and take the card texts with it.
    cardEntry.AppendResultLine("0123ABCD");
    auto* result = Child<QPlainTextEdit>(cardEntry, "mmResult");
    result->setFocus();
    result->selectAll();
    QTest::keyClick(result, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(cardEntry.isVisible());
    QCOMPARE(result->toPlainText(), QStringLiteral("0123ABCD"));
}

void StartupTest::helpWindowIsMadeWhenFirstAskedFor() {
    QVERIFY(veskary::gui::frmVESKHelp == nullptr);
    {
        TfrmProcessCard cardEntry;
        QVERIFY(veskary::test::ShowActive(cardEntry));
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QVERIFY(qobject_cast<TfrmVESKHelp*>(window) == nullptr);
        }
        QTest::keyClick(&cardEntry, Qt::Key_F1);
        QVERIFY(veskary::gui::frmVESKHelp != nullptr);
        QTRY_VERIFY(veskary::gui::frmVESKHelp->isVisible());
        // Escape puts it away again.
        QVERIFY(veskary::test::ShowActive(*veskary::gui::frmVESKHelp));
        QTest::keyClick(Child<QWidget>(*veskary::gui::frmVESKHelp, "mmHelp"), Qt::Key_Escape);
        QVERIFY(!veskary::gui::frmVESKHelp->isVisible());
    }
    QVERIFY(veskary::gui::frmVESKHelp == nullptr);
}

void StartupTest::messageBoxesCarryTheirIcon_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::newRow("Error") << "Error" << int(QMessageBox::Warning);
    QTest::newRow("Success") << "Success" << int(QMessageBox::Information);
}

void StartupTest::messageBoxesCarryTheirIcon() {
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    int shownWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr) {
            shownIcon = box->icon();
            shownWidth = box->width();
            box->accept();
        }
    });
    veskary::gui::Messages().ShowMessage(nullptr, QStringLiteral("Ok"), caption);
    QCOMPARE(int(shownIcon), icon);
    const QFontMetrics metrics(QApplication::font());
    QVERIFY(shownWidth > metrics.horizontalAdvance(caption) + 4 * metrics.height());
}

int main(int argc, char** argv) {
    veskary::gui::VeskaryApplication application(argc, argv);
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_test.moc"
