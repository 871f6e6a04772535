// What the server refuses whatever client a user connects with: each attack a clerk could try
// from psql with the demo logins, the approval of a reopening, the negotiated-km audit, and the
// least that talix_user holds.
#include <set>

#include "DbTest.h"

namespace {

// The client's block: the call or update, then a commit of the transaction it opened.
talix::test::SqlResult inTransaction(PGconn* c, const std::string& sql) {
    ok(c, "begin");
    auto r = run(c, sql);
    ok(c, r.ok ? "commit" : "rollback");
    return r;
}

std::string closingState(const TestDatabase& db, int order) {
    return db.scalar("select case when data_fechamento_frete is null then 'open' else 'closed' end "
                     "from talix_pec.ordem_compra_gado where id_ordem_compra_gado = " + std::to_string(order));
}

std::string sessionOf(PGconn* c) { return value(c, "select talix.sessao_atual()"); }

// The authoriser's own connection approves the reopening of the order for the clerk's session.
talix::test::SqlResult approve(PGconn* authoriser, double order, const std::string& session) {
    return run(authoriser, "CALL pkg_ordem_compra_gado.autoriza_desfazer_frete($1, $2)",
               {Param::number(order), Param::text(session)});
}

const char* const kSemAprovacao1004 =
    "Desfazer o fechamento do frete da ordem de compra 1004 exige a autorização de um usuário com permissão! "
    "Verificar permissões no cadastro de funcionário!";
const char* const kSemPermissaoDesfazer =
    "Usuário sem permissão para desfazer o fechamento do frete! Verificar permissões no cadastro de funcionário!";
const char* const kRestrito = "Usuário sem permissão para alterar registros! Verificar as restrições do usuário.";
const char* const kJustificativa =
    "Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o "
    "Gestor aprovar";
const char* const kSemPrivilegio = "Usuário sem permissão para esta operação.";

// One attack: who tries it, what the administrator prepared, the statement, the message the
// clerk is shown for the refusal, and a reading that must not change.
struct Attack {
    const char* name;
    const char* user;
    const char* password;
    const char* setup;
    const char* sql;
    const char* message;
    std::string check;
};

// The reading of an order's freight state, for the attacks on closing and reopening.
std::string orderState(int order) {
    return "select coalesce(data_fechamento_frete::text, 'open') from talix_pec.ordem_compra_gado "
           "where id_ordem_compra_gado = " + std::to_string(order);
}

const Attack kAttacks[] = {
    {"reopen without approval", "ANA", "ana", "", "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)",
     kSemAprovacao1004,
     orderState(1004)},
    {"supervisor reopens without approval", "CARLOS", "carlos", "",
     "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)", kSemAprovacao1004,
     orderState(1004)},
    {"approve oneself without permission", "ANA", "ana", "",
     "CALL pkg_ordem_compra_gado.autoriza_desfazer_frete(1004, talix.sessao_atual())", kSemPermissaoDesfazer,
     "select count(*) from talix_pec.autorizacao_desfazer_frete"},
    {"change a receipt of a closed order", "ANA", "ana", "",
     "update talix_pec.recebimento_gado set valor_frete = 1 where id_recebimento_gado = 7010",
     "O frete da ordem de compra 1006 está fechado: o recebimento 7010 não pode ser alterado.",
     "select valor_frete from talix_pec.recebimento_gado where id_recebimento_gado = 7010"},
    {"supervisor changes a receipt of a closed order", "CARLOS", "carlos", "",
     "update talix_pec.recebimento_gado set observacao2 = 'x' where id_recebimento_gado = 7008",
     "O frete da ordem de compra 1004 está fechado: o recebimento 7008 não pode ser alterado.",
     "select coalesce(observacao2, 'null') from talix_pec.recebimento_gado where id_recebimento_gado = 7008"},
    {"read-only user changes a receipt", "LUCIA", "lucia", "",
     "update talix_pec.recebimento_gado set valor_frete = 1 where id_recebimento_gado = 7001", kRestrito,
     "select valor_frete from talix_pec.recebimento_gado where id_recebimento_gado = 7001"},
    {"read-only user closes an order", "LUCIA", "lucia", "", "CALL pkg_ordem_compra_gado.fechar_frete(1003)",
     kRestrito,
     orderState(1003)},
    {"read-only user reopens an order", "LUCIA", "lucia", "", "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)",
     kRestrito,
     orderState(1004)},
    {"close with an additional value without permission", "ANA", "ana",
     "update talix_pec.recebimento_gado set valor_adicional_frete = 25 where id_recebimento_gado = 7006",
     "CALL pkg_ordem_compra_gado.fechar_frete(1003)",
     "Atenção! Foi informado \"Valor Adicional\" para o frete e o usuário \"ANA\" não possui permissão para fechar "
     "frete com Valor Adicional! Verifique nos Parâmetros de Originação aba Faturamento/Fechamento Frete",
     orderState(1003)},
    {"close with an additional value on a linked receipt", "ANA", "ana",
     "update talix_pec.recebimento_gado set valor_adicional_frete = 0.01 where id_recebimento_gado = 7007",
     "CALL pkg_ordem_compra_gado.fechar_frete(1003)",
     "Atenção! Foi informado \"Valor Adicional\" para o frete e o usuário \"ANA\" não possui permissão para fechar "
     "frete com Valor Adicional! Verifique nos Parâmetros de Originação aba Faturamento/Fechamento Frete",
     orderState(1003)},
    {"close an incomplete order", "CARLOS", "carlos", "", "CALL pkg_ordem_compra_gado.fechar_frete(1001)",
     "Existem recebimentos sem transportadora e/ou valor de frete definidos!",
     orderState(1001)},
    {"close an order whose freight value is 0", "CARLOS", "carlos",
     "update talix_pec.recebimento_gado set valor_frete = 0 where id_recebimento_gado = 7005",
     "CALL pkg_ordem_compra_gado.fechar_frete(1002)",
     "Existem recebimentos sem transportadora e/ou valor de frete definidos!",
     orderState(1002)},
    {"change a receipt of another company", "ANA", "ana", "",
     "update talix_pec.recebimento_gado set valor_frete = 2 where id_recebimento_gado = 7019",
     "Usuário sem permissão para a empresa 3! Verificar as empresas do usuário.",
     "select valor_frete from talix_pec.recebimento_gado where id_recebimento_gado = 7019"},
    {"close an order of another company", "ANA", "ana", "", "CALL pkg_ordem_compra_gado.fechar_frete(1014)",
     "Usuário sem permissão para a empresa 3! Verificar as empresas do usuário.",
     orderState(1014)},
    {"change the negotiated km without justification", "CARLOS", "carlos", "",
     "update talix_pec.recebimento_gado set km_negociado = 150 where id_recebimento_gado = 7006", kJustificativa,
     "select km_negociado from talix_pec.recebimento_gado where id_recebimento_gado = 7006"},
    {"justify the km with blanks", "CARLOS", "carlos", "",
     "update talix_pec.recebimento_gado set km_negociado_terra = 10, justificativa_km_negociado = '   ' "
     "where id_recebimento_gado = 7006",
     kJustificativa, "select km_negociado_terra from talix_pec.recebimento_gado where id_recebimento_gado = 7006"},
    {"close the freight by writing the order", "ANA", "ana", "",
     "update talix_pec.ordem_compra_gado set data_fechamento_frete = null where id_ordem_compra_gado = 1004",
     kSemPrivilegio,
     orderState(1004)},
    {"move a receipt to another order", "ANA", "ana", "",
     "update talix_pec.recebimento_gado set id_ordem_compra_gado = 1002 where id_recebimento_gado = 7001",
     kSemPrivilegio, "select id_ordem_compra_gado from talix_pec.recebimento_gado where id_recebimento_gado = 7001"},
    {"delete a receipt", "ANA", "ana", "", "delete from talix_pec.recebimento_gado where id_recebimento_gado = 7002",
     kSemPrivilegio, "select count(*) from talix_pec.recebimento_gado"},
    {"forge an approval", "ANA", "ana", "",
     "insert into talix_pec.autorizacao_desfazer_frete (id_ordem_compra_gado, sessao, usuario_solicitante, "
     "usuario_autorizador, data_autorizacao, valida_ate) values (1004, talix.sessao_atual(), 'ANA', 'CARLOS', "
     "now(), now() + interval '1 hour')",
     kSemPrivilegio, "select count(*) from talix_pec.autorizacao_desfazer_frete"},
    {"read the approvals", "ANA", "ana", "", "select * from talix_pec.autorizacao_desfazer_frete", kSemPrivilegio,
     "select count(*) from talix_pec.autorizacao_desfazer_frete"},
    {"lock an order through an internal routine", "ANA", "ana", "",
     "select pkg_ordem_compra_gado.fechamento_travado(1001)", kSemPrivilegio,
     "select count(*) from talix_pec.ordem_compra_gado"},
    {"record inconsistencies of any order", "ANA", "ana", "",
     "select * from pkg_inconsistencia_contabil.inconsistencias_ordem(1005)", kSemPrivilegio,
     "select count(*) from talix_fis.inconsistencia_contabilizacao"},
    {"write another session's parameters", "ANA", "ana", "",
     "update talix.talix_session set c_value = '3'", kSemPrivilegio, "select count(*) from talix.talix_session"},
};

class ServerRefuses : public ::testing::TestWithParam<Attack> {};

TEST_P(ServerRefuses, TheAttackWithItsMessageAndChangesNothing) {
    const Attack& a = GetParam();
    TestDatabase db(TestDatabase::Template::Demo);
    if (*a.setup) db.exec(a.setup);
    const std::string before = db.scalar(a.check);
    auto c = db.connect(a.user, a.password);

    auto r = inTransaction(c.get(), a.sql);

    ASSERT_FALSE(r.ok) << a.name << " was let through";
    EXPECT_EQ(value(c.get(), "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)}), a.message) << r.error;
    EXPECT_EQ(db.scalar(a.check), before);
}

INSTANTIATE_TEST_SUITE_P(FromAPlainConnection, ServerRefuses, ::testing::ValuesIn(kAttacks),
                         [](const ::testing::TestParamInfo<Attack>& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p) n += std::isalnum(*p) ? *p : '_';
                             return n;
                         });

// ---- the approval of a reopening -----------------------------------------------------------------

TEST(ReopeningApproval, AnAuthorisersApprovalLetsTheClerksSessionReopenOnceAndRecordsWhoApproved) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto desk = db.connect("ANA", "ana");
    auto probe = db.connect("CARLOS", "carlos");

    auto approved = approve(probe.get(), 1004, sessionOf(desk.get()));
    ASSERT_TRUE(approved.ok) << approved.error;
    auto reopened = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)");
    ASSERT_TRUE(reopened.ok) << reopened.error;
    EXPECT_EQ(closingState(db, 1004), "open");
    EXPECT_EQ(db.scalar("select usuario_autorizador || ' for ' || usuario_solicitante || ' on ' || id_ordem_compra_gado "
                        "|| ' used ' || (data_uso is not null) from talix_pec.autorizacao_desfazer_frete"),
              "CARLOS for ANA on 1004 used true");

    db.exec("update talix_pec.ordem_compra_gado set data_fechamento_frete = localtimestamp(0) "
            "where id_ordem_compra_gado = 1004");
    auto again = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)");
    EXPECT_FALSE(again.ok) << "an approval was used twice";
    EXPECT_EQ(closingState(db, 1004), "closed");
}

// An approval that does not fit the reopening in hand: each leaves the order closed.
struct Misfit {
    const char* name;
    double approvedOrder;
    bool otherSession;  // approved for another session of the same clerk
    const char* adminAfterApproval;
};

const Misfit kMisfits[] = {
    {"another order", 1006, false, ""},
    {"another session of the same clerk", 1004, true, ""},
    {"expired", 1004, false, "update talix_pec.autorizacao_desfazer_frete set valida_ate = localtimestamp - interval '1 second'"},
};

TEST(ReopeningApproval, AnApprovalForAnotherOrderOrSessionOrTooOldIsRefused) {
    for (const auto& m : kMisfits) {
        TestDatabase db(TestDatabase::Template::Demo);
        auto desk = db.connect("ANA", "ana");
        auto otherDesk = db.connect("ANA", "ana");
        auto probe = db.connect("CARLOS", "carlos");
        auto approved = approve(probe.get(), m.approvedOrder, sessionOf((m.otherSession ? otherDesk : desk).get()));
        ASSERT_TRUE(approved.ok) << m.name << ": " << approved.error;
        if (*m.adminAfterApproval) db.exec(m.adminAfterApproval);

        auto r = inTransaction(desk.get(), "CALL pkg_ordem_compra_gado.desfaz_fechar_frete(1004)");

        EXPECT_FALSE(r.ok) << m.name;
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
    EXPECT_EQ(db.scalar("select count(*) from talix_pec.autorizacao_desfazer_frete"), "0");
}

// ---- the negotiated-km audit -------------------------------------------------------------------

// A write of a receipt and what the server then holds as who changed the km.
struct KmCase {
    const char* name;
    const char* user;
    const char* password;
    const char* setup;
    const char* update;
    const char* recorded;  // usuario_alteracao_km, or "null"
    bool stampedNow;       // data_alteracao_km is the server's clock of the save
};

const KmCase kKmCases[] = {
    {"justified change by a user with the permission, forged user and date ignored", "CARLOS", "carlos", "",
     "update talix_pec.recebimento_gado set km_negociado = 150, justificativa_km_negociado = 'Desvio pela MS-156', "
     "usuario_alteracao_km = 'ANA', data_alteracao_km = timestamp '2000-01-01' where id_recebimento_gado = 7006",
     "CARLOS", true},
    {"dirt-road km alone", "CARLOS", "carlos", "",
     "update talix_pec.recebimento_gado set km_negociado_terra = 61, justificativa_km_negociado = 'Estrada nova' "
     "where id_recebimento_gado = 7006",
     "CARLOS", true},
    {"km of a user without the permission", "ANA", "ana", "",
     "update talix_pec.recebimento_gado set km_negociado = 150 where id_recebimento_gado = 7006", "null", false},
    {"forged user and date without a km change", "ANA", "ana", "",
     "update talix_pec.recebimento_gado set usuario_alteracao_km = 'CARLOS', data_alteracao_km = localtimestamp(0) "
     "where id_recebimento_gado = 7001",
     "null", false},
    {"opening defaults of a receipt without km", "CARLOS", "carlos", "",
     "update talix_pec.recebimento_gado set km_negociado = 140, km_negociado_terra = 0 where id_recebimento_gado = 7003",
     "CARLOS", true},
    {"first freight of a receipt without carrier", "CARLOS", "carlos", "",
     "update talix_pec.recebimento_gado set sequencial_transportadora = 1, km_negociado = 90 "
     "where id_recebimento_gado = 7002",
     "null", false},
    {"km zeroed for a collection-sector carrier", "CARLOS", "carlos",
     "update talix_pec.recebimento_gado set km_negociado = 40 where id_recebimento_gado = 7004",
     "update talix_pec.recebimento_gado set km_negociado = 0, km_negociado_terra = 0 where id_recebimento_gado = 7004",
     "CARLOS", true},
    {"null km saved as 0 is no change", "CARLOS", "carlos", "",
     "update talix_pec.recebimento_gado set km_negociado = coalesce(null, 0) where id_recebimento_gado = 7003", "null",
     false},
};

TEST(NegotiatedKmAudit, TheServerRecordsWhoChangedTheKmAndWhen) {
    for (const auto& k : kKmCases) {
        TestDatabase db(TestDatabase::Template::Demo);
        if (*k.setup) db.exec(k.setup);
        auto c = db.connect(k.user, k.password);
        auto r = inTransaction(c.get(), k.update);
        ASSERT_TRUE(r.ok) << k.name << ": " << r.error;
        const std::string receipt = std::string(k.update).substr(std::string(k.update).rfind('=') + 2);
        EXPECT_EQ(db.scalar("select coalesce(usuario_alteracao_km, 'null') from talix_pec.recebimento_gado "
                            "where id_recebimento_gado = " + receipt),
                  k.recorded)
            << k.name;
        EXPECT_EQ(db.scalar("select coalesce((data_alteracao_km between localtimestamp(0) - interval '1 hour' "
                            "and localtimestamp + interval '1 second')::text, 'null') from talix_pec.recebimento_gado "
                            "where id_recebimento_gado = " + receipt),
                  k.stampedNow ? "true" : "null")
            << k.name;
    }
}

// ---- what talix_user holds ---------------------------------------------------------------------

std::set<std::string> column(const TestDatabase& db, const std::string& sql) {
    auto c = db.connect();
    auto r = run(c.get(), sql);
    EXPECT_TRUE(r.ok) << r.error;
    std::set<std::string> out;
    for (const auto& row : r.rows) out.insert(row[0].value_or("null"));
    return out;
}

const char* const kOurSchemas =
    "('talix', 'talix_pec', 'talix_ven', 'talix_fis', 'talix_fin', 'talix_fro', 'talix_rh', 'pkg_talix', "
    "'pkg_erro', 'pkg_inconsistencia_contabil', 'pkg_ordem_compra_gado', 'pkg_parametros', "
    "'pkg_propriedade_rural_distanc')";

TEST(LeastPrivilege, ApplicationUsersWriteOnlyTheReceiptsFreightAndTheirSessionsRows) {
    TestDatabase db(TestDatabase::Template::Demo);
    const std::set<std::string> tableWrites = {
        "talix.talix_session DELETE", "talix.talix_session INSERT", "talix_fis.inconsistencia_contabilizacao DELETE",
        "talix_fis.inconsistencia_contabilizacao INSERT"};
    EXPECT_EQ(column(db, std::string(R"(
        select n.nspname || '.' || c.relname || ' ' || p.priv
          from pg_class c join pg_namespace n on n.oid = c.relnamespace
          cross join unnest(array['INSERT', 'UPDATE', 'DELETE', 'TRUNCATE', 'REFERENCES', 'TRIGGER']) p(priv)
         where c.relkind in ('r', 'v', 'p', 'S') and n.nspname in )") + kOurSchemas + R"(
           and has_table_privilege('ANA', c.oid, p.priv))"),
              tableWrites);

    const std::set<std::string> columnWrites = {
        "cabecas_negociada", "codigo_tipo_frota", "ctrc", "data_alteracao_km", "data_emissao_ctrc",
        "data_entrada_ctrc", "data_vencimento_titulo", "id_recebimento_gado_principal", "justificativa_km_negociado",
        "km_negociado", "km_negociado_terra", "observacao2", "sequencial_transportadora", "serie",
        "usuario_alteracao_km", "valor_adicional_frete", "valor_desconto_frete", "valor_frete", "valor_frete_asfalto",
        "valor_frete_terra", "valor_pedagio", "valor_saida"};
    EXPECT_EQ(column(db, std::string(R"(
        select case when c.relname = 'recebimento_gado' and n.nspname = 'talix_pec' then a.attname
                    else n.nspname || '.' || c.relname || '.' || a.attname end
          from pg_attribute a join pg_class c on c.oid = a.attrelid join pg_namespace n on n.oid = c.relnamespace
         where a.attnum > 0 and not a.attisdropped and c.relkind in ('r', 'v', 'p')
           and n.nspname in )") + kOurSchemas + R"(
           and (has_column_privilege('ANA', c.oid, a.attnum, 'UPDATE')
                or has_column_privilege('ANA', c.oid, a.attnum, 'INSERT'))
           and n.nspname || '.' || c.relname not in ('talix.talix_session', 'talix_fis.inconsistencia_contabilizacao'))"),
              columnWrites);

    EXPECT_EQ(column(db, std::string(R"(
        select n.nspname || '.' || c.relname
          from pg_class c join pg_namespace n on n.oid = c.relnamespace
         where c.relkind in ('r', 'v', 'p') and n.nspname in )") + kOurSchemas + R"(
           and not has_table_privilege('ANA', c.oid, 'SELECT'))"),
              std::set<std::string>{"talix_pec.autorizacao_desfazer_frete"});
}

TEST(LeastPrivilege, ApplicationUsersCallOnlyTheRoutinesTheLibraryCalls) {
    TestDatabase db(TestDatabase::Template::Demo);
    const std::set<std::string> callable = {
        "pkg_erro.mensagem_erro",
        "pkg_inconsistencia_contabil.grava_inconsistencia",
        "pkg_inconsistencia_contabil.zera_inconsistencia",
        "pkg_ordem_compra_gado.autoriza_desfazer_frete",
        "pkg_ordem_compra_gado.desfaz_fechar_frete",
        "pkg_ordem_compra_gado.fechar_frete",
        "pkg_parametros.permite_vlr_adicional_frete",
        "pkg_propriedade_rural_distanc.distancia_propriedade_rural",
        "pkg_talix.get_empresa",
        "pkg_talix.get_no_delete",
        "pkg_talix.get_no_insert",
        "pkg_talix.get_no_update",
        "pkg_talix.set_empresa",
        "talix.permissao_empresa",
        "talix.sessao_atual",  // the session rows' policies and defaults evaluate it as the user
        "talix.set_nls_parameters",
        "talix.so_alfanumerico",
    };
    EXPECT_EQ(column(db, std::string(R"(
        select n.nspname || '.' || p.proname
          from pg_proc p join pg_namespace n on n.oid = p.pronamespace
         where n.nspname in )") + kOurSchemas + R"(
           and has_function_privilege('ANA', p.oid, 'EXECUTE'))"),
              callable);
}

}  // namespace
