// The carrier's CT-e as the server stores it: once per company, with a right key and an amount,
// only for the company's open receipts of the issuing carrier, a divergence only with a note by a
// user allowed to accept it, never priced again; and the closing that the company's setting holds.
#include "DbTest.h"
#include "support/CteXml.h"

namespace {

// Order 1002's two receipts, carried by Expresso Pantaneiro for company 1: 2.648,50 + 1.535,00.
const char* const kPantaneiro = "67.890.123/0001-45";
const char* const kTalix = "12.345.678/0001-90";

// Defaults to a launch the server accepts: 4183.50 is exactly the freight of receipts 7004 and
// 7005 together. A test changes just the fields it is about, so a refusal can be put down to them.
struct Lancamento {
    std::string chave = cte_teste::Chave(kPantaneiro, "2612", 1, 8890);
    std::string valor = "4183.50";
    std::string recebimentos = "{7004,7005}";
    std::string tomador = kTalix;
    std::string emitente = kPantaneiro;
    std::string observacao = "null";
    std::string empresa = "1";

    // The fields are spliced in as SQL text, not bound. Key, issuer, payer and receipts get their
    // quotes here; company, amount and note do not, so these take an expression such as null, -1
    // or a literal that brings its own quotes. Series, number 8890 and the 4183.50 component stay
    // fixed whatever key or amount a test sets.
    std::string Sql() const {
        return "call pkg_ordem_compra_gado.lanca_cte(" + empresa + ", '" + chave + "', '1', '8890', " +
               "'2026-12-18T08:30:00-03:00', '" + emitente + "', 'Expresso Pantaneiro Ltda.', '" + tomador + "', " +
               valor + "::double precision, '[{\"nome\": \"Frete peso\", \"valor\": 4183.50}]', '{" +
               cte_teste::ChaveNFe("987.654.321-00", 4501) + "}', 'NRQ4411', '" + recebimentos + "', " + observacao +
               ")";
    }
};

// Both amounts stand in the sentence, so comparing it whole also holds the freight total the
// server summed, 2.648,50 + 1.535,00, and its Brazilian number format.
const char* const kDiverge =
    "Atenção! O valor do CT-e (4.183,52) difere do frete dos recebimentos (4.183,50). Usuário sem permissão para lançar "
    "CT-e divergente!";

}  // namespace

TEST(CteServer, StoresTheCteOnceAndLinksItsReceiptsWithTheirHistory) {
    TestDatabase db(TestDatabase::Template::Demo);
    Desk ana(db, "ANA");
    const Lancamento l;
    ASSERT_EQ(ana.refusal(l.Sql()), "");
    // 08:30 at -03:00 is 11:30 UTC, and the stored local time must be that same instant. The CNPJs
    // come back as bare digits, and the situation is C because amount and freight agree.
    EXPECT_EQ(db.scalar("select situacao || ' ' || valor_prestacao || ' ' || valor_frete_recebimentos || ' ' || "
                        "cnpj_emitente || ' ' || cnpj_tomador || ' ' || usuario || ' ' || "
                        "(data_emissao = ('2026-12-18T11:30:00Z'::timestamptz at time zone talix.fuso_horario())) "
                        "from talix_pec.cte_frete"),
              "C 4183.50 4183.50 67890123000145 12345678000190 ANA true")
        << "the issue's instant, in the plant's time";
    EXPECT_EQ(db.scalar("select string_agg(id_recebimento_gado::text, ' ' order by 1) from talix_pec.recebimento_cte"),
              "7004 7005");
    // The pattern would also match observacao_cte, so the expected text shows too that a launch
    // without a note puts no note text in the history.
    EXPECT_EQ(db.scalar("select string_agg(id_recebimento_gado || ' ' || coluna || ' ' || valor_novo, '; ' order by 1) "
                        "from talix_pec.historico_frete where coluna like '%cte'"),
              "7004 chave_cte " + l.chave + "; 7005 chave_cte " + l.chave);

    // The same key again, in the same company: refused; a receipt takes one CT-e only.
    EXPECT_EQ(ana.refusal(l.Sql()), "Atenção! Este CT-e já foi lançado nesta empresa.");
    // A fresh key with the same receipts gets past the duplicate-key check, so the refusal must
    // come from the receipts already taken.
    Lancamento outro;
    outro.chave = cte_teste::Chave(kPantaneiro, "2612", 1, 8891);
    EXPECT_EQ(ana.refusal(outro.Sql()), "Atenção! O recebimento já tem um CT-e lançado.");
}

// Each way a CT-e is refused, from a desk's own connection, nothing stored.
TEST(CteServer, RefusesWhatIsNoCteOfTheCompanysOpenReceipts) {
    TestDatabase db(TestDatabase::Template::Demo);
    // An empty recusa means the launch must be accepted, "?" means that any refusal will do, and
    // other text must match the whole sentence shown.
    struct Caso {
        const char* nome;
        const char* usuario;
        Lancamento l;
        std::string recusa;
    };
    // Hands a fresh default launch to the change by reference and returns it, so no case inherits
    // what another one altered.
    auto com = [](auto muda) {
        Lancamento l;
        muda(l);
        return l;
    };
    // Swapping the last digit, 0 for 1 and any other for 0, gives a digit that surely differs from
    // the right one while the length stays the same. Only the check digit can then be at fault.
    // The direct insert at the end uses this key as well.
    std::string errada = Lancamento{}.chave;
    errada.back() = errada.back() == '0' ? '1' : '0';
    // The cases share one database, and each refusal expects cte_frete to be empty. The accepted
    // case must therefore stay last; a refusal added after it would find its row. The tolerance is
    // pinned from both sides: 4183.51 passes against 4183.50, 4183.52 is divergent.
    const Caso casos[] = {
        {"wrong check digit", "ANA", com([&](Lancamento& l) { l.chave = errada; }),
         "Atenção! A chave do CT-e é inválida: são 44 dígitos e o último é o dígito verificador."},
        {"43 digits", "ANA", com([](Lancamento& l) { l.chave.pop_back(); }),
         "Atenção! A chave do CT-e é inválida: são 44 dígitos e o último é o dígito verificador."},
        {"NaN", "ANA", com([](Lancamento& l) { l.valor = "'NaN'"; }),
         "Atenção! O valor do CT-e não é um valor válido."},
        {"infinite", "ANA", com([](Lancamento& l) { l.valor = "'Infinity'"; }),
         "Atenção! O valor do CT-e não é um valor válido."},
        {"negative", "ANA", com([](Lancamento& l) { l.valor = "-1"; }),
         "Atenção! O valor do CT-e não é um valor válido."},
        {"another payer", "ANA", com([](Lancamento& l) { l.tomador = "23.456.789/0001-01"; }),
         "Atenção! O tomador do CT-e (23.456.789/0001-01) não é a empresa 1."},
        {"another carrier's receipt", "ANA", com([](Lancamento& l) { l.recebimentos = "{7004,7001}"; }),
         "Atenção! O recebimento 7001 não é da transportadora que emitiu o CT-e."},
        {"closed order", "CARLOS", com([](Lancamento& l) {
             // The issuer changes along with the receipt, so that the refusal is about the closed
             // order and not about a receipt of another carrier.
             l.recebimentos = "{7017}";
             l.emitente = "34.567.890/0001-12";
         }),
         "Atenção! O frete da ordem de compra 1012 está fechado; o CT-e do recebimento 7017 não pode ser lançado."},
        {"another company's receipt", "ANA", com([](Lancamento& l) { l.recebimentos = "{7012}"; }),
         "Atenção! O recebimento 7012 não é da empresa 1."},
        {"unknown receipt", "ANA", com([](Lancamento& l) { l.recebimentos = "{7004,9999}"; }),
         "Atenção! Um recebimento do CT-e não foi encontrado."},
        {"read-only user", "LUCIA", Lancamento{}, "?"},
        {"divergent without permission", "ANA", com([](Lancamento& l) { l.valor = "4183.52"; }), kDiverge},
        {"divergent without note", "CARLOS", com([](Lancamento& l) { l.valor = "4200"; }),
         "Atenção! Para lançar um CT-e divergente é necessário informar a observação."},
        {"divergent with blanks", "CARLOS", com([](Lancamento& l) {
             l.valor = "4200";
             // PostgreSQL decodes this to a no-break space, a space and a tab. Its plain trim
             // removes spaces only, so the server has to treat the other blanks as empty too.
             l.observacao = "E'\\u00a0 \\t'";
         }),
         "Atenção! Para lançar um CT-e divergente é necessário informar a observação."},
        {"within the tolerance", "ANA", com([](Lancamento& l) { l.valor = "4183.51"; }), ""},
    };
    // Must run before the loop: with the permission, Carlos's divergent launches get as far as the
    // check for the note. Ana stays without it, which the case expecting kDiverge relies on.
    db.exec("update talix_rh.funcionario set permite_cte_divergente = 1 where username = 'CARLOS'");
    for (const auto& c : casos) {
        Desk desk(db, c.usuario);
        const std::string recusa = desk.refusal(c.l.Sql());
        if (c.recusa == "?") {
            EXPECT_NE(recusa, "") << c.nome;
        } else {
            EXPECT_EQ(recusa, c.recusa) << c.nome;
        }
        // Counts the whole table and not just this case's key, so a row left by any refused launch
        // shows up.
        EXPECT_EQ(db.scalar("select count(*) from talix_pec.cte_frete"), c.recusa.empty() ? "1" : "0") << c.nome;
    }
    // The administrator is held by the table's own checks.
    EXPECT_NE(run(db.connect().get(),
                  "insert into talix_pec.cte_frete (codigo_empresa, chave, numero, data_emissao, "
                  "cnpj_emitente, cnpj_tomador, valor_prestacao, valor_frete_recebimentos, situacao) "
                  "values (1, '" +
                      errada + "', '1', now(), '1', '1', 'NaN', 0, 'C')")
                  .ok,
              true);
}

// A divergent CT-e is accepted with a note by a user allowed to, and the note is in the history;
// its receipts' document fields are then written through the save without pricing them again.
TEST(CteServer, DivergenceIsAcceptedWithANoteAndNothingIsPricedAgain) {
    TestDatabase db(TestDatabase::Template::Demo);
    db.exec("update talix_rh.funcionario set permite_cte_divergente = 1 where username = 'CARLOS'");
    Desk carlos(db, "CARLOS");
    Lancamento l;
    l.valor = "4250.00";
    l.observacao = "'Pedágio da MS-080 cobrado à parte'";
    // The number of calculation records stands for pricing: if it is the same before and after,
    // neither the launch nor the save priced the receipts.
    const std::string precificados = "select count(*) from talix_pec.memoria_calculo_frete";
    const std::string antes = db.scalar(precificados);
    // The launch and the save of the document fields form one transaction. Inside it, refusal()
    // sets a savepoint, so a refused statement would be undone alone and the transaction would
    // stay usable.
    carlos.does("begin");
    ASSERT_EQ(carlos.refusal(l.Sql()), "");
    ASSERT_EQ(carlos.refusal("update talix_pec.recebimento_gado set ctrc = '8890', serie = '1', "
                             "data_emissao_ctrc = '2026-12-18 08:30', data_entrada_ctrc = current_date "
                             "where id_recebimento_gado in (7004, 7005)"),
              "");
    // The checks below read through db and not through Carlos's connection, so the work has to be
    // committed first.
    carlos.does("commit");
    EXPECT_EQ(db.scalar(precificados), antes) << "the CT-e's fields are no pricing input";
    // D marks the accepted divergence, 4250.00 against 4183.50, where a matching amount gives C.
    EXPECT_EQ(db.scalar("select situacao || ' ' || observacao from talix_pec.cte_frete"),
              "D Pedágio da MS-080 cobrado à parte");
    // One CT-e and one note, but the history is kept per receipt, so the text is expected twice.
    EXPECT_EQ(
        db.scalar("select string_agg(valor_novo, '; ' order by id_recebimento_gado) from talix_pec.historico_frete "
                  "where coluna = 'observacao_cte'"),
        "Pedágio da MS-080 cobrado à parte; Pedágio da MS-080 cobrado à parte");
    // The receipts keep their own freight; the 4250.00 of the CT-e is not spread over them.
    EXPECT_EQ(
        db.scalar("select string_agg(valor_frete::text, ' ' order by valor_frete) from talix_pec.recebimento_gado "
                  "where id_recebimento_gado in (7004, 7005)"),
        "1535.00 2648.50");
}

// Company 1 asks for the CT-e: order 1002 closes only when its receipts have one that confers,
// or one whose divergence a note accepted at the freight it was compared with.
TEST(CteServer, ClosingWaitsForTheOutsideCarriersCte) {
    TestDatabase db(TestDatabase::Template::Demo);
    db.exec("update talix_rh.funcionario set permite_cte_divergente = 1 where username = 'CARLOS'");
    Desk carlos(db, "CARLOS");
    const char* const fechar = "call pkg_ordem_compra_gado.fechar_frete(1002)";
    const char* const desfazer =
        "update talix_pec.ordem_compra_gado set data_fechamento_frete = null "
        "where id_ordem_compra_gado = 1002";
    // The trial closing is rolled back so that order 1002 is open again for the checks that
    // follow.
    carlos.does("begin");
    EXPECT_EQ(carlos.refusal(fechar), "") << "without the setting the order closes as before";
    carlos.does("rollback");

    db.exec("update talix_pec.parametro_ordem_compra_gado set exige_cte = 1 where codigo_empresa = 1");
    EXPECT_EQ(carlos.refusal(fechar),
              "Atenção! O frete da ordem de compra 1002 só pode ser fechado com o CT-e da transportadora lançado e "
              "conferido nos recebimentos: 7004 (sem CT-e), 7005 (sem CT-e).");
    // Matches receipt 7004 alone, so it confers and that receipt drops out of the refusal's list.
    Lancamento so7004;
    so7004.valor = "2648.50";
    so7004.recebimentos = "{7004}";
    carlos.does(so7004.Sql());
    EXPECT_EQ(carlos.refusal(fechar),
              "Atenção! O frete da ordem de compra 1002 só pode ser fechado com o CT-e da transportadora lançado e "
              "conferido nos recebimentos: 7005 (sem CT-e).");
    // Needs a key of its own, since a company takes each key once. 1600.00 is 65.00 above the
    // 1535.00 of receipt 7005, so it also needs the note and Carlos's permission.
    Lancamento so7005;
    so7005.chave = cte_teste::Chave(kPantaneiro, "2612", 1, 8891);
    so7005.valor = "1600.00";
    so7005.recebimentos = "{7005}";
    so7005.observacao = "'Diferença de balança acertada'";
    carlos.does(so7005.Sql());
    EXPECT_EQ(carlos.refusal(fechar), "") << "a divergence accepted with a note";
    // The closing above ran outside a transaction and stands. Without this reopening, the next
    // attempt would meet a closed order instead of the CT-e check.
    db.exec(desfazer);

    // The freight changed after the CT-e was compared with it: the CT-e diverges again.
    db.exec("update talix_pec.recebimento_gado set valor_frete = 2700 where id_recebimento_gado = 7004");
    // 2700.00 is now 51.50 away from the CT-e's 2648.50. Receipt 7005 is not listed, because its
    // freight is still the one its note was accepted for.
    EXPECT_EQ(carlos.refusal(fechar),
              "Atenção! O frete da ordem de compra 1002 só pode ser fechado com o CT-e da transportadora lançado e "
              "conferido nos recebimentos: 7004 (CT-e diverge).");
    // A tolerance of 100 covers the 51.50, so the order closes with no new CT-e or note.
    db.exec("update talix_pec.parametro_ordem_compra_gado set tolerancia_cte = 100 where codigo_empresa = 1");
    EXPECT_EQ(carlos.refusal(fechar), "") << "within the company's tolerance";
}
