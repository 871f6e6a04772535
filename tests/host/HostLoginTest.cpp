// The host's login: a failure said in the clerk's words with libpq's text as details, the login
// dialog a clerk types into when no password was given, and the connection made with what was typed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "FalhaConexao.h"
#include "HostSession.h"
#include "LoginDialog.h"
#include "platform_ui/ScriptedUi.h"
#include "support/TestDatabase.h"

using host::MotivoFalha;
using talix::test::TestDatabase;

namespace {

// libpq's texts as a desk meets them, and what the clerk is told.
struct FailureCase {
    // Kept exactly as libpq gives it, trailing newline included; the test relies on that newline
    // when it compares the details.
    const char* libpq;
    // Handed to ClassificaFalha beside the text. Only the first row sets it, the one where no
    // password was supplied.
    bool askedForPassword;
    MotivoFalha motivo;
    // Where the sentence names a place, it is the "db:5432" passed in by the test, not the address
    // or socket path inside libpq's text.
    const char* sentence;
};
// Three different texts (missing socket file, refused TCP connection, unresolved host name) must
// all give ServidorNaoEncontrado. The last two rows carry a FATAL answer, so a server was reached
// and the motive is Recusada instead.
const FailureCase kFailures[] = {
    {"connection to server on socket \"/run/pg/.s.PGSQL.5432\" failed: fe_sendauth: no password supplied\n", true,
     MotivoFalha::SemSenha, "Informe o usuário e a senha."},
    {"connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  password authentication failed for user "
     "\"ANA\"\n",
     false, MotivoFalha::SenhaIncorreta, "Usuário ou senha incorretos."},
    {"connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the server "
     "running locally and accepting connections on that socket?\n",
     false, MotivoFalha::ServidorNaoEncontrado, "Servidor de banco de dados não encontrado em db:5432."},
    {"connection to server at \"db\" (10.0.0.5), port 5432 failed: Connection refused\n\tIs the server running on "
     "that host and accepting TCP/IP connections?\n",
     false, MotivoFalha::ServidorNaoEncontrado, "Servidor de banco de dados não encontrado em db:5432."},
    {"could not translate host name \"db\" to address: Name or service not known\n", false,
     MotivoFalha::ServidorNaoEncontrado, "Servidor de banco de dados não encontrado em db:5432."},
    {"connection to server at \"db\" (10.0.0.5), port 5432 failed: received invalid response to SSL negotiation: H\n",
     false, MotivoFalha::NaoEServidor, "O endereço db:5432 não respondeu como um servidor de banco de dados."},
    {"connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  database \"talix\" does not exist\n", false,
     MotivoFalha::Recusada, "O servidor de banco de dados recusou a conexão."},
    {"connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  no pg_hba.conf entry for host "
     "\"10.0.0.9\", user \"ANA\", database \"talix\", no encryption\n",
     false, MotivoFalha::Recusada, "O servidor de banco de dados recusou a conexão."},
};

TEST(HostLogin, SaysEachFailureInTheClerksWordsWithLibpqsTextAsDetails) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // libpq text tells which row failed.
    for (const auto& c : kFailures) {
        const host::FalhaConexao falha = host::ClassificaFalha(c.libpq, c.askedForPassword, "db:5432");
        EXPECT_EQ(falha.motivo, c.motivo) << c.libpq;
        EXPECT_EQ(falha.mensagem, c.sentence) << c.libpq;
        // The details must be libpq's whole text less its one final newline. Inner breaks stay,
        // such as the "\n\t" before "Is the server running".
        EXPECT_EQ(falha.detalhes + "\n", c.libpq);
    }
}

TEST(HostLogin, DialogIsPrefilledAndTakesWhatTheClerkTypes) {
    // The arguments are the user, the place shown and a notice. An empty notice leaves L_Aviso
    // hidden, and a known user sends the focus to the password.
    host::LoginDialog login("ana", "Banco de dados talix em db.planta:5432", "");
    login.show();
    login.activateWindow();  // as a window manager does; a bare X server activates nothing
    // Fatal, because a widget has the keyboard focus only while its window is active; the focus
    // checks below would mean nothing otherwise.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&login));
    EXPECT_EQ(login.E_Senha->echoMode(), QLineEdit::Password) << "the password was shown while typed";
    EXPECT_TRUE(login.E_Senha->hasFocus()) << "the user is known: the password is typed first";
    EXPECT_FALSE(login.L_Aviso->isVisible());
    QTest::keyClicks(login.E_Senha, "ana");
    talix::test::SaveScreenshot(login, "LoginDialog");
    // The dialog was opened with show(), so no modal loop runs and result() can be read as soon as
    // the key is handled.
    QTest::keyClick(login.E_Senha, Qt::Key_Return);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(login.User(), "ANA") << "login roles are upper case";
    // Only the user is put in upper case: the same typing, "ana", comes back as "ANA" for the role
    // and unchanged for the password.
    EXPECT_EQ(login.Password(), "ana");

    // The opposite case: no user, so the typing starts in E_Usuario, and a notice from a previous
    // failure, so L_Aviso shows.
    host::LoginDialog again("", "", QString::fromUtf8("Usuário ou senha incorretos."));
    again.show();
    again.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&again));
    EXPECT_TRUE(again.E_Usuario->hasFocus());
    EXPECT_TRUE(again.L_Aviso->isVisible());
    // The focus was just seen in E_Usuario, so the next check passes only if the mnemonic moved
    // it.
    QTest::keyClick(&again, Qt::Key_S, Qt::AltModifier);  // "&Senha"
    EXPECT_TRUE(again.E_Senha->hasFocus());
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST(HostLogin, ConnectsWithTheTypedUserAndPasswordAndTellsAWrongOneFromAMissingServer) {
    TestDatabase db(TestDatabase::Template::Demo);
    // Without this, libpq could find a password for ANA in the password file of whoever runs the
    // tests, and the first attempt would connect.
    qputenv("PGPASSFILE", "/nonexistent");
    const std::string noPassword = db.conninfo() + " user=ANA";
    try {
        // The constructor itself connects and throws on refusal, so the line after it is reached
        // only when a connection was wrongly made.
        host::HostSession session(noPassword);
        ADD_FAILURE() << "connected without a password";
    } catch (const host::ConnectionRefused& e) {
        EXPECT_EQ(e.Motivo(), MotivoFalha::SemSenha) << e.Details();
        EXPECT_EQ(e.User(), "ANA");
        // Only the start is compared, since what follows " em " depends on where the test server
        // runs.
        EXPECT_NE(e.Where().find("Banco de dados " + db.name() + " em "), std::string::npos) << e.Where();
    }

    const host::Credentials typed{"ANA", "ana"};
    // The same connection string as the refused attempt, so the typed credentials alone make the
    // difference. The session is declared after db and therefore destroyed before it.
    host::HostSession session(noPassword, &typed);
    // Asks libpq for the user of the live connection instead of trusting what the session was
    // given.
    EXPECT_EQ(std::string(PQuser(session.Handle())), "ANA");

    const host::Credentials wrong{"ANA", "senha-errada"};
    try {
        host::HostSession refused(noPassword, &wrong);
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const host::ConnectionRefused& e) {
        EXPECT_EQ(e.Motivo(), MotivoFalha::SenhaIncorreta) << e.Details();
        // The exception's text may end up on a screen or in a log, so it must not carry the
        // password that was tried.
        EXPECT_EQ(std::string(e.what()).find("senha-errada"), std::string::npos) << "the password was shown";
    }

    // libpq takes a host that begins with a slash as a socket directory. This one is empty, so
    // there is no .s.PGSQL.5432 in it and the connection fails at once, without any network.
    QTemporaryDir noServer;
    try {
        // These credentials were accepted above, which leaves the absent server as the reason for
        // the failure.
        host::HostSession down("host=" + noServer.path().toStdString() + " port=5432 dbname=talix", &typed);
        ADD_FAILURE() << "connected where no server listens";
    } catch (const host::ConnectionRefused& e) {
        EXPECT_EQ(e.Motivo(), MotivoFalha::ServidorNaoEncontrado) << e.Details();
        // The sentence joins host and port from the connection string: directory /tmp/x with port
        // 5432 reads "em /tmp/x:5432."
        EXPECT_EQ(e.Sentence(),
                  "Servidor de banco de dados não encontrado em " + noServer.path().toStdString() + ":5432.");
    }
    // The environment is shared by the whole test process, so the variable must not stay behind
    // for later tests.
    qunsetenv("PGPASSFILE");
}

// Started from the desktop with no password anywhere, the host opens its login dialog (here drawn
// and closed, as cancelled) instead of failing, and keeps the password off its command line.
TEST(HostLogin, HostWithoutAPasswordAsksForItInItsDialog) {
    TestDatabase db(TestDatabase::Template::Demo);
    // Declared after db, so if an ASSERT leaves early the QProcess destructor ends a host that is
    // still running before db is destroyed.
    QProcess hostProgram;
    // A copy: the changes below reach the started host only, not this test process.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PGPASSFILE", "/nonexistent");
    // Together with the missing password file and a connection string without a password, this
    // leaves libpq no source for one, so the host has to ask.
    env.remove("PGPASSWORD");
    hostProgram.setProcessEnvironment(env);
    hostProgram.start(QStringLiteral(TALIX_HOST_PATH),
                      {QString::fromStdString(db.conninfo() + " user=ANA"), "--close-when-drawn"});
    ASSERT_TRUE(hostProgram.waitForStarted());
    // A host that ignored --close-when-drawn would sit in its dialog; after 60 seconds that
    // becomes a failure instead of a hang.
    ASSERT_TRUE(hostProgram.waitForFinished(60000)) << "the host is still waiting";
    const QString out = QString::fromUtf8(hostProgram.readAllStandardOutput());
    const QString err = QString::fromUtf8(hostProgram.readAllStandardError());
    EXPECT_TRUE(out.contains("drawn and closed: LoginDialog")) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8("conexão cancelada"))) << err.toStdString();
    // A cancelled login must end as a failure, so that whoever started the host can tell it from a
    // normal close.
    EXPECT_EQ(hostProgram.exitCode(), 2);
}

}  // namespace
