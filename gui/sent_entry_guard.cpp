#include "gui/sent_entry_guard.h"

#include "gui/digit_key.h"

#include <QAccessible>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>
#include <utility>

namespace veskary::gui {
namespace {

constexpr char kSentLine[] = "Sent: what you type next starts a new card";

}  // namespace

SentEntryGuard::SentEntryGuard(std::vector<QLineEdit*> typedFields, std::vector<QComboBox*> lists,
                               std::vector<QRadioButton*> cardTypes, QLabel& sentLine, StartNextEntry startNext,
                               QObject* parent)
    : QObject(parent), m_typedFields(std::move(typedFields)), m_sentLine(sentLine), m_startNext(std::move(startNext)) {
    m_sentLine.setText(QString::fromUtf8(kSentLine));
    m_sentLine.setAccessibleName(QString::fromUtf8(kSentLine));
    m_sentLine.hide();
    for (QLineEdit* field : m_typedFields) {
        // Installed after the fields' other helpers, so it sees each event
        // first and the edit is made in the next entry.
        field->installEventFilter(this);
        // Whatever way an edit came without a key or a click seen here, the
        // field it changed is not known to hold only what was given since.
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (m_sent) {
                StartNext(nullptr);
            }
        });
    }
    for (QComboBox* list : lists) {
        // Digits typed choose the next card's item from no item at all, so
        // a number the list cannot read leaves nothing of the last card.
        list->installEventFilter(this);
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
            if (m_sent) {
                StartNext(list);
            }
        });
    }
    for (QRadioButton* type : cardTypes) {
        connect(type, &QRadioButton::toggled, this, [this, type](bool checked) {
            if (m_sent && checked) {
                StartNext(type);
            }
        });
    }
}

void SentEntryGuard::MarkSent() {
    m_sent = true;
    m_sentLine.show();
    QAccessibleEvent shown(&m_sentLine, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void SentEntryGuard::MarkUnsent() {
    m_sent = false;
    m_sentLine.hide();
}

void SentEntryGuard::StartNext(QObject* kept) {
    MarkUnsent();
    m_startNext(kept);
}

bool SentEntryGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!m_sent) {
        return false;
    }
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
        if (Edits(*event) && !field->isReadOnly()) {
            StartNext(nullptr);
        }
    } else if (event->type() == QEvent::KeyPress && IsDigitKey(*static_cast<QKeyEvent*>(event))) {
        StartNext(nullptr);
    }
    return false;
}

bool SentEntryGuard::Edits(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
        return EditingKey(static_cast<const QKeyEvent&>(event));
    case QEvent::MouseButtonRelease:
        // The X11 middle button pastes.
        return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
    case QEvent::ContextMenu:
    case QEvent::Drop:
        // Its Paste, Cut and Delete, and a text dropped in.
        return true;
    case QEvent::InputMethod:
        return !static_cast<const QInputMethodEvent&>(event).commitString().isEmpty();
    default:
        return false;
    }
}

bool SentEntryGuard::EditingKey(const QKeyEvent& key) {
    // A card field never cuts (Shift+Delete included), so Cut changes
    // nothing.
    if (key.matches(QKeySequence::Cut)) {
        return false;
    }
    const QString text = key.text();
    const bool typesText = !text.isEmpty() &&
                           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }) &&
                           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typesText || key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) {
        return true;
    }
    for (const auto editing : {QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
                               QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
                               QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
        if (key.matches(editing)) {
            return true;
        }
    }
    return false;
}

}  // namespace veskary::gui
