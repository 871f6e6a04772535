// The ways around the km gate, the principal's rules, the closing's carrier checks and the limits
// on changed values, each tried from a plain connection as the demo login that would try it.
#include "DbTest.h"

namespace {

// Tries to get past the km rules, the principal-receipt rules, the closing checks and the value
// limits, and compares each answer with the exact Portuguese sentence. Logins work through
// separate Desk connections, where does runs a statement that must succeed and refusal returns the
// sentence, or an empty string when the statement was accepted. What one desk writes is seen by
// the next, so these tests keep their changes instead of rolling them back. The gate tests follow
// one path: gate1001 prepares the order, a supervisor changes the km, the manager decides, and a
// clerk tries to close.
const char* const kJustificativa =
    "Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o "
    "Gestor aprovar";
const char* const kIncompleta = "Existem recebimentos sem transportadora e/ou valor de frete definidos!";

// The assignments are a raw SET list, so one write can combine km, carrier and justification. That
// matters because the rules look at what changes together; the tests also use it for columns
// unrelated to km.
std::string setKm(int receipt, const std::string& assignments) {
    return "update talix_pec.recebimento_gado set " + assignments +
           " where id_recebimento_gado = " + std::to_string(receipt);
}

std::string lastApproval(const TestDatabase& db, int receipt) {
    // Returns the newest approval at the moment of the call. A test that needs an earlier one has
    // to keep its id before the next change is made.
    return db.scalar(
        "select max(id_aprovacao_km_negociado) from talix_pec.aprovacao_km_negociado "
        "where id_recebimento_gado = " +
        std::to_string(receipt));
}

// The note is SQL text and brings its own quotes; left out, it is sent as null, which is enough
// for an approval.
std::string decide(const std::string& approval, bool approve, const char* note = "null") {
    return std::string("call pkg_ordem_compra_gado.decide_km_negociado(") + approval + ", " +
           (approve ? "true" : "false") + ", " + note + ")";
}

const char* const kFechar1001 = "call pkg_ordem_compra_gado.fechar_frete(1001)";

std::string closed(const TestDatabase& db, int order) {
    // The boolean is not cast, so the answers are "t" and "f".
    return db.scalar(
        "select data_fechamento_frete is not null from talix_pec.ordem_compra_gado "
        "where id_ordem_compra_gado = " +
        std::to_string(order));
}

// Company 1 asks for the manager's approval; order 1001's other receipts are complete, so only 7001 decides.
void gate1001(const TestDatabase& db) {
    // The other receipts get a freight value, documents and, for 7002, a carrier, so that
    // incomplete data cannot be the reason for a refusal in the gate tests. Run it before the
    // desks start changing 7001.
    db.exec(
        "update talix_pec.parametro_ordem_compra_gado set exige_aprovacao_km = 1 where codigo_empresa = 1;"
        "update talix_pec.recebimento_gado set sequencial_transportadora = 1, codigo_tipo_frota = 1, "
        "ctrc = 'CT-7002', serie = '1', valor_frete = 100 where id_recebimento_gado = 7002;"
        "update talix_pec.recebimento_gado set valor_frete = 100, ctrc = 'CT-7003', serie = '1' "
        "where id_recebimento_gado = 7003");
}

}  // namespace

// Clearing the km first must not turn the new figures into a harmless first entry. The approval
// already given for 150 km does not cover the 900 and 90 set afterwards.
TEST(KmGate, ClearingTheCarrierAndTheKmThenNamingThemAgainIsAChangeTheManagerApproves) {
    TestDatabase db(TestDatabase::Template::Demo);
    gate1001(db);
    Desk carlos(db, "CARLOS"), roberto(db, "ROBERTO"), ana(db, "ANA");
    carlos.does(setKm(7001, "km_negociado = 150, justificativa_km_negociado = 'Desvio'"));
    roberto.does(decide(lastApproval(db, 7001), true));

    // Clearing carrier and km together passes without a justification; the demand comes when they
    // are filled in again.
    carlos.does(setKm(7001, "sequencial_transportadora = null, km_negociado = null, km_negociado_terra = null"));
    EXPECT_EQ(carlos.refusal(setKm(7001, "sequencial_transportadora = 1, km_negociado = 900, km_negociado_terra = 90")),
              kJustificativa);

    carlos.does(setKm(7001,
                      "sequencial_transportadora = 1, km_negociado = 900, km_negociado_terra = 90, "
                      "justificativa_km_negociado = 'Outra rota'"));
    EXPECT_EQ(ana.refusal(kFechar1001),
              "Atenção! O frete da ordem de compra 1001 só pode ser fechado depois que o Gestor aprovar a alteração "
              "do KM Negociado dos recebimentos: 7001 (pendente).");
    // The id is read again because the change to 900 km opened a new approval, separate from the
    // one decided above.
    roberto.does(decide(lastApproval(db, 7001), true));
    EXPECT_EQ(ana.refusal(kFechar1001), "");
    EXPECT_EQ(db.scalar("select km_negociado || '/' || km_negociado_terra from talix_pec.recebimento_gado "
                        "where id_recebimento_gado = 7001"),
              "900/90");
}

// A small change of 135 km is recorded while the receipt has no carrier, and the real 900 km come
// together with the carrier. The early approval must be useless by the time the manager reaches
// it.
TEST(KmGate, ADecoyApprovedWithTheCarrierClearedDoesNotCoverTheKmSetWithIt) {
    TestDatabase db(TestDatabase::Template::Demo);
    gate1001(db);
    Desk carlos(db, "CARLOS"), roberto(db, "ROBERTO"), ana(db, "ANA");
    carlos.does(setKm(7001,
                      "sequencial_transportadora = null, km_negociado = 135, km_negociado_terra = 0, "
                      "justificativa_km_negociado = 'Ajuste'"));
    // Kept now, since after the next change lastApproval would return the newer id.
    const std::string decoy = lastApproval(db, 7001);
    EXPECT_EQ(carlos.refusal(setKm(7001, "sequencial_transportadora = 1, km_negociado = 900, km_negociado_terra = 90")),
              kJustificativa)
        << "naming the carrier again asked for nothing";

    carlos.does(setKm(7001,
                      "sequencial_transportadora = 1, km_negociado = 900, km_negociado_terra = 90, "
                      "justificativa_km_negociado = 'Outra rota'"));
    EXPECT_EQ(roberto.refusal(decide(decoy, true)),
              "Atenção! A alteração do KM Negociado do recebimento 7001 foi substituída por uma alteração posterior, "
              "que é a que deve ser decidida.");
    // Checked on both sides of the attempt, so a refusal that still closed the order would show.
    EXPECT_EQ(closed(db, 1001), "f");
    EXPECT_NE(ana.refusal(kFechar1001), "");
    EXPECT_EQ(closed(db, 1001), "f");
}

// Closing compares the stored km with the approved pair, asphalt and dirt, and not merely the
// state of the last approval.
TEST(KmGate, ClosesOnlyAtTheKmTheManagerApproved) {
    TestDatabase db(TestDatabase::Template::Demo);
    gate1001(db);
    Desk carlos(db, "CARLOS"), roberto(db, "ROBERTO"), ana(db, "ANA");
    carlos.does(setKm(7001, "km_negociado = 150, justificativa_km_negociado = 'Desvio'"));
    roberto.does(decide(lastApproval(db, 7001), true));

    // a change within hundredths asks for no justification, and is not the km approved
    carlos.does(setKm(7001, "km_negociado = 150.004"));
    const std::string differs =
        "Atenção! O frete da ordem de compra 1001 só pode ser fechado depois que o Gestor aprovar a alteração do KM "
        "Negociado dos recebimentos: 7001 (KM diferente do aprovado).";
    EXPECT_EQ(ana.refusal(kFechar1001), differs);
    // nor is a value the administrator wrote by hand
    db.exec(
        "update talix_pec.recebimento_gado set km_negociado = 150, km_negociado_terra = 16 "
        "where id_recebimento_gado = 7001");
    EXPECT_EQ(ana.refusal(kFechar1001), differs);

    // the km the editor zeroes for a collection-sector carrier need no approval
    db.exec(
        "update talix_pec.recebimento_gado set sequencial_transportadora = 2, km_negociado = 0, "
        "km_negociado_terra = 0 where id_recebimento_gado = 7001");
    EXPECT_EQ(ana.refusal(kFechar1001), "");
}

TEST(KmGate, AnyPermissionButZeroChangesTheKmWithAJustificationOfMoreThanBlanks) {
    TestDatabase db(TestDatabase::Template::Demo);
    // The value 2 shows that the permission is not tested for being exactly 1.
    db.exec("update talix_rh.funcionario set permite_alterar_km_negociado = 2 where username = 'ANA'");
    Desk ana(db, "ANA"), carlos(db, "CARLOS"), roberto(db, "ROBERTO");
    EXPECT_EQ(ana.refusal(setKm(7001, "km_negociado = 130")), kJustificativa);
    // A no-break space, a zero-width space and an em space: trimming ordinary blanks would leave
    // them in place and take them for a text.
    EXPECT_EQ(ana.refusal(setKm(7001, "km_negociado = 130, justificativa_km_negociado = E'\\u00a0\\u200b\\u2003'")),
              kJustificativa);
    ana.does(setKm(7001, "km_negociado = 130, justificativa_km_negociado = 'Balsa'"));
    // The subject is a single joined row, so the two refused attempts above left no approval
    // behind.
    EXPECT_EQ(db.scalar("select usuario_alteracao_km || ' ' || situacao from talix_pec.recebimento_gado r "
                        "join talix_pec.aprovacao_km_negociado a using (id_recebimento_gado) "
                        "where r.id_recebimento_gado = 7001"),
              "ANA P");

    // the justification stays its author's: nobody rewrites it without changing the km
    carlos.does(setKm(7001, "justificativa_km_negociado = 'Outro motivo'"));
    EXPECT_EQ(db.scalar("select justificativa_km_negociado from talix_pec.recebimento_gado "
                        "where id_recebimento_gado = 7001"),
              "Balsa");
    // a rejection's note of invisible characters is no note
    EXPECT_EQ(roberto.refusal(decide(lastApproval(db, 7001), false, "E'\\u00a0\\u200b'")),
              "Atenção! Para rejeitar a alteração do KM Negociado é necessário informar a observação.");
}

TEST(PrincipalReceipt, IsALoadOfTheSameFarmAndTruckWithCattle) {
    TestDatabase db(TestDatabase::Template::Demo);
    // 7024, on 7023's truck, lost its cattle: the weighing was undone
    db.exec(
        "delete from talix_pec.item_recebimento_gado where id_recebimento_gado = 7024;"
        "update talix_pec.pesagem_gado set placa_caminhao = 'CUR2018' where id_pesagem_gado = 5024");
    Desk ana(db, "ANA");
    struct Case {
        int receipt, principal;
        const char* message;
    };
    // Each pair fails one rule: another farm, another plate, no cattle received.
    const Case cases[] = {
        {7022, 7021, "Atenção! O recebimento principal 7021 não é da mesma propriedade rural do recebimento 7022."},
        {7023, 7015, "Atenção! O recebimento principal 7015 não é do mesmo caminhão (placa) do recebimento 7023."},
        {7023, 7024, "Atenção! O recebimento principal 7024 não tem gado recebido."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ana.refusal(setKm(c.receipt, "id_recebimento_gado_principal = " + std::to_string(c.principal))),
                  c.message);
    }
    // the same truck written with or without its blank: 7002 (KLM5678) joins 7001 (KLM 5678)
    db.exec("update talix_pec.recebimento_gado set codigo_tipo_frota = 1 where id_recebimento_gado = 7002");
    EXPECT_EQ(ana.refusal(setKm(7002, "id_recebimento_gado_principal = 7001")), "");
}

// The checks are met one after another on the same order: once the carrier is active again, the
// closing gets as far as its missing price table.
TEST(Closing, ChecksEveryCarriersPriceTableAndThatItIsActive) {
    TestDatabase db(TestDatabase::Template::Demo);
    // With a freight value stored, 7014 does not fall under the refusal for incomplete receipts.
    db.exec("update talix_pec.recebimento_gado set valor_frete = 100 where id_recebimento_gado = 7014");
    Desk carlos(db, "CARLOS");
    const char* fechar1010 = "call pkg_ordem_compra_gado.fechar_frete(1010)";
    EXPECT_EQ(carlos.refusal(fechar1010),
              "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades!");
    db.exec("update talix_ven.entidade set ativa = 1 where id_entidade = 305");
    EXPECT_EQ(
        carlos.refusal(fechar1010),
        "Não está configurado a tabela de frete para a transportadora do recebimento 7014. Por favor, verifique!");
    EXPECT_EQ(closed(db, 1010), "f");

    // a freight under half a cent is none (stored by the administrator: the pricing refuses it from a desk)
    db.exec("update talix_pec.recebimento_gado set valor_frete = 1e-300 where id_recebimento_gado = 7005");
    EXPECT_EQ(carlos.refusal("call pkg_ordem_compra_gado.fechar_frete(1002)"), kIncompleta);
}

// The limits hold for what a write sets or changes; values stored before stay until changed.
TEST(ReceiptValues, AreCheckedWhereTheWriteChangesThemOnly) {
    TestDatabase db(TestDatabase::Template::Demo);
    Desk ana(db, "ANA");
    struct Case {
        const char* assignments;
        const char* message;
    };
    // In PostgreSQL NaN sorts above all other numbers, so a test for negative values does not
    // catch it, and it has a sentence of its own. When a discount and a negative freight are
    // written together, the sentence about the discount is the one shown.
    const Case refused[] = {
        {"valor_saida = -5000", "Atenção! O Valor Saída não pode ser negativo."},
        {"valor_frete_asfalto = -1e6", "Atenção! O Valor Frete Asfalto não pode ser negativo."},
        {"valor_frete_terra = -3", "Atenção! O Valor Frete Terra não pode ser negativo."},
        {"valor_frete = 1e300", "Atenção! O Valor Frete passa do máximo de 99.999.999,99."},
        {"valor_pedagio = 'NaN'", "Atenção! O Valor Pedágio informado não é um número válido."},
        {"cabecas_negociada = -1", "Atenção! A quantidade de cabeças negociadas não pode ser negativa."},
        {"valor_desconto_frete = 900, valor_frete = -87",
         "Atenção! O Valor Desconto não pode ser maior que o valor do frete."},
        {"codigo_tipo_frota = 4", "Tipo de Frota não cadastrado!"},
        {"cabecas_negociada = 19",
         "A quantidade de cabeças negociadas não pode ser maior que a capacidade da frota. Verifique!"},
    };
    // A refused write leaves 7020 as it was, so the cases can share the receipt; the assignments
    // are printed to tell which one failed.
    for (const Case& c : refused) EXPECT_EQ(ana.refusal(setKm(7020, c.assignments)), c.message) << c.assignments;

    // stored before the rules: a negative km, a hidden fleet type, a fleet without capacity
    db.exec(
        "alter table talix_pec.recebimento_gado disable trigger tg_recebimento_gado_antes_alterar;"
        "update talix_pec.recebimento_gado set km_negociado_terra = -3, valor_saida = -1 "
        "where id_recebimento_gado = 7020;"
        "update talix_pec.recebimento_gado set codigo_tipo_frota = 4 where id_recebimento_gado = 7021;"
        "update talix_pec.recebimento_gado set codigo_tipo_frota = 5 where id_recebimento_gado = 7023;"
        "alter table talix_pec.recebimento_gado enable trigger tg_recebimento_gado_antes_alterar");
    for (int receipt : {7020, 7021, 7023}) {
        // The write touches a note alone, so the old values in the other columns are not judged
        // again.
        EXPECT_EQ(ana.refusal(setKm(receipt, "observacao2 = 'conferido'")), "") << receipt;
    }
}

TEST(PortugueseRefusals, OfTheCompanyTheDistanceAndADecisionOnAnOldSnapshot) {
    TestDatabase db(TestDatabase::Template::Demo);
    Desk ana(db, "ANA"), carlos(db, "CARLOS"), roberto(db, "ROBERTO");
    EXPECT_EQ(ana.refusal("call pkg_talix.set_empresa('NaN')"), "Empresa inválida: NaN não é um código de empresa.");
    // The sentence shows 1e+30 because the number is echoed in the server's floating-point
    // notation, not as it was typed.
    EXPECT_EQ(ana.refusal("call pkg_talix.set_empresa(1e30)"), "Empresa inválida: 1e+30 não é um código de empresa.");
    // Writes the session setting directly, past set_empresa, so get_empresa has to check the value
    // itself. The false keeps the setting for the session; with true it would end with this
    // statement's transaction.
    ana.does("select set_config('talix.empresa', 'abc', false)");
    EXPECT_EQ(ana.refusal("select pkg_talix.get_empresa()"),
              "A empresa da sessão (\"abc\") não é um código de empresa. Selecione a empresa novamente.");
    // A NaN code is not an error here: the function returns null, which coalesce turns into a
    // visible text.
    EXPECT_EQ(value(ana.conn.get(),
                    "select coalesce(pkg_propriedade_rural_distanc.distancia_propriedade_rural('NaN', 1, 'A')::text, "
                    "'sem distância')"),
              "sem distância");

    // the manager's snapshot predates the supervisor's new change of the same receipt
    carlos.does(setKm(7001, "km_negociado = 130, justificativa_km_negociado = 'Balsa'"));
    const std::string first = lastApproval(db, 7001);
    roberto.does("begin isolation level repeatable read");
    // Under repeatable read the snapshot is taken by the first query, not by begin. Without this
    // count the manager would already see the supervisor's second change, and the case would not
    // arise.
    roberto.does("select count(*) from talix_pec.aprovacao_km_negociado");
    carlos.does(setKm(7001, "km_negociado = 140, justificativa_km_negociado = 'Balsa fechada'"));
    // The manager's snapshot still shows the first change as open, so the conflict is reported
    // with a sentence that asks for a new transaction, not with the one for a superseded change.
    EXPECT_EQ(roberto.refusal(decide(first, true)),
              "Atenção! A alteração do KM Negociado " + first +
                  " foi modificada por outra sessão durante esta transação. Desfaça a transação e decida novamente.");
    // Ends the transaction block that was opened by hand above.
    roberto.does("rollback");
}
