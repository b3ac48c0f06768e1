// SPDX-License-Identifier: Apache-2.0
// A red frame marks a field without touching how its text is drawn: inside
// the frame the field looks exactly as before, its neighbours too, and once
// the mark goes nothing of it is left. Run once per QT_SCALE_FACTOR.
#include "gui/field_hint.h"
#include "gui/frm_process_card.h"
#include "gui/veskary_application.h"
#include "gui_test_support.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <cmath>

using veskary::gui::MarkFieldHint;
using veskary::gui::TfrmProcessCard;
using veskary::test::Child;

namespace {

// The year list is filled from this date: with 2026 as the current year, index 3 is the 2029 that
// the test expects.
const QDate kToday(2026, 6, 15);
constexpr char kMessage[] = "Card number is not numeric. Only digits allowed";

// The picture is in device pixels, so at a scale factor of 2 it is twice as wide and high as the
// widget's own size.
QImage Rendering(QWidget& widget) { return widget.grab().toImage(); }

// What a field shows inside the band a mark may paint over.
QImage Inside(const QImage& rendering, int band) {
    // The band is cut from all four sides in device pixels: a 200 by 50 picture with a band of 2
    // leaves 196 by 46.
    return rendering.copy(rendering.rect().adjusted(band, band, -band, -band));
}

// The room a list gives its text, against the text's own width.
bool ListShowsItsWholeText(QComboBox& list) {
    // The style works out the text's room from the size, state and font that initFrom copies from
    // the list. The current text has to be set by hand, as initFrom knows nothing of combo boxes.
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.currentText = list.currentText();
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    return field.width() >= list.fontMetrics().horizontalAdvance(list.currentText());
}

}  // namespace

class FieldMarkRenderingTest : public QObject {
    Q_OBJECT

private slots:
    void aMarkChangesNothingButTheFrame_data();
    void aMarkChangesNothingButTheFrame();
};

// Each row holds an object name for Child to find, and the test runs once a row with a window of
// its own.
void FieldMarkRenderingTest::aMarkChangesNothingButTheFrame_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("number box") << "Part1";
    QTest::newRow("year list") << "cmbbxYear";
    QTest::newRow("month list") << "cmbbxMonth";
    QTest::newRow("CSC") << "edtCSC";
    QTest::newRow("name") << "edtName";
}

void FieldMarkRenderingTest::aMarkChangesNothingButTheFrame() {
    QFETCH(QString, field);
    TfrmProcessCard window;
    window.SetDateSource([] { return kToday; });
    QVERIFY(veskary::test::ShowActive(window));
    Child<QLineEdit>(window, "Part1")->setText(QStringLiteral("4111"));
    Child<QLineEdit>(window, "Part2")->setText(QStringLiteral("1111"));
    Child<QLineEdit>(window, "edtCSC")->setText(QStringLiteral("123"));
    Child<QLineEdit>(window, "edtName")->setText(QStringLiteral("JANE"));
    auto* year = Child<QComboBox>(window, "cmbbxYear");
    year->setCurrentIndex(3);
    QCOMPARE(year->currentText(), QStringLiteral("2029"));
    // No caret to blink between two pictures.
    Child<QPushButton>(window, "btnGo")->setFocus();

    auto* marked = Child<QWidget>(window, field.toLatin1().constData());
    QWidget* neighbours[] = {Child<QWidget>(window, "Part2"), year, Child<QWidget>(window, "edtName")};
    const QImage before = Rendering(*marked);
    const QFont fontBefore = marked->font();
    const QSize sizeHintBefore = marked->sizeHint();
    std::vector<QImage> neighboursBefore;
    for (QWidget* neighbour : neighbours) {
        neighboursBefore.push_back(Rendering(*neighbour));
    }
    QVERIFY(ListShowsItsWholeText(*year));

    MarkFieldHint(*marked, kMessage);
    const QImage during = Rendering(*marked);
    // Two logical pixels, rounded up to whole device pixels: a ratio of 1 gives 2, and 1.25 gives
    // 2.5 and so 3. Rounding down would leave part of the frame inside the compared area.
    const int band = static_cast<int>(std::ceil(2 * during.devicePixelRatio()));
    QCOMPARE(Inside(during, band), Inside(before, band));
    // Column band / 2 at half the height lies within the left edge of the frame, column 1 for a
    // band of 2 or 3.
    QCOMPARE(during.pixelColor(band / 2, during.height() / 2), QColor(0xc8, 0x10, 0x2e));
    // A changed font or size hint could make the layout move or resize fields even where the
    // picture still matches.
    QCOMPARE(marked->font(), fontBefore);
    QCOMPARE(marked->sizeHint(), sizeHintBefore);
    QVERIFY(ListShowsItsWholeText(*year));
    for (std::size_t i = 0; i < std::size(neighbours); ++i) {
        // In the year and name rows the marked field is itself in this list, and its picture
        // rightly differs by the frame.
        if (neighbours[i] != marked) {
            QCOMPARE(Rendering(*neighbours[i]), neighboursBefore[i]);
        }
    }

    // A null message takes the mark away. From here whole pictures are compared, band included,
    // and no neighbour is skipped.
    MarkFieldHint(*marked, nullptr);
    QCOMPARE(Rendering(*marked), before);
    for (std::size_t i = 0; i < std::size(neighbours); ++i) {
        QCOMPARE(Rendering(*neighbours[i]), neighboursBefore[i]);
    }
}

int main(int argc, char** argv) {
    veskary::gui::VeskaryApplication application(argc, argv);
    FieldMarkRenderingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "field_mark_rendering_test.moc"
