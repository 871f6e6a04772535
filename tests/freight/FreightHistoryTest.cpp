// The freight history window, opened from the receipts window: what each desk's write leaves in
// it (the editor's save, a justified km change, a closing and an approved reopening, an
// administrator's maintenance), newest first, named and formatted as the editor shows them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "FreightSession.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight/U_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado.h"
#include "freight/U_HistoricoFrete.h"
#include "freight/U_VerificaSenha.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/ui/TDBGrid.h"

using namespace talix::test;

namespace {

// Checks the text of the history grid after writes that come from the editor, from the closing
// button and straight from SQL. A test opens an order, makes its change through the desk or the
// database, then calls History, which returns the rows as joined strings and leaves the newest
// row's time in lastTime. Comparisons depend on row order. The time varies with each run, so it is
// kept apart from the rows and checked by its date.
class FreightHistoryWindow : public FreightSession {
protected:
    // One grid row as the clerk reads it: receipt | field | before | after | user | approver.
    static std::vector<std::string> Rows(TF_HistoricoFrete& Historico) { return GridRows(Historico.DBGrid1, 1); }
    // Opens the history from the receipts grid with Ctrl+H, reads it, and leaves it with Escape.
    std::vector<std::string> History() {
        std::vector<std::string> rows;
        std::string time;
        // QPointer turns null when the dialog it watches is destroyed, which is how the release is
        // tested after the window has closed.
        QPointer<QDialog> shown;
        // Registered before the key press because the dialog runs modally inside it: reading the
        // grid and pressing Escape must happen while Ctrl+H is still being handled. The reference
        // cast throws if some other dialog appears.
        ui.OnModal([&](QDialog& Window) {
            auto& historico = dynamic_cast<TF_HistoricoFrete&>(Window);
            shown = &Window;
            ShowActive(&Window);
            rows = Rows(historico);
            // Column 0 holds the time, which Rows leaves out. An empty history has no cell to
            // read, so the time stays empty.
            if (!rows.empty()) time = historico.DBGrid1->model()->index(0, 0).data().toString().toStdString();
            Press(Qt::Key_Escape);
        });
        ShowActive(details);
        FocusOn(details->DBGrid2);
        Press(Qt::Key_H, Qt::ControlModifier);
        // Checked along with the pointer below, which would also be null if no window had ever
        // opened.
        EXPECT_TRUE(ui.AllUsed()) << "Ctrl+H opens the history";
        EXPECT_TRUE(shown.isNull()) << "the window is released";
        lastTime = time;
        return rows;
    }
    // Time of the newest row from the latest History call, empty when that history had no rows.
    std::string lastTime;
};

TEST_F(FreightHistoryWindow, TheEditorsSaveShowsEachChangedFieldWithTheClerksName) {
    OpenOrder(1001);
    EXPECT_TRUE(History().empty()) << "the demo order 1001 starts without changes";
    Goto(7001);
    // Two fields are typed but three rows are expected: the toll also raises the freight, 813,00 +
    // 12,50 = 825,50.
    EditAndSave({{"DBEdit13", QStringLiteral("Conferido")}, {"edtValorPedagioKM", QStringLiteral("12,5")}});

    EXPECT_EQ(History(), (std::vector<std::string>{
                             "7001 | Observação |  | Conferido | Ana Paula Rodrigues | ",
                             "7001 | Valor Pedágio | 0,00 | 12,50 | Ana Paula Rodrigues | ",
                             "7001 | Valor Frete | 813,00 | 825,50 | Ana Paula Rodrigues | ",
                         }));
    // The first ten characters are the date as dd/mm/yyyy; the time of day is left unchecked.
    EXPECT_EQ(lastTime.substr(0, 10), DateToStr(Date())) << lastTime;
}

TEST_F(FreightHistoryWindow, ASupervisorsJustifiedKmChangeShowsTheKmTheJustificationAndTheNewFreight) {
    OpenOrder(1001, "CARLOS", "carlos");
    Goto(7001);
    // The second argument is the justification for the km change, which becomes a history row of
    // its own.
    EditAndSave({{"EdtKM_NEGOCIADO_TERRA", QStringLiteral("20")}}, QStringLiteral("Desvio pela ponte nova"));

    const auto rows = History();
    // Stops here if there are too few rows, since indexes 0 to 3 are read below.
    ASSERT_GE(rows.size(), 4u) << ::testing::PrintToString(rows);
    EXPECT_EQ(rows[0], "7001 | Km Negociado Terra | 15,000 | 20,000 | Carlos Eduardo Moura | ");
    EXPECT_EQ(rows[1],
              "7001 | Justificativa Alteração KM Negociado |  | Desvio pela ponte nova | Carlos Eduardo Moura | ");
    EXPECT_EQ(rows[2], "7001 | Usuário Alteração KM |  | CARLOS | Carlos Eduardo Moura | ");
    // rfind with position 0 tests for a prefix, so the time after the date may be anything.
    EXPECT_EQ(rows[3].rfind("7001 | Data Alteração KM |  | " + DateToStr(Date()), 0), 0u) << rows[3];
    // The freight follows the km at the same rate: 93,00 / 15 = 6,20 per km, and 20 x 6,20 =
    // 124,00. The row is searched for, so its place after the first four does not matter.
    EXPECT_NE(
        std::find(rows.begin(), rows.end(), "7001 | Valor Frete Terra | 93,00 | 124,00 | Carlos Eduardo Moura | "),
        rows.end())
        << ::testing::PrintToString(rows);
}

TEST_F(FreightHistoryWindow, AClosingAndAnApprovedReopeningAreNamedSoNewestFirstWithTheApprover) {
    OpenOrder(1003);
    details->SpeedButton1->Click();  // closes
    // The same button closes and reopens, so the caption must have changed before the second click
    // can ask for a login.
    ASSERT_EQ(details->SpeedButton1->Caption().toStdString(), "&Desfaz Fechamento");
    ui.OnModal([](QDialog& Window) {
        auto& d = dynamic_cast<TF_VerificaSenha&>(Window);
        d.Usuario->selectAll();
        QTest::keyClicks(d.Usuario, QStringLiteral("carlos"));
        QTest::keyClick(d.Usuario, Qt::Key_Return);
        QTest::keyClicks(d.Senha, QStringLiteral("carlos"));
        QTest::keyClick(d.Senha, Qt::Key_Return);
    });
    details->SpeedButton1->Click();  // reopens with the supervisor's approval
    ASSERT_EQ(details->SpeedButton1->Caption().toStdString(), "&Fechar Frete");

    const auto rows = History();
    ASSERT_EQ(rows.size(), 2u) << ::testing::PrintToString(rows);
    // Cutting off the fixed start of the row leaves its timestamp followed by the user. Both rows
    // begin with an empty receipt because the closing belongs to the whole order.
    const std::string closing = rows[1].substr(std::string(" | Fechamento do Frete |  | ").size());
    EXPECT_EQ(closing.substr(0, 10), DateToStr(Date()));
    // The 19 characters are dd/mm/yyyy hh:mm:ss. The reopening must show as its old value the very
    // timestamp the closing stored. Ana remains the user, as it is her desk, and Carlos appears as
    // approver.
    EXPECT_EQ(rows[0],
              " | Reabertura do Frete | " + closing.substr(0, 19) + " |  | Ana Paula Rodrigues | Carlos Eduardo Moura");
    EXPECT_EQ(rows[1], " | Fechamento do Frete |  | " + closing.substr(0, 19) + " | Ana Paula Rodrigues | ");
}

TEST_F(FreightHistoryWindow, AnAdministratorsMaintenanceShowsTheLoginAndEachKindOfValueInTheDesksFormat) {
    // One column of each kind: code, date, text, whole number, km with three decimals, timestamp
    // and money with two. The expected rows do not follow the order of this SET list; valor_frete
    // comes first here and last there. The dot in 'Conferido 1.5' must survive, since text is not
    // reformatted as a number.
    db.exec(
        "update talix_pec.recebimento_gado set valor_frete = 1234567.5, km_negociado_terra = 1500.25, "
        "sequencial_transportadora = 4, data_vencimento_titulo = '2026-12-20', "
        "data_alteracao_km = '2026-12-14 08:05:09', observacao2 = 'Conferido 1.5', cabecas_negociada = 20 "
        "where id_recebimento_gado = 7001");
    // Receipt 7004 belongs to order 1002, so its change must not show up in the history of 1001.
    db.exec("update talix_pec.recebimento_gado set observacao2 = 'outra ordem' where id_recebimento_gado = 7004");
    // Read over the same connection that made the updates, so it is the login expected in the user
    // column.
    const std::string admin = db.scalar("select session_user");
    OpenOrder(1001);

    EXPECT_EQ(History(), (std::vector<std::string>{
                             "7001 | Transportadora | 1 | 4 | " + admin + " | ",
                             "7001 | Data Vencimento | " + DateToStr(Date() + 30) + " | 20/12/2026 | " + admin + " | ",
                             "7001 | Observação |  | Conferido 1.5 | " + admin + " | ",
                             "7001 | Cabeças Negociadas | 18 | 20 | " + admin + " | ",
                             "7001 | Km Negociado Terra | 15,000 | 1.500,250 | " + admin + " | ",
                             "7001 | Data Alteração KM |  | 14/12/2026 08:05:09 | " + admin + " | ",
                             "7001 | Valor Frete | 813,00 | 1.234.567,50 | " + admin + " | ",
                         }))
        << "another order's change stays in its own history";
}

}  // namespace
