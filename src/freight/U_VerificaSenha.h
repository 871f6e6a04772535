// Asks for a user name and password and proves them by logging in to the session's server on a
// connection of its own; the caller reads Conectou and the accepted name in Usuario.
#pragma once

#include "framework/C_Filter5.h"

class QLabel;
class QLineEdit;
class TDatabase;
class TQuery;

class TF_VerificaSenha : public TFilter5 {
    Q_OBJECT
public:
    explicit TF_VerificaSenha(QWidget* Owner);
    ~TF_VerificaSenha() override;

    QLabel* Image1;
    TLabel* Label1;
    TLabel* Label2;
    QLineEdit* Usuario;  // upper case as typed
    TLabel* Label3;
    QLineEdit* Senha;           // lower case as typed, shown as "*"
    TDatabase* Database_Login;  // the probe connection, closed with the dialog
    TQuery* Query1;

    bool Conectou = false;  // the credentials were accepted

    void FormShow(QObject* Sender) override;
    void SpeedButton2Click(QObject* Sender) override;
    void UsuarioExit(QObject* Sender);
    void UsuarioKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void SenhaKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

private:
    // Connects Database_Login with the session's settings and the typed credentials.
    void ConectaUsuario();
};

extern TF_VerificaSenha* F_VerificaSenha;
