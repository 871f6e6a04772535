// Test helpers for windows: a dialog script that fails the running test at once for a box or
// modal window it was not told about, and small drivers for keys and focus.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>
#include <QWidget>

#include "platform/ui/Dialogs.h"
#include "platform/ui/TDBGrid.h"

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

// For review: with TALIX_SCREENSHOT_DIR set, the window as shown is saved there as <Name>.png.
inline void SaveScreenshot(QWidget& Window, const QString& Name) {
    const QString dir = qEnvironmentVariable("TALIX_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    EXPECT_TRUE(Window.grab().save(QDir(dir).filePath(Name + ".png"), "PNG")) << Name.toStdString();
}

// Every title and every value on the grid's first rows is shown whole, and no column is narrower
// than the width it was given. Columns listed in `partial` may show a long free text in part.
inline void ExpectNothingCut(const TDBGrid* grid, std::initializer_list<int> partial = {}) {
    const QFontMetrics title(grid->horizontalHeader()->font());
    const QFontMetrics cell(grid->font());
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString name = m->headerData(c, Qt::Horizontal).toString();
        const int width = grid->columnWidth(c);
        EXPECT_GE(width, grid->Columns()[size_t(c)].Width) << name.toStdString() << " is narrower than given";
        EXPECT_GT(width, title.horizontalAdvance(name)) << "the title " << name.toStdString() << " is cut";
        if (std::find(partial.begin(), partial.end(), c) != partial.end()) continue;
        for (int r = 0; r < std::min(m->rowCount(), 50); ++r) {
            const QString text = m->index(r, c).data().toString();
            EXPECT_GT(width, cell.horizontalAdvance(text))
                << "the value " << text.toStdString() << " of " << name.toStdString() << " is cut";
        }
    }
}

}  // namespace talix::test
