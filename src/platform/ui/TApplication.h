// The application object: the one exception handler of the library and the guard through
// which every Qt event and signal reaches a window's handler.
//
// Guard(sender, fn) runs fn; EAbort ends it silently, any other exception goes to
// Application->OnException (or, while none is installed, to a plain error box), and nothing
// crosses the Qt frame that called it. Connect(...) wires a signal to a handler through it.
// GuardValue(sender, fn, fallback) is the guard of what Qt asks while it paints or reads a model:
// no window may open there, so a failure gives the fallback and reaches the handler afterwards.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include <QObject>
#include <QString>

#include "platform/sys/Exceptions.h"

// The handler type of events that carry only their sender, like VCL's TNotifyEvent.
using TNotifyEvent = std::function<void(QObject* Sender)>;

class TApplication {
public:
    // Receives every exception that reached the guard, EAbort excepted.
    using TExceptionEvent = std::function<void(QObject* Sender, const Exception& E)>;
    TExceptionEvent OnException;

    // What the guard does with a caught exception; never throws.
    void HandleException(QObject* Sender, std::exception_ptr E) noexcept;
    // The same once the event being processed is over; failures that come while one waits are
    // the same failure met again by the next cell or paint, and are dropped.
    void HandleExceptionLater(QObject* Sender, std::exception_ptr E) noexcept;
    // The plain error box used while no handler is installed.
    void ShowException(const Exception& E);
    // Lets pending events (repaints, deferred deletes) run.
    void ProcessMessages();
    // Win32-style box: Flags combine MB_* buttons and icon; returns IDOK, IDYES, ...
    int MessageBox(const QString& Text, const QString& Caption, int Flags);
    // The product's title, the caption of boxes without one of their own; the program's name
    // until set.
    QString Title() const;
    void SetTitle(const QString& Title) { title_ = Title; }

private:
    QString title_;
};

extern TApplication* Application;

// Runs one handler inside the guard; see the header comment.
template <class F>
void Guard(QObject* Sender, F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (const EAbort&) {
        // the silent abort ends the operation and shows nothing
    } catch (...) {
        Application->HandleException(Sender, std::current_exception());
    }
}

// Runs code that Qt calls while painting or reading a model; see the header comment.
template <class F, class R>
R GuardValue(QObject* Sender, F&& f, R fallback) noexcept {
    try {
        return std::forward<F>(f)();
    } catch (const EAbort&) {
        return fallback;
    } catch (...) {
        Application->HandleExceptionLater(Sender, std::current_exception());
        return fallback;
    }
}

// Connects a signal to a window's handler `void Handler(QObject* Sender)` through the guard.
// Virtual handlers dispatch to the most derived window's override.
template <class S, class Signal, class R>
QMetaObject::Connection Connect(S* sender, Signal signal, R* receiver, void (R::*handler)(QObject*)) {
    return QObject::connect(sender, signal, receiver, [sender, receiver, handler](auto&&...) {
        Guard(sender, [&] { (receiver->*handler)(sender); });
    });
}

// Connects a signal to any callable through the guard; the callable takes the signal's arguments.
template <class S, class Signal, class F>
QMetaObject::Connection ConnectGuarded(S* sender, Signal signal, QObject* context, F fn) {
    return QObject::connect(sender, signal, context, [sender, fn](auto&&... args) {
        Guard(sender, [&] { fn(std::forward<decltype(args)>(args)...); });
    });
}
