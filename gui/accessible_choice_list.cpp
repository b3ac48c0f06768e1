/*
 * Gives Qt an accessible interface for drop-down lists. Once the factory is installed, Qt calls it
 * with a class name and an object, and gets a wrapper for a QComboBox or null for anything else.
 * The wrapper answers for the value, the popup view as its child and the popup actions, and leaves
 * the rest, the name included, to QAccessibleWidget.
 */
#include "gui/accessible_choice_list.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace veskary::gui {
namespace {

class AccessibleChoiceList final : public QAccessibleWidget {
public:
    explicit AccessibleChoiceList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return List().currentText();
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

private:
    QComboBox& List() const { return *static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* ChoiceListFactory(const QString& className, QObject* object) {
    // Asked for while the list is still being built, before it has its
    // accessible name, so every list gets this interface.
    auto* list = qobject_cast<QComboBox*>(object);
    // Qt asks again with each base class name, so a subclass of QComboBox is still matched when
    // its turn comes to "QComboBox".
    if (className != QLatin1String("QComboBox") || list == nullptr) {
        return nullptr;
    }
    return new AccessibleChoiceList(list);
}

}  // namespace

void InstallAccessibleChoiceLists() { QAccessible::installFactory(ChoiceListFactory); }

}  // namespace veskary::gui
