#include "gui/accessible_choice_list.h"

#include "gui/accessible_text_range.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace veskary::gui {
namespace {

// The item shown is offered as the list's text, all of it selected, as a
// read-only field that holds one value: screen readers read a drop-down
// list's value from its text, and present an inserted text that is selected
// as the field's new value.
class AccessibleChoiceList final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleChoiceList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return Shown();
        }
        return QAccessibleWidget::text(kind);
    }

    // The items, as the list's usual interface offers them.
    int childCount() const override { return 1; }
    // The popup's view is the sole child, so index 0 must stay in step with childCount and
    // indexOfChild.
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == List().view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            List().showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    // The text: the item shown, read-only.
    QString text(int startOffset, int endOffset) const override {
        return AccessibleTextRange(Shown(), startOffset, endOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    int selectionCount() const override { return Shown().isEmpty() ? 0 : 1; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        const bool whole = selectionIndex == 0 && !Shown().isEmpty();
        *startOffset = 0;
        *endOffset = whole ? characterCount() : 0;
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return QString();
    }

private:
    QComboBox& List() const { return *static_cast<QComboBox*>(widget()); }
    QString Shown() const { return List().currentText(); }
};

// Tells assistive technology that the text changed from the item shown
// before to the one shown now.
void AnnounceChoices(QComboBox& list) {
    QObject::connect(&list, &QComboBox::currentIndexChanged, &list, [&list, shown = list.currentText()]() mutable {
        const QString now = list.currentText();
        if (now == shown) {
            return;
        }
        if (!now.isEmpty()) {
            QAccessibleTextInsertEvent inserted(&list, 0, now);
            QAccessible::updateAccessibility(&inserted);
        }
        shown = now;
    });
}

QAccessibleInterface* ChoiceListFactory(const QString& className, QObject* object) {
    // Asked for while the list is still being built, before it has its
    // accessible name, so every list gets this interface.
    auto* list = qobject_cast<QComboBox*>(object);
    if (className != QLatin1String("QComboBox") || list == nullptr) {
        return nullptr;
    }
    AnnounceChoices(*list);
    return new AccessibleChoiceList(list);
}

}  // namespace

void InstallAccessibleChoiceLists() { QAccessible::installFactory(ChoiceListFactory); }

}  // namespace veskary::gui
