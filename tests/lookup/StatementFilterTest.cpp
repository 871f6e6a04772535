// The statement text after each rewrite of the lookup dialogs: filter lines, orderings, and the
// bound-parameter lookup's title clicks. No database: these are the texts the server will receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lookup/StatementFilter.h"
#include "platform/sys/Exceptions.h"
#include "platform/sys/SysUtils.h"
#include "platform/sys/TStrings.h"

using namespace lookup;

namespace {

std::vector<std::string> Lines(std::initializer_list<std::string> lines) { return lines; }

std::vector<std::string> Wrapped(const std::string& sql, const std::string& orderField = {}) {
    TStringList lines;
    EnvolveConsulta(lines, sql, orderField);
    return lines.Lines();
}

}  // namespace

struct FilterCase {
    const char* coluna;
    const char* operador;
    CaseMode modo;
    const char* digitado;
    const char* linha;
    const char* valor;
};

// Every operator in every case mode; the value never enters the line. The case modes leave the
// typed value as it is: the server removes the accents and changes the case of both sides.
const FilterCase kFilterCases[] = {
    {"nome", "Contendo", CaseMode::Maiusculas, " d'avila ",
     R"(WHERE upper(talix.sem_acento(CAST("nome" AS text))) LIKE upper(talix.sem_acento(:ValorPesquisa)) )",
     "%d'avila%"},
    {"nome", "Iniciado", CaseMode::Maiusculas, "ab",
     R"(WHERE upper(talix.sem_acento(CAST("nome" AS text))) LIKE upper(talix.sem_acento(:ValorPesquisa)) )", "ab%"},
    {"nome", "Finalizado", CaseMode::Maiusculas, "ab",
     R"(WHERE upper(talix.sem_acento(CAST("nome" AS text))) LIKE upper(talix.sem_acento(:ValorPesquisa)) )", "%ab"},
    {"nome", "=", CaseMode::Maiusculas, "ação",
     R"(WHERE upper(talix.sem_acento(CAST("nome" AS text))) = upper(talix.sem_acento(:ValorPesquisa)) )", "ação"},
    {"nome", "Contendo", CaseMode::Minusculas, "AbÇ",
     R"(WHERE lower(talix.sem_acento(CAST("nome" AS text))) LIKE lower(talix.sem_acento(:ValorPesquisa)) )", "%AbÇ%"},
    {"nome", "<>", CaseMode::Minusculas, "X",
     R"(WHERE lower(talix.sem_acento(CAST("nome" AS text))) <> lower(talix.sem_acento(:ValorPesquisa)) )", "X"},
    {"Nome", "Iniciado", CaseMode::Identico, "Ab", R"(WHERE CAST("Nome" AS text) LIKE :ValorPesquisa )", "Ab%"},
    {"codigo", "<", CaseMode::Identico, " 12 ", R"(WHERE "codigo" < :ValorPesquisa )", "12"},
    {"codigo", "<=", CaseMode::Identico, "12", R"(WHERE "codigo" <= :ValorPesquisa )", "12"},
    {"codigo", ">", CaseMode::Identico, "12", R"(WHERE "codigo" > :ValorPesquisa )", "12"},
    {"codigo", ">=", CaseMode::Identico, "12", R"(WHERE "codigo" >= :ValorPesquisa )", "12"},
    // An empty "Contendo" search matches every non-null value.
    {"nome", "Contendo", CaseMode::Maiusculas, "",
     R"(WHERE upper(talix.sem_acento(CAST("nome" AS text))) LIKE upper(talix.sem_acento(:ValorPesquisa)) )", "%%"},
    // Pattern signs keep their meaning; a backslash is matched as typed.
    {"nome", "Contendo", CaseMode::Identico, "a_b%c\\d", R"(WHERE CAST("nome" AS text) LIKE :ValorPesquisa )",
     "%a_b%c\\\\d%"},
    {"nome", "=", CaseMode::Identico, "a\\b", R"(WHERE "nome" = :ValorPesquisa )", "a\\b"},
    // A closing quote and an extra condition stay inside the bound value.
    {"nome", "Contendo", CaseMode::Identico, "x' OR '1'='1", R"(WHERE CAST("nome" AS text) LIKE :ValorPesquisa )",
     "%x' OR '1'='1%"},
    // A column name cannot leave its quotes.
    {"a\"b", "=", CaseMode::Identico, "1", R"(WHERE "a""b" = :ValorPesquisa )", "1"},
};

TEST(LookupFilterLine, EachOperatorAndCaseModeBindsTheTypedValue) {
    for (const FilterCase& c : kFilterCases) {
        const LinhaFiltro got = MontaLinhaFiltro(c.coluna, c.operador, c.modo, c.digitado);
        EXPECT_EQ(got.linha, c.linha) << c.operador << " " << c.digitado;
        EXPECT_EQ(got.valor, c.valor) << c.operador << " " << c.digitado;
    }
}

TEST(LookupFilterLine, OnlyTheOperatorsOfTheListReachTheStatement) {
    EXPECT_THROW(Predicado("= 1 or 1 =", "x"), Exception);
    EXPECT_THROW(Predicado("LIKE", "x"), Exception);
    EXPECT_EQ(Predicado("", "x").texto, " :ValorPesquisa ") << "no operator selected: the server rejects the line";
}

TEST(LookupFilterLine, PredicadoTrimsBlanksAndControlCharacters) {
    EXPECT_EQ(Predicado("Contendo", "\t abc \r\n"), (Comparacao{"LIKE :ValorPesquisa ", "%abc%"}));
    EXPECT_EQ(Predicado("Contendo", "\x02\x1b abc\x03\x7f"), (Comparacao{"LIKE :ValorPesquisa ", "%abc%"}));
    EXPECT_EQ(Predicado("=",
                        "\x01"
                        "a\nb\x01"),
              (Comparacao{"= :ValorPesquisa ", "a\nb"}))
        << "a line break inside stays";
    EXPECT_EQ(Predicado(">=", " 5 "), (Comparacao{">= :ValorPesquisa ", "5"}));
}

TEST(LookupStatement, WrapsTheCallersStatementWithItsMarkers) {
    EXPECT_EQ(Wrapped("select codigo, nome from t"), Lines({"SELECT * FROM (", "select codigo, nome from t", ") T",
                                                            "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    EXPECT_EQ(Wrapped("select codigo, nome from t", "  nome "),
              Lines({"SELECT * FROM (", "select codigo, nome from t", ") T", "/* Clausula WHERE */",
                     "/* Clausula ORDER BY */", "ORDER BY \"nome\""}));
    EXPECT_EQ(Wrapped("select 1", " \t"), Wrapped("select 1"));
    TStringList report{"left over"};
    EnvolveConsultaReport(report, "select sel, nome from t");
    EXPECT_EQ(report.Lines(), Lines({"SELECT T.*  FROM (", "select sel, nome from t", ") T ", "/* Clausula WHERE */",
                                     "/* Clausula ORDER BY */"}));
}

TEST(LookupStatement, SearchesAndTitleClicksRewriteOnlyTheirOwnLines) {
    TStringList s;
    EnvolveConsulta(s, "select codigo, nome from t", "codigo");
    AplicaFiltro(s, "WHERE A");
    EXPECT_EQ(s.Lines(), Lines({"SELECT * FROM (", "select codigo, nome from t", ") T", "/* Clausula WHERE */",
                                "WHERE A", "/* Clausula ORDER BY */", "ORDER BY \"codigo\""}))
        << "a search keeps the initial ordering";

    AplicaFiltro(s, "WHERE B");
    EXPECT_EQ(s.Lines(), Lines({"SELECT * FROM (", "select codigo, nome from t", ") T", "/* Clausula WHERE */",
                                "WHERE B", "/* Clausula ORDER BY */", "ORDER BY \"codigo\""}))
        << "a second search replaces the first filter";

    EXPECT_FALSE(AplicaOrdem(s, "nome"));
    const auto afterClick = Lines({"SELECT * FROM (", "select codigo, nome from t", ") T", "/* Clausula WHERE */",
                                   "WHERE B", "/* Clausula ORDER BY */", "ORDER BY \"nome\""});
    EXPECT_EQ(s.Lines(), afterClick) << "a title click keeps the filter and replaces the initial ordering";
    EXPECT_TRUE(AplicaOrdem(s, "nome")) << "a second click on the same title reverses";
    auto reversed = afterClick;
    reversed.back() += " DESC";
    EXPECT_EQ(s.Lines(), reversed);
    EXPECT_FALSE(AplicaOrdem(s, "nome")) << "a third click comes back to ascending";
    EXPECT_EQ(s.Lines(), afterClick);

    AplicaFiltro(s, "WHERE C");
    EXPECT_EQ(s.Lines(), Lines({"SELECT * FROM (", "select codigo, nome from t", ") T", "/* Clausula WHERE */",
                                "WHERE C", "/* Clausula ORDER BY */", "ORDER BY \"nome\""}))
        << "a search after a click keeps the clicked order";
}

TEST(LookupStatement, TheCallersStatementMayMentionTheMarkers) {
    TStringList s;
    EnvolveConsulta(s, "select 1 as x /* Clausula WHERE */ /* Clausula ORDER BY */");
    AplicaFiltro(s, "WHERE A");
    AplicaOrdem(s, "x");
    EXPECT_EQ(s.Lines(), Lines({"SELECT * FROM (", "select 1 as x /* Clausula WHERE */ /* Clausula ORDER BY */", ") T",
                                "/* Clausula WHERE */", "WHERE A", "/* Clausula ORDER BY */", "ORDER BY \"x\""}));
}

TEST(LookupStatement, AStatementWithoutMarkersIsRefused) {
    TStringList s{"select 1"};
    EXPECT_THROW(AplicaFiltro(s, "WHERE A"), Exception);
    EXPECT_THROW(AplicaOrdem(s, "x"), Exception);
    EXPECT_EQ(s.Lines(), Lines({"select 1"}));
}

struct PatternCase {
    const char* digitado;
    ModoPesquisa modo;
    const char* padrao;
};

TEST(LookupWordSearchPattern, FollowsTheMatchingMode) {
    const PatternCase cases[] = {
        {"", ModoPesquisa::Conteudo, "%%"},
        {"", ModoPesquisa::IniciadoPor, "%"},
        {"", ModoPesquisa::FinalizadoPor, "%"},
        {"  abc  ", ModoPesquisa::IniciadoPor, "ABC%"},
        {"abc", ModoPesquisa::FinalizadoPor, "%ABC"},
        {"são", ModoPesquisa::Conteudo, "%SãO%"},
        {"d'avila\\x", ModoPesquisa::Conteudo, "%D'AVILA\\\\X%"},
        {"\x02"
         "abc\x03\x1b",
         ModoPesquisa::Conteudo, "%ABC%"},
        {"\x7f ab\x01", ModoPesquisa::IniciadoPor, "AB%"},
    };
    for (const PatternCase& c : cases) EXPECT_EQ(PadraoPesquisa(c.digitado, c.modo), c.padrao) << c.digitado;
}

struct TitleCase {
    const char* antes;
    const char* coluna;
    const char* depois;
};

// Successive clicks: statements as the query holds them, joined with a line break after each line.
const TitleCase kTitleCases[] = {
    // neither filter nor ordering: only the ordering is added
    {"select a, b from t\n", "a", "select a, b from t\n order by \"a\" ASC /* ORDER ASC */"},
    // filter and ordering on b, click on X: head and filter stay, ordering replaced
    {"select a, b from t\nwhere a like :WordSearch\norder by b\n", "X",
     "select a, b from t\n where a like :WordSearch order by \"X\" ASC /* ORDER ASC */"},
    // the second click on X descends, the third ascends again (the head keeps its blank before where)
    {"select a, b from t\n where a like :WordSearch order by \"X\" ASC /* ORDER ASC */\n", "X",
     "select a, b from t\n  where a like :WordSearch order by \"X\" DESC /* ORDER DESC */"},
    {"select a, b from t\n where a like :WordSearch order by \"X\" DESC /* ORDER DESC */\n", "X",
     "select a, b from t\n  where a like :WordSearch order by \"X\" ASC /* ORDER ASC */"},
    // another title starts ascending
    {"select a, b from t\n where a = 1 order by \"X\" ASC /* ORDER ASC */\n", "b",
     "select a, b from t\n  where a = 1 order by \"b\" ASC /* ORDER ASC */"},
    // only a filter, in upper case
    {"select a from t\nWHERE a = 1\n", "a", "select a from t\n where a = 1 order by \"a\" ASC /* ORDER ASC */"},
    // only an ordering
    {"select a from t\nORDER BY a\n", "b", "select a from t\n order by \"b\" ASC /* ORDER ASC */"},
    // an ordering that is exactly the clicked quoted name is dropped
    {"select a from t\norder by \"a\"\n", "a", "select a from t\n"},
    // quotes inside a column name are doubled
    {"select 1 as \"x\"\"y\"\n", "x\"y", "select 1 as \"x\"\"y\"\n order by \"x\"\"y\" ASC /* ORDER ASC */"},
    // an ORDER BY inside a window function or a WHERE inside a subquery is not the statement's own
    {"select row_number() over (order by nome) n, nome from t\nwhere nome like :WordSearch\n", "nome",
     "select row_number() over (order by nome) n, nome from t\n where nome like :WordSearch order by \"nome\" ASC /* ORDER ASC */"},
    {"select (select max(x) from u where u.id = t.id) m, a from t\nwhere a like :WordSearch\norder by m\n", "a",
     "select (select max(x) from u where u.id = t.id) m, a from t\n where a like :WordSearch order by \"a\" ASC /* ORDER ASC */"},
    // a keyword's following character is taken only when it is a blank
    {"select a from t\nwhere(a like :WordSearch)\n", "a",
     "select a from t\n where (a like :WordSearch) order by \"a\" ASC /* ORDER ASC */"},
    // nor are the words inside a name, a literal or a comment
    {"select somewhere, 'order by' o /* where */ from t\n", "o",
     "select somewhere, 'order by' o /* where */ from t\n order by \"o\" ASC /* ORDER ASC */"},
    // a line comment at the end of the filter or of the statement does not swallow the ordering
    {"select a from t\nwhere a = 1 -- only active\norder by b\n", "X",
     "select a from t\n where a = 1 -- only active\n order by \"X\" ASC /* ORDER ASC */"},
    {"select a from t\n where a = 1 -- only active\n order by \"X\" ASC /* ORDER ASC */\n", "X",
     "select a from t\n  where a = 1 -- only active\n order by \"X\" DESC /* ORDER DESC */"},
    {"select a from t -- all", "a", "select a from t -- all\n order by \"a\" ASC /* ORDER ASC */"},
    // dollar-quote tags keep their case: $A$ does not end a text opened by $a$
    {"select $a$x$A$y$a$ s from t\nwhere s like :WordSearch\n", "s",
     "select $a$x$A$y$a$ s from t\n where s like :WordSearch order by \"s\" ASC /* ORDER ASC */"},
};

TEST(LookupTitleClick, RewritesHeadFilterAndAlternatingOrder) {
    for (const TitleCase& c : kTitleCases) EXPECT_EQ(OrdenaPorTitulo(c.antes, c.coluna), c.depois) << c.antes;
}

TEST(LookupTitleClick, ThreeClicksAlternateOnTheQuerysOwnText) {
    // Each rewrite is read back as the query keeps it: its lines, each ending with a line break.
    auto reread = [](const std::string& text) {
        TStringList lines;
        lines.SetText(text);
        return lines.Text();
    };
    std::string s = "select a, b from t\nwhere b > 0\norder by b\n";
    std::vector<std::string> endings;
    for (int i = 0; i < 3; ++i) {
        s = reread(OrdenaPorTitulo(s, "a"));
        endings.push_back(s.substr(s.find(" order by ")));
    }
    EXPECT_EQ(endings, Lines({" order by \"a\" ASC /* ORDER ASC */\n", " order by \"a\" DESC /* ORDER DESC */\n",
                              " order by \"a\" ASC /* ORDER ASC */\n"}));
    EXPECT_EQ(Trim(s.substr(0, s.find(" order by "))), "select a, b from t\n   where b > 0") << "head and filter stay";
}
