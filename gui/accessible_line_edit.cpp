/*
 * Replaces the accessible object that Qt would make for a line edit. Qt calls the installed
 * factory when it needs one, and the factory wraps the field in an adapter that keeps no copy of
 * the text but asks the widget on each call. The value, the text ranges and the character count
 * all derive from one function that returns nothing for a field with hidden input, so they agree
 * with each other. Caret, selection and editing requests are passed on to the field itself.
 */
#include "gui/accessible_line_edit.h"

#include "gui/accessible_text_range.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace veskary::gui {
namespace {

class AccessibleLineEdit final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // Each base sits at its own address inside the object, and Qt casts the returned void pointer
    // straight back to the interface type, so the static_cast to that base must come first.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return Shown();
        }
        return QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value) {
            Edit().setText(text);
        } else {
            QAccessibleWidget::setText(kind, text);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit().isReadOnly();
        state.readOnly = Edit().isReadOnly();
        // The same echo mode test as in Shown, so a field reported as a password edit is also one
        // whose text reads as empty.
        state.passwordEdit = Edit().echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }

    // The text as shown, in one run without attributes.
    QString text(int startOffset, int endOffset) const override {
        return AccessibleTextRange(Shown(), startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        // Qt's search works on this class's text() and characterCount() and knows only real
        // positions, so -2 has to become the caret position first.
        return QAccessibleTextInterface::textBeforeOffset(AtCaret(offset), boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return QAccessibleTextInterface::textAfterOffset(AtCaret(offset), boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return QAccessibleTextInterface::textAtOffset(AtCaret(offset), boundary, startOffset, endOffset);
    }

    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    // The end is the offset just after the last selected character: with the last two of 4111
    // selected, the result is 2 and 4. Without a selection, or for another index, both are 0.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Edit().hasSelectedText()) {
            *startOffset = Edit().selectionStart();
            *endOffset = Edit().selectionEnd();
        }
    }
    // A line edit has a single selection, so adding one replaces the one before.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            Edit().deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            // QLineEdit takes a start and a length, so offsets 1 and 3 become start 1, length 2.
            Edit().setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return Edit().cursorPosition(); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }

    QRect characterRect(int offset) const override {
        const QString shown = Shown();
        if (offset < 0 || offset >= shown.size()) {
            return QRect();
        }
        const QFontMetrics metrics = Edit().fontMetrics();
        const QRect area = Edit().contentsRect().marginsRemoved(Edit().textMargins());
        // The left edge is the width of the text before the character: for offset 2 of 4111, the
        // width of "41".
        const int left = area.left() + metrics.horizontalAdvance(shown.left(offset));
        const QRect local(left, area.top(), metrics.horizontalAdvance(shown.at(offset)), area.height());
        return QRect(Edit().mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = Edit().mapFromGlobal(point);
        return Edit().rect().contains(local) ? Edit().cursorPositionAt(local) : -1;
    }
    // Moving the caret to the end of the range makes the field scroll there, since a line edit
    // keeps its caret visible.
    void scrollToSubstring(int, int endIndex) override { Edit().setCursorPosition(endIndex); }

    // Editing goes through the field's own insert and delete, so its length
    // limit and validator apply as to typing.
    void deleteText(int startOffset, int endOffset) override {
        Edit().setSelection(startOffset, endOffset - startOffset);
        Edit().del();
    }
    void insertText(int offset, const QString& text) override {
        // Moving the caret also drops any selection, which insert would otherwise overwrite.
        Edit().setCursorPosition(offset);
        Edit().insert(text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        Edit().setSelection(startOffset, endOffset - startOffset);
        Edit().insert(text);
    }

private:
    QLineEdit& Edit() const { return *static_cast<QLineEdit*>(widget()); }
    // A field that hides what is typed shows screen readers nothing of it.
    QString Shown() const { return Edit().echoMode() == QLineEdit::Normal ? Edit().displayText() : QString(); }
    // Offset -2 asks for the text around the caret.
    int AtCaret(int offset) const { return offset == -2 ? Edit().cursorPosition() : offset; }
};

QAccessibleInterface* LineEditFactory(const QString& className, QObject* object) {
    auto* edit = qobject_cast<QLineEdit*>(object);
    // Qt asks with the object's own class name and then with those of its base classes, so a
    // subclass can still arrive here under the name QLineEdit. Null lets Qt look further.
    if (className != QLatin1String("QLineEdit") || edit == nullptr) {
        return nullptr;
    }
    return new AccessibleLineEdit(edit);
}

}  // namespace

// Qt keeps the interface it has made for an object, so this takes effect only for fields not yet
// asked about.
void InstallAccessibleLineEdits() { QAccessible::installFactory(LineEditFactory); }

}  // namespace veskary::gui
