/*
 * Builds the login form in code and hands back what was typed. The caller supplies the known user,
 * the place of the connection and the last failure, runs the dialog, and reads User and Password
 * after it was accepted. A new try means a new dialog, so no state passes from one to the next
 * except through the constructor.
 */
#include "LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace host {

LoginDialog::LoginDialog(const QString& user, const QString& where, const QString& warning, QWidget* parent)
    : QDialog(parent) {
    // The host prints this name when it draws and closes windows for a scripted check.
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QString::fromUtf8("Fechamento de Fretes - Entrar"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QString::fromUtf8("Entre com seu usuário e senha do banco de dados."), this);
    layout->addWidget(titulo);
    auto* onde = new QLabel(where, this);
    onde->setObjectName(QStringLiteral("L_Servidor"));
    onde->setVisible(!where.isEmpty());
    layout->addWidget(onde);

    // Created without a parent; addLayout below gives it to the dialog's layout, which then owns
    // it.
    auto* campos = new QFormLayout;
    E_Usuario = new QLineEdit(user, this);
    E_Usuario->setObjectName(QStringLiteral("E_Usuario"));
    E_Senha = new QLineEdit(this);
    E_Senha->setObjectName(QStringLiteral("E_Senha"));
    E_Senha->setEchoMode(QLineEdit::Password);
    auto* rotuloUsuario = new QLabel(QString::fromUtf8("&Usuário:"), this);
    // The ampersand in a label works as a keyboard shortcut only once the label has a buddy to
    // focus.
    rotuloUsuario->setBuddy(E_Usuario);
    auto* rotuloSenha = new QLabel(QString::fromUtf8("&Senha:"), this);
    rotuloSenha->setBuddy(E_Senha);
    campos->addRow(rotuloUsuario, E_Usuario);
    campos->addRow(rotuloSenha, E_Senha);
    layout->addLayout(campos);

    L_Aviso = new QLabel(warning, this);
    L_Aviso->setObjectName(QStringLiteral("L_Aviso"));
    L_Aviso->setStyleSheet(QStringLiteral("color: #b00000"));
    L_Aviso->setVisible(!warning.isEmpty());
    layout->addWidget(L_Aviso);

    auto* botoes = new QDialogButtonBox(this);
    QPushButton* entrar = botoes->addButton(QStringLiteral("&Entrar"), QDialogButtonBox::AcceptRole);
    // Enter in either field presses this button.
    entrar->setDefault(true);
    botoes->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The clerk types the password first when the user is known.
    (user.isEmpty() ? E_Usuario : E_Senha)->setFocus();
}

QString LoginDialog::User() const { return E_Usuario->text().trimmed().toUpper(); }

// Returned exactly as typed, unlike the user name, because spaces and case count in a password.
QString LoginDialog::Password() const { return E_Senha->text(); }

}  // namespace host
