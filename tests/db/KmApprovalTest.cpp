// The manager's side of a negotiated-km change, from plain SQL sessions as the demo logins: each
// justified change waits for a decision, the decision's refusals, and closing with the company's
// setting on and off. Each test runs in one administrator's transaction that it rolls back.
#include "DbTest.h"

namespace {

// Runs receipt updates, manager decisions and freight closings as different demo logins over one
// administrator connection, and checks what the approvals table and the error sentences say
// afterwards. A km change written by changeKm leaves a row in the approvals table; lastOf finds
// that row's id, decide builds the call that settles it, and approvals flattens the whole table
// into one comparable string. These steps share an open transaction, so they must use the same
// connection: another session would not see the uncommitted rows. The order of steps matters,
// because a later change of the same receipt replaces the earlier one as the change to decide.
const char* const kSemPrivilegio = "Usuário sem permissão para esta operação.";

// The documents the desk's save rules ask of the receipts these tests change.
const char* const kDocumentos =
    "update talix_pec.recebimento_gado set ctrc = 'CT-' || id_recebimento_gado, serie = '1', "
    "codigo_tipo_frota = coalesce(codigo_tipo_frota, 1) where id_recebimento_gado in (7006, 7019)";

// The supervisor's justified change of a receipt's km on asphalt.
std::string changeKm(int receipt, int km, const char* justification) {
    // Only the asphalt km is assigned, so the dirt km of the receipt stays as it was: in the
    // expected rows of 7006 it reads 60.5 both before and after.
    return "update talix_pec.recebimento_gado set km_negociado = " + std::to_string(km) +
           ", justificativa_km_negociado = '" + justification +
           "' where id_recebimento_gado = " + std::to_string(receipt);
}

std::string decide(const std::string& approval, const char* approve, const char* note) {
    // The three arguments are pasted in as SQL text, so a note has to arrive with its own quotes,
    // as in "'Sem comprovante'", while "null" without quotes means no note or no decision.
    return "CALL pkg_ordem_compra_gado.decide_km_negociado(" + approval + ", " + approve + ", " + note + ")";
}

// The approval of the receipt's last change.
std::string lastOf(PGconn* admin, int receipt) {
    // Ids grow with each change, so the highest one of a receipt is the change still open to a
    // decision. Call this after a change was recorded: without rows max() gives null, which is no
    // usable id.
    return value(admin,
                 "select max(id_aprovacao_km_negociado) from talix_pec.aprovacao_km_negociado "
                 "where id_recebimento_gado = " +
                     std::to_string(receipt));
}

std::string message(PGconn* admin, const talix::test::SqlResult& r) {
    // Turns the raw server error into the sentence shown to the user. The error goes in as a bound
    // parameter, so quotes inside it cannot break the query.
    return value(admin, "select pkg_erro.mensagem_erro($1)", {Param::text(r.error)});
}

std::string approvals(PGconn* admin) {
    // concat_ws leaves out nulls, so an undecided row simply ends after the change's data, and
    // 7019, with no earlier km and no dirt km, shows the single figure 90. The change time is
    // printed as a comparison with the server's time, "t", which keeps the expected text
    // independent of the clock. With no rows at all the result is compared as an empty string.
    return value(admin, R"(
        select string_agg(concat_ws(' ', id_recebimento_gado, situacao, km_anterior, km_terra_anterior, km_novo,
                                    km_terra_novo, justificativa, usuario_alteracao,
                                    data_alteracao = talix.data_servidor(), usuario_decisao, observacao_decisao,
                                    case when id_aprovacao_substituta is not null then 'substituída' end),
                          ' | ' order by id_aprovacao_km_negociado)
          from talix_pec.aprovacao_km_negociado)");
}

}  // namespace

// Follows receipt 7006 through 140, 150, 160 and back to 140 km. The first change is superseded,
// the second approved (A) and the third rejected (R), so each expectation depends on the steps
// before it.
TEST(KmApproval, AJustifiedChangeWaitsForTheManagerALaterOneSupersedesItAndTheManagerDecides) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    PGconn* a = admin.get();
    ok(a, "begin");
    ok(a, kDocumentos);

    // the editor's own write asks for nobody's approval: the carrier cleared zeroes the km
    auto cleared = asUser(a, "CARLOS",
                          "update talix_pec.recebimento_gado set sequencial_transportadora = null, "
                          "km_negociado = 0, km_negociado_terra = 0 where id_recebimento_gado = 7001");
    ASSERT_TRUE(cleared.ok) << cleared.error;
    // The empty list also shows that the administrator's preparation of the documents recorded no
    // approval.
    EXPECT_EQ(approvals(a), "");

    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7006, 150, "Desvio pela MS-156")).ok);
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7006, 160, "Ponte interditada")).ok);
    // The second row starts from 150, not 140: a change takes effect at once, before any decision.
    // The superseded row keeps its P and is told apart by the link to its substitute alone.
    EXPECT_EQ(approvals(a),
              "7006 P 140 60.5 150 60.5 Desvio pela MS-156 CARLOS t substituída | "
              "7006 P 150 60.5 160 60.5 Ponte interditada CARLOS t");
    // the clerk and the read-only user read their companies' approvals; the manager of 1 and 2 not company 3's
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7019, 90, "Estrada nova")).ok);
    // The same query runs for three logins, so a difference in the result comes from what the
    // database lets each one read.
    const std::string visible =
        "select string_agg(id_recebimento_gado::text, ' ' order by id_aprovacao_km_negociado) "
        "from talix_pec.aprovacao_km_negociado";
    // 7006 appears twice because the superseded change stays readable beside the one that replaced
    // it.
    EXPECT_EQ(asUser(a, "ANA", visible).scalar(), "7006 7006");
    EXPECT_EQ(asUser(a, "LUCIA", visible).scalar(), "7006 7006");
    EXPECT_EQ(asUser(a, "CARLOS", visible).scalar(), "7006 7006 7019");

    // By now 7019 has the newest approval of the table, so the id must be looked up by receipt. An
    // approval, unlike a rejection, goes through with a null note.
    auto approved = asUser(a, "ROBERTO", decide(lastOf(a, 7006), "true", "null"));
    ASSERT_TRUE(approved.ok) << approved.error;
    // The decision touches one row: the superseded change of 7006 and the pending one of 7019
    // remain P.
    EXPECT_EQ(approvals(a),
              "7006 P 140 60.5 150 60.5 Desvio pela MS-156 CARLOS t substituída | "
              "7006 A 150 60.5 160 60.5 Ponte interditada CARLOS t ROBERTO | "
              "7019 P 90 Estrada nova CARLOS t");
    EXPECT_EQ(value(a,
                    "select data_decisao = talix.data_servidor() from talix_pec.aprovacao_km_negociado "
                    "where situacao = 'A'"),
              "t");

    // a change after the approval waits again, and a rejection keeps its note
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7006, 140, "Volta ao cadastro")).ok);
    // The doubled backslashes reach the server as \t and \n inside an E'' literal. The outer
    // blanks and the line break are trimmed from the stored note, while the tab between the words
    // survives.
    auto rejected = asUser(a, "ROBERTO", decide(lastOf(a, 7006), "false", "E'  Rota\\tinformada errada \\n'"));
    ASSERT_TRUE(rejected.ok) << rejected.error;
    EXPECT_EQ(value(a,
                    "select situacao || ' ' || observacao_decisao from talix_pec.aprovacao_km_negociado "
                    "where id_aprovacao_km_negociado = " +
                        lastOf(a, 7006)),
              "R Rota\tinformada errada");
    // each decision is in its receipt's freight history, with the manager who made it
    EXPECT_EQ(value(a,
                    "select string_agg(concat_ws(' ', id_recebimento_gado, valor_anterior, valor_novo, usuario, "
                    "usuario_autorizador), ' | ' order by id_historico_frete) from talix_pec.historico_frete "
                    "where coluna = 'aprovacao_km_negociado'"),
              "7006 P A ROBERTO ROBERTO | 7006 P R ROBERTO ROBERTO");
    ok(a, "rollback");
}

// Each refusal of the decision and of a write by hand, with the sentence the user is shown; the
// approvals do not change.
TEST(KmApproval, TheDecisionAndTheApprovalsRefuseEveryoneButTheManagerOnce) {
    // The statement and the sentence are std::string because they contain ids and a time known
    // only once the setup has run.
    struct Refusal {
        const char* name;
        const char* user;
        std::string sql;
        std::string message;
    };
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    PGconn* a = admin.get();
    ok(a, "begin");
    ok(a, kDocumentos);
    // Prepares the states the cases need: 7006 and 7019 pending, and 7001 with a superseded first
    // change and a rejected second one.
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7006, 150, "Desvio pela MS-156")).ok);
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7019, 90, "Estrada nova")).ok);
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7001, 130, "Balsa")).ok);
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7001, 135, "Balsa fechada")).ok);
    ASSERT_TRUE(asUser(a, "ROBERTO", decide(lastOf(a, 7001), "false", "'Sem comprovante'")).ok);
    // the supervisor who changed them may decide others' changes, never his own
    ok(a, "update talix_rh.funcionario set permite_aprovar_km_negociado = 1 where username = 'CARLOS'");
    // The refusal of a second decision quotes the time of the first to the minute, so the time is
    // read in the same transaction that made the decision.
    const std::string decidedAt = value(a, "select to_char(talix.data_servidor(), 'DD/MM/YYYY HH24:MI')");
    // The lowest id is the first of the two changes of 7001; lastOf would return the rejected one
    // instead.
    const std::string superseded = value(a,
                                         "select min(id_aprovacao_km_negociado) from talix_pec.aprovacao_km_negociado "
                                         "where id_recebimento_gado = 7001");

    // The ids are looked up while this array is being built, so it has to come after the setup.
    // Each case tries to isolate one rule: LUCIA's rejection, for example, carries a note, so a
    // missing note cannot be what stops it.
    const Refusal refusals[] = {
        {"no permission", "ANA", decide(lastOf(a, 7006), "true", "null"),
         "Usuário sem permissão para aprovar o KM Negociado! Verifique as permissões no cadastro de Funcionário!"},
        {"read-only user without permission", "LUCIA", decide(lastOf(a, 7006), "false", "'x'"),
         "Usuário sem permissão para aprovar o KM Negociado! Verifique as permissões no cadastro de Funcionário!"},
        {"own change", "CARLOS", decide(lastOf(a, 7006), "true", "null"),
         "Atenção! O usuário não pode aprovar ou rejeitar a própria alteração do KM Negociado (recebimento 7006)."},
        {"other company", "ROBERTO", decide(lastOf(a, 7019), "true", "null"),
         "Usuário sem permissão para a empresa 3! Verificar as empresas do usuário."},
        {"decided already", "ROBERTO", decide(lastOf(a, 7001), "true", "null"),
         "Atenção! A alteração do KM Negociado do recebimento 7001 já foi rejeitada por ROBERTO em " + decidedAt + "."},
        {"superseded", "ROBERTO", decide(superseded, "true", "null"),
         "Atenção! A alteração do KM Negociado do recebimento 7001 foi substituída por uma alteração posterior, que é "
         "a que deve ser decidida."},
        {"rejection without a note", "ROBERTO", decide(lastOf(a, 7006), "false", "null"),
         "Atenção! Para rejeitar a alteração do KM Negociado é necessário informar a observação."},
        {"rejection with blanks for a note", "ROBERTO", decide(lastOf(a, 7006), "false", "E' \\n\\t'"),
         "Atenção! Para rejeitar a alteração do KM Negociado é necessário informar a observação."},
        {"neither approved nor rejected", "ROBERTO", decide(lastOf(a, 7006), "null", "'x'"),
         "Atenção! Informe se a alteração do KM Negociado do recebimento 7006 é aprovada ou rejeitada."},
        {"unknown approval", "ROBERTO", decide("999999", "true", "null"),
         "Alteração de KM Negociado 999999 não encontrada."},
        {"approve by hand", "ROBERTO",
         "update talix_pec.aprovacao_km_negociado set situacao = 'A', usuario_decisao = 'ROBERTO', "
         "data_decisao = localtimestamp(0)",
         kSemPrivilegio},
        {"forge an approved change", "CARLOS",
         "insert into talix_pec.aprovacao_km_negociado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa, "
         "justificativa, usuario_alteracao, data_alteracao, situacao, usuario_decisao, data_decisao) "
         "values (7006, 1003, 1, 'x', 'ANA', localtimestamp(0), 'A', 'CARLOS', localtimestamp(0))",
         kSemPrivilegio},
        {"erase a rejection", "ANA", "delete from talix_pec.aprovacao_km_negociado", kSemPrivilegio},
    };
    // Taken once, after the setup. A statement wrongly let through would stay in the transaction
    // and make the comparison fail for the later cases too.
    const std::string before = approvals(a);
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // A failed statement normally aborts a PostgreSQL transaction, so this loop relies on
        // asUser leaving it usable for the queries that follow.
        auto result = asUser(a, r.user, r.sql);
        EXPECT_FALSE(result.ok) << "let through";
        EXPECT_EQ(message(a, result), r.message) << result.error;
        EXPECT_EQ(approvals(a), before);
    }
    ok(a, "rollback");
}

// With the company's setting, an order closes only when its receipts' last km changes are
// approved; without it (the default) a pending change does not hold the closing.
TEST(KmApproval, ClosingWaitsForTheApprovalOnlyWhenTheCompanyAsks) {
    TestDatabase db(TestDatabase::Template::Demo);
    auto admin = db.connect();
    PGconn* a = admin.get();
    const std::string close = "CALL pkg_ordem_compra_gado.fechar_frete(1003)";
    // The cast to text makes the answer "true" or "false"; a plain boolean would arrive as "t" or
    // "f".
    const std::string closed =
        "select (data_fechamento_frete is not null)::text from talix_pec.ordem_compra_gado "
        "where id_ordem_compra_gado = 1003";

    ok(a, "begin");
    ok(a, kDocumentos);
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7006, 150, "Desvio pela MS-156")).ok);
    auto unasked = asUser(a, "CARLOS", close);
    ASSERT_TRUE(unasked.ok) << unasked.error;
    EXPECT_EQ(value(a, closed), "true");
    // The order is closed at this point, and rolling back reopens it and restores the setting for
    // the next scenario.
    ok(a, "rollback");

    ok(a, "begin");
    ok(a, kDocumentos);
    ok(a, "update talix_pec.parametro_ordem_compra_gado set exige_aprovacao_km = 1 where codigo_empresa = 1");
    auto nothingChanged = asUser(a, "CARLOS", close);  // no km change at all: nothing to approve
    ASSERT_TRUE(nothingChanged.ok) << nothingChanged.error;
    ok(a, "rollback");

    ok(a, "begin");
    ok(a, kDocumentos);
    ok(a, "update talix_pec.parametro_ordem_compra_gado set exige_aprovacao_km = 1 where codigo_empresa = 1");
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7006, 150, "Desvio pela MS-156")).ok);
    // The common start of both refusals, ending at the open parenthesis; the state of the change,
    // pending or rejected, is appended below.
    const char* const refused =
        "Atenção! O frete da ordem de compra 1003 só pode ser fechado depois que o Gestor "
        "aprovar a alteração do KM Negociado dos recebimentos: 7006 (";
    auto pending = asUser(a, "CARLOS", close);
    EXPECT_EQ(message(a, pending), refused + std::string("pendente)."));
    // A rejection settles the change but does not free the order: closing is still refused, with
    // the other state in the sentence.
    ASSERT_TRUE(asUser(a, "ROBERTO", decide(lastOf(a, 7006), "false", "'Sem comprovante'")).ok);
    auto rejected = asUser(a, "CARLOS", close);
    EXPECT_EQ(message(a, rejected), refused + std::string("rejeitada)."));
    EXPECT_EQ(value(a, closed), "false");

    // Going back to the original 140 km is itself a change with its own approval, which is what
    // lets the order close, since the rejected one cannot be decided again.
    ASSERT_TRUE(asUser(a, "CARLOS", changeKm(7006, 140, "Volta ao cadastro")).ok);
    ASSERT_TRUE(asUser(a, "ROBERTO", decide(lastOf(a, 7006), "true", "null")).ok);
    auto approved = asUser(a, "CARLOS", close);
    ASSERT_TRUE(approved.ok) << approved.error;
    EXPECT_EQ(value(a, closed), "true");
    ok(a, "rollback");
}
