// The small routines every window shares.
#include <cmath>

#include "HostFixture.h"
#include "platform/db/TUpdateSQL.h"
#include "session/U_TALIX.h"

namespace {

// The power is the exponent of ten to round to: -2 keeps hundredths, 0 whole units, and 1 rounds
// to tens, so 15 gives 20.
struct RoundCase {
    int power;
    double value, expected;
};
// A tie is judged on the binary value, not on the decimal text: 1.005 is stored slightly below
// itself and gives 1.00, and 2.675 likewise gives 2.67. 1234567.125 is stored exactly, a true tie,
// and goes up to 1234567.13.
const RoundCase kRounding[] = {
    {-2, 2.345, 2.35},
    {-2, -2.345, -2.35},
    {0, 0.5, 1},
    {0, -0.5, -1},
    {-2, 1.005, 1.00},
    {-2, 2.675, 2.67},
    {-2, 0, 0},
    {1, 15, 20},
    {2, -149.9, -100},
    {-3, 1.23456, 1.235},
    {-2, 1234567.125, 1234567.13},
};

TEST(ArredondaValor, RoundsHalfAwayFromZeroOnTheStoredDouble) {
    for (const auto& c : kRounding)
        EXPECT_DOUBLE_EQ(ArredondaValor(static_cast<std::int8_t>(c.power), c.value), c.expected)
            << c.value << " to 10^" << c.power;
}

TEST(NomeEmpresa, AllCompaniesNeedNoDatabase) {
    // No connection is registered here: a query would fail.
    ASSERT_EQ(TDatabase::Find("Data_Base"), nullptr);
    // Zero and negative codes both stand for all companies and must be answered before any query
    // is made.
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
}

TEST(RegistroAlterado, NoDatasetOrAClosedOneIsUnchanged) {
    EXPECT_FALSE(RegistroAlterado(nullptr));
    // This query has neither a database nor SQL, so the answer must come without touching its
    // fields.
    TQuery closed;
    EXPECT_FALSE(RegistroAlterado(&closed));
}

using UtilityRoutines = HostFixture;

// The printed report's header: "FRIGORíFICO" would read as a misprint.
TEST_F(UtilityRoutines, NomeEmpresaCapitalisesTheWholeNameAccentsIncluded) {
    db.exec(
        "insert into talix_fis.empresa (codigo_empresa, razao_social, cgc) values (7, 'Frigorífico São José ltda', '1')");
    EXPECT_EQ(NomeEmpresa(7), "FRIGORÍFICO SÃO JOSÉ LTDA");
    // No company 8 was inserted: an unknown code gives an empty name, not an error.
    EXPECT_EQ(NomeEmpresa(8), "");
}

TEST_F(UtilityRoutines, UsuarioBancoIsTheLoginRoleEvenAfterTheApplicationRole) {
    const std::string user = MakeUser("a");
    // Adopting a connection runs no after-connect step, so the test sets the application role
    // itself to make the login and current roles differ.
    auto conn = db.connect(user, "senha");
    module.Database1->AdoptHandle(conn.get());
    Exec("SET ROLE talix_user");
    EXPECT_EQ(UsuarioBanco(), user);
    // The local connection is destroyed when the test body ends, before the fixture's module, so
    // the module has to let go of it first.
    module.Database1->ReleaseHandle();
}

TEST_F(UtilityRoutines, BuscaValorFindsTheFirstColumnOrNull) {
    db.exec(
        "insert into talix_ven.entidade (id_entidade, nome, ativa) values (5, 'Transportes Ltda', 1), (6, 'Outra', 0)");
    db.exec(
        "insert into talix_ven.transportadora (sequencial_transportadora, id_entidade, razao_social)"
        " values (31, 5, 'Transportes Ltda'), (32, null, 'Sem entidade')");
    // Key 31 finds 5. A null column (32), a missing row (99) and a null key all give null, so a
    // caller can't tell these three apart.
    EXPECT_EQ(BuscaValor("TALIX_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA", "", 31.0).AsInteger(),
              5);
    EXPECT_TRUE(BuscaValor("TALIX_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA", "", 32.0).IsNull());
    EXPECT_TRUE(BuscaValor("TALIX_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA", "", 99.0).IsNull());
    EXPECT_TRUE(
        BuscaValor("TALIX_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA", "", Variant()).IsNull());
    // The key may come as text for a numeric column. The extra condition narrows the match: entity
    // 6 exists but has ativa = 0, so the next lookup gives null.
    EXPECT_EQ(BuscaValor("talix_ven.entidade", "nome", "id_entidade", "ativa = 1", Variant("5")).AsString(),
              "Transportes Ltda");
    EXPECT_TRUE(BuscaValor("talix_ven.entidade", "nome", "id_entidade", "ativa = 1", 6.0).IsNull());
}

TEST_F(UtilityRoutines, BuscaValorRefusesNamesThatAreNotPlainIdentifiers) {
    // A name may have one dot for its schema but not two, and may not be empty, start with a
    // digit, or hold quotes, spaces or punctuation.
    const char* badNames[] = {
        "talix_ven.entidade; drop table x", "entidade e, pg_authid", "1tabela", "a.b.c", "\"quoted\"", "", "nome--"};
    // Each bad name is tried in one position with good names in the other two, so every argument
    // has to be checked for itself.
    for (const char* bad : badNames) {
        EXPECT_THROW(BuscaValor(bad, "nome", "id_entidade", "", 1.0), EDatabaseError) << bad;
        EXPECT_THROW(BuscaValor("talix_ven.entidade", bad, "id_entidade", "", 1.0), EDatabaseError) << bad;
        EXPECT_THROW(BuscaValor("talix_ven.entidade", "nome", bad, "", 1.0), EDatabaseError) << bad;
    }
    EXPECT_THROW(BuscaValor("talix_ven.entidade", "nome", "id_entidade", "1=1) --", 1.0), EDatabaseError);
}

TEST_F(UtilityRoutines, EmpresaAtualFollowsTheCompanyContext) {
    // The host's connection was adopted without a login, so no company was chosen and the context
    // reads 0, not null.
    EXPECT_EQ(EmpresaAtual().AsInteger(), 0);  // none set yet
    module.SetEmpresa(12);
    EXPECT_EQ(EmpresaAtual().AsInteger(), 12);
    EXPECT_EQ(EmpresaAtual().VarType(), Variant::Type::Integer);
}

TEST_F(UtilityRoutines, DataServidorIsTheServersClock) {
    const TDateTime server = DataServidor();
    const std::string text = db.scalar("select to_char(localtimestamp, 'DD/MM/YYYY')");
    EXPECT_EQ(DateToStr(server), text);
    // A TDateTime counts days, so times 86400 gives seconds; rounding to the nearest second and
    // back must change nothing.
    EXPECT_EQ(server, std::floor(server * 86400 + 0.5) / 86400) << "whole seconds";
}

TEST_F(UtilityRoutines, EntidadeAtivaReadsTheFlagAndZeroForNoEntity) {
    db.exec("insert into talix_ven.entidade (id_entidade, nome, ativa) values (5, 'Ativa', 1), (6, 'Inativa', 0)");
    EXPECT_EQ(EntidadeAtiva(5), 1);
    EXPECT_EQ(EntidadeAtiva(6), 0);
    // Entity 77 doesn't exist and gives the same 0 as an inactive one.
    EXPECT_EQ(EntidadeAtiva(77), 0);
}

// The steps build on one another on a single query, so each expectation depends on the edits made
// before it.
TEST_F(UtilityRoutines, RegistroAlteradoInEachState) {
    Exec("create table r (id int primary key, km numeric, nome text, nota bytea)");
    Exec("insert into r values (1, 10.5, 'a', null)");
    TQuery q("Data_Base");
    TUpdateSQL upd;
    q.SQL().Add("select * from r");
    // With cached updates Post keeps the row on the client, so CancelUpdates can later discard it.
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    q.Open();
    EXPECT_FALSE(RegistroAlterado(&q)) << "browsing";
    q.Edit();
    // The typed text uses a decimal comma and reads as 10.5, the stored number: values are
    // compared, not the fact that a field was set.
    q.FieldByName("km")->SetText("10,5");
    q.FieldByName("nome")->SetAsString("a");
    EXPECT_FALSE(RegistroAlterado(&q)) << "the same value typed again";
    q.FieldByName("km")->SetAsFloat(11);
    EXPECT_TRUE(RegistroAlterado(&q)) << "a changed value";
    // Putting km back to 10.5 leaves the write to nota as the only change that can make the next
    // answer true.
    q.FieldByName("km")->SetAsFloat(10.5);
    q.FieldByName("nota")->SetAsString("texto");
    EXPECT_TRUE(RegistroAlterado(&q)) << "a written large object";
    q.Post();
    EXPECT_TRUE(RegistroAlterado(&q)) << "a written large object, browsing";
    // This drops the posted large object, which would otherwise still count as a change when the
    // new row is tested.
    q.CancelUpdates();
    q.Insert();
    EXPECT_FALSE(RegistroAlterado(&q)) << "a new row still all null";
    q.FieldByName("nome")->SetAsString("b");
    EXPECT_TRUE(RegistroAlterado(&q)) << "a new row with a value";
}

TEST_F(UtilityRoutines, SessionRowsAreReadInOrderConsumedAndPrivate) {
    const std::string user = MakeUser("s");
    // Both desks log in as the same role, so their rows must be kept apart by session, not by
    // user.
    auto desk1 = db.connect(user, "senha");
    auto desk2 = db.connect(user, "senha");
    auto write = [](PGconn* c, const char* sql) { PQclear(PQexec(c, sql)); };
    // The rows are inserted out of order: n_value 1 puts the company before the language with 2.
    // The *BDE* prefix is cut from the names, and OTHER, which lacks it, must be neither read nor
    // deleted.
    write(desk1.get(),
          "insert into talix.talix_session (name, c_value, n_value) values"
          " ('*BDE*LANGUAGE', '2', 2), ('*BDE*DEFAULT COMPANY', '7', 1), ('OTHER', 'x', 0)");
    write(desk2.get(), "insert into talix.talix_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)");
    module.Database1->AdoptHandle(desk1.get());
    EXPECT_EQ(LeParametrosSessao(), "DEFAULT COMPANY=7\nLANGUAGE=2\n");
    EXPECT_EQ(LeParametrosSessao(), "") << "the rows were consumed";
    module.Database1->AdoptHandle(desk2.get());
    EXPECT_EQ(LeParametrosSessao(), "LANGUAGE=3\n") << "the other desk keeps its own row";
    module.Database1->ReleaseHandle();
    EXPECT_EQ(db.scalar("select count(*) from talix.talix_session where name = 'OTHER'"), "1");
}

// Desks whose session rows row security alone would not keep apart, or would hide from their
// own session: each reads and deletes its own rows and no other desk's.
struct PrivateRowsCase {
    const char* name;
    const char* roleOptions;   // of the desk's login role
    const char* sessionSetup;  // run on the desk's connection first
};
// PostgreSQL doesn't apply row policies to a superuser or a bypassrls role, so there the routine
// itself must pick out its rows. The last case makes parallel plans cost nothing, so that worker
// processes, not the desk's own backend, may scan the table.
const PrivateRowsCase kPrivateRows[] = {
    {"bypassing row security", "bypassrls", ""},
    {"superuser", "superuser", ""},
    {"parallel plans forced", "",
     "set force_parallel_mode = on; set parallel_setup_cost = 0; set parallel_tuple_cost = 0;"
     " set min_parallel_table_scan_size = 0"},
};

TEST_F(UtilityRoutines, SessionRowsStayPrivateWhateverTheDesksRoleOrPlan) {
    const std::string other = MakeUser("o");
    int n = 0;
    for (const auto& c : kPrivateRows) {
        // The counter gives each case a role of its own (_p1, _p2, _p3), as the options are fixed
        // when the role is created.
        const std::string user = "U_" + db.name() + "_p" + std::to_string(++n);
        db.exec("create role \"" + user + "\" login password 'senha' " + c.roleOptions + " in role talix_user");
        auto desk = db.connect(user, "senha");
        auto neighbour = db.connect(other, "senha");
        auto write = [](PGconn* conn, const char* sql) {
            PGresult* r = PQexec(conn, sql);
            // A setup statement that failed unnoticed would leave the case testing nothing, so
            // each result is checked.
            EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
                << PQresultErrorMessage(r);
            PQclear(r);
        };
        write(neighbour.get(),
              "insert into talix.talix_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)");
        write(desk.get(), "insert into talix.talix_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
        if (*c.sessionSetup) write(desk.get(), c.sessionSetup);

        // The desk reads while the neighbour's row is already there; the neighbour reads second,
        // so a row wrongly deleted by the first call shows up as missing.
        module.Database1->AdoptHandle(desk.get());
        EXPECT_EQ(LeParametrosSessao(), "LANGUAGE=2\n") << c.name;
        module.Database1->AdoptHandle(neighbour.get());
        EXPECT_EQ(LeParametrosSessao(), "LANGUAGE=3\n") << c.name << ": the other desk's row was read or deleted";
        // The desk's and neighbour's connections close at the end of this round, so the module
        // goes back to the host's first.
        module.Database1->AdoptHandle(hostConn.get());
    }
}

}  // namespace
