// The setup script deploys and upgrades the database in place, and the demo tells its story.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Sql.h"
#include "support/TestDatabase.h"

using talix::test::Param;
using talix::test::TestDatabase;
using talix::test::value;

namespace {

// Runs the setup script through the shell, with PGDATABASE set for that one command only. The
// arguments are pasted in unquoted ahead of the stdout redirection, so a caller can append a
// redirection of its own such as "2>/dev/null". The result is the raw status from std::system,
// which callers compare only with 0.
int dbSetup(const TestDatabase& db, const std::string& args) {
    std::string cmd = "PGDATABASE=" + db.name() + " " TALIX_SOURCE_DIR "/scripts/db-setup " + args + " >/dev/null";
    return std::system(cmd.c_str());
}

}  // namespace

// A plant runs the setup again to upgrade: nothing it holds is lost, and no demo or generated
// data is mixed into a database that already has orders.
TEST(DbSetup, RunAgainOnADatabaseWithOrdersKeepsEveryRowAndLoadsNoDataOverThem) {
    TestDatabase db(TestDatabase::Template::Demo);
    // A row added after the template was built, in a table the hash below covers: a setup that
    // emptied and reloaded the demo's tables would lose it and change the hash.
    db.exec("insert into talix_fis.empresa (codigo_empresa, razao_social, cgc) values (9, 'Left over', '1')");
    // One hash over four tables. Each row is cast to text and the aggregate is ordered by that
    // text, so physical row order does not matter, while an added, lost or changed row does.
    const std::string rows = R"(
        select md5(string_agg(t::text, '|' order by t::text)) from (
            select o::text from talix_pec.ordem_compra_gado o union all
            select r::text from talix_pec.recebimento_gado r union all
            select e::text from talix_fis.empresa e union all
            select f::text from talix_rh.funcionario f) t)";
    const std::string before = db.scalar(rows);
    // The runs build on each other: two plain upgrades, then the two options that load data into
    // an empty database. Each must exit with 0 although orders already exist, and the hash is
    // compared once, after all four.
    for (const char* args : {"", "", "--demo", "--scale 10"})
        ASSERT_EQ(dbSetup(db, std::string(args) + " 2>/dev/null"), 0) << args;
    EXPECT_EQ(db.scalar(rows), before);
    // The doubled backslash reaches SQL as \_, a literal underscore; a bare _ in LIKE would match
    // any character. A new schema with either prefix changes this count.
    EXPECT_EQ(db.scalar("select count(*) from pg_namespace where nspname like 'talix%' or nspname like 'pkg\\_%'"),
              "14");
    EXPECT_EQ(db.scalar("select rolcanlogin::text from pg_roles where rolname = 'talix_user'"), "false");
}

// A plant's database holding a receipt with a negative km, stored before the plug-in's rules, takes
// the plug-in all the same; the value stays until a write changes it.
TEST(DbSetup, DeploysOverAReceiptStoredWithANegativeKm) {
    // This database serves only as a connection from which to create and drop a second one. The
    // second starts without the plug-in, and its name derives from the first's.
    TestDatabase cluster;
    const std::string name = cluster.name() + "_planta";
    cluster.exec("create database " + name);
    const std::string env = "PGDATABASE=" + name + " ";
    // Both output streams are discarded, so a step reports nothing but its exit status.
    auto sh = [&](const std::string& cmd) { return std::system((env + cmd + " >/dev/null 2>&1").c_str()); };
    // Only the host's own schema goes in here. The negative km has to be stored before the
    // plug-in's rules exist, so this order of steps is the point of the test.
    ASSERT_EQ(sh("sqitch -C " TALIX_SOURCE_DIR "/db/host deploy"), 0);
    // Parents come first: the receipt names the order, which names the company and the owner.
    // Everything travels in one -c string, which PostgreSQL runs as a single transaction, so a
    // failure leaves no partial rows.
    ASSERT_EQ(sh("psql -X -q -v ON_ERROR_STOP=1 -c \""
                 "insert into talix_fis.empresa (codigo_empresa, razao_social, cgc) values (1, 'Planta', '1');"
                 "insert into talix_ven.entidade (id_entidade, nome, ativa) values (1, 'Pecuarista', 1);"
                 "insert into talix_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, "
                 "id_entidade_proprietario, tipo_frete, data_abate) values (1, 1, 1, 'C', current_date);"
                 "insert into talix_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, "
                 "id_entidade_proprietario, km_negociado, valor_frete) values (1, 1, 1, -5, -1)\""),
              0);

    ASSERT_EQ(sh(TALIX_SOURCE_DIR "/scripts/db-setup"), 0) << "the deployment refused the stored row";
    // -A and -t strip alignment and headers but keep the command tag, which is why the expected
    // text below ends in "UPDATE 1".
    const std::string read = env + "psql -X -At -c ";
    // Stderr is merged into the result so that a refused statement returns its error text. The SQL
    // sits inside double quotes in a shell command, so it must not contain double quotes,
    // backticks or dollar signs.
    auto scalar = [&](const std::string& sql) {
        std::string out;
        std::unique_ptr<FILE, int (*)(FILE*)> p(popen((read + "\"" + sql + "\" 2>&1").c_str(), "r"), &pclose);
        for (char buf[512]; fgets(buf, sizeof buf, p.get());) out += buf;
        return out;
    };
    // The update touches another column and leaves km at -5, so it must pass although the stored
    // value breaks the rule.
    EXPECT_EQ(scalar("update talix_pec.recebimento_gado set observacao2 = 'conferido' returning km_negociado"),
              "-5\nUPDATE 1\n");
    // Going from -5 to -6 writes the km itself and is refused. The sentence is searched for, not
    // compared whole, because psql adds its own text around it.
    EXPECT_NE(
        scalar("update talix_pec.recebimento_gado set km_negociado = -6").find("O KM Negociado não pode ser negativo"),
        std::string::npos);
    // A session cannot drop the database it is connected to, so the first database issues this;
    // force ends sessions still open on the second.
    cluster.exec("drop database " + name + " with (force)");
}

// Roles belong to the whole cluster, not to one database, so loading the demo must cope with users
// that another database's load created.
TEST(DbSetup, LoadsTheDemoIntoAnotherDatabaseAlthoughItsUsersAlreadyExist) {
    TestDatabase db;  // the demo template made the demo users in this cluster already
    ASSERT_EQ(dbSetup(db, "--demo"), 0);
    EXPECT_EQ(db.scalar("select count(*) from talix_pec.recebimento_gado"), "26");
}

TEST(DbSetup, RefusesAScaleThatIsNotANumber) {
    TestDatabase db;
    EXPECT_NE(dbSetup(db, "--scale abc 2>/dev/null"), 0);
}

TEST(DemoData, TodayHasPendingOrdersOfTheCurrentCompanyWithReceipts) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto c = db.connect("ANA", "ana");
    // Must run on the same connection as the query below, which reads the company back through
    // get_empresa().
    talix::test::ok(c.get(), "call pkg_talix.set_empresa($1)", {Param::number(1)});
    // Both ends of the between are today, so the demo's dates have to follow the current date for
    // three orders to qualify.
    EXPECT_GE(std::stoi(value(c.get(), R"(
        select count(*) from talix_pec.ordem_compra_gado oc
         where oc.codigo_empresa = pkg_talix.get_empresa() and oc.tipo_frete = 'C'
           and oc.data_abate between current_date and current_date and oc.data_fechamento_frete is null
           and exists (select 1 from talix_pec.recebimento_gado r where r.id_ordem_compra_gado = oc.id_ordem_compra_gado))")),
              3);
}

TEST(DemoData, EveryDemoUserLogsInWithTheLowerCasePassword) {
    TestDatabase db(TestDatabase::Template::Demo);
    for (const char* user : {"ANA", "CARLOS", "LUCIA"}) {
        std::string password(user);
        // The cast to unsigned char matters because std::tolower is undefined for negative char
        // values. "ANA" becomes "ana".
        for (auto& ch : password) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        auto c = db.connect(user, password);
        EXPECT_EQ(value(c.get(), "select session_user"), user);
        EXPECT_EQ(value(c.get(), "select count(*) from talix_rh.funcionario where username = session_user"), "1");
    }
    // libpq returns a connection object even when the login fails, so it still has to be finished;
    // EXPECT, unlike ASSERT, lets the test reach that call.
    PGconn* wrong = PQconnectdb(db.conninfo("ANA", "ANA").c_str());
    EXPECT_NE(PQstatus(wrong), CONNECTION_OK) << "an upper-case password was accepted";
    PQfinish(wrong);
}

TEST(DemoData, NoPasswordIsStoredInAnyTable) {
    TestDatabase db(TestDatabase::Template::Demo);
    // Looks at column names, not contents, in schemas starting with talix or pkg_.
    EXPECT_EQ(db.scalar(R"(
        select count(*) from information_schema.columns
         where table_schema ~ '^(talix|pkg_)'
           and (column_name ilike '%senha%' or column_name ilike '%password%'))"),
              "0");
}

// Keys compared with a parameter are found through an index, although the parameter is a double.
struct IndexCase {
    const char* what;
    const char* sql;
    // The bare name, without schema, because that is how a plain EXPLAIN prints it after "Seq Scan
    // on".
    const char* table;
};
const IndexCase kIndexCases[] = {
    {"receipts of an order", "select * from talix_pec.recebimento_gado r where r.id_ordem_compra_gado = $1",
     "recebimento_gado"},
    {"the receipt being saved", "update talix_pec.recebimento_gado set valor_frete = 0 where ID_RECEBIMENTO_GADO = $1",
     "recebimento_gado"},
    {"previous purchases of an owner",
     "select * from talix_pec.recebimento_gado r where r.id_entidade_proprietario = $1", "recebimento_gado"},
    {"items of a receipt", "select * from talix_pec.item_recebimento_gado i where i.id_recebimento_gado = $1",
     "item_recebimento_gado"},
    {"weighed head", "select * from talix_pec.pesagem_gado p where p.id_pesagem_gado = $1", "pesagem_gado"},
    {"a carrier", "select * from talix_ven.transportadora t where t.sequencial_transportadora = $1", "transportadora"},
    {"a farm", "select * from talix_pec.propriedade_rural pr where pr.id_propriedade_rural = $1", "propriedade_rural"},
    {"an entity", "select ativa from talix_ven.entidade where id_entidade = $1", "entidade"},
};

// PostgreSQL compares a numeric column with a double by casting the column, and a plain index on
// the column cannot serve that. These cases catch a key left without a usable index.
TEST(Indexes, KeysComparedWithADoubleParameterUseAnIndex) {
    TestDatabase db;
    auto c = db.connect();
    // On small tables the planner would choose a sequential scan anyway. This setting makes one
    // very costly without forbidding it, so one that remains in the plan means no index fits.
    talix::test::ok(c.get(), "set enable_seqscan = off");
    for (const auto& k : kIndexCases) {
        // EXPLAIN without ANALYZE only plans, so the update among the cases changes nothing.
        auto plan = talix::test::run(c.get(), std::string("explain ") + k.sql, {Param::number(1)});
        ASSERT_TRUE(plan.ok) << plan.error;
        std::string text;
        for (const auto& row : plan.rows) text += *row[0] + "\n";
        EXPECT_EQ(text.find(std::string("Seq Scan on ") + k.table), std::string::npos) << k.what << ":\n" << text;
    }
}

TEST(ScaleData, GeneratesOrdersWithAboutThreeReceiptsEach) {
    TestDatabase db;
    ASSERT_EQ(dbSetup(db, "--scale 200"), 0);
    EXPECT_EQ(db.scalar("select count(*) from talix_pec.ordem_compra_gado"), "200");
    // Integer division: any total from 600 to 799 receipts gives 3.
    EXPECT_EQ(db.scalar("select count(*) / 200 from talix_pec.recebimento_gado"), "3");
    EXPECT_NE(db.scalar("select count(*) from talix_pec.ordem_compra_gado where data_abate = current_date"), "0");
    EXPECT_EQ(
        db.scalar(
            "select count(*) from talix_pec.recebimento_gado r where not exists "
            "(select 1 from talix_pec.item_recebimento_gado i where i.id_recebimento_gado = r.id_recebimento_gado)"),
        "0");
    // What the benchmark's actions need: every pricing mode, open and closed orders, linked receipts
    // that ride on their principal's truck from the same farm.
    EXPECT_EQ(
        db.scalar(
            "select count(distinct c.combinado::text || c.tipo_tabela_preco_gado) from talix_pec.recebimento_gado r "
            "join talix_ven.transportadora t using (sequencial_transportadora) "
            "join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra"),
        "3");
    // The expression is a boolean, so 2 distinct values means both open and closed orders are
    // present.
    EXPECT_EQ(db.scalar("select count(distinct data_fechamento_frete is null) from talix_pec.ordem_compra_gado"), "2");
    EXPECT_NE(
        db.scalar("select count(*) from talix_pec.recebimento_gado where id_recebimento_gado_principal is not null"),
        "0");
    // Counts linked receipts that differ from their principal in farm, truck plate or order, or
    // that carry a freight of their own.
    EXPECT_EQ(
        db.scalar("select count(*) from talix_pec.recebimento_gado r "
                  "join talix_pec.recebimento_gado p on p.id_recebimento_gado = r.id_recebimento_gado_principal "
                  "join talix_pec.pesagem_gado rp on rp.id_pesagem_gado = r.id_pesagem_gado "
                  "join talix_pec.pesagem_gado pp on pp.id_pesagem_gado = p.id_pesagem_gado "
                  "where r.id_propriedade_rural <> p.id_propriedade_rural or rp.placa_caminhao <> pp.placa_caminhao "
                  "or r.valor_frete <> 0 or r.id_ordem_compra_gado <> p.id_ordem_compra_gado"),
        "0");
    // Benchmarks and load runs save these rows: each holds the server's own figures, in every mode.
    EXPECT_EQ(db.scalar("select count(*) from talix_pec.recebimento_gado r "
                        "cross join lateral pkg_preco_frete.colunas_calculadas(pkg_preco_frete.memoria(r)) c "
                        "where round(coalesce((to_jsonb(r) ->> c.coluna)::numeric, 0), 2) <> c.valor"),
              "0")
        << "a generated receipt holds a figure the pricing function does not give";
    // Receipts with no freight, as the linked ones are, do not count towards a mode: each of the
    // three must appear on a receipt that is actually charged.
    EXPECT_EQ(
        db.scalar("select count(distinct pkg_preco_frete.memoria(r) ->> 'modo') from talix_pec.recebimento_gado r "
                  "where r.valor_frete > 0"),
        "3");
}
