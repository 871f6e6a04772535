// The host program started where it cannot log in: it says why, on the terminal and in a window,
// and ends with a failure status, without waiting for anybody.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "support/TestDatabase.h"

using talix::test::TestDatabase;

namespace {

struct Start {
    const char* name;
    std::string conninfo;
    std::string sentence;  // what the clerk reads
    const char* because;   // what libpq's reason, under "Detalhes", must mention
};

TEST(HostProgram, ThatCannotLogInSaysWhyAndExitsWithAFailure) {
    TestDatabase db(TestDatabase::Template::Demo);
    QTemporaryDir noServer;  // a socket folder where no server listens
    const std::string socketFolder = noServer.path().toStdString();
    const Start starts[] = {
        {"wrong password", db.conninfo("ANA", "senha-errada"), "Usuário ou senha incorretos.",
         "password authentication failed"},
        {"unknown user", db.conninfo("JOAO", "joao"), "Usuário ou senha incorretos.", "password authentication failed"},
        {"server down", "host=" + socketFolder + " port=5432 dbname=talix user=ANA password=ana",
         "Servidor de banco de dados não encontrado em " + socketFolder + ":5432.", socketFolder.c_str()},
    };
    for (const auto& s : starts) {
        QProcess host;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        host.setProcessEnvironment(env);
        // Drawn and closed as a screen would show it to the clerk who started the program.
        host.start(QStringLiteral(TALIX_HOST_PATH), {QString::fromStdString(s.conninfo), "--close-when-drawn"});
        ASSERT_TRUE(host.waitForStarted()) << s.name;
        if (!host.waitForFinished(60000)) {
            host.kill();
            host.waitForFinished();
            ADD_FAILURE() << s.name << ": the host is still waiting";
            continue;
        }
        const std::string err = QString::fromUtf8(host.readAllStandardError()).toStdString();
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << s.name << "\n" << err;
        EXPECT_NE(host.exitCode(), 0) << s.name;
        EXPECT_NE(err.find("Não foi possível conectar ao banco de dados. " + s.sentence), std::string::npos)
            << s.name << "\n"
            << err;
        EXPECT_NE(err.find(std::string("Detalhes: ") + "connection to server"), std::string::npos) << s.name << "\n"
                                                                                                   << err;
        EXPECT_NE(err.find(s.because), std::string::npos) << s.name << "\n" << err;
        EXPECT_EQ(err.find("senha-errada"), std::string::npos) << "the password was shown";
        const std::string out = QString::fromUtf8(host.readAllStandardOutput()).toStdString();
        EXPECT_NE(out.find("drawn and closed: FalhaInicio"), std::string::npos)
            << s.name << ": the reason was not shown in a window\n"
            << out;
    }
}

}  // namespace
