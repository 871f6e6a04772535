// Message boxes and modal showing, both through one seam so that tests can answer them.
//
// Production: MessageDlg and Application->MessageBox show a real QMessageBox, and
// TForm::ShowModal runs the window's own modal loop (QDialog::exec).
//
// Tests: a TDialogScript installed for the test's lifetime takes their place. Each message box
// pops the next scripted answer and is recorded (text, caption, kind, buttons) in Shown();
// each modal window pops the next scripted driver, which receives the window shown (not
// modally) and drives it with simulated keys and clicks until the window closes itself; the
// modal result it ends with is returned. A box or modal window with no scripted answer is
// reported through OnUnscripted and ends the operation with EAbort: it never blocks. A save
// dialog pops the next scripted file name (empty: cancelled) and is recorded in SaveDialogs().
// On the offscreen platform with no script installed, any box or modal window is a fatal
// error (the test process stops at once) instead of waiting for a user who is not there.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

class QDialog;

// Modal results, numbered as the Parts compare them (Yes is 6, No is 7).
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8
};
// Application->MessageBox flags and answers (Win32 numbering).
enum : int {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7
};

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// A set of buttons, one bit each.
using TMsgDlgButtons = unsigned;
enum : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbYesNo = mbYes | mbNo,
    mbYesNoCancel = mbYes | mbNo | mbCancel,
    mbOKCancel = mbOK | mbCancel
};

// A message box button's caption in the active language. Its accelerator is a letter that no
// window's tool bar uses ("Si&m", not "&Sim" beside "&Sair"), so a key pressed twice never
// answers the question it raised.
QString MessageButtonCaption(unsigned Button);

// A box with the kind's caption ("Informação", "Aviso", "Erro", "Confirmação"; a custom box the
// application's title); returns mr*.
int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
// A box with an explicit caption (empty: the application's title); returns mr*.
int ShowMessageBox(const QString& Text, const QString& Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// Box with only OK, captioned with the application's title.
void ShowMessage(const QString& Msg);
// The text as a real box lays it out: a word joined by slashes, like a date format
// (dd/mm/aaaa), is never broken at them.
QString BoxText(const QString& Text);
// Runs a window modally through the seam; returns its result.
int RunModal(QDialog& Window);
// Asks where to save a file, offering SuggestedName in the folder chosen last time (kept in the
// user's settings); returns the path chosen, or empty when cancelled.
QString SaveFileName(const QString& Caption, const QString& SuggestedName, const QString& Filter);
// The folder the next save dialog offers.
QString RememberedFolder();
// Asks for files to open, or with Folder for one folder, starting in the folder chosen last
// time; returns the paths chosen, empty when cancelled.
QStringList OpenFileNames(const QString& Caption, const QString& Filter, bool Folder);

// One save dialog as a test saw it.
struct TShownSaveDialog {
    QString Caption;
    QString Proposed;  // the folder and name offered
    QString Filter;
};

// One message box as a test saw it.
struct TShownMessage {
    QString Text;
    QString Caption;
    TMsgDlgType Kind = mtCustom;
    TMsgDlgButtons Buttons = 0;
    int Answer = mrNone;
};

// Scripted answers for a test; see the header comment.
class TDialogScript {
public:
    TDialogScript();
    ~TDialogScript();
    TDialogScript(const TDialogScript&) = delete;
    TDialogScript& operator=(const TDialogScript&) = delete;

    // The next message box returns Result.
    void Answer(int Result);
    // The next modal window is handed to Drive, which must make it close.
    void OnModal(std::function<void(QDialog& Window)> Drive);
    // The next save dialog returns FileName (empty: the user cancelled).
    void AnswerSave(const QString& FileName);
    const std::vector<TShownSaveDialog>& SaveDialogs() const { return saveDialogs_; }
    // The next open dialog returns Paths (empty: the user cancelled).
    void AnswerOpen(const QStringList& Paths);

    const std::vector<TShownMessage>& Shown() const { return shown_; }
    const TShownMessage& Last() const { return shown_.back(); }
    bool AllUsed() const { return answers_.empty() && drivers_.empty() && files_.empty() && opened_.empty(); }
    int ModalCount() const { return modalCount_; }

    // Called with a description of each box or window that had no scripted answer.
    std::function<void(const QString& What)> OnUnscripted;
    // Descriptions of unscripted boxes and windows (also when OnUnscripted is set).
    const std::vector<QString>& Unscripted() const { return unscripted_; }

    // Used by the seam.
    int ShowBox(const TShownMessage& Box);
    int ShowModal(QDialog& Window);
    QString ShowSave(const TShownSaveDialog& Dialog);
    QStringList ShowOpen(const QString& Caption);
    static TDialogScript* Current();

private:
    [[noreturn]] void Unexpected(const QString& What);

    std::deque<int> answers_;
    std::deque<std::function<void(QDialog&)>> drivers_;
    std::deque<QString> files_;
    std::deque<QStringList> opened_;
    std::vector<TShownMessage> shown_;
    std::vector<TShownSaveDialog> saveDialogs_;
    std::vector<QString> unscripted_;
    int modalCount_ = 0;
    TDialogScript* previous_ = nullptr;
};
