// The window base of every window of the library, in the vocabulary the windows are written in:
// caption, key preview, modal showing with a modal result, closing through OnClose (which
// may refuse), the active control, and the handlers OnCreate/OnShow/OnActivate/OnClose/
// OnKeyDown/OnKeyPress. Each handler is a replaceable slot that by default calls the virtual
// Form... method, so a derived window overrides FormShow and calls the base one explicitly,
// and a window may also detach or re-attach a handler at run time (OnShow = nullptr).
// Every handler runs inside the event guard.
//
// Windows are made with TForm::Create<T>(owner, ...), which constructs and then runs OnCreate.
// With KeyPreview on, the window sees each key sent to its focused control first
// (OnKeyDown, then OnKeyPress with Enter as '\r' and Escape as '\x1b'); setting the key to 0
// swallows it. Context-menu shortcuts run before either, as they did in the original toolkit.
#pragma once

#include <functional>
#include <memory>

#include <QChar>
#include <QDialog>
#include <QList>

#include "platform/ui/Dialogs.h"
#include "platform/ui/TApplication.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
// Where a window shows: where it was put (or where the window system puts it), centred on its
// screen, or centred on the window that was active when it opened (its screen without one).
enum TPosition { poDesigned, poScreenCenter, poOwnerFormCenter };

class QKeyEvent;

class TForm : public QDialog {
    Q_OBJECT
public:
    explicit TForm(QWidget* Owner = nullptr);
    ~TForm() override;

    // Constructs a window, then runs its OnCreate; a failing OnCreate deletes it and passes on.
    template <class T, class... A>
    static T* Create(QWidget* Owner, A&&... args) {
        std::unique_ptr<T> form(new T(Owner, std::forward<A>(args)...));
        form->DoCreate();
        return form.release();
    }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Caption) { setWindowTitle(Caption); }
    QString Name() const { return objectName(); }

    TPosition Position() const { return position_; }
    // poScreenCenter and poOwnerFormCenter place the window each time it is shown.
    void SetPosition(TPosition Position) { position_ = Position; }

    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool On) { keyPreview_ = On; }

    // Shows the window modally (through the dialog seam) and returns its modal result.
    int ShowModal();
    // Shows the window without blocking.
    void Show();
    // Closes as the user would: OnClose may refuse with caNone. Returns whether it closed.
    bool Close();
    int ModalResult() const { return modalResult_; }
    // A non-zero result closes a window shown modally, as in the original toolkit.
    void SetModalResult(int Result);
    bool IsShowingModal() const { return showingModal_; }

    // The control with the focus inside this window, or none.
    QWidget* ActiveControl() const;
    // Focuses Control; none takes the focus away from every control (pending input is written).
    void SetActiveControl(QWidget* Control);
    // Moves the focus to the next (or previous) control in tab order.
    void SelectNext(bool Forward = true);
    // Every component of the window in component order (depth first, creation order).
    QList<QObject*> Components() const;
    // Finds a component by name, or none.
    QObject* FindComponent(const QString& Name) const;

    // Replaceable handler slots (see the header comment).
    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDestroy;
    std::function<void(QObject* Sender, TCloseAction& Action)> OnClose;
    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;

    virtual void FormCreate(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormActivate(QObject* Sender);
    virtual void FormDestroy(QObject* Sender);
    virtual void FormClose(QObject* Sender, TCloseAction& Action);
    virtual void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    // Runs OnCreate; used by Create<T>.
    void DoCreate();
    // Key preview entry, called by the application-wide key filter; true when swallowed.
    bool PreviewKey(QKeyEvent* Event);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    TPosition position_ = poDesigned;
    bool keyPreview_ = false;
    bool showingModal_ = false;
    bool closing_ = false;
    bool destroyed_ = false;
    int modalResult_ = mrNone;
};
