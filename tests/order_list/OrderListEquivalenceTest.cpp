// The order list's statement returns exactly the rows, columns and types of the statement it
// replaced (per-order sub-queries), on generated orders plus the cases the generator never makes:
// orders without receipts, receipts without a freight value, another freight kind.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "freight/U_FechamentoFrete.h"
#include "support/TestDatabase.h"

using talix::test::TestDatabase;

namespace {

// The reference for the comparison, so a change here changes what counts as correct. Company 0
// compares codigo_empresa with itself and so switches that filter off. State A takes every order,
// P those without a freight closing date, F those with one, and other letters match none. EXISTS
// drops orders without receipts, while a sum over receipts without freight values stays null.
const char* const kAnterior =
    "select * from (\n"
    "SELECT oc.id_ordem_compra_gado ordem_compra,\n"
    "oc.data_abate,\n"
    "oc.data_fechamento_frete,\n"
    "oc.id_entidade_proprietario,\n"
    "pecuarista.nome nome_pecuarista,\n"
    "CASE WHEN p.exibicao_assessor_recebimento = 'R' THEN assessor.nome ELSE assessor.fantasia END nome_assessor,\n"
    "(SELECT COUNT(1) FROM talix_pec.recebimento_gado r WHERE r.id_ordem_compra_gado = oc.id_ordem_compra_gado) entregas,\n"
    "(SELECT sum(r.valor_frete) FROM talix_pec.recebimento_gado r WHERE r.id_ordem_compra_gado = oc.id_ordem_compra_gado) valor_frete\n"
    "FROM talix_pec.ordem_compra_gado oc\n"
    "JOIN talix_ven.entidade pecuarista ON oc.id_entidade_proprietario = pecuarista.id_entidade\n"
    "LEFT JOIN talix_ven.entidade assessor ON oc.id_entidade_acessor = assessor.id_entidade\n"
    "JOIN talix_pec.parametro_ordem_compra_gado p ON p.codigo_empresa = oc.codigo_empresa\n"
    "WHERE oc.tipo_frete               = 'C'\n"
    "AND oc.codigo_empresa           = CASE WHEN :empresa = 0 THEN oc.codigo_empresa ELSE :empresa END\n"
    "AND oc.data_abate               BETWEEN :data_inicial AND :data_final\n"
    "AND exists (select 1 from talix_pec.recebimento_gado r where r.id_ordem_compra_gado = oc.id_ordem_compra_gado)\n"
    "AND ((:situacao = 'A')\n"
    "OR ((:situacao = 'P') AND (oc.data_fechamento_frete is null))\n"
    "OR ((:situacao = 'F') AND (oc.data_fechamento_frete is not null))\n"
    ")\n"
    ") ordem_compra\n";

// The window's parameters travel as double precision, timestamp and text, in this order.
std::string Posicional(std::string sql) {
    // The positions have to agree with the type list in Executa and with the order of the values
    // in the test. A name used several times, such as :empresa, becomes the same $1 everywhere.
    const std::pair<const char*, const char*> nomes[] = {
        {":empresa", "$1"}, {":data_inicial", "$2"}, {":data_final", "$3"}, {":situacao", "$4"}};
    for (const auto& [nome, posicao] : nomes) {
        // The search resumes at the replaced spot, and since "$1" contains no parameter name the
        // loop ends. It relies on no name being the beginning of another.
        for (size_t p = sql.find(nome); p != std::string::npos; p = sql.find(nome, p))
            sql.replace(p, std::string(nome).size(), posicao);
    }
    return sql;
}

// Holds copies of everything compared, so it stays valid after the libpq result has been freed.
struct Resultado {
    std::vector<std::string> colunas;  // name and type of each column
    std::vector<std::string> linhas;   // sorted: the statement orders nothing
    // Empty when the statement succeeded.
    std::string erro;
};

// Runs one statement with text parameters and text results. The count of 4 is fixed, so valores
// must hold four pointers; a null pointer sends an SQL null.
Resultado Executa(PGconn* c, const std::string& sql, const std::vector<const char*>& valores) {
    const Oid tipos[] = {701, 1114, 1114, 25};
    PGresult* r = PQexecParams(c, sql.c_str(), 4, tipos, valores.data(), nullptr, nullptr, 0);
    Resultado res;
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        res.erro = PQresultErrorMessage(r);
    } else {
        for (int col = 0; col < PQnfields(r); ++col)
            res.colunas.push_back(std::string(PQfname(r, col)) + " " + std::to_string(PQftype(r, col)));
        // Each row becomes one string with a bar after every column. Nulls are written as <null>,
        // which keeps them distinct from an empty text.
        for (int row = 0; row < PQntuples(r); ++row) {
            std::string linha;
            for (int col = 0; col < PQnfields(r); ++col)
                linha += (PQgetisnull(r, row, col) ? std::string("<null>") : PQgetvalue(r, row, col)) + "|";
            res.linhas.push_back(linha);
        }
        // Sorting makes row order irrelevant but keeps duplicates, so a join that repeated an
        // order would still show up as a difference.
        std::sort(res.linhas.begin(), res.linhas.end());
    }
    PQclear(r);
    return res;
}

}  // namespace

// Runs both statements for every mix of six companies, four periods and four states, 96 pairs in
// all. The added orders take the id 900000 + company * 10 + k, so company 1 gets 900010 to 900013.
// Only k = 1 and k = 2 receive two receipts each; k = 2 has the other freight kind and k = 3 is
// closed without any receipt.
TEST(OrderListStatement, ReturnsTheRowsOfThePerOrderSubQueries) {
    TestDatabase db;
    // ON_ERROR_STOP makes psql exit with an error code at the first failing command, which is what
    // the assertion on std::system depends on.
    const std::string gera = "PGDATABASE=" + db.name() +
                             " psql -X -q -v ON_ERROR_STOP=1 -v orders=4000 -f " TALIX_SOURCE_DIR
                             "/db/scale/generate.sql >/dev/null";
    ASSERT_EQ(std::system(gera.c_str()), 0) << "the 4 000-order database could not be generated";
    // Recent orders of each company: one without receipts, one whose receipts carry no freight
    // value, one whose freight the seller pays, one closed without receipts.
    db.exec(
        "set session_replication_role = replica;"
        "insert into talix_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, id_entidade_proprietario,"
        "       id_entidade_acessor, tipo_frete, data_compra, data_abate, data_fechamento_frete)"
        "select 900000 + e.codigo_empresa * 10 + k, e.codigo_empresa, o.id_entidade_proprietario,"
        "       o.id_entidade_acessor, case when k = 2 then 'F' else 'C' end, current_date - 12, current_date - 10,"
        "       case when k = 3 then current_date - 1 end"
        "  from talix_pec.parametro_ordem_compra_gado e"
        " cross join generate_series(0, 3) k"
        " cross join lateral (select * from talix_pec.ordem_compra_gado o"
        "                      where o.codigo_empresa = e.codigo_empresa limit 1) o;"
        "insert into talix_pec.recebimento_gado (id_recebimento_gado, id_ordem_compra_gado, id_entidade_proprietario)"
        "select id_ordem_compra_gado * 2 + i, id_ordem_compra_gado, id_entidade_proprietario from talix_pec.ordem_compra_gado"
        " cross join generate_series(0, 1) i where id_ordem_compra_gado % 10 in (1, 2) and id_ordem_compra_gado > 900000;"
        "update talix_pec.recebimento_gado set valor_frete = null where id_recebimento_gado in"
        " (select min(r.id_recebimento_gado) from talix_pec.recebimento_gado r"
        "   join talix_pec.ordem_compra_gado o using (id_ordem_compra_gado)"
        "  where o.data_abate > current_date - 30 and o.tipo_frete = 'C' group by o.codigo_empresa);"
        // the writes above bypassed the triggers that keep the receipts' summary
        "set session_replication_role = origin;"
        "select talix_pec.recalcula_resumo_recebimento();"
        "analyze");
    auto c = db.connect();

    const std::string anterior = Posicional(kAnterior);
    // Taken from the window's own code, so the test follows whatever statement the window uses.
    const std::string atual = Posicional(TF_FechamentoFrete::SqlOrdemCompra());
    // The server supplies the dates because the added orders are placed relative to its
    // current_date; a client clock in another time zone could shift the periods by a day.
    const std::string hoje = db.scalar("select current_date::timestamp");
    const std::string mes = db.scalar("select current_date::timestamp - interval '30 days'");
    const std::string ano = db.scalar("select current_date::timestamp - interval '365 days'");
    // The pointers refer to the strings above, which must stay alive and unchanged while the
    // periods are in use.
    struct Periodo {
        const char* nome;
        const char* inicio;
        const char* fim;
    };
    // The last two must give no rows: BETWEEN finds nothing when the start lies after the end, and
    // a null start never makes the condition true.
    const Periodo periodos[] = {{"30 days", mes.c_str(), hoje.c_str()},
                                {"365 days", ano.c_str(), hoje.c_str()},
                                {"reversed", hoje.c_str(), mes.c_str()},
                                {"no start", nullptr, hoje.c_str()}};
    size_t linhas = 0;
    // The parameter is a double, so 1.5 is a legal value. A statement that cast it to an integer
    // would round it to 2 and return that company's orders.
    for (const char* empresa : {"1", "2", "3", "0", "99", "1.5"}) {
        for (const auto& periodo : periodos) {
            for (const char* situacao : {"A", "P", "F", "N"}) {
                const std::vector<const char*> valores{empresa, periodo.inicio, periodo.fim, situacao};
                const Resultado esperado = Executa(c.get(), anterior, valores);
                const Resultado obtido = Executa(c.get(), atual, valores);
                SCOPED_TRACE(std::string("company ") + empresa + ", " + periodo.nome + ", state " + situacao);
                // Errors must stop the test here: two failed statements would both have empty
                // lists, which compare as equal.
                ASSERT_EQ(esperado.erro, "");
                ASSERT_EQ(obtido.erro, "");
                EXPECT_EQ(obtido.colunas, esperado.colunas);
                EXPECT_EQ(obtido.linhas, esperado.linhas);
                // One order counts several times. A closed order of company 1 from last week is
                // returned for companies 1 and 0, for 30 and 365 days, and for states A and F,
                // which makes eight.
                linhas += esperado.linhas.size();
            }
        }
    }
    EXPECT_GT(linhas, 1000u) << "the generated orders fall outside the periods compared";
}
