#include "app/shell/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QWindow>

namespace tavimo {

namespace {

// The toolkit reads a drop-down list on this platform by its current choice; a person needs
// the label ("口座区分") as its name and the choice ("現金") as its value.
class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("activated(int)"));
    }

    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                                : combo()->currentText();
        // Named by its accessible name or else by its label's buddy text, never by the choice.
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return combo()->isEditable() && combo()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1 && combo()->isEditable())
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object() == combo()->view()) return 0;
        if (combo()->isEditable() && child->object() == combo()->lineEdit()) return 1;
        return -1;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
        }
    }
};

// The toolkit leaves popup windows out of the application's windows. A popup that names itself
// (the date picker) is a window a person works in, so it is listed with the others; menus and
// drop-down lists are still reached through what opened them.
class ProgramApplication : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }

    QAccessibleInterface* child(int index) const override {
        const QObjectList list = windows();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list[index])
                                                 : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(windows().indexOf(child->object())) : -1;
    }

private:
    static QObjectList windows() {
        QObjectList list;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (w->type() == Qt::Desktop) continue;
            QAccessibleInterface* root = w->accessibleRoot();
            if (!root || !root->object()) continue;
            if (w->type() == Qt::Popup) {
                auto* popup = qobject_cast<QWidget*>(root->object());
                if (!popup || !popup->isVisible() || popup->accessibleName().isEmpty() ||
                    qobject_cast<QMenu*>(popup))
                    continue;
            }
            list.append(root->object());
        }
        return list;
    }
};

QAccessibleInterface* programAccessibles(const QString& className, QObject* object) {
    if (className == QLatin1String("QApplication") && object == qApp) return new ProgramApplication;
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new ComboAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

// Rules for every widget of the program, applied as it is first shown: in a table or list Tab
// and Shift+Tab go on to the next control instead of the next cell, so that a keyboard user is
// never caught in a grid; the field of a drop-down list one may type into reads the list's name.
class ProgramWideRules : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Show) return false;
        if (auto* view = qobject_cast<QAbstractItemView*>(watched); view && event->type() == QEvent::Polish)
            view->setTabKeyNavigation(false);
        if (auto* combo = qobject_cast<QComboBox*>(watched);
            combo && combo->lineEdit() && combo->lineEdit()->accessibleName().isEmpty())
            combo->lineEdit()->setAccessibleName(combo->accessibleName());
        return false;
    }
};

} // namespace

QString rowOpenState(bool open) {
    return open ? QStringLiteral("内訳を表示中") : QStringLiteral("内訳を閉じています");
}

void installAccessibility() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    QAccessible::installFactory(programAccessibles);
    qApp->installEventFilter(new ProgramWideRules(qApp));
}

} // namespace tavimo
