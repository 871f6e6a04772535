// Routes the key presses of one control to a window's key-down handler through the guard;
// setting the key to 0 swallows it. Menu shortcuts still take their keys first.
#pragma once

#include <functional>

#include <QKeyEvent>
#include <QObject>

#include "platform/ui/TApplication.h"

class TKeyDownHook : public QObject {
public:
    using Handler = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
    TKeyDownHook(QObject* Control, Handler OnKeyDown) : QObject(Control), onKeyDown_(std::move(OnKeyDown)) {
        Control->installEventFilter(this);
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        int code = key->key() == Qt::Key_Enter ? int(Qt::Key_Return) : key->key();
        Guard(Watched, [&] { onKeyDown_(Watched, code, key->modifiers()); });
        return code == 0;
    }

private:
    Handler onKeyDown_;
};
