// The re-authentication dialog against the real server: a probe login decides, the password
// goes in lower case, and the probe connection lives only as long as the dialog.
#include <gtest/gtest.h>

#include <memory>

#include <QLineEdit>
#include <QTest>

#include "FreightSession.h"
#include "freight/U_VerificaSenha.h"
#include "platform/db/TDatabase.h"

using namespace talix::test;

namespace {

class Reauthentication : public FreightSession {
protected:
    Reauthentication() {
        Login("ANA", "ana");
        dialog.reset(TForm::Create<TF_VerificaSenha>(nullptr));
    }

    // Replaces the text of a field by typing, as a user would.
    static void Retype(QLineEdit* Field, const QString& Text) {
        Field->selectAll();
        QTest::keyClick(Field, Qt::Key_Delete);
        QTest::keyClicks(Field, Text);
    }

    // Backends of this test's database logged in as the role.
    std::string Sessions(const std::string& role) {
        return db.scalar("select count(*) from pg_stat_activity where datname = current_database() and usename = '" +
                         role + "'");
    }

    std::unique_ptr<TF_VerificaSenha> dialog;
};

TEST_F(Reauthentication, OpensWithTheConnectedUserAndCancelsWithoutAMessage) {
    QString usuario;
    bool focoNaSenha = false;
    ui.OnModal([&](QDialog& Window) {
        auto& d = dynamic_cast<TF_VerificaSenha&>(Window);
        usuario = d.Usuario->text();
        focoNaSenha = d.focusWidget() == d.Senha;
        EXPECT_EQ(d.Senha->echoMode(), QLineEdit::Password);
        d.SpeedButton1->click();  // "&Cancela"
    });

    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(usuario.toStdString(), "ANA");
    EXPECT_TRUE(focoNaSenha) << "the password field should have the focus at opening";
    EXPECT_FALSE(dialog->Conectou);
    EXPECT_TRUE(ui.Shown().empty()) << "cancelling shows no message";
}

TEST_F(Reauthentication, AWrongOrEmptyPasswordIsRefusedAndTheDialogStaysForAnotherTry) {
    std::vector<bool> openAfter;
    std::vector<bool> focusAfter;
    ui.Answer(mrOk);
    ui.Answer(mrOk);
    ui.OnModal([&](QDialog& Window) {
        auto& d = dynamic_cast<TF_VerificaSenha&>(Window);
        Retype(d.Senha, QStringLiteral("errada"));
        QTest::keyClick(d.Senha, Qt::Key_Return);
        openAfter.push_back(d.isVisible());
        focusAfter.push_back(d.focusWidget() == d.Senha);
        Retype(d.Senha, QString());
        d.SpeedButton2->click();  // "&OK"
        openAfter.push_back(d.isVisible());
        focusAfter.push_back(d.focusWidget() == d.Senha);
        EXPECT_FALSE(d.Conectou);
        // Typed in capitals, the password reaches the server in lower case and is accepted.
        Retype(d.Senha, QStringLiteral("ANA"));
        EXPECT_EQ(d.Senha->text().toStdString(), "ana");
        QTest::keyClick(d.Senha, Qt::Key_Return);
    });

    EXPECT_EQ(dialog->ShowModal(), mrOk);
    ASSERT_EQ(ui.Shown().size(), 2u);
    for (const auto& box : ui.Shown()) {
        EXPECT_EQ(box.Text.toStdString(), "Senha e usuário não combinam !");
        EXPECT_EQ(box.Kind, mtError);
        EXPECT_EQ(box.Buttons, mbOK);
    }
    EXPECT_EQ(openAfter, (std::vector<bool>{true, true})) << "a refused login must leave the dialog open";
    EXPECT_EQ(focusAfter, (std::vector<bool>{true, true}));
    EXPECT_TRUE(dialog->Conectou);
}

TEST_F(Reauthentication, AnotherUsersCredentialsAreAcceptedAndTheProbeLoginEndsWithTheDialog) {
    ui.OnModal([&](QDialog& Window) {
        auto& d = dynamic_cast<TF_VerificaSenha&>(Window);
        Retype(d.Usuario, QStringLiteral("carlos"));
        EXPECT_EQ(d.Usuario->text().toStdString(), "CARLOS") << "the user name is typed in upper case";
        QTest::keyClick(d.Usuario, Qt::Key_Return);
        EXPECT_EQ(d.focusWidget(), d.Senha) << "Enter in the user field moves to the password";
        QTest::keyClicks(d.Senha, QStringLiteral("carlos"));
        d.SpeedButton2->click();
    });

    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(dialog->Conectou);
    EXPECT_EQ(dialog->Usuario->text().toStdString(), "CARLOS");
    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_TRUE(dialog->Database_Login->Connected());
    EXPECT_LT(dialog->Database_Login->Params().IndexOfName("PASSWORD"), 0) << "the password stays in no list";
    EXPECT_EQ(Sessions("CARLOS"), "1") << "the probe login is a session of the typed user";

    dialog.reset();
    std::string left = Sessions("CARLOS");
    for (int wait = 0; wait < 100 && left != "0"; ++wait) {
        QTest::qWait(50);  // the server ends a closed backend shortly after the client leaves
        left = Sessions("CARLOS");
    }
    EXPECT_EQ(left, "0") << "releasing the dialog should close the probe connection";
}

}  // namespace
