/*
 * Shows message boxes, file dialogs and modal windows, deciding at each call who answers: an
 * installed script first, then a fatal stop on the offscreen platform, otherwise a real Qt dialog.
 * The file-wide currentScript pointer drives that choice; a TDialogScript sets it when built and
 * restores the earlier one when destroyed. A script keeps one first-in, first-out queue per sort
 * of dialog, so an answer must be queued before its dialog comes up. Saving and opening share one
 * remembered folder.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>

#include "platform/sys/Exceptions.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TsiLang.h"

namespace {

TDialogScript* currentScript = nullptr;

QString KindCaption(TMsgDlgType kind) {
    switch (kind) {
        case mtWarning: return QStringLiteral("Aviso");
        case mtError: return QStringLiteral("Erro");
        case mtInformation: return QStringLiteral("Informação");
        case mtConfirmation: return QStringLiteral("Confirmação");
        case mtCustom: break;
    }
    return Application->Title();
}

QString KindName(TMsgDlgType kind) {
    // Indexed by the enum value, so the names must keep the order of TMsgDlgType, and a new kind
    // needs its name at the same place.
    const char* names[] = {"warning", "error", "information", "confirmation", "custom"};
    return QString::fromLatin1(names[kind]);
}

bool NobodyToAnswer() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

int RealBox(const TShownMessage& box) {
    QMessageBox mb;
    mb.setWindowTitle(box.Caption);
    mb.setText(BoxText(box.Text));
    switch (box.Kind) {
        case mtWarning: mb.setIcon(QMessageBox::Warning); break;
        case mtError: mb.setIcon(QMessageBox::Critical); break;
        case mtInformation: mb.setIcon(QMessageBox::Information); break;
        case mtConfirmation: mb.setIcon(QMessageBox::Question); break;
        case mtCustom: break;
    }
    struct ButtonDef {
        unsigned bit;
        int result;
        QMessageBox::ButtonRole role;
    };
    // The order matters: the first entry whose bit is set becomes the default button, so mbYesNo
    // defaults to Yes and mbOKCancel to OK.
    const ButtonDef defs[] = {
        {mbYes, mrYes, QMessageBox::YesRole},          {mbNo, mrNo, QMessageBox::NoRole},
        {mbOK, mrOk, QMessageBox::AcceptRole},         {mbCancel, mrCancel, QMessageBox::RejectRole},
        {mbAbort, mrAbort, QMessageBox::RejectRole},   {mbRetry, mrRetry, QMessageBox::AcceptRole},
        {mbIgnore, mrIgnore, QMessageBox::AcceptRole}, {mbAll, mrAll, QMessageBox::AcceptRole},
    };
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const auto& d : defs) {
        if (box.Buttons & d.bit) made.emplace_back(mb.addButton(MessageButtonCaption(d.bit), d.role), d.result);
    }
    if (made.empty()) made.emplace_back(mb.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole), mrOk);
    mb.setDefaultButton(qobject_cast<QPushButton*>(made.front().first));
    mb.exec();
    // The buttons were added by role, not as standard buttons, so the return value of exec() does
    // not identify them; the clicked pointer is compared instead.
    for (const auto& [button, result] : made) {
        if (mb.clickedButton() == button) return result;
    }
    // No button of the list was clicked. The refusing answer wins where there is one:
    // mbYesNoCancel gives mrCancel, mbYesNo gives mrNo, mbOK gives mrOk.
    return (box.Buttons & mbCancel) ? mrCancel : (box.Buttons & mbNo) ? mrNo : mrOk;
}

}  // namespace

// Puts a word joiner after each slash that has a non-space on both sides: dd/mm/aaaa grows from 10
// to 12 characters, while "a / b" and a slash at either end stay as they are. RealBox applies it,
// so a script records the text without joiners.
QString BoxText(const QString& Text) {
    constexpr QChar kWordJoiner(0x2060);  // forbids a line break, shows nothing
    QString joined;
    joined.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        joined += Text[i];
        if (Text[i] == QLatin1Char('/') && i > 0 && i + 1 < Text.size() && !Text[i - 1].isSpace() &&
            !Text[i + 1].isSpace())
            joined += kWordJoiner;
    }
    return joined;
}

QString MessageButtonCaption(unsigned Button) {
    // Portuguese, Spanish, English.
    struct Captions {
        unsigned bit;
        const char* text[3];
    };
    static const Captions kCaptions[] = {
        {mbYes, {"Si&m", "S&í", "&Yes"}},
        {mbNo, {"&Não", "&No", "&No"}},
        {mbOK, {"OK", "OK", "OK"}},
        {mbCancel, {"Cancelar", "Cancelar", "Cancel"}},
        {mbAbort, {"&Abortar", "&Anular", "&Abort"}},
        {mbRetry, {"&Repetir", "&Reintentar", "&Retry"}},
        {mbIgnore, {"&Ignorar", "&Ignorar", "&Ignore"}},
        {mbAll, {"&Todos", "&Todos", "&All"}},
    };
    // Counts from 1, and the lookup below takes one off: 1 is Portuguese, 2 Spanish, 3 English.
    // Without a dispatcher the captions are Portuguese. A further language needs a further column
    // in text.
    const int language = siLangDispatcher_Main ? siLangDispatcher_Main->ActiveLanguage() : 1;
    for (const Captions& c : kCaptions)
        if (c.bit == Button) return QString::fromUtf8(c.text[language - 1]);
    return {};
}

int ShowMessageBox(const QString& Text, const QString& Caption, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
    TShownMessage box{Text, Caption.isEmpty() ? Application->Title() : Caption, DlgType, Buttons, mrNone};
    if (currentScript) return currentScript->ShowBox(box);
    if (NobodyToAnswer()) {
        qFatal("message box with nobody to answer it (no TDialogScript): %s", qPrintable(Text));
    }
    return RealBox(box);
}

int MessageDlg(const QString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
    return ShowMessageBox(Msg, KindCaption(DlgType), DlgType, Buttons);
}

void ShowMessage(const QString& Msg) { ShowMessageBox(Msg, Application->Title(), mtCustom, mbOK); }

namespace {

// QSettings can be neither copied nor moved, so this has to stay a single return of a fresh
// object. Callers use it as a temporary, whose destruction at the end of the statement writes a
// changed value out.
QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("talix"),
                     QStringLiteral("fechamento-frete"));
}

const QString kPastaKey = QStringLiteral("Arquivos/Pasta");

QString RealSaveDialog(const TShownSaveDialog& d) {
    QFileDialog dialog(QApplication::activeWindow(), d.Caption, d.Proposed, d.Filter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The extension of the proposed name completes a typed one: with relatorio.csv proposed,
    // typing maio gives maio.csv.
    const QString suffix = QFileInfo(d.Proposed).suffix();
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

}  // namespace

QString RememberedFolder() {
    QString folder = UserSettings().value(kPastaKey).toString();
    if (!folder.isEmpty() && QDir(folder).exists()) return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

QString SaveFileName(const QString& Caption, const QString& SuggestedName, const QString& Filter) {
    const TShownSaveDialog dialog{Caption, QDir(RememberedFolder()).filePath(SuggestedName), Filter};
    QString chosen;
    if (currentScript) {
        chosen = currentScript->ShowSave(dialog);
    } else if (NobodyToAnswer()) {
        qFatal("save dialog with nobody to answer it (no TDialogScript): %s", qPrintable(Caption));
    } else {
        chosen = RealSaveDialog(dialog);
    }
    // A cancelled dialog keeps the old folder. A scripted answer is remembered too, so it can
    // change what the next dialog proposes.
    if (!chosen.isEmpty()) UserSettings().setValue(kPastaKey, QFileInfo(chosen).absolutePath());
    return chosen;
}

QStringList OpenFileNames(const QString& Caption, const QString& Filter, bool Folder) {
    QStringList chosen;
    if (currentScript) {
        chosen = currentScript->ShowOpen(Caption);
    } else if (NobodyToAnswer()) {
        qFatal("open dialog with nobody to answer it (no TDialogScript): %s", qPrintable(Caption));
    } else {
        QFileDialog dialog(QApplication::activeWindow(), Caption, RememberedFolder(), Filter);
        dialog.setObjectName(QStringLiteral("OpenDialog"));
        dialog.setFileMode(Folder ? QFileDialog::Directory : QFileDialog::ExistingFiles);
        if (dialog.exec() == QDialog::Accepted) chosen = dialog.selectedFiles();
    }
    if (!chosen.isEmpty()) {
        const QFileInfo first(chosen.front());
        // Choosing the folder /a/b remembers /a/b itself; choosing the file /a/b/c.csv remembers
        // its parent, also /a/b.
        UserSettings().setValue(kPastaKey, first.isDir() ? first.absoluteFilePath() : first.absolutePath());
    }
    return chosen;
}

int RunModal(QDialog& Window) {
    if (currentScript) return currentScript->ShowModal(Window);
    if (NobodyToAnswer()) {
        qFatal("modal window with nobody to close it (no TDialogScript): %s", qPrintable(Window.objectName()));
    }
    return Window.exec();
}

// The initialiser reads currentScript before the body overwrites it. Scripts therefore nest like a
// stack and must be destroyed in the reverse order of their creation, or currentScript would end
// up pointing at a dead one.
TDialogScript::TDialogScript() : previous_(currentScript) { currentScript = this; }

TDialogScript::~TDialogScript() { currentScript = previous_; }

TDialogScript* TDialogScript::Current() { return currentScript; }

void TDialogScript::Answer(int Result) { answers_.push_back(Result); }

void TDialogScript::AnswerSave(const QString& FileName) { files_.push_back(FileName); }

QString TDialogScript::ShowSave(const TShownSaveDialog& Dialog) {
    saveDialogs_.push_back(Dialog);
    if (files_.empty()) Unexpected(QStringLiteral("unscripted save dialog \"%1\"").arg(Dialog.Caption));
    QString answer = files_.front();
    files_.pop_front();
    return answer;
}

void TDialogScript::AnswerOpen(const QStringList& Paths) { opened_.push_back(Paths); }

QStringList TDialogScript::ShowOpen(const QString& Caption) {
    if (opened_.empty()) Unexpected(QStringLiteral("unscripted open dialog \"%1\"").arg(Caption));
    QStringList answer = opened_.front();
    opened_.pop_front();
    return answer;
}

void TDialogScript::OnModal(std::function<void(QDialog&)> Drive) { drivers_.push_back(std::move(Drive)); }

// Keeps the description before calling the hook, then throws. The queue readers rely on its never
// returning: they take front() straight after it without another check.
void TDialogScript::Unexpected(const QString& What) {
    unscripted_.push_back(What);
    if (OnUnscripted) OnUnscripted(What);
    throw EAbort();
}

int TDialogScript::ShowBox(const TShownMessage& Box) {
    shown_.push_back(Box);
    if (answers_.empty()) {
        Unexpected(QStringLiteral("unscripted %1 box: \"%2\"").arg(KindName(Box.Kind), Box.Text));
    }
    const int answer = answers_.front();
    answers_.pop_front();
    // The last entry is still this box; an unscripted one keeps mrNone.
    shown_.back().Answer = answer;
    return answer;
}

int TDialogScript::ShowModal(QDialog& Window) {
    ++modalCount_;
    if (drivers_.empty()) {
        Unexpected(
            QStringLiteral("unscripted modal window %1 (\"%2\")").arg(Window.objectName(), Window.windowTitle()));
    }
    // Taken off the queue before it runs, so that a driver whose actions open a second modal
    // window leaves the next driver at the front for it.
    auto drive = std::move(drivers_.front());
    drivers_.pop_front();
    Window.setResult(mrNone);
    Window.show();
    Window.activateWindow();
    QApplication::setActiveWindow(&Window);
    // Simulated keys need an active window, and activation may arrive only through the event loop.
    // The wait ends after a second and the driver runs either way.
    QElapsedTimer waited;
    waited.start();
    while (!Window.isActiveWindow() && waited.elapsed() < 1000) QApplication::processEvents();
    drive(Window);
    if (Window.isVisible()) {
        const QString what = QStringLiteral("modal window %1 left open by its script").arg(Window.objectName());
        // Closed here because the throw below would otherwise leave it on the screen.
        Window.done(mrCancel);
        Unexpected(what);
    }
    return Window.result();
}
