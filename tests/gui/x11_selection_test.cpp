// SPDX-License-Identifier: Apache-2.0
// What the window hands to the X11 PRIMARY selection, on a real X server:
// nothing from a card field, and from the result box a card text with the
// hint that keeps it out of clipboard histories.
#include "gui/frm_process_card.h"
#include "gui/result_box.h"
#include "gui/veskary_application.h"
#include "gui_test_support.h"
#include "recording_messages.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

using veskary::gui::TfrmProcessCard;
using veskary::test::Child;

class X11SelectionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cardFieldsNeverSetPrimary_data();
    void cardFieldsNeverSetPrimary();
    void resultBoxOffersItsSelectionAsSecret();
    void cardTextLeavesPrimaryWhenTheEntryChanges_data();
    void cardTextLeavesPrimaryWhenTheEntryChanges();

private:
    veskary::test::RecordingMessages m_messages;
};

void X11SelectionTest::initTestCase() {
    // A skip inside initTestCase skips the tests that follow as well, so none of them runs without
    // a PRIMARY selection.
    if (!QGuiApplication::clipboard()->supportsSelection()) {
        QSKIP("this platform has no PRIMARY selection");
    }
}

void X11SelectionTest::cardFieldsNeverSetPrimary_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("number box") << "Part2" << "5555";
    QTest::newRow("CSC") << "edtCSC" << "123";
    QTest::newRow("name") << "edtName" << "JANE PUBLIC";
}

void X11SelectionTest::cardFieldsNeverSetPrimary() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    TfrmProcessCard window;
    QVERIFY(veskary::test::ShowActive(window));
    auto* edit = Child<QLineEdit>(window, field.toLatin1().constData());
    edit->setText(text);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"), QClipboard::Selection);

    const QPoint inText(edit->width() / 4, edit->height() / 2);
    QTest::mouseDClick(edit, Qt::LeftButton, {}, inText);
    QVERIFY(edit->hasSelectedText());
    QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
    QTest::mouseMove(edit, QPoint(edit->width() - 2, edit->height() / 2));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(edit->width() - 2, edit->height() / 2));
    QVERIFY(edit->hasSelectedText());

    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("before"));

    // Selecting by keys, the refused Copy, and Undo.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(edit->selectedText(), text);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    // The number boxes are edited as one line, which keeps no undo history.
    if (field != QLatin1String("Part2")) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->selectedText(), text);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("before"));
}

void X11SelectionTest::resultBoxOffersItsSelectionAsSecret() {
    TfrmProcessCard window;
    QVERIFY(veskary::test::ShowActive(window));
    auto* result = Child<QPlainTextEdit>(window, "mmResult");
    result->appendPlainText(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"), QClipboard::Selection);

    // Mouse events of a text box go to its viewport. The 32 digits hold no word break, so a double
    // click on any of them selects the whole line.
    QTest::mouseDClick(result->viewport(), Qt::LeftButton, {}, QPoint(10, 8));
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
    QVERIFY(offered != nullptr);
    QCOMPARE(offered->text(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    QCOMPARE(offered->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
}

void X11SelectionTest::cardTextLeavesPrimaryWhenTheEntryChanges_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("New entry") << "";
    QTest::newRow("a digit typed") << "Part1";
    QTest::newRow("the name mended") << "edtName";
}

// A triple-click in the result box puts the line in PRIMARY, where a
// middle-click would paste it into the next customer's form: it goes with
// the entry it came from. What another program selected since stays.
void X11SelectionTest::cardTextLeavesPrimaryWhenTheEntryChanges() {
    QFETCH(QString, change);
    TfrmProcessCard window;
    QVERIFY(veskary::test::ShowActive(window));
    auto* result = Child<veskary::gui::ResultBox>(window, "mmResult");
    const QString cardText = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    result->AppendCardText(cardText, QStringLiteral("\u20261111 05/29"));
    Child<QLineEdit>(window, "edtName")->setText(QStringLiteral("JANE"));

    const QPoint onLine = result->cursorRect(QTextCursor(result->document()->firstBlock())).center();
    QTest::mouseDClick(result->viewport(), Qt::LeftButton, {}, onLine);
    QTest::mouseClick(result->viewport(), Qt::LeftButton, {}, onLine);
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), cardText);

    if (change.isEmpty()) {
        window.NewEntry1Click();
    } else {
        QTest::keyClicks(Child<QLineEdit>(window, change.toLatin1().constData()), "5");
    }
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QString());
    QVERIFY(!result->textCursor().hasSelection());

    QGuiApplication::clipboard()->setText(QStringLiteral("selected elsewhere"), QClipboard::Selection);
    window.NewEntry1Click();
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("selected elsewhere"));
}

int main(int argc, char** argv) {
    // Widgets and the clipboard need an application object, so it is built before the test object
    // and outlives it.
    veskary::gui::VeskaryApplication application(argc, argv);
    X11SelectionTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "x11_selection_test.moc"
