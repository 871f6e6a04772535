/*
 * Ends each exception caught by the guards in OnException or an error box, so that none is thrown
 * back into Qt. A failure met while painting takes a detour: it is posted to the event loop and
 * reaches HandleException once control returns there, with exceptionWaiting set from posting to
 * delivery. The rest serves message boxes, the title and the running of pending events.
 */
#include "platform/ui/TApplication.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtGlobal>

#include "platform/ui/Dialogs.h"

namespace {
TApplication theApplication;
bool exceptionWaiting = false;
}  // namespace

TApplication* Application = &theApplication;

// Rethrowing lets the catch clauses sort the exception by type; Exception comes ahead of
// std::exception so that it reaches the handler unwrapped. The handlers run inside the outer try,
// which catches whatever they throw themselves.
void TApplication::HandleException(QObject* Sender, std::exception_ptr E) noexcept {
    try {
        try {
            std::rethrow_exception(E);
        } catch (const EAbort&) {
            return;
        } catch (const Exception& e) {
            if (OnException)
                OnException(Sender, e);
            else
                ShowException(e);
        } catch (const std::exception& e) {
            const Exception wrapped(e.what());
            if (OnException)
                OnException(Sender, wrapped);
            else
                ShowException(wrapped);
        } catch (...) {
            const Exception wrapped("Erro desconhecido");
            if (OnException)
                OnException(Sender, wrapped);
            else
                ShowException(wrapped);
        }
    } catch (const EAbort&) {
        // a handler may end silently as well
    } catch (const std::exception& e) {
        // the handler itself failed: last resort so that no exception crosses a Qt frame
        try {
            const auto* known = dynamic_cast<const Exception*>(&e);
            ShowException(known ? *known : Exception(e.what()));
        } catch (...) {
            qWarning("unhandled error: %s", e.what());
        }
    } catch (...) {
        qWarning("unhandled error in the exception handler");
    }
}

void TApplication::HandleExceptionLater(QObject* Sender, std::exception_ptr E) noexcept {
    QCoreApplication* app = QCoreApplication::instance();
    if (exceptionWaiting || !app) return;
    try {
        exceptionWaiting = true;
        QMetaObject::invokeMethod(
            app,
            [this, sender = QPointer<QObject>(Sender), E] {
                // Cleared before the handler runs, so that a failure met during it can be queued
                // in turn.
                exceptionWaiting = false;
                HandleException(sender.data(), E);
            },
            Qt::QueuedConnection);
    } catch (...) {
        // Nothing was posted, and a flag left set would drop every later failure.
        exceptionWaiting = false;
        qWarning("unhandled error while painting");
    }
}

void TApplication::ShowException(const Exception& E) {
    MessageDlg(QString::fromStdString(E.UserMessage()), mtError, mbOK);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
    // processEvents may leave objects given to deleteLater alive, so they are deleted here;
    // callers must not go on using pointers to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TApplication::Title() const { return title_.isEmpty() ? QCoreApplication::applicationName() : title_; }

int TApplication::MessageBox(const QString& Text, const QString& Caption, int Flags) {
    TMsgDlgButtons buttons = mbOK;
    // The buttons sit in the low four bits and the icon in the next four: MB_YESNO |
    // MB_ICONQUESTION is 0x24, which splits into 4 and 0x20. Values not listed fall back to an OK
    // button and mtCustom.
    switch (Flags & 0x0F) {
        case MB_OKCANCEL: buttons = mbOKCancel; break;
        case MB_YESNOCANCEL: buttons = mbYesNoCancel; break;
        case MB_YESNO: buttons = mbYesNo; break;
        default: buttons = mbOK; break;
    }
    TMsgDlgType kind = mtCustom;
    switch (Flags & 0xF0) {
        case MB_ICONERROR: kind = mtError; break;
        case MB_ICONQUESTION: kind = mtConfirmation; break;
        case MB_ICONWARNING: kind = mtWarning; break;
        case MB_ICONINFORMATION: kind = mtInformation; break;
        default: kind = mtCustom; break;
    }
    return ShowMessageBox(Text, Caption, kind, buttons);
}
