// SPDX-License-Identifier: Apache-2.0
// What a screen reader reads from the card entry window: the item each
// expiry list shows, and every character of a field's text. What it is told
// as things change reaches it only through a platform bus, so that, and the
// whole path through Orca, is tested end to end
// (tests/e2e/window_screen_reader_test.sh).
#include "gui/frm_process_card.h"
#include "gui/veskary_application.h"
#include "gui_test_support.h"
#include "recording_messages.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using veskary::gui::TfrmProcessCard;
using veskary::test::Child;

namespace {

QAccessibleTextInterface* TextOf(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    return accessible != nullptr ? accessible->textInterface() : nullptr;
}

}  // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsOfferTheItemShownAsTheirSelectedText();
    void fieldsOfferTheirWholeTextAsOneRun_data();
    void fieldsOfferTheirWholeTextAsOneRun();

private:
    template <typename Widget>
    Widget* Control(const char* name) {
        return Child<Widget>(*m_window, name);
    }

    veskary::test::TempDir m_settingsDir;
    std::unique_ptr<veskary::test::RecordingMessages> m_messages;
    std::unique_ptr<TfrmProcessCard> m_window;
};

void ScreenReaderTest::initTestCase() { veskary::test::UseTestSettings(m_settingsDir); }

void ScreenReaderTest::init() {
    m_messages = std::make_unique<veskary::test::RecordingMessages>();
    m_window = std::make_unique<TfrmProcessCard>();
    m_window->SetDateSource([] { return QDate(2026, 6, 15); });
    QVERIFY(veskary::test::ShowActive(*m_window));
}

void ScreenReaderTest::cleanup() {
    m_window.reset();
    m_messages.reset();
}

void ScreenReaderTest::listsOfferTheItemShownAsTheirSelectedText() {
    for (const auto& [name, shown] : {std::pair{"cmbbxMonth", "06"}, std::pair{"cmbbxYear", "2026"}}) {
        QAccessibleTextInterface* text = TextOf(Control<QComboBox>(name));
        QVERIFY2(text != nullptr, name);
        QCOMPARE(text->text(0, -1), QString::fromLatin1(shown));
        QCOMPARE(text->characterCount(), static_cast<int>(qstrlen(shown)));
        QCOMPARE(text->selectionCount(), 1);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, static_cast<int>(qstrlen(shown)));
    }
    // The text follows the item chosen.
    auto* month = Control<QComboBox>("cmbbxMonth");
    month->setFocus();
    QTest::keyClick(month, Qt::Key_Down);
    QCOMPARE(TextOf(month)->text(0, -1), QStringLiteral("07"));
}

void ScreenReaderTest::fieldsOfferTheirWholeTextAsOneRun_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::newRow("number box") << "Part1" << "4111";
    QTest::newRow("CSC with a letter") << "edtCSC" << "12x";
    QTest::newRow("name") << "edtName" << "LEE";
}

void ScreenReaderTest::fieldsOfferTheirWholeTextAsOneRun() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    auto* edit = Control<QLineEdit>(field.toLatin1().constData());
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QAccessibleTextInterface* text = TextOf(edit);
    QVERIFY(text != nullptr);
    const int length = static_cast<int>(typed.size());
    QCOMPARE(text->text(0, length), typed);
    // Orca reads a field's text run by run: every offset, the last one
    // included, lies in the one run of the whole text.
    for (int offset = 0; offset < length; ++offset) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
    }
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(length - 1, QAccessible::LineBoundary, &start, &end), typed);
    QCOMPARE(text->cursorPosition(), length);
}

int main(int argc, char** argv) {
    veskary::gui::VeskaryApplication application(argc, argv);
    ScreenReaderTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screen_reader_test.moc"
