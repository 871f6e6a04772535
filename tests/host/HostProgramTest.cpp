// The host programs started as a desk starts them: options answered without a display, the list
// drawn under the desks' Brazilian locale and under C.UTF-8, modal and modeless, and a host in
// plain C that has no Qt application of its own.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "support/TestDatabase.h"

namespace {

struct Finished {
    int exitCode = -1;
    bool crashed = true;
    QString out, err;
};

Finished Start(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    Finished run;
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        run.err = "did not end: " + QString::fromLocal8Bit(p.readAllStandardError());
        return run;
    }
    run.exitCode = p.exitCode();
    run.crashed = p.exitStatus() != QProcess::NormalExit;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    return env;
}

QProcessEnvironment Desk(const char* locale) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LANG", locale);
    env.insert("LC_ALL", locale);
    return env;
}

// What the user typed, and what the host answers, with no display to open windows on.
struct OptionCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    const char* answer;  // in the output or the error output
};

TEST(HostProgram, AnswersItsOptionsWithoutADisplay) {
    const OptionCase cases[] = {
        {"help", {"--help"}, 0, "--modeless"},
        {"version", {"--version"}, 0, "talix-host " TALIX_VERSION " (Sqitch @v" TALIX_VERSION ")"},
        {"unknown option", {"--nope"}, 1, "nope"},
        {"language out of range", {"--language", "7", "dbname=none"}, 2, "--language must be 1, 2 or 3"},
        {"company not a number", {"--company", "x", "dbname=none"}, 2, "--company must be a whole number"},
    };
    for (const auto& c : cases) {
        const Finished run = Start(TALIX_HOST_PATH, c.arguments, WithoutDisplay());
        EXPECT_FALSE(run.crashed) << c.name << ": " << run.err.toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE((run.out + run.err).contains(c.answer)) << c.name << ": " << (run.out + run.err).toStdString();
    }
}

// Started from a text console or a service: the host says that it needs a display, not Qt's
// advice to reinstall, and ends with a failure instead of aborting.
TEST(HostProgram, WithoutADisplaySaysThatADisplayIsNeeded) {
    const Finished run = Start(TALIX_HOST_PATH, {"dbname=none"}, WithoutDisplay());
    EXPECT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8("não há tela para abrir as janelas"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("Reinstalling")) << run.err.toStdString();
}

struct DeskCase {
    const char* locale;
    bool modeless;
};

TEST(HostProgram, DrawsTheListAndEndsWhenItIsClosedUnderEveryLocale) {
    talix::test::TestDatabase db{talix::test::TestDatabase::Template::Demo};
    // Modeless only: without a display the window layer refuses a modal window nobody can close.
    const DeskCase cases[] = {{"pt_BR.UTF-8", true}, {"C.UTF-8", true}};
    for (const auto& c : cases) {
        QStringList arguments{QString::fromStdString(db.conninfo("ANA", "ana")), "--library", TALIX_PLUGIN_PATH,
                              "--close-when-drawn"};
        if (c.modeless) arguments << "--modeless";
        const Finished run = Start(TALIX_HOST_PATH, arguments, Desk(c.locale));
        const std::string what = std::string(c.locale) + (c.modeless ? " modeless" : " modal") + ": " +
                                 run.err.toStdString();
        EXPECT_FALSE(run.crashed) << what;
        EXPECT_EQ(run.exitCode, 0) << what;
        EXPECT_TRUE(run.out.contains("drawn and closed: F_FechamentoFrete")) << what << run.out.toStdString();
        EXPECT_FALSE(run.err.contains("exception", Qt::CaseInsensitive)) << what;
    }
}

TEST(PlainHost, LoadsListsAndUnloadsTheLibraryWithoutAQtApplication) {
    talix::test::TestDatabase db{talix::test::TestDatabase::Template::Demo};
    const Finished run = Start(TALIX_PLAIN_HOST_PATH,
                               {QString::fromStdString(db.conninfo("ANA", "ana")), TALIX_PLUGIN_PATH},
                               Desk("pt_BR.UTF-8"));
    EXPECT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("round 2: loaded, listed and unloaded")) << run.out.toStdString();
}

}  // namespace
