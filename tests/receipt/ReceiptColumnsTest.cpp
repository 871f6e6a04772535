// The receipt's columns are declared once: the record's statement yields them in their order, the
// update writes exactly the stored ones, and the server's lists (history, closed-order guard,
// column grants, pricing inputs and priced columns) name the same columns, so that a column added
// in one place and not in another fails here.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DbTest.h"
#include "receipt/ReceiptColumns.h"
#include "receipt/ReceiptRecord.h"

namespace {

using Nomes = std::set<std::string>;

// Lets unique_ptr free libpq results, also when an ASSERT leaves the test early.
struct PgResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// As a set, the names lose their order and any repetition, which suits the comparisons with the
// server's lists; the test of the statement's order uses vectors instead.
Nomes NomesDe(const std::vector<const receipt_columns::Coluna*>& Colunas) {
    Nomes n;
    for (const receipt_columns::Coluna* c : Colunas) n.insert(c->Nome);
    return n;
}

// Takes the first set by value, so the caller's set stays as it was.
Nomes Juntos(Nomes a, const Nomes& b) {
    a.insert(b.begin(), b.end());
    return a;
}

std::string Texto(const std::vector<std::string>& Linhas) {
    std::string t;
    // The newline keeps the last word of one line from running into the first of the next, which
    // would hide it from the patterns.
    for (const std::string& l : Linhas) t += l + "\n";
    return t;
}

// Every match of the pattern's first group in the text, lower case.
Nomes Capturas(const std::string& Texto, const std::string& Padrao) {
    Nomes n;
    // Ignoring case applies to back references too, so a column and its parameter may be written
    // in different case.
    const std::regex re(Padrao, std::regex::icase);
    for (auto m = std::sregex_iterator(Texto.begin(), Texto.end(), re); m != std::sregex_iterator(); ++m) {
        std::string s = (*m)[1];
        // The statements write column names in capitals and the declaration in lower case, so both
        // have to meet in one form. The cast is needed because tolower is undefined for negative
        // char values.
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        n.insert(s);
    }
    return n;
}

// The first column of every row.
Nomes Coluna(PGconn* c, const std::string& Sql) {
    const auto r = run(c, Sql);
    EXPECT_TRUE(r.ok) << r.error;
    Nomes n;
    for (const auto& row : r.rows) n.insert(row[0].value_or(""));
    return n;
}

std::string Definicao(PGconn* c, const std::string& Rotina) {
    // The cast to regprocedure needs the argument types, which pick one function among overloads
    // of the same name.
    return value(c, "select pg_get_functiondef('" + Rotina + "'::regprocedure)");
}

TEST(ReceiptColumns, TheRecordsStatementYieldsTheDeclaredColumnsInTheirOrder) {
    TestDatabase db(TestDatabase::Template::Schema);
    auto c = db.connect();
    std::string sql = Texto(receipt_record::SelectLines());
    // libpq takes numbered parameters, not named ones. In the replacement "$$" stands for one
    // dollar sign, so the text becomes "$1::double precision"; the cast fixes the type, as the
    // call below passes none.
    sql = std::regex_replace(sql, std::regex(":id_ordem_compra_gado"), "$$1::double precision");
    PgResult prepared(PQprepare(c.get(), "registro", sql.c_str(), 0, nullptr));
    ASSERT_EQ(PQresultStatus(prepared.get()), PGRES_COMMAND_OK) << PQerrorMessage(c.get());
    // Describing a prepared statement yields its column names without running it, so no receipt
    // has to exist.
    PgResult described(PQdescribePrepared(c.get(), "registro"));
    std::vector<std::string> selecionadas;
    for (int i = 0; i < PQnfields(described.get()); ++i) selecionadas.push_back(PQfname(described.get(), i));
    std::vector<std::string> declaradas;
    for (const receipt_columns::Coluna& col : receipt_columns::Colunas()) declaradas.push_back(col.Nome);
    // Vectors, so a column out of order or selected twice fails here.
    EXPECT_EQ(selecionadas, declaradas);
}

TEST(ReceiptColumns, TheUpdateSetsAndComparesExactlyTheStoredColumns) {
    const std::string update = Texto(receipt_record::ModifyLines());
    const Nomes gravadas = NomesDe(receipt_columns::Gravadas());
    EXPECT_EQ(gravadas.size(), 22u) << "the receipt record saves 22 columns";
    // The back reference demands that a column be set from the parameter of its own name:
    // "KM_NEGOCIADO = coalesce(:KM_NEGOCIADO,0)" yields km_negociado. Comparisons with ":OLD_"
    // parameters do not match, because the name after the colon differs.
    EXPECT_EQ(Capturas(update, R"((\w+) = (?:coalesce\()?:\1\b)"), gravadas) << update;
    // The old values cover the stored columns and the key that finds the row.
    EXPECT_EQ(Capturas(update, R"(:OLD_(\w+))"), Juntos(gravadas, {"id_recebimento_gado"})) << update;
    EXPECT_NE(update.find("KM_NEGOCIADO = coalesce(:KM_NEGOCIADO,0),"), std::string::npos) << update;
    EXPECT_NE(update.find("VALOR_FRETE = coalesce(:VALOR_FRETE,0),"), std::string::npos) << update;
    // An empty value is saved as 0, and the comparison reads a null in the row as 0 too, so a null
    // toll still matches an old value of 0.
    EXPECT_NE(update.find("AND coalesce(VALOR_PEDAGIO,0) = :OLD_VALOR_PEDAGIO"), std::string::npos) << update;
}

TEST(ReceiptColumns, TheServersListsNameTheDeclaredColumns) {
    TestDatabase db(TestDatabase::Template::Schema);
    auto c = db.connect();
    const Nomes gravadas = NomesDe(receipt_columns::Gravadas());

    EXPECT_EQ(Coluna(c.get(), "select unnest(talix_pec.colunas_historico_frete())"),
              Juntos(NomesDe(receipt_columns::DoHistorico()), {"id_ordem_compra_gado"}))
        << "the history records every declared column, and the receipt's move to another order";

    // the guard's comparison of the row before and after, up to its "is not distinct from"
    const std::string guarda = Definicao(c.get(), "talix_pec.recebimento_gado_antes_alterar()");
    // Only the text between the two marks is searched, so other uses of "new." in the trigger do
    // not count. If the first mark is missing, the second search starts at npos and fails too, so
    // the one ASSERT covers both.
    const auto inicio = guarda.find("if (new."), fim = guarda.find("is not distinct from", inicio);
    ASSERT_NE(fim, std::string::npos) << guarda;
    EXPECT_EQ(Capturas(guarda.substr(inicio, fim - inicio), R"(new\.(\w+))"),
              Juntos(gravadas, {"id_ordem_compra_gado"}))
        << "a closed order refuses a change to every stored column";

    // The view also lists columns reached through a grant on the whole table, so such a grant
    // would show up here as extra names.
    EXPECT_EQ(Coluna(c.get(),
                     "select column_name from information_schema.column_privileges "
                     "where table_schema = 'talix_pec' and table_name = 'recebimento_gado' "
                     "and grantee = 'talix_user' and privilege_type = 'UPDATE'"),
              gravadas)
        << "users may update the stored columns and nothing else";

    const std::string calcula = Definicao(
        c.get(),
        "pkg_preco_frete.calcula(double precision, double precision, double precision, double precision, "
        "double precision, double precision, double precision, double precision, double precision, "
        "double precision, double precision)");
    // Takes only fields assigned straight from a parameter; values the function works out itself
    // are not inputs.
    EXPECT_EQ(Capturas(calcula, R"(r\.(\w+) := p_)"), NomesDe(receipt_columns::EntradasPreco()))
        << "the desk's pricing sends every input the declaration names";

    Nomes calculadas;
    for (const receipt_columns::Coluna* col : receipt_columns::Gravadas())
        if (col->Origem == receipt_columns::Figura::Calculada) calculadas.insert(col->Nome);
    // Reads the names from numbered pairs, a number and a quoted name in parentheses.
    EXPECT_EQ(Capturas(Definicao(c.get(), "pkg_preco_frete.colunas_calculadas(jsonb)"), R"(\(\d+, '(\w+)')"),
              calculadas)
        << "the server prices the columns declared priced";
}

TEST(ReceiptColumns, EveryStoredColumnIsAColumnOfTheReceiptsTable) {
    TestDatabase db(TestDatabase::Template::Schema);
    auto c = db.connect();
    const Nomes tabela = Coluna(c.get(),
                                "select column_name from information_schema.columns "
                                "where table_schema = 'talix_pec' and table_name = 'recebimento_gado'");
    // Checks one direction only: the table may hold columns that the receipt's update does not
    // write.
    for (const receipt_columns::Coluna* col : receipt_columns::Gravadas())
        EXPECT_TRUE(tabela.count(col->Nome)) << col->Nome;
}

}  // namespace
