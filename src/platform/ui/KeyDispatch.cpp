#include "platform/ui/KeyDispatch.h"

#include <QPointer>

#include <QApplication>
#include <QKeyEvent>

#include "platform/ui/Controls.h"
#include "platform/ui/TForm.h"

namespace {

QKeySequence Pressed(const QKeyEvent* e) {
    int key = e->key();
    if (key == Qt::Key_Enter) key = Qt::Key_Return;  // the keypad Enter acts as Enter
    const Qt::KeyboardModifiers mods = e->modifiers() &
                                       (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

// The innermost carrier with an enabled item for the key runs it, as the original did.
bool RunMenuKey(QWidget* focused, const QKeyEvent* e) {
    const QKeySequence key = Pressed(e);
    for (QWidget* w = focused; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        for (TPopupMenu* menu : TPopupMenu::AttachedTo(w)) {
            for (TMenuItem* item : menu->Items()) {
                if (!item->ShortCut().isEmpty() && item->ShortCut() == key && item->isEnabled()) {
                    Guard(item, [item] { item->trigger(); });
                    return true;
                }
            }
        }
    }
    return false;
}

class KeyDispatchFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* window = widget->window();
        // Only the first receiver: a key that a child ignored and Qt passes on to its parents
        // has been dispatched already.
        QWidget* focused = window->focusWidget();
        if (widget != (focused ? focused : window)) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A control that takes Escape for itself (to take back what was typed) goes first.
        if (key->key() == Qt::Key_Escape) {
            QKeyEvent asked(QEvent::ShortcutOverride, key->key(), key->modifiers());
            asked.ignore();
            QCoreApplication::sendEvent(widget, &asked);
            if (asked.isAccepted()) return false;
        }
        if (RunMenuKey(widget, key)) return true;
        auto* form = qobject_cast<TForm*>(window);
        if (!form || !form->KeyPreview()) return false;
        return form->PreviewKey(key);
    }
};

}  // namespace

namespace {
// Owned by the application object; a library unloaded before it takes the filter away first.
QPointer<KeyDispatchFilter> keyDispatchFilter;
}  // namespace

void InstallKeyDispatch() {
    if (!keyDispatchFilter && qApp) {
        keyDispatchFilter = new KeyDispatchFilter;
        keyDispatchFilter->setParent(qApp);
        qApp->installEventFilter(keyDispatchFilter);
    }
}

void RemoveKeyDispatch() { delete keyDispatchFilter.data(); }
