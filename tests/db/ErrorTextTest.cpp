// The text a clerk sees for a raw error message.
#include "DbTest.h"

namespace {

// The raw text goes in as a bound parameter and the shown text must match whole, so a leftover
// prefix or line break fails the case.
struct TextCase {
    const char* raw;
    const char* shown;
};
// Some sentences take a part from the raw text: razao_social comes back in capitals, and the 100
// is read out of character varying(100). Text without a server prefix, the empty string included,
// passes unchanged.
const TextCase kTexts[] = {
    // our own routines' messages pass through without the server's decorations
    {"ERROR:  O frete da ordem de compra 7 já está fechado.\n"
     "CONTEXT:  PL/pgSQL function pkg_ordem_compra_gado.fechar_frete(double precision) line 14 at RAISE\n",
     "O frete da ordem de compra 7 já está fechado."},
    {"ERROR:  P0001: Ordem de compra 9 não encontrada.\nLOCATION:  exec_stmt_raise, pl_exec.c:3908\n",
     "Ordem de compra 9 não encontrada."},
    // a known constraint has a sentence of its own
    {"ERROR:  insert or update on table \"recebimento_gado\" violates foreign key constraint "
     "\"fk_recebimento_gado_tipo_frota\"\nDETAIL:  Key (codigo_tipo_frota)=(99) is not present in table \"tipo_frota\".\n",
     "O tipo de frota informado não está cadastrado."},
    // unknown constraints still read as Portuguese
    {"ERROR:  duplicate key value violates unique constraint \"outra\"\nDETAIL:  Key (id)=(1) already exists.\n",
     "Já existe um registro com estes dados. Verifique os valores informados."},
    {"ERROR:  null value in column \"razao_social\" of relation \"empresa\" violates not-null constraint\n"
     "DETAIL:  Failing row contains (1, null).\n",
     "O campo RAZAO_SOCIAL é de preenchimento obrigatório."},
    {"ERROR:  value too long for type character varying(100)\n", "Texto maior que o permitido (100 caracteres)."},
    // a syntax error keeps its first line only, without the statement and caret lines
    {"ERROR:  syntax error at or near \"form\"\nLINE 1: select 1 form dual\n                 ^\n",
     "syntax error at or near \"form\""},
    {"Texto simples", "Texto simples"},
    {"", ""},
};

}  // namespace

TEST(ErrorText, StripsDecorationsAndTranslatesConstraints) {
    // No demo data is needed, because each message is passed in as an argument.
    TestDatabase db;
    auto c = db.connect();
    for (const auto& k : kTexts)
        EXPECT_EQ(value(c.get(), "select pkg_erro.mensagem_erro($1) mensagem", {Param::text(k.raw)}), k.shown) << k.raw;
    // A null message must stay null and not turn into an empty string.
    EXPECT_TRUE(run(c.get(), "select pkg_erro.mensagem_erro(null)").rows.at(0).at(0) == std::nullopt);
}

TEST(ErrorText, ForARealConstraintViolationOfTheReceiptUpdate) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto c = db.connect("ANA", "ana");
    // Here the server words the error itself, so the test fails if its constraint name or phrasing
    // stops matching what the translation looks for. Fleet type 99 is not registered, which trips
    // the foreign key.
    auto failed = run(c.get(),
                      "update /*PRG# 6759*/ talix_pec.recebimento_gado\nset\nCODIGO_TIPO_FROTA = $1\n"
                      "where\nID_RECEBIMENTO_GADO = $2",
                      {Param::number(99), Param::number(7001)});
    ASSERT_FALSE(failed.ok);
    EXPECT_EQ(value(c.get(), "select pkg_erro.mensagem_erro($1) mensagem", {Param::text(failed.error)}),
              "O tipo de frota informado não está cadastrado.");

    // 101 characters are one more than the column takes. The failed update before it ran outside a
    // transaction, so the connection is still usable.
    auto tooLong = run(c.get(),
                       "update talix_pec.recebimento_gado set JUSTIFICATIVA_KM_NEGOCIADO = repeat('x', 101) "
                       "where ID_RECEBIMENTO_GADO = 7001");
    ASSERT_FALSE(tooLong.ok);
    EXPECT_EQ(value(c.get(), "select pkg_erro.mensagem_erro($1)", {Param::text(tooLong.error)}),
              "Texto maior que o permitido (100 caracteres).");
}
