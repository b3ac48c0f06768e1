#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace veskary::gui {

// Once Go has sent the entry on screen, that entry is done: a line says so,
// and the first edit of any card field, by keyboard or mouse, starts the
// next entry before the edit is made, so the next card text carries only
// what was given since and never fields of two cards. A key typed into an
// edit box, a paste or a deletion there, and digits typed into a list, are
// made in an empty form; an item chosen in a list by arrow keys or the
// mouse, or a card type, is kept while the rest is cleared. Go pressed again
// without an edit sends the same entry again.
class SentEntryGuard : public QObject {
    Q_OBJECT

public:
    // Clears every card field but kept (a list or a card type button, or
    // nullptr for none) for the next entry.
    using StartNextEntry = std::function<void(QObject* kept)>;

    SentEntryGuard(std::vector<QLineEdit*> typedFields, std::vector<QComboBox*> lists,
                   std::vector<QRadioButton*> cardTypes, QLabel& sentLine, StartNextEntry startNext,
                   QObject* parent);

    // The entry on screen has just been sent.
    void MarkSent();
    // The form holds an entry not sent (New entry, or the next one begun).
    void MarkUnsent();
    bool IsSent() const { return m_sent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool Edits(const QEvent& event);
    static bool EditingKey(const QKeyEvent& key);
    void StartNext(QObject* kept);

    std::vector<QLineEdit*> m_typedFields;
    QLabel& m_sentLine;
    StartNextEntry m_startNext;
    bool m_sent = false;
};

}  // namespace veskary::gui
