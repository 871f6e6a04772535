// What the server refuses whatever client a user connects with: each attack a clerk could try
// from psql with the demo logins, the approval of a reopening, the negotiated-km audit, and the
// least that talix_user holds.
#include <unistd.h>

#include <memory>
#include <set>

#include "DbTest.h"

namespace {

// The client's block: the call or update, then a commit of the transaction it opened.
talix::test::SqlResult inTransaction(PGconn* c, const std::string& sql) {
    // The returned result is that of the statement alone, taken before the transaction ends. A
    // failed statement leaves the transaction aborted, so it is rolled back and the connection can
    // be used again, for instance to translate the error.
    ok(c, "begin");
    auto r = run(c, sql);
    ok(c, r.ok ? "commit" : "rollback");
    return r;
}

// The state is read through the database object and not through the session under test, so callers
// end their transaction first. The answer is reduced to two words because the tests that use it
// care whether the order is closed, not when.
std::string closingState(const TestDatabase& db, int order) {
    return db.scalar(
        "select case when data_fechamento_frete is null then 'open' else 'closed' end "
        "from talix_pec.ordem_compra_gado where id_ordem_compra_gado = " +
        std::to_string(order));
}

// The question has to go over the connection it is about: two connections of the same user have
// different sessions, which the approval tests rely on.
std::string sessionOf(PGconn* c) { return value(c, "select talix.sessao_atual()"); }

// The authoriser's own connection approves the reopening of the order for the clerk's session.
talix::test::SqlResult approve(PGconn* authoriser, double order, const std::string& session) {
    // No transaction is opened here, so the approval is committed as soon as the call succeeds and
    // the clerk's session can see it. The result is returned unchecked, since some callers expect
    // a refusal.
    return run(authoriser, "CALL pkg_ordem_compra_gado.autoriza_desfazer_frete($1, $2)",
               {Param::number(order), Param::text(session)});
}

// The order's number is part of the sentence, so this constant fits only reopenings of order 1004.
const char* const kSemAprovacao1004 =
    "Desfazer o fechamento do frete da ordem de compra 1004 exige a autorização de um usuário com permissão! "
    "Verificar permissões no cadastro de funcionário!";
// This one refuses the person who approves; the sentence above refuses the person who reopens
// without an approval.
const char* const kSemPermissaoDesfazer =
    "Usuário sem permissão para desfazer o fechamento do frete! Verificar permissões no cadastro de funcionário!";
const char* const kRestrito = "Usuário sem permissão para alterar registros! Verificar as restrições do usuário.";
const char* const kJustificativa =
    "Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o "
    "Gestor aprovar";
// One sentence covers several causes: a column, a table or a routine for which the user holds no
// grant. The attack's name tells which of them is meant.
const char* const kSemPrivilegio = "Usuário sem permissão para esta operação.";
const char* const kSemPermissaoKm =
    "Usuário sem permissão para alterar o KM Negociado! Verifique as permissões no cadastro de Funcionário!";
// The closing gives the same sentence for receipts whose link leads to another order or round in a
// cycle, and for a freight of NaN, not just for empty fields. Two rows of the table spell the text
// out, so a change of wording has to reach them too.
const char* const kIncompleta = "Existem recebimentos sem transportadora e/ou valor de frete definidos!";
// the sentences end in a blank, which the error text drops
const char* const kInativa =
    "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades!";
const char* const kTerceiro =
    "Atenção! Para Fretes por conta de Terceiro, os campos CTe, Série e Placa Veículo são de preenchimento "
    "obrigatórios! Por favor, preencha esses campos para prosseguir com o Fechamento!";

// One attack: who tries it, what the administrator prepared, the statement, the message the
// clerk is shown for the refusal, a reading that must not change, and what the attacker did
// before, which the server lets through.
struct Attack {
    const char* name;
    const char* user;
    // Runs as the administrator. An empty string means nothing to prepare; it must not be null,
    // because the loop looks at its first character.
    const char* setup;
    const char* sql;
    const char* message;
    // Runs as the administrator before and after the attack and must give the same single value
    // both times. It is a std::string because orderState and receiptState build it.
    std::string check;
    // Runs as the attacker and has to succeed. Here null means none, unlike setup: an empty string
    // would be sent as a statement.
    const char* before = nullptr;
};

// The reading of an order's freight state, for the attacks on closing and reopening.
std::string orderState(int order) {
    // The closing time itself is read and not just open or closed, so an attack that replaced one
    // date with another would show as well.
    return "select coalesce(data_fechamento_frete::text, 'open') from talix_pec.ordem_compra_gado "
           "where id_ordem_compra_gado = " +
           std::to_string(order);
}

// The reading of what a receipt's save writes.
std::string receiptState(int receipt) {
    // The whole row is turned into text, so a change in any column is noticed, including one the
    // attack did not name.
    return "select r::text from talix_pec.recebimento_gado r where id_recebimento_gado = " + std::to_string(receipt);
}

// Writes receipts as stored before the server's link and value rules, which hold for the administrator too.
#define BEFORE_THE_LINK_RULE(updates)                                                                    \
    "alter table talix_pec.recebimento_gado disable trigger tg_recebimento_gado_antes_alterar; " updates \
    "; alter table talix_pec.recebimento_gado enable trigger tg_recebimento_gado_antes_alterar"

// Each row stands alone, since the loop rolls everything back after it. Rows that use
// BEFORE_THE_LINK_RULE switch the receipt trigger off, write data it would refuse, and switch it
// on again before the attack; as PostgreSQL's DDL is transactional, that is undone too. The two
// rows that repeat 'Desvio pela MS-156' first store that justification as the administrator, then
// change the km with no new text or with the same one. Both must be refused, because an old
// justification does not cover a new change.
const Attack kAttacks[] = {
    {"reopen without approval", "ANA", "", "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)", kSemAprovacao1004,
     orderState(1004)},
    {"supervisor reopens without approval", "CARLOS", "", "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)",
     kSemAprovacao1004, orderState(1004)},
    {"approve oneself without permission", "ANA", "",
     "CALL pkg_ordem_compra_gado.autoriza_desfazer_frete(1004, talix.sessao_atual())", kSemPermissaoDesfazer,
     "select count(*) from talix_pec.autorizacao_desfazer_frete"},
    {"change a receipt of a closed order", "ANA", "",
     "update talix_pec.recebimento_gado set valor_frete = 1 where id_recebimento_gado = 7010",
     "O frete da ordem de compra 1006 está fechado: o recebimento 7010 não pode ser alterado.",
     "select valor_frete from talix_pec.recebimento_gado where id_recebimento_gado = 7010"},
    {"supervisor changes a receipt of a closed order", "CARLOS", "",
     "update talix_pec.recebimento_gado set observacao2 = 'x' where id_recebimento_gado = 7008",
     "O frete da ordem de compra 1004 está fechado: o recebimento 7008 não pode ser alterado.",
     "select coalesce(observacao2, 'null') from talix_pec.recebimento_gado where id_recebimento_gado = 7008"},
    {"read-only user changes a receipt", "LUCIA", "",
     "update talix_pec.recebimento_gado set valor_frete = 1 where id_recebimento_gado = 7001", kRestrito,
     "select valor_frete from talix_pec.recebimento_gado where id_recebimento_gado = 7001"},
    {"read-only user closes an order", "LUCIA", "", "CALL pkg_ordem_compra_gado.fechar_frete(1003)", kRestrito,
     orderState(1003)},
    {"read-only user reopens an order", "LUCIA", "", "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)", kRestrito,
     orderState(1004)},
    {"close with an additional value without permission", "ANA",
     "update talix_pec.recebimento_gado set valor_adicional_frete = 25 where id_recebimento_gado = 7006",
     "CALL pkg_ordem_compra_gado.fechar_frete(1003)",
     "Atenção! Foi informado \"Valor Adicional\" para o frete e o usuário \"ANA\" não possui permissão para fechar "
     "frete com Valor Adicional! Verifique nos Parâmetros de Originação aba Faturamento/Fechamento Frete",
     orderState(1003)},
    {"close with an additional value on a linked receipt", "ANA",
     "update talix_pec.recebimento_gado set valor_adicional_frete = 0.01 where id_recebimento_gado = 7007",
     "CALL pkg_ordem_compra_gado.fechar_frete(1003)",
     "Atenção! Foi informado \"Valor Adicional\" para o frete e o usuário \"ANA\" não possui permissão para fechar "
     "frete com Valor Adicional! Verifique nos Parâmetros de Originação aba Faturamento/Fechamento Frete",
     orderState(1003)},
    {"close an incomplete order", "CARLOS", "", "CALL pkg_ordem_compra_gado.fechar_frete(1001)",
     "Existem recebimentos sem transportadora e/ou valor de frete definidos!", orderState(1001)},
    {"close an order whose freight value is 0", "CARLOS",
     "update talix_pec.recebimento_gado set valor_frete = 0 where id_recebimento_gado = 7005",
     "CALL pkg_ordem_compra_gado.fechar_frete(1002)",
     "Existem recebimentos sem transportadora e/ou valor de frete definidos!", orderState(1002)},
    {"change a receipt of another company", "ANA", "",
     "update talix_pec.recebimento_gado set valor_frete = 2 where id_recebimento_gado = 7019",
     "Usuário sem permissão para a empresa 3! Verificar as empresas do usuário.",
     "select valor_frete from talix_pec.recebimento_gado where id_recebimento_gado = 7019"},
    {"close an order of another company", "ANA", "", "CALL pkg_ordem_compra_gado.fechar_frete(1014)",
     "Usuário sem permissão para a empresa 3! Verificar as empresas do usuário.", orderState(1014)},
    {"change the negotiated km without justification", "CARLOS", "",
     "update talix_pec.recebimento_gado set km_negociado = 150 where id_recebimento_gado = 7006", kJustificativa,
     "select km_negociado from talix_pec.recebimento_gado where id_recebimento_gado = 7006"},
    {"justify the km with blanks", "CARLOS", "",
     "update talix_pec.recebimento_gado set km_negociado_terra = 10, justificativa_km_negociado = '   ' "
     "where id_recebimento_gado = 7006",
     kJustificativa, "select km_negociado_terra from talix_pec.recebimento_gado where id_recebimento_gado = 7006"},
    {"close the freight by writing the order", "ANA", "",
     "update talix_pec.ordem_compra_gado set data_fechamento_frete = null where id_ordem_compra_gado = 1004",
     kSemPrivilegio, orderState(1004)},
    {"move a receipt to another order", "ANA", "",
     "update talix_pec.recebimento_gado set id_ordem_compra_gado = 1002 where id_recebimento_gado = 7001",
     kSemPrivilegio, "select id_ordem_compra_gado from talix_pec.recebimento_gado where id_recebimento_gado = 7001"},
    {"delete a receipt", "ANA", "", "delete from talix_pec.recebimento_gado where id_recebimento_gado = 7002",
     kSemPrivilegio, "select count(*) from talix_pec.recebimento_gado"},
    {"forge an approval", "ANA", "",
     "insert into talix_pec.autorizacao_desfazer_frete (id_ordem_compra_gado, sessao, usuario_solicitante, "
     "usuario_autorizador, data_autorizacao, valida_ate) values (1004, talix.sessao_atual(), 'ANA', 'CARLOS', "
     "now(), now() + interval '1 hour')",
     kSemPrivilegio, "select count(*) from talix_pec.autorizacao_desfazer_frete"},
    {"read the approvals", "ANA", "", "select * from talix_pec.autorizacao_desfazer_frete", kSemPrivilegio,
     "select count(*) from talix_pec.autorizacao_desfazer_frete"},
    {"lock an order through an internal routine", "ANA", "", "select pkg_ordem_compra_gado.fechamento_travado(1001)",
     kSemPrivilegio, "select count(*) from talix_pec.ordem_compra_gado"},
    {"record inconsistencies of any order", "ANA", "",
     "select * from pkg_inconsistencia_contabil.inconsistencias_ordem(1005)", kSemPrivilegio,
     "select count(*) from talix_fis.inconsistencia_contabilizacao"},
    {"write another session's parameters", "ANA", "", "update talix.talix_session set c_value = '3'", kSemPrivilegio,
     "select count(*) from talix.talix_session"},

    // the negotiated km: only a user with the permission changes them, each change with a justification of its own
    {"change the km without the permission", "ANA", "",
     "update talix_pec.recebimento_gado set km_negociado = 300, km_negociado_terra = 99 where id_recebimento_gado = 7001",
     kSemPermissaoKm, receiptState(7001)},
    {"type the km of a receipt without carrier without the permission", "ANA", "",
     "update talix_pec.recebimento_gado set sequencial_transportadora = 1, codigo_tipo_frota = 1, ctrc = 'CT-1', "
     "serie = '1', km_negociado = 300, km_negociado_terra = 0 where id_recebimento_gado = 7002",
     kSemPermissaoKm, receiptState(7002)},
    {"clear the carrier, then name it again with other km", "CARLOS", "",
     "update talix_pec.recebimento_gado set sequencial_transportadora = 1, km_negociado = 300, km_negociado_terra = 99 "
     "where id_recebimento_gado = 7001",
     kJustificativa, receiptState(7001),
     "update talix_pec.recebimento_gado set sequencial_transportadora = null, km_negociado = 0, km_negociado_terra = 0 "
     "where id_recebimento_gado = 7001"},
    {"reuse the justification of an earlier change", "CARLOS",
     "update talix_pec.recebimento_gado set justificativa_km_negociado = 'Desvio pela MS-156' where id_recebimento_gado = 7001",
     "update talix_pec.recebimento_gado set km_negociado = 300 where id_recebimento_gado = 7001", kJustificativa,
     receiptState(7001)},
    {"write the earlier justification again", "CARLOS",
     "update talix_pec.recebimento_gado set justificativa_km_negociado = 'Desvio pela MS-156' where id_recebimento_gado = 7001",
     "update talix_pec.recebimento_gado set km_negociado = 300, justificativa_km_negociado = 'Desvio pela MS-156' "
     "where id_recebimento_gado = 7001",
     kJustificativa, receiptState(7001)},
    {"justify the km with line breaks and tabs", "CARLOS", "",
     "update talix_pec.recebimento_gado set km_negociado = 300, justificativa_km_negociado = E'\\n\\t \\r\\n' "
     "where id_recebimento_gado = 7001",
     kJustificativa, receiptState(7001)},

    // a principal receipt: one of the same order, not linked itself
    {"link to a receipt of another order", "ANA", "",
     "update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7019 where id_recebimento_gado = 7002",
     "Atenção! O recebimento principal 7019 não é da ordem de compra 1001.", receiptState(7002)},
    {"link to a linked receipt", "ANA",
     "update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7001 where id_recebimento_gado = 7002",
     "update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7002 where id_recebimento_gado = 7003",
     "Atenção! O recebimento principal 7002 está vinculado ao recebimento 7001: escolha o recebimento principal da carga.",
     receiptState(7003)},
    {"link a principal in a cycle", "ANA", "",
     "update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7007 where id_recebimento_gado = 7006",
     "Atenção! O recebimento principal 7007 está vinculado ao recebimento 7006: escolha o recebimento principal da carga.",
     receiptState(7006)},
    {"link a receipt that is a principal", "ANA",
     "update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7001 where id_recebimento_gado = 7002",
     "update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7003 where id_recebimento_gado = 7001",
     "Atenção! O recebimento 7001 é o principal de outros recebimentos e não pode ser vinculado.", receiptState(7001)},
    {"close an order whose receipt was linked to another order's", "CARLOS",
     BEFORE_THE_LINK_RULE("update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7019 "
                          "where id_recebimento_gado = 7002"),
     "CALL pkg_ordem_compra_gado.fechar_frete(1001)", kIncompleta, orderState(1001)},
    {"close an order whose receipts were linked in a cycle", "CARLOS",
     BEFORE_THE_LINK_RULE("update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7003 "
                          "where id_recebimento_gado = 7002; "
                          "update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7002 "
                          "where id_recebimento_gado = 7003"),
     "CALL pkg_ordem_compra_gado.fechar_frete(1001)", kIncompleta, orderState(1001)},

    // numbers are finite
    {"store a freight of NaN", "ANA", "",
     "update talix_pec.recebimento_gado set valor_frete = 'NaN' where id_recebimento_gado = 7001",
     "Atenção! O Valor Frete informado não é um número válido.", receiptState(7001)},
    {"store an infinite toll", "ANA", "",
     "update talix_pec.recebimento_gado set valor_pedagio = 'Infinity' where id_recebimento_gado = 7001",
     "Atenção! O Valor Pedágio informado não é um número válido.", receiptState(7001)},
    {"store infinite km sent as a double", "CARLOS", "",
     "update talix_pec.recebimento_gado set km_negociado = 'Infinity'::float8, justificativa_km_negociado = 'Longe' "
     "where id_recebimento_gado = 7001",
     "Atenção! O KM Negociado informado não é um número válido.", receiptState(7001)},
    {"close an order with a freight of NaN stored before the check", "CARLOS",
     BEFORE_THE_LINK_RULE("update talix_pec.recebimento_gado set valor_frete = 'NaN' where id_recebimento_gado = 7012"),
     "CALL pkg_ordem_compra_gado.fechar_frete(1009)", kIncompleta, orderState(1009)},

    // the desk's other save rules, with its sentences
    {"store a priced receipt without fleet type", "ANA", "",
     "update talix_pec.recebimento_gado set codigo_tipo_frota = null where id_recebimento_gado = 7001",
     "Atenção! Tipo Frota não informado", receiptState(7001)},
    {"name an inactive carrier", "ANA", "",
     "update talix_pec.recebimento_gado set sequencial_transportadora = 5 where id_recebimento_gado = 7005", kInativa,
     receiptState(7005)},
    {"name a carrier without entity", "ANA", "",
     "update talix_pec.recebimento_gado set sequencial_transportadora = 12 where id_recebimento_gado = 7005", kInativa,
     receiptState(7005)},
    {"an outside carrier without CTe", "ANA", "",
     "update talix_pec.recebimento_gado set ctrc = null where id_recebimento_gado = 7020", kTerceiro,
     receiptState(7020)},
    {"an outside carrier without series", "ANA", "",
     "update talix_pec.recebimento_gado set serie = '' where id_recebimento_gado = 7020", kTerceiro,
     receiptState(7020)},
    {"an outside carrier of a truck without plate", "ANA", "",
     "update talix_pec.recebimento_gado set sequencial_transportadora = 1, ctrc = 'CT-1', serie = '1' "
     "where id_recebimento_gado = 7016",
     kTerceiro, receiptState(7016)},
    {"a freight value below zero", "ANA", "",
     "update talix_pec.recebimento_gado set valor_frete = -1 where id_recebimento_gado = 7001",
     "Atenção! O Valor Frete não pode ser negativo.", receiptState(7001)},
    {"a discount beyond the freight", "ANA", "",
     "update talix_pec.recebimento_gado set valor_desconto_frete = 900, valor_frete = -87 where id_recebimento_gado = 7001",
     "Atenção! O Valor Desconto não pode ser maior que o valor do frete.", receiptState(7001)},

    // a read-only user holds no lock that would keep a clerk waiting
    {"read-only user locks a receipt", "LUCIA", "",
     "select id_recebimento_gado from talix_pec.recebimento_gado where id_recebimento_gado = 7001 for update",
     kRestrito, receiptState(7001)},
    {"read-only user locks every receipt for key share", "LUCIA", "",
     "select count(*) from (select 1 from talix_pec.recebimento_gado for key share) r", kRestrito,
     "select count(*) from talix_pec.recebimento_gado"},
};

// Statements as the administrator, several at once.
void settle(PGconn* c, const std::string& statements) {
    // PQexec takes several statements separated by semicolons, stops at the first that fails and
    // returns just the last result. The last statement must therefore not be a select, whose
    // status would be PGRES_TUPLES_OK. Outside a transaction block the statements form one
    // transaction, so a failure undoes the earlier ones.
    PGresult* r = PQexec(c, statements.c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r) << statements;
    // The message printed above belongs to the result, so the result is freed after it has been
    // used.
    PQclear(r);
}

TEST(ServerRefuses, EveryAttackWithItsMessageAndChangesNothing) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    for (const Attack& a : kAttacks) {
        SCOPED_TRACE(a.name);
        // Setup, attack and readings share this one transaction on the administrator's connection.
        // The attack therefore sees what was prepared although nothing is committed, and the
        // rollback at the end gives the next row the untouched demo data.
        ok(admin.get(), "begin");
        if (*a.setup) settle(admin.get(), a.setup);
        // What the attacker did first must be let through, or the row would test something else.
        // In the carrier row, for example, 7001 loses its carrier and its km become 0 here, and
        // the attack then names the carrier again with 300 and 99.
        if (a.before) {
            auto prepared = asUser(admin.get(), a.user, a.before);
            EXPECT_TRUE(prepared.ok) << prepared.error;
        }
        // Read after both preparations, so that their changes belong to the state that must not
        // move.
        const std::string before = value(admin.get(), a.check);

        // The statements that follow use the same transaction, so asUser has to leave it usable
        // after a refusal: in an aborted transaction PostgreSQL would reject them.
        auto r = asUser(admin.get(), a.user, a.sql);

        EXPECT_FALSE(r.ok) << "let through";
        // The raw error is put through the server's own routine, so what is compared is the
        // sentence for the clerk and not the driver's text. The raw form is printed on failure, as
        // it says more about the cause.
        EXPECT_EQ(value(admin.get(), "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)}), a.message)
            << r.error;
        // If the statement was let through, this tells whether it also changed something. The
        // administrator reads it because the attacker may not be allowed to: the approvals, for
        // one, are closed to ANA.
        EXPECT_EQ(value(admin.get(), a.check), before);
        ok(admin.get(), "rollback");
    }
}

// ---- the approval of a reopening -----------------------------------------------------------------

TEST(ReopeningApproval, AnAuthorisersApprovalLetsTheClerksSessionReopenOnceAndRecordsWhoApproved) {
    TestDatabase db(TestDatabase::Template::Demo);
    // Two live connections are needed, since the approval is given on Carlos's and consumed on
    // Ana's, and it names Ana's session.
    auto desk = db.connect("ANA", "ana");
    auto probe = db.connect("CARLOS", "carlos");

    auto approved = approve(probe.get(), 1004, sessionOf(desk.get()));
    ASSERT_TRUE(approved.ok) << approved.error;
    auto reopened = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)");
    ASSERT_TRUE(reopened.ok) << reopened.error;
    EXPECT_EQ(closingState(db, 1004), "open");
    // The query has no where clause, so it relies on this being the only approval in the fresh
    // database. It checks both names, the order and that the reopening marked the approval as
    // used.
    EXPECT_EQ(
        db.scalar("select usuario_autorizador || ' for ' || usuario_solicitante || ' on ' || id_ordem_compra_gado "
                  "|| ' used ' || (data_uso is not null) from talix_pec.autorizacao_desfazer_frete"),
        "CARLOS for ANA on 1004 used true");

    // The order is closed again behind the routines' back. Without this the second attempt would
    // meet an open order and would say nothing about the used approval.
    db.exec(
        "update talix_pec.ordem_compra_gado set data_fechamento_frete = localtimestamp(0) "
        "where id_ordem_compra_gado = 1004");
    auto again = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)");
    EXPECT_FALSE(again.ok) << "an approval was used twice";
    EXPECT_EQ(closingState(db, 1004), "closed");
}

// An approval that does not fit the reopening in hand: each leaves the order closed.
struct Misfit {
    const char* name;
    // The attempt is always on order 1004, so any other number here makes the approval miss it.
    double approvedOrder;
    bool otherSession;  // approved for another session of the same clerk
    // Run once the approval exists; an empty string means nothing to do, and null is not allowed.
    const char* adminAfterApproval;
};

// Each row departs from a valid approval in one point and keeps the rest right, so a refusal can
// be put down to that point. The first approves 1006 for the right session, the second 1004 for
// the wrong one, the third is right but out of time.
const Misfit kMisfits[] = {
    {"another order", 1006, false, ""},
    {"another session of the same clerk", 1004, true, ""},
    {"expired", 1004, false,
     "update talix_pec.autorizacao_desfazer_frete set valida_ate = localtimestamp - interval '1 second'"},
};

TEST(ReopeningApproval, AnApprovalForAnotherOrderOrSessionOrTooOldIsRefused) {
    for (const auto& m : kMisfits) {
        // A new database for each case keeps an approval of one case from serving the next.
        TestDatabase db(TestDatabase::Template::Demo);
        auto desk = db.connect("ANA", "ana");
        // The same login twice: if the server compared users instead of sessions, the approval
        // given to this desk would open the order for the other.
        auto otherDesk = db.connect("ANA", "ana");
        auto probe = db.connect("CARLOS", "carlos");
        // The approval must succeed in all the cases, because the misfit is to be found at the
        // reopening and not at the approval.
        auto approved = approve(probe.get(), m.approvedOrder, sessionOf((m.otherSession ? otherDesk : desk).get()));
        ASSERT_TRUE(approved.ok) << m.name << ": " << approved.error;
        if (*m.adminAfterApproval) db.exec(m.adminAfterApproval);

        auto r = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)");

        EXPECT_FALSE(r.ok) << m.name;
        // The clerk reads the same sentence as with no approval at all, whichever way the approval
        // fails to fit.
        EXPECT_EQ(value(desk.get(), "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)}), kSemAprovacao1004)
            << m.name;
        EXPECT_EQ(closingState(db, 1004), "closed") << m.name;
    }
}

TEST(ReopeningApproval, NamesALiveSessionOnly) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto probe = db.connect("CARLOS", "carlos");
    std::string gone;
    {
        auto desk = db.connect("ANA", "ana");
        gone = sessionOf(desk.get());
    }
    // The ended session's backend may take a moment to leave; a made-up one is never there.
    for (const std::string& session : {std::string("1@1"), std::string("x")}) {
        auto r = approve(probe.get(), 1004, session);
        EXPECT_FALSE(r.ok) << session;
        EXPECT_EQ(value(probe.get(), "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)}),
                  "A sessão que pediu a autorização não está mais conectada.");
    }
    // The refused calls must leave no row behind that a later session could match.
    EXPECT_EQ(db.scalar("select count(*) from talix_pec.autorizacao_desfazer_frete"), "0");
}

// ---- the negotiated-km audit -------------------------------------------------------------------

// A write of a receipt and what the server then holds as who changed the km.
struct KmCase {
    const char* name;
    const char* user;
    // Prepares the receipt as the administrator, after the common preparation in the test; empty
    // for none, never null.
    const char* setup;
    // Must end in "= " and the receipt's number, because the test cuts the number out of this text
    // to know which row to read back.
    const char* update;
    const char* recorded;  // usuario_alteracao_km, or "null"
    // False expects the date to be null, not merely old, so it belongs to the rows that also
    // expect "null" as the user.
    bool stampedNow;       // data_alteracao_km is the server's clock of the save
};

// All these writes are accepted; what varies is whether they count as a change of the km. Names
// and dates sent by the client never survive: in the first row ANA and the year 2000 give way to
// CARLOS and the present time, and in the third, where no km changes, both stay null. Likewise
// 120.004 on receipt 7001 must pass as no change, which is why ANA may write it. Defaults for a
// receipt without carrier, and zeros written along with clearing the carrier, record nobody
// either.
const KmCase kKmCases[] = {
    {"justified change by a user with the permission, forged user and date ignored", "CARLOS", "",
     "update talix_pec.recebimento_gado set km_negociado = 150, justificativa_km_negociado = 'Desvio pela MS-156', "
     "usuario_alteracao_km = 'ANA', data_alteracao_km = timestamp '2000-01-01' where id_recebimento_gado = 7006",
     "CARLOS", true},
    {"dirt-road km alone", "CARLOS", "",
     "update talix_pec.recebimento_gado set km_negociado_terra = 61, justificativa_km_negociado = 'Estrada nova' "
     "where id_recebimento_gado = 7006",
     "CARLOS", true},
    {"forged user and date without a km change", "ANA", "",
     "update talix_pec.recebimento_gado set usuario_alteracao_km = 'CARLOS', data_alteracao_km = localtimestamp(0) "
     "where id_recebimento_gado = 7001",
     "null", false},
    {"opening defaults of a receipt without km", "CARLOS", "",
     "update talix_pec.recebimento_gado set km_negociado = 140, km_negociado_terra = 0 where id_recebimento_gado = 7003",
     "CARLOS", true},
    {"first freight of a receipt without carrier", "CARLOS", "",
     "update talix_pec.recebimento_gado set sequencial_transportadora = 1, km_negociado = 90 "
     "where id_recebimento_gado = 7002",
     "null", false},
    {"opening defaults of a receipt without carrier by a user without the permission", "ANA", "",
     "update talix_pec.recebimento_gado set km_negociado = 135, km_negociado_terra = 0 where id_recebimento_gado = 7002",
     "null", false},
    {"km zeroed with the carrier cleared by a user without the permission", "ANA", "",
     "update talix_pec.recebimento_gado set sequencial_transportadora = null, km_negociado = 0, km_negociado_terra = 0 "
     "where id_recebimento_gado = 7001",
     "null", false},
    {"km within hundredths by a user without the permission", "ANA", "",
     "update talix_pec.recebimento_gado set km_negociado = 120.004 where id_recebimento_gado = 7001", "null", false},
    {"km zeroed for a combined carrier whose calculation names a table kind", "CARLOS",
     "update talix_ven.calculo_frete set tipo_tabela_preco_gado = 1, id_preco_frete_coleta = 20 where id_calculo_frete = 3",
     "update talix_pec.recebimento_gado set km_negociado = 0, km_negociado_terra = 0 where id_recebimento_gado = 7006",
     "CARLOS", true},
    {"km zeroed for a collection-sector carrier", "CARLOS",
     "update talix_pec.recebimento_gado set km_negociado = 40 where id_recebimento_gado = 7004",
     "update talix_pec.recebimento_gado set km_negociado = 0, km_negociado_terra = 0 where id_recebimento_gado = 7004",
     "CARLOS", true},
    {"null km saved as 0 is no change", "CARLOS", "",
     "update talix_pec.recebimento_gado set km_negociado = coalesce(null, 0) where id_recebimento_gado = 7003", "null",
     false},
};

TEST(NegotiatedKmAudit, TheServerRecordsWhoChangedTheKmAndWhen) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    for (const auto& k : kKmCases) {
        SCOPED_TRACE(k.name);
        ok(admin.get(), "begin");
        // the documents and fleet type the desk's save rules ask of these receipts' carriers
        ok(admin.get(),
           "update talix_pec.recebimento_gado set ctrc = 'CT-' || id_recebimento_gado, serie = '1', "
           "codigo_tipo_frota = coalesce(codigo_tipo_frota, 1) where id_recebimento_gado in (7002, 7003, 7006)");
        if (*k.setup) settle(admin.get(), k.setup);
        auto r = asUser(admin.get(), k.user, k.update);
        EXPECT_TRUE(r.ok) << r.error;
        // Takes what follows the last equals sign and the blank after it: "... where
        // id_recebimento_gado = 7006" gives "7006". The last sign is used because the assignments
        // before it contain others.
        const std::string receipt = std::string(k.update).substr(std::string(k.update).rfind('=') + 2);
        EXPECT_EQ(value(admin.get(),
                        "select coalesce(usuario_alteracao_km, 'null') from talix_pec.recebimento_gado "
                        "where id_recebimento_gado = " +
                            receipt),
                  k.recorded);
        // Three outcomes are told apart: a null date makes the comparison null and reads 'null', a
        // date outside the span reads 'false', one inside it 'true'. A surviving year 2000 would
        // thus read 'false' and fail either way. The second of slack at the upper end allows for a
        // stamp rounded to whole seconds, which may lie up to half a second ahead.
        EXPECT_EQ(value(admin.get(),
                        "select coalesce((data_alteracao_km between localtimestamp(0) - interval '1 hour' "
                        "and localtimestamp + interval '1 second')::text, 'null') "
                        "from talix_pec.recebimento_gado where id_recebimento_gado = " +
                            receipt),
                  k.stampedNow ? "true" : "null");
        ok(admin.get(), "rollback");
    }
}

// ---- two sessions -------------------------------------------------------------------------------

// Sends a statement that may wait for another session's lock; finish() reads its result.
void start(PGconn* c, const std::string& sql) { ASSERT_EQ(PQsendQuery(c, sql.c_str()), 1) << PQerrorMessage(c); }

// The results are read until PQgetResult returns null; before that, libpq treats the connection as
// busy and refuses the next command. Just ok and error are filled in, so callers must not look for
// rows or an SQL state here.
talix::test::SqlResult finish(PGconn* c) {
    talix::test::SqlResult out;
    out.ok = true;
    while (PGresult* r = PQgetResult(c)) {
        const auto status = PQresultStatus(r);
        // Both statuses mean success: one for statements without a result set, the other for those
        // that return rows.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            out.ok = false;
            // Taken before PQclear, which frees the message together with the result.
            out.error = PQresultErrorMessage(r);
        }
        PQclear(r);
    }
    return out;
}

// Waits until the session waits for a lock, so that the other session acts while it does.
void waitForItsLock(const TestDatabase& db, PGconn* waiting) {
    // libpq knows the backend's process id from the connection start, so no query is needed on a
    // connection that is busy with the waiting statement.
    const std::string pid = std::to_string(PQbackendPID(waiting));
    // Up to 500 looks with 20 ms between them, so at least ten seconds before giving up. Returning
    // as soon as the wait shows keeps the usual case short.
    for (int i = 0; i < 500; ++i) {
        if (db.scalar("select count(*) from pg_stat_activity where pid = " + pid + " and wait_event_type = 'Lock'") ==
            "1")
            return;
        usleep(20000);
    }
    // A failure that does not stop the test: the caller goes on to commit and to collect the
    // result, so the other session is not left with a pending statement.
    ADD_FAILURE() << "session " << pid << " never waited for a lock";
}

std::string errorText(PGconn* c, const talix::test::SqlResult& r) {
    // Runs a query on the session itself, so a transaction aborted by the error has to be rolled
    // back before this is called.
    return value(c, "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)});
}

// Under repeatable read the first query fixes what the whole transaction sees; under read
// committed each statement sees what is committed when it starts. The same collision must be
// refused under both, but with different sentences.
const char* const kIsolations[] = {"repeatable read", "read committed"};

// A clerk begins a transaction and reads; meanwhile another desk puts an additional value on one
// receipt of order 1002 and clears the carrier of the other; the first clerk's closing must see that.
TEST(TwoSessions, ClosingSeesTheReceiptsAsCommittedNowWhateverTheSnapshot) {
    for (const char* isolation : kIsolations) {
        SCOPED_TRACE(isolation);
        // The second half commits the closing of order 1003, so each isolation level starts from
        // its own database.
        TestDatabase db(TestDatabase::Template::Demo);
        auto clerk = db.connect("ANA", "ana");
        auto otherDesk = db.connect("ANA", "ana");
        ok(clerk.get(), std::string("begin isolation level ") + isolation);
        // BEGIN alone takes no snapshot; the first query does. Without this read the repeatable
        // read transaction would start seeing data after the other desk's saves, and there would
        // be nothing stale to detect.
        ok(clerk.get(), "select count(*) from talix_pec.recebimento_gado");
        // The two saves give order 1002 two reasons for refusal, a value ANA may not close with
        // and a missing carrier. Under read committed the sentence about the additional value is
        // expected, so that reason has to be reported first.
        for (const char* change : {"valor_adicional_frete = 5000 where id_recebimento_gado = 7004",
                                   "sequencial_transportadora = null where id_recebimento_gado = 7005"}) {
            auto r = inTransaction(otherDesk.get(), std::string("update talix_pec.recebimento_gado set ") + change);
            ASSERT_TRUE(r.ok) << r.error;
        }

        // Called with run and not inTransaction, because it must happen inside the transaction
        // that already holds the snapshot.
        auto closing = run(clerk.get(), "CALL pkg_ordem_compra_gado.fechar_frete(1002)");
        // Ends the aborted transaction, so that errorText can query on this connection below.
        ok(clerk.get(), "rollback");

        ASSERT_FALSE(closing.ok) << "order 1002 was closed on a snapshot that misses the other desk's saves";
        // With read committed the closing sees the new values and can name the real obstacle. With
        // repeatable read it cannot show them, so it has to say that another session changed the
        // receipts and ask for a new transaction.
        EXPECT_EQ(errorText(clerk.get(), closing),
                  std::string(isolation) == "read committed"
                      ? "Atenção! Foi informado \"Valor Adicional\" para o frete e o usuário \"ANA\" não possui "
                        "permissão para fechar frete com Valor Adicional! Verifique nos Parâmetros de Originação aba "
                        "Faturamento/Fechamento Frete"
                      : "Os recebimentos da ordem de compra 1002 foram alterados por outra sessão durante esta "
                        "transação. Desfaça a transação e feche o frete novamente.");
        EXPECT_EQ(closingState(db, 1002), "open");

        // with nothing saved meanwhile, the same snapshot closes
        ok(clerk.get(), std::string("begin isolation level ") + isolation);
        ok(clerk.get(), "select count(*) from talix_pec.recebimento_gado");
        auto closed = run(clerk.get(), "CALL pkg_ordem_compra_gado.fechar_frete(1003)");
        ok(clerk.get(), closed.ok ? "commit" : "rollback");
        EXPECT_TRUE(closed.ok) << closed.error;
        EXPECT_EQ(closingState(db, 1003), "closed");
    }
}

TEST(TwoSessions, AClosingInProgressKeepsTheOrdersReceiptsFromChangingUntilItEnds) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto closer = db.connect("CARLOS", "carlos");
    auto desk = db.connect("ANA", "ana");
    // The complete row is kept, to prove at the end that the save changed no column.
    const std::string before = db.scalar(receiptState(7006));
    ok(closer.get(), "begin");
    // The call has returned but the transaction is still open, so the locks it took are held while
    // the other desk tries to save.
    ok(closer.get(), "CALL pkg_ordem_compra_gado.fechar_frete(1003)");

    // Sent without waiting for the answer. A blocking call would hang the test, since the commit
    // that frees the lock comes from this same thread.
    start(desk.get(), "update talix_pec.recebimento_gado set observacao2 = 'depois' where id_recebimento_gado = 7006");
    // Without this the commit could overtake the save, which would then simply find a closed
    // order, and nothing would have been shown about a closing still in progress.
    waitForItsLock(db, desk.get());
    ok(closer.get(), "commit");
    auto save = finish(desk.get());

    ASSERT_FALSE(save.ok) << "a receipt changed under a closing";
    // Once released, the save must judge the order by its state after the commit, not by the open
    // order it saw when it was sent.
    EXPECT_EQ(errorText(desk.get(), save),
              "O frete da ordem de compra 1003 está fechado: o recebimento 7006 não pode ser alterado.");
    EXPECT_EQ(db.scalar(receiptState(7006)), before);
}

// Two desks link at once: one makes 7023 the principal of 7024, the other links 7023 to 7015 (one
// truck's three loads at farm 2).
TEST(TwoSessions, APrincipalCannotBecomeLinkedWhileAnotherDeskLinksToIt) {
    for (const char* isolation : kIsolations) {
        SCOPED_TRACE(isolation);
        TestDatabase db(TestDatabase::Template::Demo);
        db.exec("update talix_pec.pesagem_gado set placa_caminhao = 'CUR 2018' where id_pesagem_gado in (5015, 5024)");
        auto first = db.connect("ANA", "ana");
        auto second = db.connect("ANA", "ana");
        // The second desk fixes its view before the first one links. Under repeatable read it
        // cannot see the new link even after the first has committed.
        ok(second.get(), std::string("begin isolation level ") + isolation);
        ok(second.get(), "select count(*) from talix_pec.recebimento_gado");
        ok(first.get(), "begin");
        // Left uncommitted on purpose: 7024 now points to 7023, but just for this session.
        ok(first.get(),
           "update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7023 "
           "where id_recebimento_gado = 7024");

        // Stored as well, this would make a chain from 7024 over 7023 to 7015, while a principal
        // may not itself be linked. The statement has to wait for the first desk to learn whether
        // 7023 has become a principal.
        start(second.get(),
              "update talix_pec.recebimento_gado set id_recebimento_gado_principal = 7015 "
              "where id_recebimento_gado = 7023");
        waitForItsLock(db, second.get());
        ok(first.get(), "commit");
        auto link = finish(second.get());
        // Ends the failed transaction on the second desk; the translation of its error needs a
        // usable one.
        ok(second.get(), "rollback");

        ASSERT_FALSE(link.ok) << "a chain of links was stored";
        // Under read committed the recheck after the wait sees that 7023 has receipts linked to it
        // and says so. Under repeatable read the server can only report that the order or its
        // receipts changed and ask for another try.
        EXPECT_EQ(errorText(second.get(), link),
                  std::string(isolation) == "read committed"
                      ? "Atenção! O recebimento 7023 é o principal de outros recebimentos e não pode ser vinculado."
                      : "A ordem de compra 1011 ou os seus recebimentos foram alterados por outra sessão durante esta "
                        "transação. Desfaça a transação e tente novamente.");
        // Receipt 7023 must remain unlinked; the first desk's link to it is the one that stands.
        EXPECT_EQ(db.scalar("select coalesce(id_recebimento_gado_principal::text, 'null') "
                            "from talix_pec.recebimento_gado where id_recebimento_gado = 7023"),
                  "null");
    }
}

// A session holding the accounting mark of an order exclusively (an administrator's: application
// users take no advisory locks) does not hold up another's closing.
TEST(TwoSessions, AnotherUsersAdvisoryLockDoesNotHoldUpAClosing) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto holder = db.connect();
    auto closer = db.connect("CARLOS", "carlos");
    // A lock of the session, not of a transaction, so it needs no begin and lasts while holder is
    // connected, up to the end of the test. The second number is the order that is closed below.
    ok(holder.get(), "select pg_advisory_lock(1413565528, 1005)");
    // Turns a closing that waits for the lock into an error after ten seconds instead of a test
    // that never ends.
    ok(closer.get(), "set statement_timeout = '10s'");

    auto r = inTransaction(closer.get(), "CALL pkg_ordem_compra_gado.fechar_frete(1005)");

    ASSERT_FALSE(r.ok);
    // The closing is refused here for another reason, and the prefix proves that it got as far as
    // that reason: a timeout would bring a different text. rfind from position 0 equals 0 only if
    // the message starts with the prefix.
    EXPECT_EQ(errorText(closer.get(), r).rfind("CTB_ONLINE:", 0), 0u) << r.error;
    EXPECT_EQ(closingState(db, 1005), "open");
}

// ---- what the client sets ------------------------------------------------------------------------

// Times a client's settings must not move: 167 hours either way, with another date style and path.
const char* const kClientSettings[] = {
    "set timezone = 'XXX+167'; set datestyle = 'SQL, MDY'; set search_path = pg_temp",
    "set timezone = 'XXX-167'; set datestyle = 'German'; set intervalstyle = 'iso_8601'",
};

// "true" when the time a query reads lies within a minute of the installation's clock (the
// administrator's session keeps the server's time zone).
std::string stampedNow(const TestDatabase& db, const std::string& query) {
    // The query goes in as a subquery, so it must give one row with one time. The difference is
    // taken in seconds and without sign, so a stamp that is ahead fails like one that is behind.
    // With a zone 167 hours off it would be 601200 seconds, far beyond the 60 allowed.
    return db.scalar("select (abs(extract(epoch from (" + query + ") - localtimestamp)) < 60)::text");
}

TEST(ClientSettings, ServerStampedTimesAreTheInstallationsLocalTime) {
    TestDatabase db(TestDatabase::Template::Demo);
    for (const char* settings : kClientSettings) {
        SCOPED_TRACE(settings);
        auto carlos = db.connect("CARLOS", "carlos");
        // Set before the call and outside a transaction, so the settings stay for the rest of this
        // session and are in force when the server stamps the time.
        settle(carlos.get(), settings);

        auto closed = inTransaction(carlos.get(), "CALL pkg_ordem_compra_gado.fechar_frete(1003)");
        ASSERT_TRUE(closed.ok) << closed.error;
        EXPECT_EQ(stampedNow(db,
                             "select data_fechamento_frete from talix_pec.ordem_compra_gado "
                             "where id_ordem_compra_gado = 1003"),
                  "true");
        // Both rounds close the same order in the same database, so it is opened again here by the
        // administrator.
        db.exec(
            "update talix_pec.ordem_compra_gado set data_fechamento_frete = null where id_ordem_compra_gado = 1003");

        // The right-hand sides read the row as it was before the update, so the justification
        // carries the old km: with 15 stored it becomes 'Rota 15', and 'Rota 16' in the next
        // round. A fixed text would be refused the second time as already used. Carlos does it
        // because he has the permission for the km.
        auto changed = inTransaction(carlos.get(),
                                     "update talix_pec.recebimento_gado set km_negociado_terra = "
                                     "km_negociado_terra + 1, justificativa_km_negociado = 'Rota ' || "
                                     "km_negociado_terra where id_recebimento_gado = 7001");
        ASSERT_TRUE(changed.ok) << changed.error;
        EXPECT_EQ(stampedNow(db,
                             "select data_alteracao_km from talix_pec.recebimento_gado "
                             "where id_recebimento_gado = 7001"),
                  "true");
    }
}

TEST(ClientSettings, AnApprovalIsValidForTwoMinutesOfAbsoluteTime) {
    TestDatabase db(TestDatabase::Template::Demo);
    // Two rounds with the settings exchanged, so the authoriser's clock is once ahead of the
    // clerk's and once behind. They lie 334 hours apart; a limit kept in either one's local time
    // would be wrong by days, against a validity of two minutes.
    for (int i = 0; i < 2; ++i) {
        // the authoriser 167 hours one way, the clerk 167 hours the other
        const char* approverSettings = kClientSettings[i];
        const char* clerkSettings = kClientSettings[1 - i];
        SCOPED_TRACE(std::string(approverSettings) + " / " + clerkSettings);
        auto probe = db.connect("CARLOS", "carlos");
        auto desk = db.connect("ANA", "ana");
        settle(probe.get(), approverSettings);
        settle(desk.get(), clerkSettings);

        // expired 11 seconds ago
        ASSERT_TRUE(approve(probe.get(), 1004, sessionOf(desk.get())).ok);
        // Limited to unused approvals, so the one consumed in the first round keeps its values
        // when the second round comes by.
        db.exec(
            "update talix_pec.autorizacao_desfazer_frete set valida_ate = now() - interval '11 seconds' "
            "where data_uso is null");
        auto late = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)");
        EXPECT_FALSE(late.ok) << "an expired approval was used";
        EXPECT_EQ(closingState(db, 1004), "closed");

        // in time, it reopens
        ASSERT_TRUE(approve(probe.get(), 1004, sessionOf(desk.get())).ok);
        // The expired approval is still there unused, so the condition on valida_ate picks the new
        // one. The lower bound of 100 seconds leaves 20 for the time the test itself takes; the
        // upper bound admits no more than two minutes.
        EXPECT_EQ(db.scalar("select (valida_ate - now() between interval '100 seconds' and interval '2 minutes')::text "
                            "from talix_pec.autorizacao_desfazer_frete where data_uso is null and valida_ate > now()"),
                  "true");
        auto reopened = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)");
        EXPECT_TRUE(reopened.ok) << reopened.error;
        EXPECT_EQ(closingState(db, 1004), "open");
        // Closes the order again for the second round, which would otherwise have nothing to
        // reopen.
        db.exec(
            "update talix_pec.ordem_compra_gado set data_fechamento_frete = localtimestamp(0) "
            "where id_ordem_compra_gado = 1004");
    }
}

// ---- what talix_user holds ---------------------------------------------------------------------

std::set<std::string> column(const TestDatabase& db, const std::string& sql) {
    // The catalogue is read on a connection without a named user, and the privilege functions ask
    // about the role named in the query. Going into a set drops duplicates and order, so the
    // expectations below need neither. A query that fails is reported and leaves an empty set.
    auto c = db.connect();
    auto r = run(c.get(), sql);
    EXPECT_TRUE(r.ok) << r.error;
    std::set<std::string> out;
    for (const auto& row : r.rows) out.insert(row[0].value_or("null"));
    return out;
}

// A piece of SQL with its own parentheses, pasted after "in". A schema that is not listed is not
// examined by the tests below, so a new one belongs here as well as in the grants.
const char* const kOurSchemas =
    "('talix', 'talix_pec', 'talix_ven', 'talix_fis', 'talix_fin', 'talix_fro', 'talix_rh', 'pkg_talix', "
    "'pkg_erro', 'pkg_inconsistencia_contabil', 'pkg_ordem_compra_gado', 'pkg_parametros', "
    "'pkg_propriedade_rural_distanc')";

TEST(LeastPrivilege, ApplicationUsersWriteOnlyTheReceiptsFreightAndTheirSessionsRows) {
    TestDatabase db(TestDatabase::Template::Demo);
    // a table's DELETE would let its holder lock it whole: the session rows are deleted by routines
    const std::set<std::string> tableWrites = {"talix.talix_session INSERT",
                                               "talix_fis.inconsistencia_contabilizacao INSERT"};
    // The sets must be equal, so a missing grant fails like one too many. has_table_privilege also
    // counts what ANA holds through her roles, but not grants on single columns, which is why the
    // next query goes by column. Sequences ('S') are included here.
    EXPECT_EQ(column(db, std::string(R"(
        select n.nspname || '.' || c.relname || ' ' || p.priv
          from pg_class c join pg_namespace n on n.oid = c.relnamespace
          cross join unnest(array['INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER']) p(priv)
         where c.relkind in ('r', 'v', 'p', 'S') and n.nspname in )") +
                             kOurSchemas + R"(
           and has_table_privilege('ANA', c.oid, p.priv))"),
              tableWrites);

    // Plain names are columns of the receipt table; columns of other tables carry schema and
    // table. A column that a desk is to save has to be added here together with its grant.
    const std::set<std::string> columnWrites = {
        "cabecas_negociada", "codigo_tipo_frota", "ctrc", "data_alteracao_km", "data_emissao_ctrc", "data_entrada_ctrc",
        "data_vencimento_titulo", "id_recebimento_gado_principal", "justificativa_km_negociado", "km_negociado",
        "km_negociado_terra", "observacao2", "sequencial_transportadora", "serie", "usuario_alteracao_km",
        "valor_adicional_frete", "valor_desconto_frete", "valor_frete", "valor_frete_asfalto", "valor_frete_terra",
        "valor_pedagio", "valor_saida",
        // granted to the desks before; the insert trigger now refuses them
        "talix_pec.memoria_calculo_frete.id_recebimento_gado", "talix_pec.memoria_calculo_frete.memoria"};
    // has_column_privilege is also true when the whole table is granted, so the two tables with an
    // INSERT of their own are left out; otherwise all their columns would be listed. Positive
    // attnum and attisdropped leave out system columns and those already dropped.
    EXPECT_EQ(column(db, std::string(R"(
        select case when c.relname = 'recebimento_gado' and n.nspname = 'talix_pec' then a.attname
                    else n.nspname || '.' || c.relname || '.' || a.attname end
          from pg_attribute a join pg_class c on c.oid = a.attrelid join pg_namespace n on n.oid = c.relnamespace
         where a.attnum > 0 and not a.attisdropped and c.relkind in ('r', 'v', 'p')
           and n.nspname in )") +
                             kOurSchemas + R"(
           and (has_column_privilege('ANA', c.oid, a.attnum, 'UPDATE')
                or has_column_privilege('ANA', c.oid, a.attnum, 'INSERT'))
           and n.nspname || '.' || c.relname not in ('talix.talix_session', 'talix_fis.inconsistencia_contabilizacao'))"),
              columnWrites);

    // The reverse question: what ANA cannot read. The approvals are the one exception, so a new
    // table has to be granted for reading or named here.
    EXPECT_EQ(column(db, std::string(R"(
        select n.nspname || '.' || c.relname
          from pg_class c join pg_namespace n on n.oid = c.relnamespace
         where c.relkind in ('r', 'v', 'p') and n.nspname in )") +
                             kOurSchemas + R"(
           and not has_table_privilege('ANA', c.oid, 'SELECT'))"),
              std::set<std::string>{"talix_pec.autorizacao_desfazer_frete"});
}

TEST(LeastPrivilege, ApplicationUsersCallOnlyTheRoutinesTheLibraryCalls) {
    TestDatabase db(TestDatabase::Template::Demo);
    // Names without their arguments, so several routines of one name count once, and a further
    // overload would not show up here.
    const std::set<std::string> callable = {
        "pkg_erro.mensagem_erro",
        "pkg_inconsistencia_contabil.grava_inconsistencia",
        "pkg_inconsistencia_contabil.zera_inconsistencia",
        "pkg_ordem_compra_gado.autoriza_desfazer_frete",
        "pkg_ordem_compra_gado.decide_km_negociado",
        "pkg_ordem_compra_gado.desfaz_fechar_frete",
        "pkg_ordem_compra_gado.fechar_frete",
        "pkg_ordem_compra_gado.km_sem_aprovacao",  // the closing's question about km changes
        "pkg_ordem_compra_gado.lanca_cte",         // the carrier's CT-e, stored with its checks
        "pkg_parametros.permite_vlr_adicional_frete",
        "pkg_propriedade_rural_distanc.distancia_propriedade_rural",
        "pkg_talix.get_empresa",
        "pkg_talix.get_no_delete",
        "pkg_talix.get_no_insert",
        "pkg_talix.get_no_update",
        "pkg_talix.set_empresa",
        "talix.apaga_parametros_sessao",  // the library consumes its session rows
        "talix.permissao_empresa",
        "talix.pode_alterar_registros",  // the receipts' update policy asks it as the user
        "talix.sem_acento",              // the lookups' search without accents
        "talix.sessao_atual",            // the session rows' policies and defaults evaluate it as the user
        "talix.set_nls_parameters",
        "talix.so_alfanumerico",
    };
    // PostgreSQL lets PUBLIC execute a new function unless that is revoked, so a routine added to
    // these schemas without a revoke appears here as one too many. has_function_privilege looks at
    // the routine alone and does not ask whether the schema may be used.
    EXPECT_EQ(column(db, std::string(R"(
        select n.nspname || '.' || p.proname
          from pg_proc p join pg_namespace n on n.oid = p.pronamespace
         where n.nspname in )") +
                             kOurSchemas + R"(
           and has_function_privilege('ANA', p.oid, 'EXECUTE'))"),
              callable);
}

TEST(LeastPrivilege, RoutinesWithTheirOwnersRightsBelongToARoleWithoutLoginThatWritesLittle) {
    TestDatabase db(TestDatabase::Template::Demo);
    // prosecdef marks the routines that run with their owner's rights. Anything unwanted about an
    // owner is appended to its name, for example "x superuser login", so the bare name as the
    // single entry proves three things at once: no superuser, no login and no member of
    // talix_user.
    EXPECT_EQ(column(db, std::string(R"(
        select r.rolname || case when r.rolsuper then ' superuser' else '' end
                         || case when r.rolcanlogin then ' login' else '' end
                         || case when pg_has_role(r.oid, 'talix_user', 'MEMBER') then ' application user' else '' end
          from pg_proc p join pg_namespace n on n.oid = p.pronamespace join pg_roles r on r.oid = p.proowner
         where p.prosecdef and n.nspname in )") +
                             kOurSchemas),
              std::set<std::string>{"talix_rotinas"});

    // An entry without a column is a right on the whole table; UPDATE is listed column by column.
    // Were UPDATE granted on a whole table, all of its columns would turn up and the comparison
    // would fail.
    const std::set<std::string> writes = {"talix.talix_session DELETE",
                                          "talix_fis.inconsistencia_contabilizacao DELETE",
                                          "talix_fis.inconsistencia_contabilizacao INSERT",
                                          "talix_pec.aprovacao_km_negociado INSERT",
                                          "talix_pec.aprovacao_km_negociado.data_decisao UPDATE",
                                          "talix_pec.aprovacao_km_negociado.id_aprovacao_substituta UPDATE",
                                          "talix_pec.aprovacao_km_negociado.observacao_decisao UPDATE",
                                          "talix_pec.aprovacao_km_negociado.situacao UPDATE",
                                          "talix_pec.aprovacao_km_negociado.usuario_decisao UPDATE",
                                          "talix_pec.autorizacao_desfazer_frete INSERT",
                                          "talix_pec.autorizacao_desfazer_frete.data_uso UPDATE",
                                          "talix_pec.cte_frete INSERT",
                                          "talix_pec.historico_frete INSERT",
                                          "talix_pec.memoria_calculo_frete INSERT",
                                          "talix_pec.ordem_compra_gado.data_fechamento_frete UPDATE",
                                          "talix_pec.recebimento_cte INSERT",
                                          "talix_pec.recebimento_gado.id_recebimento_gado_principal UPDATE",
                                          "talix_pec.resumo_recebimento_ordem DELETE",
                                          "talix_pec.resumo_recebimento_ordem INSERT",
                                          "talix_pec.resumo_recebimento_ordem.codigo_empresa UPDATE",
                                          "talix_pec.resumo_recebimento_ordem.com_valor UPDATE",
                                          "talix_pec.resumo_recebimento_ordem.data_abate UPDATE",
                                          "talix_pec.resumo_recebimento_ordem.data_fechamento_frete UPDATE",
                                          "talix_pec.resumo_recebimento_ordem.entregas UPDATE",
                                          "talix_pec.resumo_recebimento_ordem.id_entidade_acessor UPDATE",
                                          "talix_pec.resumo_recebimento_ordem.id_entidade_proprietario UPDATE",
                                          "talix_pec.resumo_recebimento_ordem.tipo_frete UPDATE",
                                          "talix_pec.resumo_recebimento_ordem.valor_frete UPDATE"};
    // The join brings in the columns for UPDATE alone, so the other rights keep a null attname and
    // are asked for the table. For ordem_compra_gado the UPDATE row becomes one per column, and
    // just data_fechamento_frete passes has_column_privilege. The test on 'UPDATE' in the first
    // branch drops a table that has no columns to join.
    EXPECT_EQ(column(db, std::string(R"(
        select n.nspname || '.' || c.relname || coalesce('.' || a.attname, '') || ' ' || p.priv
          from pg_class c join pg_namespace n on n.oid = c.relnamespace
          cross join unnest(array['INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER']) p(priv)
          left join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped and p.priv = 'UPDATE'
         where c.relkind in ('r', 'v', 'p') and n.nspname in )") +
                             kOurSchemas + R"(
           and case when a.attname is null then p.priv <> 'UPDATE' and has_table_privilege('talix_rotinas', c.oid, p.priv)
                    else has_column_privilege('talix_rotinas', c.oid, a.attnum, 'UPDATE') end)"),
              writes);
}

}  // namespace
