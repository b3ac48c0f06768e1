#pragma once

#include "cardtext/card_number.h"

#include <QDate>
#include <QPoint>
#include <QString>

#include <random>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace veskary::gui {
class TfrmProcessCard;
}

// A clerk at the card entry window, driven by a seeded generator: keys cards
// one after another as clerks do, by keyboard and mouse, and writes down
// every action so that a failing seed can be read and replayed.
namespace veskary::test {

// A card as printed: what the clerk means to send.
struct PrintedCard {
    cardtext::CardType cardType = cardtext::CardType::MasterCard;
    std::string number, month, year, csc, name;
};

// A valid card that has not expired on today: a 16- or 13-digit Visa or a
// MasterCard of either series, with an upper-case name of letters,
// spaces and the odd hyphen, dot or apostrophe.
PrintedCard RandomPrintedCard(std::mt19937& random, QDate today);

// One line, as a failure report shows the card.
std::string Describe(const PrintedCard& card);

// Careful clerks start every card with New entry and type the number from
// its first box; the rest work as they please, over the last card on screen
// and from wherever the pointer lands.
enum class ClerkHabits { Careful, Any };

class Clerk {
public:
    // The window must be shown and active; log receives one entry an action.
    Clerk(gui::TfrmProcessCard& window, ClerkHabits habits, std::mt19937& random, std::vector<std::string>& log);

    // Every field of the card, in the form's order or, now and then, another,
    // over whatever the form holds; Go is not pressed.
    void KeyCard(const PrintedCard& card);
    // Enter in the field being typed in, a click on Go, or Alt+G.
    void PressGo();
    // Ctrl+N or File > New entry.
    void StartNewEntry();
    // Whether the clerk starts the next card with New entry.
    bool WantsNewEntry();
    // Now and then Go is pressed twice.
    bool PressesGoAgain();

private:
    void KeyNumber(const PrintedCard& card);
    void TypeNumberThrough(const std::string& number);
    void TypeNumberInGroups(const std::string& number);
    void PasteNumber(const std::string& number);
    void PickCardTypeByHand(cardtext::CardType cardType);
    void ChooseItem(QComboBox& list, const QString& item, const std::string& printed);
    void KeyText(QLineEdit& field, const std::string& text, bool lowerCase);

    // Takes the keyboard to widget: Tab from the widget before it, or a
    // click; true for Tab.
    bool Reach(QWidget& widget);
    void ClickInside(QWidget& widget);
    void ClearByHand(QLineEdit& field);
    void MaybeMoveMouse();

    // Keys go where the keyboard is: the open list, or the focused widget.
    QWidget* KeyTarget() const;
    void TypeKeys(const std::string& text);
    // Now and then a wrong key somewhere, mended at once with Backspace.
    void TypeWithSlip(const std::string& text, bool digits, double slipChance);
    void Press(int key, int modifiers, const char* said);
    void SettleAfterPopup(bool popupBefore);

    bool Chance(double probability);
    int Below(int bound);
    void Note(std::string action);

    // A number box the pointer lands in to type a number.
    QLineEdit& NumberBoxToStartIn();

    gui::TfrmProcessCard& m_window;
    ClerkHabits m_habits;
    std::mt19937& m_random;
    std::vector<std::string>& m_log;
};

}  // namespace veskary::test
