// Closing and reopening an order's freight from its receipts window, on the demo orders: each
// refusal with its message and nothing written, the server's closing, and the reopening guarded
// by a fresh login and the permission of whoever logged in.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include "FreightSession.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight/U_VerificaSenha.h"
#include "platform/db/TField.h"
#include "platform/ui/DBControls.h"

using namespace talix::test;

namespace {

class FreightClosing : public FreightSession {
protected:
    std::string Closed(int order) {
        return db.scalar(
            "select coalesce(data_fechamento_frete::text, 'open') from talix_pec.ordem_compra_gado "
            "where id_ordem_compra_gado = " +
            std::to_string(order));
    }
    std::string Button() { return details->SpeedButton1->Caption().toStdString(); }
    std::string Status() { return details->StatusBar1->currentMessage().toStdString(); }
    double CurrentReceipt() { return details->Q_Recebimento->FieldByName("id_recebimento_gado")->AsFloat(); }
    void Goto(int receipt) {
        TQuery* q = details->Q_Recebimento;
        for (q->First(); !q->Eof(); q->Next())
            if (CurrentReceipt() == receipt) return;
        FAIL() << "receipt " << receipt << " not loaded";
    }

    // Answers the login dialog with the credentials, pressing Enter in the password.
    void LoginAs(const QString& user, const QString& password) {
        ui.OnModal([user, password](QDialog& Window) {
            auto& d = dynamic_cast<TF_VerificaSenha&>(Window);
            d.Usuario->selectAll();
            QTest::keyClicks(d.Usuario, user);
            QTest::keyClick(d.Usuario, Qt::Key_Return);
            QTest::keyClicks(d.Senha, password);
            QTest::keyClick(d.Senha, Qt::Key_Return);
        });
    }
};

TEST_F(FreightClosing, ACompleteOrderClosesAndTheButtonOffersToUndoIt) {
    OpenOrder(1003);  // combined freight, with a linked receipt of freight 0
    ASSERT_EQ(Button(), "&Fechar Frete");

    details->SpeedButton1->Click();

    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_NE(Closed(1003), "open");
    EXPECT_EQ(Button(), "&Desfaz Fechamento");
    EXPECT_EQ(details->SpeedButton1->Hint().toStdString(), "Desfaz Fechamento");
    EXPECT_FALSE(details->Q_Recebimento->FieldByName("data_fechamento_frete")->IsNull());
    EXPECT_EQ(Status(), "Frete da ordem 1003 fechado.") << "the closing gives no sign that it happened";
}

// Where the company does not require the manager's approval, km changes still waiting or
// rejected are named and the clerk confirms the closing; where it does, the server refuses.
TEST_F(FreightClosing, KmChangesNotApprovedAreNamedAndTheClerkConfirmsTheClosing) {
    db.exec(
        "insert into talix_pec.aprovacao_km_negociado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa, "
        "km_novo, justificativa, usuario_alteracao, data_alteracao, situacao, usuario_decisao, data_decisao, "
        "observacao_decisao) values "
        "(7006, 1003, 1, 150, 'Desvio', 'CARLOS', localtimestamp(0), 'P', null, null, null), "
        "(7007, 1003, 1, 90, 'Balsa', 'CARLOS', localtimestamp(0), 'R', 'ROBERTO', localtimestamp(0), 'Sem recibo')");
    OpenOrder(1003);
    const std::string question =
        "Atenção! A alteração do KM Negociado dos recebimentos 7006 (pendente), 7007 (rejeitada) não foi aprovada "
        "pelo Gestor. Deseja fechar o frete da ordem de compra 1003 assim mesmo?";
    ui.Answer(mrNo);
    details->SpeedButton1->Click();
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Last().Text.toStdString(), question);
    EXPECT_EQ(ui.Last().Buttons, mbYesNo);
    EXPECT_EQ(Closed(1003), "open");

    ui.Answer(mrYes);
    details->SpeedButton1->Click();
    EXPECT_EQ(ui.Last().Text.toStdString(), question);
    EXPECT_NE(Closed(1003), "open");
}

TEST_F(FreightClosing, AReceiptWithANullFreightValuePassesTheCompletenessCount) {
    // Only a missing carrier or a freight value of 0 is counted; null is neither.
    db.exec("update talix_pec.recebimento_gado set valor_frete = null where id_recebimento_gado = 7006");
    OpenOrder(1003);
    Goto(7006);
    ASSERT_TRUE(details->Q_Recebimento->FieldByName("valor_frete")->IsNull());

    details->SpeedButton1->Click();

    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_NE(Closed(1003), "open");
}

// Refusals of the closing: the message a user sees, and the order left open.
struct Refusal {
    const char* name;
    int order;
    const char* setup;   // run as administrator before the order is opened
    int currentReceipt;  // the row the grid stands on when the button is pressed (0: as loaded)
    const char* message;
    TMsgDlgType kind;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

const Refusal kRefusals[] = {
    {"ReceiptWithoutCarrier", 1001, "", 0, "Existem recebimentos sem transportadora e/ou valor de frete definidos!",
     mtWarning},
    {"FreightValueZero", 1002, "update talix_pec.recebimento_gado set valor_frete = 0 where id_recebimento_gado = 7005",
     0, "Existem recebimentos sem transportadora e/ou valor de frete definidos!", mtWarning},
    // Another receipt than the current one carries the additional value: it counts all the same.
    {"AdditionalValueWithoutPermission", 1003,
     "update talix_pec.recebimento_gado set valor_adicional_frete = 25 where id_recebimento_gado = 7007", 7006,
     "Atenção! Foi informado \"Valor Adicional\" para o frete e o usuário \"ANA\" não possui permissão para fechar "
     "frete com Valor Adicional! Verifique nos Parâmetros de Originação aba Faturamento/Fechamento Frete. "
     "Recebimentos com Valor Adicional: 7007.",
     mtWarning},
    // The linked receipt is outside the completeness count but its carrier is checked.
    {"LinkedReceiptsCarrierWithoutCalculation", 1003,
     "update talix_pec.recebimento_gado set sequencial_transportadora = 7 where id_recebimento_gado = 7007", 0,
     "Não está configurado a tabela de frete para a transportadora do recebimento 7007. Por favor, verifique!",
     mtWarning},
    {"SectorCarrierWithoutCollectionTable", 1002,
     "update talix_ven.calculo_frete set id_preco_frete_coleta = null where id_calculo_frete = 2", 0,
     "Não está configurado a tabela de frete para a transportadora do recebimento 7004. Por favor, verifique!",
     mtWarning},
    // A linked receipt without carrier passes the count but names no carrier to check.
    {"LinkedReceiptWithoutCarrier", 1003,
     "update talix_pec.recebimento_gado set sequencial_transportadora = null where id_recebimento_gado = 7007", 0,
     "Transportadora não cadastrada!", mtError},
};

class FreightClosingRefusal : public FreightClosing, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FreightClosingRefusal, ShowsItsMessageAndLeavesTheOrderOpen) {
    const Refusal& c = GetParam();
    if (*c.setup) db.exec(c.setup);
    OpenOrder(c.order);
    if (c.currentReceipt) Goto(c.currentReceipt);
    ui.Answer(mrOk);

    details->SpeedButton1->Click();

    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Last().Text.toStdString(), c.message);
    EXPECT_EQ(ui.Last().Kind, c.kind);
    EXPECT_EQ(ui.Last().Buttons, mbOK);
    EXPECT_EQ(Closed(c.order), "open");
    EXPECT_EQ(Button(), "&Fechar Frete");
}

INSTANTIATE_TEST_SUITE_P(Closing, FreightClosingRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(FreightClosing, ThePriceTableCheckStopsOnTheFailingReceipt) {
    db.exec("update talix_pec.recebimento_gado set sequencial_transportadora = 7 where id_recebimento_gado = 7007");
    OpenOrder(1003);
    ui.Answer(mrOk);
    details->SpeedButton1->Click();
    EXPECT_EQ(CurrentReceipt(), 7007) << "the grid should stand on the receipt the message names";
}

TEST_F(FreightClosing, AFailedOnlineAccountingReachesTheExceptionHandlerAndWritesNothing) {
    OpenOrder(1005);  // its carrier has no payable account in company 1
    bool viewerShown = false;
    ui.OnModal([&](QDialog& Window) {
        auto* viewer = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&Window);
        ASSERT_NE(viewer, nullptr) << "the inconsistency viewer should report the failed closing";
        viewerShown = true;
        viewer->B_Sair->click();
    });

    details->SpeedButton1->Click();

    EXPECT_TRUE(viewerShown);
    EXPECT_EQ(Closed(1005), "open");
    EXPECT_EQ(Button(), "&Fechar Frete");
    EXPECT_TRUE(ui.Shown().empty());
}

TEST_F(FreightClosing, ReopeningWithTheClerksOwnLoginIsRefusedForLackOfPermission) {
    OpenOrder(1004);
    ASSERT_EQ(Button(), "&Desfaz Fechamento");
    LoginAs(QStringLiteral("ANA"), QStringLiteral("ana"));
    ui.Answer(mrOk);

    details->SpeedButton1->Click();

    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Last().Text.toStdString(),
              "Usuário sem permissão para desfazer o fechamento do frete! Verificar permissões no cadastro de "
              "funcionário!");
    EXPECT_EQ(ui.Last().Kind, mtWarning);
    EXPECT_NE(Closed(1004), "open");
    EXPECT_EQ(Button(), "&Desfaz Fechamento");
    EXPECT_EQ(F_VerificaSenha, nullptr) << "the dialog is released after the reopening";
}

TEST_F(FreightClosing, ASupervisorsLoginTypedAtTheClerksDeskReopensTheFreight) {
    OpenOrder(1004);
    LoginAs(QStringLiteral("carlos"), QStringLiteral("carlos"));

    details->SpeedButton1->Click();

    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_EQ(Closed(1004), "open");
    EXPECT_EQ(Button(), "&Fechar Frete");
    EXPECT_EQ(Status(), "Frete da ordem 1004 reaberto.");
    EXPECT_EQ(UsuarioBanco(), "ANA") << "the desk stays logged in as its own user";
}

// A desk that loaded the receipts before another desk closed or reopened the order says what the
// order's state is now, before its own checks or the login, and offers what that state allows.
TEST_F(FreightClosing, ADeskBehindAnotherDesksClosingOrReopeningSaysTheOrdersStateFirst) {
    struct Case {
        int order;
        const char* elsewhere;  // the other desk's closing or reopening, as its procedure leaves the order
        const char* message;
        const char* button;
    };
    const Case cases[] = {
        {1003, "localtimestamp(0)", "O frete da ordem de compra 1003 já está fechado.", "&Desfaz Fechamento"},
        {1004, "null", "O frete da ordem de compra 1004 não está fechado.", "&Fechar Frete"},
    };
    // without the permission this desk's own check would speak first of the additional value
    db.exec("update talix_pec.recebimento_gado set valor_adicional_frete = 25 where id_recebimento_gado = 7007");
    OpenOrder(cases[0].order);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        details->hide();
        ASSERT_TRUE(list->Q_Ordem_Compra->Locate("ordem_compra", Variant(double(c.order))));
        details->show();
        db.exec("update talix_pec.ordem_compra_gado set data_fechamento_frete = " + std::string(c.elsewhere) +
                " where id_ordem_compra_gado = " + std::to_string(c.order));
        const std::string stored = Closed(c.order);
        const size_t before = ui.Shown().size();
        ui.Answer(mrOk);

        details->SpeedButton1->Click();

        ASSERT_EQ(ui.Shown().size(), before + 1) << "no login and no other message";
        EXPECT_EQ(ui.Last().Text.toStdString(), c.message);
        EXPECT_EQ(ui.Last().Kind, mtWarning);
        EXPECT_EQ(Closed(c.order), stored);
        EXPECT_EQ(Button(), c.button);
        EXPECT_EQ(Status(), "");
    }
}

TEST_F(FreightClosing, AFailedOrCancelledLoginLeavesTheFreightClosed) {
    OpenOrder(1004);
    ui.Answer(mrOk);  // "Senha e usuário não combinam !"
    ui.OnModal([](QDialog& Window) {
        auto& d = dynamic_cast<TF_VerificaSenha&>(Window);
        d.Usuario->selectAll();
        QTest::keyClicks(d.Usuario, QStringLiteral("CARLOS"));
        QTest::keyClicks(d.Senha, QStringLiteral("ana"));
        QTest::keyClick(d.Senha, Qt::Key_Return);
        d.SpeedButton1->click();  // gives up
    });

    details->SpeedButton1->Click();

    ASSERT_EQ(ui.Shown().size(), 1u) << "only the dialog's own message";
    EXPECT_EQ(ui.Last().Text.toStdString(), "Senha e usuário não combinam !");
    EXPECT_NE(Closed(1004), "open");
    EXPECT_EQ(Button(), "&Desfaz Fechamento");
}

}  // namespace
