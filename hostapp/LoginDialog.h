// The login a clerk types when no password was given: database user and password, in Portuguese.
// The password stays in the dialog's memory until the caller takes it; nothing is written anywhere.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace host {

class LoginDialog : public QDialog {
public:
    // `user`: pre-filled (from the service or the OS user); `where`: the database and its server;
    // `warning`: why the last try failed, or empty.
    LoginDialog(const QString& user, const QString& where, const QString& warning, QWidget* parent = nullptr);

    QString User() const;  // upper case: the login roles are
    QString Password() const;

    QLineEdit* E_Usuario;
    QLineEdit* E_Senha;
    QLabel* L_Aviso;
};

}  // namespace host
