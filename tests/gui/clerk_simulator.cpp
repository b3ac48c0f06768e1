/*
 * Plays a clerk who enters cards into the window with simulated keys and clicks, and makes up
 * random cards to enter. KeyCard runs one step per field, with PressGo and StartNewEntry around
 * it. The steps choose among ways of working by drawing from one random generator, then act
 * through a few helpers that note the action in the log before doing it. Keys go to whatever holds
 * the keyboard at that moment, and after a popup opens or closes the helpers wait for the focus to
 * settle.
 */
#include "clerk_simulator.h"

#include "cardtext/card_number.h"
#include "gui/frm_process_card.h"
#include "gui_test_support.h"
#include "support/generated_cards.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

namespace veskary::test {
namespace {

// The card fields and Go, in the window's tab order.
constexpr std::array<const char*, 9> kTabOrder{"Part1",     "Part2",  "Part3",   "Part4", "cmbbxMonth",
                                               "cmbbxYear", "edtCSC", "edtName", "btnGo"};
// The position in this array is also the position of the group of four digits: digits 4 to 7
// belong to the box at index 1.
constexpr std::array<const char*, 4> kNumberBoxes{"Part1", "Part2", "Part3", "Part4"};

// Pads to two places, 6 to "06" and 12 to "12", the form in which the month list is searched.
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// One to three words of one to nine capitals. A word can gain three more characters from its mark,
// so the longest name is 3 * 12 letters and marks plus 2 spaces, 38 characters.
std::string RandomName(std::mt19937& random) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto letter = [&random] { return kLetters[std::uniform_int_distribution<int>(0, 25)(random)]; };
    const int words = std::uniform_int_distribution<int>(1, 3)(random);
    std::string name;
    for (int word = 0; word < words; ++word) {
        if (word > 0) {
            name += ' ';
        }
        const int length = std::uniform_int_distribution<int>(1, 9)(random);
        for (int i = 0; i < length; ++i) {
            name += letter();
        }
        // O'NEIL, SMITH-JONES, Q.
        const int mark = std::uniform_int_distribution<int>(0, 19)(random);
        // Of twenty equal draws, 0 adds a full stop, 1 a hyphen and 2 an apostrophe, the last two
        // followed by two more letters; the other seventeen leave the word plain.
        if (mark == 0) {
            name += '.';
        } else if (mark == 1 || mark == 2) {
            name += mark == 1 ? '-' : '\'';
            name += letter();
            name += letter();
        }
    }
    return name;
}

}  // namespace

// Draws one of four number kinds with equal chance: two Visa lengths and two MasterCard prefix
// ranges. The type is stored with the number, so a caller need not work it out again.
PrintedCard RandomPrintedCard(std::mt19937& random, QDate today) {
    PrintedCard card;
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0:
        card.cardType = cardtext::CardType::Visa;
        card.number = RandomCardNumber(random, "4", cardtext::kCardNumberLength);
        break;
    case 1:
        card.cardType = cardtext::CardType::Visa;
        card.number = RandomCardNumber(random, "4", cardtext::kShortVisaNumberLength);
        break;
    case 2:
        card.cardType = cardtext::CardType::MasterCard;
        card.number = RandomCardNumber(random, std::to_string(std::uniform_int_distribution<int>(51, 55)(random)),
                                       cardtext::kCardNumberLength);
        break;
    default:
        card.cardType = cardtext::CardType::MasterCard;
        card.number = RandomCardNumber(random, std::to_string(std::uniform_int_distribution<int>(2221, 2720)(random)),
                                       cardtext::kCardNumberLength);
        break;
    }
    // This month or later, up to the last year the window lists.
    const int year = std::uniform_int_distribution<int>(today.year(), today.year() + 9)(random);
    // In the current year the months before today's are left out, so the card has not expired.
    // With today in June 2026, a 2026 card gets 6 to 12 and a 2027 card 1 to 12.
    const int month = std::uniform_int_distribution<int>(year == today.year() ? today.month() : 1, 12)(random);
    card.month = TwoDigits(month);
    card.year = std::to_string(year);
    // A braced list is evaluated from left to right, so the three digits take their draws in a
    // fixed order and a seed gives the same code again.
    card.csc = {RandomDigit(random), RandomDigit(random), RandomDigit(random)};
    card.name = RandomName(random);
    return card;
}

std::string Describe(const PrintedCard& card) {
    const bool visa = card.cardType == cardtext::CardType::Visa;
    return std::string(visa ? "Visa " : "MasterCard ") + card.number + " " + card.month +
           "/" + card.year + " " + card.csc + " " + card.name;
}

Clerk::Clerk(gui::TfrmProcessCard& window, ClerkHabits habits, std::mt19937& random, std::vector<std::string>& log)
    : m_window(window), m_habits(habits), m_random(random), m_log(log) {}

// Takes a draw from the shared generator, even when the answer is no. Adding, removing or
// reordering calls therefore changes everything a given seed does afterwards.
bool Clerk::Chance(double probability) { return std::bernoulli_distribution(probability)(m_random); }

// Gives 0 up to bound - 1, so Below(4) is 0 to 3. The bound must be at least 1, or the
// distribution's range is empty.
int Clerk::Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

void Clerk::Note(std::string action) { m_log.push_back(std::move(action)); }

// Careful clerks say yes without using a draw; the others do so three times in ten.
bool Clerk::WantsNewEntry() { return m_habits == ClerkHabits::Careful || Chance(0.3); }

// With the Any habit, four times in ten a box is drawn at random. That draw can hit the first box
// too, so another box is chosen in 0.4 * 3/4, or 30 percent, of cases.
QLineEdit& Clerk::NumberBoxToStartIn() {
    const bool anyBox = m_habits == ClerkHabits::Any && Chance(0.4);
    return *Child<QLineEdit>(m_window, kNumberBoxes[anyBox ? static_cast<std::size_t>(Below(4)) : 0]);
}

bool Clerk::PressesGoAgain() { return Chance(0.05); }

void Clerk::KeyCard(const PrintedCard& card) {
    // The steps are stored as calls so that their order can be shuffled. The chances inside them
    // are drawn when a step runs, not when the list is built.
    std::vector<std::function<void()>> steps{
        [&] { KeyNumber(card); },
        [&] {
            // The second argument is the list's item to reach, the third what the clerk types for
            // it: "06" may be typed as "6", while "12" is typed in full.
            ChooseItem(*Child<QComboBox>(m_window, "cmbbxMonth"), QString::fromStdString(card.month),
                       card.month[0] == '0' && Chance(0.3) ? card.month.substr(1) : card.month);
        },
        [&] {
            // Half the time just the last two digits are typed, "29" for 2029; the item looked for
            // stays the full year.
            ChooseItem(*Child<QComboBox>(m_window, "cmbbxYear"), QString::fromStdString(card.year),
                       Chance(0.5) ? card.year.substr(2) : card.year);
        },
        [&] { KeyText(*Child<QLineEdit>(m_window, "edtCSC"), card.csc, false); },
        [&] { KeyText(*Child<QLineEdit>(m_window, "edtName"), card.name, Chance(0.5)); },
    };
    // Most clerks follow the form; some read the card in another order.
    if (Chance(0.1)) {
        std::shuffle(steps.begin(), steps.end(), m_random);
    }
    for (const auto& step : steps) {
        MaybeMoveMouse();
        step();
    }
}

void Clerk::KeyNumber(const PrintedCard& card) {
    // Of four equal draws, two type the number in one go, one types it group by group and one
    // pastes it.
    const int way = Below(4);
    if (way < 2) {
        TypeNumberThrough(card.number);
    } else if (way == 2) {
        TypeNumberInGroups(card.number);
    } else {
        PasteNumber(card.number);
    }
    if (Chance(0.1)) {
        PickCardTypeByHand(card.cardType);
    }
}

// Sends all the digits as one run and never changes box itself; moving on from a full box is left
// to the window.
void Clerk::TypeNumberThrough(const std::string& number) {
    // Careful clerks begin in the first box; the others wherever the
    // keyboard already is among the boxes.
    const QWidget* focus = QApplication::focusWidget();
    // How many of the boxes count as a place to go on from: just the first for careful clerks, all
    // four for the others.
    const auto boxes = m_habits == ClerkHabits::Careful ? 1 : kNumberBoxes.size();
    const bool inNumberBox =
        focus != nullptr && std::any_of(kNumberBoxes.begin(), kNumberBoxes.begin() + boxes, [focus](const char* box) {
            return focus->objectName() == QLatin1String(box);
        });
    if (!inNumberBox || Chance(0.5)) {
        QLineEdit* box = &NumberBoxToStartIn();
        // An empty box has nothing for a double-click to select, so it gets a plain click instead.
        if (Chance(0.15) && !box->text().isEmpty()) {
            const QPoint at(Below(box->width() - 4) + 2, box->height() / 2);
            Note("double-click " + box->objectName().toStdString() + " at x=" + std::to_string(at.x()));
            QTest::mouseDClick(box, Qt::LeftButton, {}, at);
        } else {
            ClickInside(*box);
        }
    }
    TypeWithSlip(number, true, 0.5);
}

void Clerk::TypeNumberInGroups(const std::string& number) {
    // The last group may be short: a 13-digit number gives groups at 0, 4, 8 and 12, the last with
    // one digit. More than sixteen digits would run past the four boxes.
    for (std::size_t group = 0; group * 4 < number.size(); ++group) {
        QWidget* box = Child<QLineEdit>(m_window, kNumberBoxes[group]);
        // The window may already have moved the focus here after the previous group; the clerk
        // then just types on.
        if (QApplication::focusWidget() != box) {
            Reach(*box);
        }
        TypeWithSlip(number.substr(group * 4, 4), true, 0.05);
    }
}

void Clerk::PasteNumber(const std::string& number) {
    // As another program shows it: in groups of four, now and then with
    // dashes or none.
    const char separator = std::array{' ', ' ', ' ', '-', '\0'}[Below(5)];
    std::string grouped;
    for (std::size_t i = 0; i < number.size(); ++i) {
        if (i > 0 && i % 4 == 0 && separator != '\0') {
            grouped += separator;
        }
        grouped += number[i];
    }
    Note("copy \"" + grouped + "\" in another program");
    QGuiApplication::clipboard()->setText(QString::fromStdString(grouped));
    ClickInside(*Child<QLineEdit>(m_window, kNumberBoxes[Below(4)]));
    Press(Qt::Key_V, Qt::ControlModifier, "Ctrl+V");
}

void Clerk::PickCardTypeByHand(cardtext::CardType cardType) {
    const char* name = cardType == cardtext::CardType::Visa ? "rbVisa" : "rbMasterCard";
    Note(std::string("click ") + name);
    auto* button = Child<QRadioButton>(m_window, name);
    // Clicks near the left edge, where the round mark is, because a radio button can be wider than
    // the part of it that reacts to a click.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void Clerk::ChooseItem(QComboBox& list, const QString& item, const std::string& printed) {
    Reach(list);
    QAbstractItemView* view = list.view();
    if (view->isVisible() && Chance(0.2)) {
        Press(Qt::Key_Escape, Qt::NoModifier, "Escape");
    }
    // Whether the list is open depends on how it was reached and on the Escape above. It is fixed
    // here, because it decides both where the shown item is read and whether Enter is needed at
    // the end.
    const bool open = view->isVisible();
    const auto shown = [&] { return open ? view->currentIndex().data().toString() : list.currentText(); };
    if (Chance(0.2) && !shown().isEmpty()) {
        // The clerk watches the list while stepping to the item, and gives up
        // on a list that does not get there.
        const int wanted = list.findText(item);
        // The direction is worked out again after each press from what is now shown: from index 2
        // to 5 it is Down three times. The limit of twice the list's length ends the loop if the
        // item is never reached.
        for (int step = 0; step < 2 * list.count() && shown() != item; ++step) {
            const bool down = wanted > list.findText(shown());
            Press(down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier, down ? "Down" : "Up");
        }
    } else {
        TypeKeys(printed);
    }
    if (open) {
        // In an open list the keys have just moved the highlight; Enter takes the highlighted item
        // and closes the list.
        Press(Qt::Key_Return, Qt::NoModifier, "Enter in the open list");
    }
}

void Clerk::KeyText(QLineEdit& field, const std::string& text, bool lowerCase) {
    bool tabbed = false;
    if (QApplication::focusWidget() != &field) {
        tabbed = Reach(field);
    } else if (Chance(0.5)) {
        ClickInside(field);
    }
    // Tab selects what the field holds; after a click the clerk may clear it
    // or simply type over it.
    if (!tabbed && !field.text().isEmpty()) {
        ClearByHand(field);
    }
    std::string typed = text;
    if (lowerCase) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
        std::transform(typed.begin(), typed.end(), typed.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    }
    TypeWithSlip(typed, field.objectName() == QLatin1String("edtCSC"), 0.1);
}

// One time in four selects all, one time in four deletes from the end, and half the time does
// nothing, so that new text meets old.
void Clerk::ClearByHand(QLineEdit& field) {
    switch (Below(4)) {
    case 0:
        Press(Qt::Key_A, Qt::ControlModifier, "Ctrl+A");
        break;
    case 1:
        Press(Qt::Key_End, Qt::NoModifier, "End");
        // The limit keeps a field that will not empty from holding the run forever, and leaves
        // ample room for the longest random name.
        for (int press = 0; press < 100 && !field.text().isEmpty(); ++press) {
            Press(Qt::Key_Backspace, Qt::NoModifier, "Backspace");
        }
        break;
    default:
        // Types over what is there, wherever the caret landed.
        break;
    }
}

// Returns true just when Tab was used, which tells KeyText that the field's content is selected
// and typing will replace it.
bool Clerk::Reach(QWidget& widget) {
    const QWidget* focus = QApplication::focusWidget();
    const auto at = std::find_if(kTabOrder.begin(), kTabOrder.end(),
                                 [&widget](const char* name) { return widget.objectName() == QLatin1String(name); });
    // The tests for begin and end must come before at - 1 is read: the first field has none before
    // it, and a widget outside the order is not found. An open popup would take the Tab itself.
    const bool nextInOrder = focus != nullptr && at != kTabOrder.begin() && at != kTabOrder.end() &&
                             focus->objectName() == QLatin1String(*(at - 1)) &&
                             QApplication::activePopupWidget() == nullptr;
    if (nextInOrder && Chance(0.7)) {
        Press(Qt::Key_Tab, Qt::NoModifier, "Tab");
        return true;
    }
    ClickInside(widget);
    return false;
}

void Clerk::ClickInside(QWidget& widget) {
    // Keeps the click off the border: a widget 100 wide and 20 high gets x from 2 to 97 and y from
    // 3 to 16. It must be wider than 4 and higher than 6 pixels for Below to have a range.
    const QPoint at(Below(widget.width() - 4) + 2, Below(widget.height() - 6) + 3);
    std::string said = "click " + widget.objectName().toStdString() + " at x=" + std::to_string(at.x());
    if (qobject_cast<QComboBox*>(&widget) != nullptr) {
        said += " (the list opens)";
    }
    Note(said);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, at);
    SettleAfterPopup(false);
}

void Clerk::MaybeMoveMouse() {
    if (!Chance(0.2)) {
        return;
    }
    const char* over = kTabOrder[static_cast<std::size_t>(Below(static_cast<int>(kTabOrder.size())))];
    QWidget* widget = Child<QWidget>(m_window, over);
    const QPoint at(Below(widget->width()), Below(widget->height()));
    Note(std::string("move the mouse over ") + over);
    QTest::mouseMove(widget, at);
}

// An open popup comes before the focused widget, as it would for real keys, and inside it the part
// with the focus comes first. The window is the last resort, so the result is never null.
QWidget* Clerk::KeyTarget() const {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
    }
    return QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &m_window;
}

void Clerk::TypeKeys(const std::string& text) {
    if (text.empty()) {
        return;
    }
    Note("type " + text);
    for (const char key : text) {
        // The target is asked for anew at each key, since a key can move the focus, as from a
        // filled number box to the next.
        QTest::keyClick(KeyTarget(), key);
    }
}

// Types up to a random place, then a wrong key, Backspace and the rest. With "123", place 1 and a
// wrong key of 3, the keys are 1, 3, Backspace, 2, 3.
void Clerk::TypeWithSlip(const std::string& text, bool digits, double slipChance) {
    if (text.empty() || !Chance(slipChance)) {
        TypeKeys(text);
        return;
    }
    const auto at = static_cast<std::size_t>(Below(static_cast<int>(text.size())));
    TypeKeys(text.substr(0, at));
    char wrong = digits ? static_cast<char>('0' + Below(10)) : static_cast<char>('a' + Below(26));
    if (wrong == text[at]) {
        // A wrong key that happens to be the right one is moved on by one, with 9 wrapping to 0
        // and z to a, so the slip is a real one.
        wrong = digits ? static_cast<char>('0' + (wrong - '0' + 1) % 10) : static_cast<char>('a' + (wrong - 'a' + 1) % 26);
    }
    TypeKeys(std::string(1, wrong));
    Press(Qt::Key_Backspace, Qt::NoModifier, "Backspace");
    TypeKeys(text.substr(at));
}

void Clerk::Press(int key, int modifiers, const char* said) {
    Note(said);
    // Must be read before the key is sent: a key that closes the popup leaves no trace of it
    // afterwards, and the wait would be skipped.
    const bool popupBefore = QApplication::activePopupWidget() != nullptr;
    QTest::keyClick(KeyTarget(), static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    SettleAfterPopup(popupBefore);
}

void Clerk::SettleAfterPopup(bool popupBefore) {
    // A list's popup takes and gives back the keyboard through the X server;
    // a clerk's next key comes long after that is done, so the simulated one
    // waits for it too.
    if (popupBefore || QApplication::activePopupWidget() != nullptr) {
        QGuiApplication::sync();
        // On a busy machine the server hands the keyboard over late: wait
        // until the popup shows, or the window has the keyboard back. A clerk
        // waits no longer than that; what the window did meanwhile the
        // checks after Go see.
        static_cast<void>(QTest::qWaitFor(
            [this] {
                const QWidget* popup = QApplication::activePopupWidget();
                return popup != nullptr ? popup->isVisible() : m_window.isActiveWindow();
            },
            2000));
        QGuiApplication::sync();
    }
}

void Clerk::PressGo() {
    // Alt+G clicks Go only after the button's 100 ms press animation, so it
    // is kept rare to keep the run short.
    const int way = Below(40);
    // Enter takes draws 0 to 25 of 40, the button 26 to 38 and Alt+G the last one. While a popup
    // is open Enter would go to it, so those draws click the button instead.
    if (way < 26 && QApplication::activePopupWidget() == nullptr) {
        Press(Qt::Key_Return, Qt::NoModifier, "Enter");
    } else if (way < 39) {
        auto* go = Child<QPushButton>(m_window, "btnGo");
        Note("click Go");
        QTest::mouseClick(go, Qt::LeftButton, {}, QPoint(Below(go->width() - 4) + 2, go->height() / 2));
    } else {
        Press(Qt::Key_G, Qt::AltModifier, "Alt+G");
    }
}

void Clerk::StartNewEntry() {
    if (Chance(0.8)) {
        Press(Qt::Key_N, Qt::ControlModifier, "Ctrl+N");
    } else {
        Note("File > New entry");
        // Triggers the menu's action directly, without opening the menu, so no popup has to be
        // waited for.
        Child<QAction>(m_window, "NewEntry1")->trigger();
    }
}

}  // namespace veskary::test
