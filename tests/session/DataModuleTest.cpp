// The session data module: its connection, after-connect step, copies and the toolkit texts.
#include <cstdlib>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "HostFixture.h"
#include "session/Consulta.h"
#include "session/U_TALIX.h"
#include "support/InstallationSettings.h"

namespace {

// Every test starts with Database1 on the host's adopted connection, so one that needs a login of
// its own must call Close, then LoginParams, then Open.
class DataModule : public HostFixture {
protected:
    // Lets Database1 log in itself as an application user with the given company parameter.
    void LoginParams(TDatabase* database, const std::string& user, const std::string& companyLine) {
        // Clearing first also drops the module's preset DEFAULT COMPANY=1, so an empty companyLine
        // means the parameter is absent.
        database->Params().Clear();
        database->Params().Add("DATABASE NAME=" + db.name());
        database->Params().Add("USER NAME=" + user);
        database->Params().Add("PASSWORD=senha");
        if (!companyLine.empty()) database->Params().Add(companyLine);
    }

    // The query names its database only as Data_Base, so the answer comes from whatever connection
    // Database1 holds at that moment.
    std::string CurrentOf(const std::string& sql) {
        TQuery q("Data_Base");
        q.SQL().Add(sql);
        q.Open();
        return q.Fields(0)->AsString();
    }
};

// The lookup by the lower-case name shows that logical database names are matched without regard
// to case.
TEST_F(DataModule, PublishesItsConnectionAsDataBase) {
    EXPECT_EQ(TDatabase::Find("data_base"), module.Database1);
    EXPECT_EQ(module.Database1->Params().Values("DEFAULT COMPANY"), "1");
    EXPECT_EQ(::siLangDispatcher_Main, module.siLangDispatcher_Main);
    EXPECT_EQ(module.siLangDispatcher_Main->ActiveLanguage(), 1);
}

struct CompanyCase {
    const char* line;
    int expected;
};
// A company that isn't a number and a missing one both fall back to 1; neither stops the login.
const CompanyCase kCompanies[] = {{"DEFAULT COMPANY=7", 7}, {"DEFAULT COMPANY=sete", 1}, {"", 1}};

TEST_F(DataModule, ALoginOfItsOwnSetsRoleFormatsAndCompany) {
    const std::string user = MakeUser("l");
    for (const auto& c : kCompanies) {
        // The first round lets go of the host's connection here, later rounds end the previous
        // login; the new parameters count only for the next Open.
        module.Database1->Close();
        LoginParams(module.Database1, user, c.line);
        module.Database1->Open();
        EXPECT_EQ(EmpresaAtual().AsInteger(), c.expected) << c.line;
        // The login role is the user made above, so talix_user here shows that the after-connect
        // step switched roles; UsuarioBanco below must still give the login name.
        EXPECT_EQ(CurrentOf("select current_user"), "talix_user");
        EXPECT_EQ(CurrentOf("show datestyle"), "ISO, DMY");
        EXPECT_EQ(UsuarioBanco(), user);
    }
    module.Database1->Close();
}

// Without the step the role stays the host's talix_admin and the company reads 0, not the 1 that a
// login would fall back to.
TEST_F(DataModule, AdoptingTheHostsConnectionRunsNoAfterConnectStep) {
    EXPECT_EQ(CurrentOf("select current_user"), "talix_admin");
    EXPECT_EQ(EmpresaAtual().AsInteger(), 0);
}

// The inner block ends the module's life before the host's connection, which the module borrows
// and must not close.
TEST(DataModuleLife, DestroyingTheModuleLeavesTheHostsConnectionOpen) {
    talix::test::TestDatabase db;
    auto host = db.connect();
    {
        TDataModule_Library module;
        module.Database1->AdoptHandle(host.get());
        TQuery q("Data_Base");
        q.SQL().Add("select 1");
        q.Open();
    }
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    // PQstatus reports only what the client last knew, so a real query is needed to show that the
    // server session still answers.
    PGresult* r = PQexec(host.get(), "select 1");
    EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK);
    PQclear(r);
}

TEST_F(DataModule, ACreatedDatabaseCopiesTheParametersAndTakesEmpresa) {
    const std::string user = MakeUser("c");
    // Only the parameters change; Database1 isn't closed, so it stays on the host's connection
    // while the probe copies a login it never used itself.
    LoginParams(module.Database1, user, "EMPRESA=9");
    std::unique_ptr<TDatabase> probe = module.CreateAndPrepareDatabase("Probe_Base");
    // The database comes back unconnected; opening the query below, which finds it by name, is
    // what logs it in and sets company 9.
    EXPECT_FALSE(probe->Connected());
    EXPECT_EQ(probe->Params().Text(), module.Database1->Params().Text());
    TQuery q("probe_base");
    q.SQL().Add("select pkg_talix.get_empresa() e, current_user u");
    q.Open();
    EXPECT_EQ(q.FieldByName("e")->AsInteger(), 9);
    EXPECT_EQ(q.FieldByName("u")->AsString(), "talix_user");
    EXPECT_EQ(module.Database1->Handle(), hostConn.get()) << "the module's own connection is untouched";
}

TEST_F(DataModule, AWrongPasswordIsADatabaseError) {
    const std::string user = MakeUser("w");
    module.Database1->Close();
    LoginParams(module.Database1, user, "");
    // The role exists with the password senha, so the replaced password is all that differs from a
    // login that works.
    module.Database1->Params().SetValues("PASSWORD", "errada");
    EXPECT_THROW(module.Database1->Open(), EDatabaseError);
    EXPECT_FALSE(module.Database1->Connected());
}

// The texts are looked up as a module is constructed, hence two modules: one built before the file
// exists and one after.
TEST(DataModuleCreate, TakesTheToolkitTextsBesideTheHostExecutable) {
    const QString path = QDir(TDataModule_Library::HostExecutableDir()).filePath("traducaodevexpress.ini");
    {
        TDataModule_Library without;
        EXPECT_FALSE(without.cxLocalizer->Active()) << "no file, no texts, no error";
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    // Sections count from zero in file order: ENU is 0 and PTB is 1, the index expected below.
    file.write("[ENU]\nsGridNoDataInfo=<No data to display>\n[PTB]\nsGridNoDataInfo=<Sem dados>\n");
    file.close();
    {
        TDataModule_Library with;
        EXPECT_TRUE(with.cxLocalizer->Active());
        EXPECT_EQ(with.cxLocalizer->LanguageIndex(), 1);
        EXPECT_EQ(with.cxLocalizer->Translate("sGridNoDataInfo", "x"), "<Sem dados>");
        // A key the file lacks gives back the caller's own text.
        EXPECT_EQ(with.cxLocalizer->Translate("sOther", "built-in"), "built-in");
    }
    QFile::remove(path);
}

}  // namespace

// The read-only windows' connection: a connection string that names only the server, logged in
// as the desk's own user (whose password the desk's connection holds) in the desk's database, with
// the desk's company; a primary read through it has no lag to tell.
TEST_F(DataModule, TheReadingConnectionLogsInAsTheDesksUserWithItsCompany) {
    talix::test::InstallationSettings settings;
    const std::string user = MakeUser("r");
    module.Database1->Close();
    LoginParams(module.Database1, user, "DEFAULT COMPANY=2");
    module.Database1->Open();
    EXPECT_EQ(module.BancoConsulta(), "Data_Base") << "no setting, no other connection";

    // The string names no user, password or database, so the values checked below must come from
    // Database1. With prefer-standby, libpq accepts a primary when it finds no standby, so one
    // server is enough.
    const char* host = std::getenv("PGHOST");
    settings.Set(QStringLiteral("Conexao/ConsultaEmReplica"),
                 std::string("host=") + (host ? host : "/tmp") + " target_session_attrs=prefer-standby");
    ASSERT_EQ(module.BancoConsulta(), "Data_Base_Consulta");
    TQuery q("Data_Base_Consulta");
    q.SQL().Add("select session_user s, current_user c, current_database() d, pkg_talix.get_empresa() e");
    q.Open();
    EXPECT_EQ(q.FieldByName("s")->AsString(), user);
    EXPECT_EQ(q.FieldByName("c")->AsString(), "talix_user");
    EXPECT_EQ(q.FieldByName("d")->AsString(), db.name());
    EXPECT_EQ(q.FieldByName("e")->AsInteger(), 2);
    // The reading connection is already open here, so the new company has to reach it without a
    // new login; reopening the query fetches the value again.
    module.SetEmpresa(3);
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("e")->AsInteger(), 3) << "the company chosen later follows";
    EXPECT_EQ(consulta::Aviso("Data_Base_Consulta"), QString()) << "a primary is no lagging standby";
    module.Database1->Close();
}

// The setting as an administrator writes it: the commas between hosts, quoted or not.
TEST(ReadingSetting, TheConnectionStringIsReadWholeWithItsCommas) {
    talix::test::InstallationSettings settings;
    // QSettings splits an unquoted value at its commas into a list, so the third case passes only
    // if the pieces are joined again. The equals signs after the first belong to the value.
    const std::pair<const char*, const char*> kCases[] = {
        {"", ""},
        {"ConsultaEmReplica=\"host=a,b port=5432,5433 target_session_attrs=prefer-standby\"\n",
         "host=a,b port=5432,5433 target_session_attrs=prefer-standby"},
        {"ConsultaEmReplica=host=a,b port=5432,5433 target_session_attrs=standby\n",
         "host=a,b port=5432,5433 target_session_attrs=standby"},
        {"ConsultaEmReplica=service=replica\n", "service=replica"},
    };
    for (const auto& [line, expected] : kCases) {
        settings.Write(QByteArray("[Conexao]\n") + line);
        EXPECT_EQ(instalacao::ConsultaEmReplica(), expected) << line;
    }
}

// How far behind, in words.
TEST(ReadingLag, TheLagInWords) {
    // Seconds are rounded before they are split: 59.6 becomes 60, so 1 min. Zero parts are left
    // out, and from an hour up the seconds are dropped: 3659 is 1 h 0 min 59 s, told as 1 h. A
    // negative lag counts as none.
    const std::pair<double, const char*> kCases[] = {
        {0, "0 s"},    {5.4, "5 s"},  {59.6, "1 min"},       {125, "2 min 5 s"},
        {3600, "1 h"}, {3659, "1 h"}, {11400, "3 h 10 min"}, {-2, "0 s"},
    };
    for (const auto& [seconds, expected] : kCases)
        EXPECT_EQ(consulta::TextoAtraso(seconds).toStdString(), expected) << seconds;
}
