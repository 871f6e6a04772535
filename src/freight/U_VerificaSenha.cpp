/*
 * Checks a user name and password by opening a second database connection with them, leaving the
 * session's own connection as it is. FormShow offers the session's user name and resets Conectou;
 * the key handlers lead from the name to the password and on to SpeedButton2. SpeedButton2Click
 * has ConectaUsuario try the login and closes the dialog with mrOk only if Database_Login is
 * connected. That connection then stays open, so the caller can work as the user who logged in
 * until the dialog is destroyed.
 */
#include "freight/U_VerificaSenha.h"

#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QStyle>

#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyDownHook.h"
#include "session/U_TALIX.h"

TF_VerificaSenha* F_VerificaSenha = nullptr;

namespace {

// Keeps a text field in one letter case as the user types or pastes, the cursor where it was.
void FixaCaixa(QLineEdit* Edit, bool Maiusculas) {
    // textEdited is emitted for the user's edits and not for setText, so the setText below does
    // not call this handler again. For the same reason, text set by code is not converted here.
    QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit, Maiusculas](const QString& Text) {
        const QString convertido = Maiusculas ? Text.toUpper() : Text.toLower();
        if (convertido == Text) return;
        // setText moves the cursor to the end. Typing b between A and C gives "AbC" with the
        // cursor at 2; without the restore it would jump to 3 and the next letter would land after
        // the C.
        const int cursor = Edit->cursorPosition();
        Edit->setText(convertido);
        Edit->setCursorPosition(cursor);
    });
}

// Runs a handler when a control loses the focus.
class TExitHook : public QObject {
public:
    // The control is the hook's parent, so the hook is deleted with it and needs no owner of its
    // own.
    TExitHook(QWidget* Control, TNotifyEvent OnExit) : QObject(Control), onExit_(std::move(OnExit)) {
        Control->installEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // Qt also sends FocusOut when the whole window loses activation, so the handler must
        // tolerate repeated calls. Returning false lets the control process the event as usual.
        if (Event->type() == QEvent::FocusOut) Guard(Watched, [&] { onExit_(Watched); });
        return false;
    }

private:
    TNotifyEvent onExit_;
};

}  // namespace

TF_VerificaSenha::TF_VerificaSenha(QWidget* Owner) : TFilter5(Owner) {
    setObjectName(QStringLiteral("F_VerificaSenha"));
    SetCaption(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    SetKeyPreview(false);  // Enter is handled by the two fields themselves

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Panel_Corpo"));
    auto* grade = new QGridLayout(corpo);
    Image1 = new QLabel(corpo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(StandardIcon(this, QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Label1 = new TLabel(corpo, QStringLiteral("Label1"), QString::fromUtf8("Digite o nome do usuário e a senha"));
    Label2 = new TLabel(corpo, QStringLiteral("Label2"), QString::fromUtf8("Usuário"));
    Usuario = new QLineEdit(corpo);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    FixaCaixa(Usuario, true);
    Label3 = new TLabel(corpo, QStringLiteral("Label3"), QStringLiteral("Senha"));
    Senha = new QLineEdit(corpo);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    Senha->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    // The password is sent to the server in lower case, whatever case was typed.
    FixaCaixa(Senha, false);
    Label2->setBuddy(Usuario);
    Label3->setBuddy(Senha);
    grade->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grade->addWidget(Label1, 0, 1, 1, 2);
    grade->addWidget(Label2, 1, 1);
    grade->addWidget(Usuario, 1, 2);
    grade->addWidget(Label3, 2, 1);
    grade->addWidget(Senha, 2, 2);
    grade->setColumnStretch(2, 1);
    SetAlign(corpo, alClient);
    setTabOrder(Usuario, Senha);

    Database_Login = new TDatabase(this);
    Database_Login->setObjectName(QStringLiteral("Database_Login"));
    // A name of its own keeps this connection apart from "Data_Base", which Query1 uses.
    Database_Login->SetDatabaseName("Database_Senha");
    Database_Login->SetLoginPrompt(false);

    Query1 = new TQuery("Data_Base", this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SQL().Add("SELECT /*PRG #4760*/ 'X' dummy");

    new TKeyDownHook(Usuario, [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        UsuarioKeyDown(Sender, Key, Shift);
    });
    new TKeyDownHook(
        Senha, [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) { SenhaKeyDown(Sender, Key, Shift); });
    new TExitHook(Usuario, [this](QObject* Sender) { UsuarioExit(Sender); });
}

TF_VerificaSenha::~TF_VerificaSenha() {
    try {
        // A destructor is noexcept by default, so an exception escaping from here would end the
        // program.
        Database_Login->Close();
    } catch (...) {
        // a probe connection that fails while closing is gone either way
    }
}

void TF_VerificaSenha::FormShow(QObject* Sender) {
    TFilter5::FormShow(Sender);
    Usuario->setText(QString::fromStdString(UsuarioBanco()));
    // Clears the result of an earlier showing, so that closing the dialog without a login does not
    // leave it true.
    Conectou = false;
    if (Senha->isEnabled()) Senha->setFocus(Qt::OtherFocusReason);
}

void TF_VerificaSenha::SpeedButton2Click(QObject*) {
    try {
        ConectaUsuario();
    } catch (...) {
        // any failure to log in reads as credentials that do not match
    }
    // The connection state decides, not the absence of an exception, because ConectaUsuario also
    // returns normally, without connecting, when a field is empty.
    if (Database_Login->Connected()) {
        Conectou = true;
        SetModalResult(mrOk);
        return;
    }
    // No modal result is set on this path, so the dialog stays open for another try.
    Conectou = false;
    MessageDlg(QString::fromUtf8("Senha e usuário não combinam !"), mtError, mbOK);
    Senha->clear();  // the next try is typed whole, not after the refused one's hidden characters
    Senha->setFocus(Qt::OtherFocusReason);
}

void TF_VerificaSenha::ConectaUsuario() {
    // The rows of Query1 are not read here; the query serves to reach the session's database,
    // whose parameters are copied below.
    Query1->Close();
    Query1->Open();
    Database_Login->Close();
    const TDatabase& sessao = Query1->Database();
    // The copy brings over the session's connection settings, so it must come before the typed
    // name and password, which it would otherwise overwrite.
    Database_Login->Params().Assign(sessao.Params());
    Database_Login->Params().SetValues("SERVER NAME", sessao.Params().Values("SERVER NAME"));
    Database_Login->Params().SetValues("USER NAME", Usuario->text().toStdString());
    // An empty name or password would let the client library fill in stored credentials.
    if (Usuario->text().isEmpty() || Senha->text().isEmpty()) return;
    Database_Login->Params().SetValues("PASSWORD", Senha->text().toStdString());
    // A failed open blanks the password too before the exception goes on to SpeedButton2Click, so
    // the typed password remains in the parameters on neither path.
    try {
        Database_Login->Open();
    } catch (...) {
        Database_Login->Params().SetValues("PASSWORD", "");
        throw;
    }
    Database_Login->Params().SetValues("PASSWORD", "");  // the open connection no longer needs it
}

// Covers text that FixaCaixa does not convert, such as the name put in by FormShow.
void TF_VerificaSenha::UsuarioExit(QObject*) { Usuario->setText(Usuario->text().toUpper()); }

void TF_VerificaSenha::UsuarioKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return) {
        // Zeroing the key marks it as handled, so Enter only moves on to the password.
        Key = 0;
        Senha->setFocus(Qt::OtherFocusReason);
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        SpeedButton2->Click();
    }
}

void TF_VerificaSenha::SenhaKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Escape) {
        // The key is cleared before the click because the click may close the dialog or show a
        // message.
        Key = 0;
        SpeedButton2->Click();
    }
}
