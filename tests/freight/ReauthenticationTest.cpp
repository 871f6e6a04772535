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

// How the dialog ends: the close box cancels without a word; Escape verifies, like Enter.
struct EndCase {
    const char* how;
    const char* senha;
    bool escapeInUsuario;  // Escape in the user field instead of the password
    bool closeBox;
    bool conectou;
    size_t messages;
};
const EndCase kEndCases[] = {
    {"close box", "ana", false, true, false, 0},
    {"Escape in the password", "ana", false, false, true, 0},
    {"Escape in the user field", "ana", true, false, true, 0},
    {"Escape with a wrong password, then the close box", "errada", false, false, false, 1},
};

TEST_F(Reauthentication, TheCloseBoxCancelsAndEscapeVerifies) {
    for (const EndCase& c : kEndCases) {
        SCOPED_TRACE(c.how);
        dialog.reset();  // its probe connection's name is free again
        dialog.reset(TForm::Create<TF_VerificaSenha>(nullptr));
        const size_t before = ui.Shown().size();
        if (c.messages) ui.Answer(mrOk);
        ui.OnModal([&](QDialog& Window) {
            auto& d = dynamic_cast<TF_VerificaSenha&>(Window);
            QTest::keyClicks(d.Senha, QString::fromLatin1(c.senha));
            if (!c.closeBox) QTest::keyClick(c.escapeInUsuario ? d.Usuario : d.Senha, Qt::Key_Escape);
            if (d.isVisible()) d.close();  // the window's close box
        });
        dialog->ShowModal();
        EXPECT_EQ(dialog->Conectou, c.conectou);
        EXPECT_EQ(ui.Shown().size() - before, c.messages);
    }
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

// The dots of a refused password are not kept: what the user types next is the whole new try.
TEST_F(Reauthentication, AfterARefusedPasswordTheNextTypingIsTheWholePassword) {
    ui.Answer(mrOk);
    QString afterRefusal;
    ui.OnModal([&](QDialog& Window) {
        auto& d = dynamic_cast<TF_VerificaSenha&>(Window);
        ShowActive(&d);
        Type(QStringLiteral("errada"));
        Press(Qt::Key_Return);
        afterRefusal = d.Senha->text();
        ShowActive(&d);
        Type(QStringLiteral("ana"));
        Press(Qt::Key_Return);
    });

    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(afterRefusal.isEmpty()) << "the refused password stays in the field";
    EXPECT_TRUE(dialog->Conectou) << "the second try was sent with the first one's dots";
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
