// Test helpers for windows: a dialog script that fails the running test at once for a box or
// modal window it was not told about, and small drivers for keys and focus.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/ui/Dialogs.h"

namespace talix::test {

class ScriptedUi : public TDialogScript {
public:
    ScriptedUi() {
        OnUnscripted = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    }
};

// Shows a window and makes it the active one, as a user's desk would.
inline void ShowActive(QWidget* w) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    (void)QTest::qWaitForWindowActive(w, 1000);
}

// Focuses a control and waits for the focus to arrive.
inline void FocusOn(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// Sends a key to whatever has the focus in the active window (as the keyboard does).
inline void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window to receive the key";
    QTest::keyClick(target, key, mods);
}

inline void Type(const QString& text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no control to type into";
    QTest::keyClicks(target, text);
}

}  // namespace talix::test
