/*
 * Runs a dialog's life through replaceable handler slots: showing, activation, keys and closing
 * each reach a slot, which by default calls the matching virtual method. Close, reject, the title
 * bar and a modal result all meet in Close, where OnClose can refuse. There closing_ keeps the
 * path from entering itself, and showingModal_ decides whether closing ends a modal run with a
 * result or just hides the window.
 */
#include "platform/ui/TForm.h"

#include "platform/ui/KeyDispatch.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>

// The slots call virtual methods, so they reach a derived override only once construction is over.
// Running OnCreate from here would still find the base FormCreate.
TForm::TForm(QWidget* Owner) : QDialog(Owner) {
    InstallKeyDispatch();
    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnShow = [this](QObject* s) { FormShow(s); };
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnDestroy = [this](QObject* s) { FormDestroy(s); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](QObject* s, int& k, Qt::KeyboardModifiers m) { FormKeyDown(s, k, m); };
    OnKeyPress = [this](QObject* s, QChar& k) { FormKeyPress(s, k); };
}

TForm::~TForm() = default;

void TForm::FormCreate(QObject*) {}
void TForm::FormShow(QObject*) {}
void TForm::FormActivate(QObject*) {}
void TForm::FormDestroy(QObject*) {}
void TForm::FormClose(QObject*, TCloseAction&) {}
void TForm::FormKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}
void TForm::FormKeyPress(QObject*, QChar&) {}

void TForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

int TForm::ShowModal() {
    modalResult_ = mrNone;
    showingModal_ = true;
    // Also clears the flag when an exception leaves RunModal; a stale flag would send a later
    // Close through done() instead of hide().
    const auto reset = qScopeGuard([this] { showingModal_ = false; });
    RunModal(*this);
    return modalResult_;
}

void TForm::Show() {
    show();
    raise();
    activateWindow();
}

bool TForm::Close() {
    // A Close made from inside OnClose returns here, so the handler is not run again.
    if (closing_) return false;
    closing_ = true;
    const auto reset = qScopeGuard([this] { closing_ = false; });
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) {
        modalResult_ = mrNone;
        return false;
    }
    if (showingModal_) {
        // Closing without a chosen result counts as a cancel, so ShowModal has a result to return.
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        done(modalResult_);
    } else {
        hide();
    }
    return true;
}

void TForm::SetModalResult(int Result) {
    modalResult_ = Result;
    // With mrOk set by a button, Close runs and hands mrOk to done(). Set inside OnClose, the
    // nested Close returns at once, but the outer one reads the new value afterwards.
    if (Result != mrNone && showingModal_ && isVisible()) Close();
}

QWidget* TForm::ActiveControl() const {
    // For a window this is the control that holds the focus or will get it on activation, so it
    // can be set while another window is active.
    QWidget* w = focusWidget();
    return (w && w != this) ? w : nullptr;
}

void TForm::SetActiveControl(QWidget* Control) {
    if (Control) {
        Control->setFocus(Qt::OtherFocusReason);
    } else if (QWidget* w = focusWidget()) {
        w->clearFocus();
    }
}

void TForm::SelectNext(bool Forward) { focusNextPrevChild(Forward); }

QList<QObject*> TForm::Components() const { return findChildren<QObject*>(); }

QObject* TForm::FindComponent(const QString& Name) const {
    if (Name.isEmpty()) return nullptr;
    return findChild<QObject*>(Name);
}

bool TForm::PreviewKey(QKeyEvent* Event) {
    bool swallowed = false;
    Guard(this, [&] {
        int key = Event->key();
        if (OnKeyDown) OnKeyDown(this, key, Event->modifiers());
        // Only 0 is acted on: another value leaves the event and the character chosen below
        // unchanged.
        if (key == 0) {
            swallowed = true;
            return;
        }
        QChar ch;
        switch (Event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: ch = QChar('\r'); break;
            case Qt::Key_Escape: ch = QChar(0x1b); break;
            case Qt::Key_Backspace: ch = QChar('\b'); break;
            case Qt::Key_Tab:
            case Qt::Key_Backtab: return;
            default:
                // Arrow and function keys carry no text, so they end after OnKeyDown.
                if (Event->text().isEmpty()) return;
                ch = Event->text().at(0);
        }
        if (OnKeyPress) OnKeyPress(this, ch);
        if (ch.isNull()) swallowed = true;
    });
    return swallowed;
}

void TForm::reject() {
    Guard(this, [&] { Close(); });
}

void TForm::showEvent(QShowEvent* Event) {
    // Placed before the window is mapped; a window owned by the hidden application window would
    // otherwise be centred over that window's phantom area in the screen's corner.
    if (!Event->spontaneous() && position_ != poDesigned) {
        const QWidget* dono = position_ == poOwnerFormCenter ? QApplication::activeWindow() : nullptr;
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // Subtracting half the window's size centres it: a 400x300 window on a free 1920x1080
        // screen moves to 959-199, 539-149, which is 760, 390.
        if (dono && dono != this && dono->isVisible())
            move(dono->frameGeometry().center() - rect().center());
        else if (screen)
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(Event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not run OnShow again.
    if (!Event->spontaneous())
        Guard(this, [&] {
            if (OnShow) OnShow(this);
        });
}

void TForm::closeEvent(QCloseEvent* Event) {
    // The title-bar button goes through the same closing path as Close().
    if (closing_) {
        QDialog::closeEvent(Event);
        return;
    }
    Event->ignore();
    Guard(this, [&] { Close(); });
}

void TForm::changeEvent(QEvent* Event) {
    QDialog::changeEvent(Event);
    // Losing activation sends the same event, hence the second test.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Guard(this, [&] {
            if (OnActivate) OnActivate(this);
        });
    }
}

void TForm::keyPressEvent(QKeyEvent* Event) {
    // Escape and Enter do nothing by themselves: windows bind them through their menus.
    if (Event->key() == Qt::Key_Escape || Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        // QDialog would reject on Escape and press the default button on Enter.
        Event->ignore();
        return;
    }
    QDialog::keyPressEvent(Event);
}
