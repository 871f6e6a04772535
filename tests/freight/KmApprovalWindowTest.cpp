// The manager's approvals window, opened from the list: the supervisor's justified km change
// waits there for the manager, who rejects it with a note or approves several at once, from the
// keyboard; a refusal of the server leaves every selected change as it was.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "FreightSession.h"
#include "errors/U_Erro.h"
#include "freight/U_AprovacaoKmNegociado.h"
#include "platform/ui/Controls.h"

using namespace talix::test;

namespace {

// Plays the km approvals from both sides on the demo database. A change gets into
// aprovacao_km_negociado through the supervisor's save, through updates run under his name, or as
// a row inserted ready-made. The manager then logs in, opens the list and reaches the modal
// approvals window, where the checks run inside the function handed to OpenApprovals. Results are
// read from the window's query and grid, from the receipts' marks and from the table itself.
// OpenApprovals needs a list already open, and Mark needs an open receipts window.
class KmApprovalWindow : public FreightSession {
protected:
    // The supervisor changes the km of two of today's receipts with their justifications.
    void SupervisorChangesKm() {
        // The session authorization makes the server see CARLOS as the author of the two km
        // updates, while ctrc and serie of 7006 are filled before the switch, outside his change.
        // The reset at the end gives later db.exec calls their own user back. Receipt 7006 changes
        // its asphalt km and 7001 its dirt km, so both kinds are covered.
        db.exec(
            "update talix_pec.recebimento_gado set ctrc = 'CT-' || id_recebimento_gado, serie = '1' "
            "where id_recebimento_gado = 7006; "
            "set session authorization \"CARLOS\"; "
            "update talix_pec.recebimento_gado set km_negociado = 150, justificativa_km_negociado = 'Desvio pela MS-156' "
            "where id_recebimento_gado = 7006; "
            "update talix_pec.recebimento_gado set km_negociado_terra = 20, justificativa_km_negociado = 'Atoleiro' "
            "where id_recebimento_gado = 7001; "
            "reset session authorization");
    }
    // Each approval: receipt, state, who decided and the note.
    std::string States() {
        // concat_ws skips nulls, so an undecided change reads just "7001 P" and a rejected one
        // "7001 R ROBERTO Sem comprovante do desvio". The order by receipt keeps the text the same
        // whichever change was decided first.
        return db.scalar(
            "select string_agg(concat_ws(' ', id_recebimento_gado, situacao, usuario_decisao, observacao_decisao), "
            "', ' order by id_recebimento_gado) from talix_pec.aprovacao_km_negociado");
    }
    // The manager opens the approvals from the list with its key and hands the window to Drive.
    void OpenApprovals(const std::function<void(TF_AprovacaoKmNegociado&)>& Drive) {
        bool opened = false;
        // Queued before the key is pressed, because the modal window holds the control until it is
        // closed. A failed ASSERT inside Drive leaves only Drive, so the Escape after it still
        // closes the window and the test can go on.
        ui.OnModal([&](QDialog& Window) {
            opened = true;
            auto* w = qobject_cast<TF_AprovacaoKmNegociado*>(&Window);
            ASSERT_NE(w, nullptr);
            ShowActive(w);
            Drive(*w);
            Press(Qt::Key_Escape);
        });
        ShowActive(list.get());
        FocusOn(list->DBGrid1);
        // Alt+A is the mnemonic of the button's caption, "&Aprovações KM". It reaches the button
        // only while the list is the active window, hence the activation and the focus on its grid
        // first.
        Press(Qt::Key_A, Qt::AltModifier);
        QTest::qWaitFor([&] { return opened; }, 2000);  // a button's mnemonic clicks a moment later
        EXPECT_TRUE(ui.AllUsed());
    }
    // Presses a button's Alt key and waits for its click.
    static void Mnemonic(Qt::Key Key, const std::function<bool()>& Done) {
        Press(Key, Qt::AltModifier);
        // Running out of time is not a failure here: after two seconds the caller goes on and its
        // own checks must notice. Done therefore has to test something that is still false before
        // the click, or the wait ends at once.
        QTest::qWaitFor(Done, 2000);
    }
    // The receipt's mark in the receipts window: the text of its column and the row's colour.
    std::string Mark(int receipt) {
        TDBGrid* grid = details->DBGrid2;
        // The column is sought by its field name, so the grid's columns may be rearranged without
        // touching the tests. The grid must have a column for aprovacao_km.
        int column = 0;
        while (grid->Columns()[size_t(column)].FieldName != QStringLiteral("aprovacao_km")) ++column;
        // ValueAt reads a row without moving the query, so asking for a mark leaves the current
        // receipt where it was. Grid rows and query rows are taken to run in the same order.
        const TField* recebimento = details->Q_Recebimento->FieldByName("id_recebimento_gado");
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            if (recebimento->ValueAt(row).AsFloat() != receipt) continue;
            const QModelIndex cell = grid->model()->index(row, column);
            // A row without a colour of its own gives an invalid variant, which becomes an empty
            // name. An unmarked receipt thus returns a single space: empty text, separator, no
            // colour.
            const QVariant colour = cell.data(Qt::BackgroundRole);
            return (cell.data().toString() + QLatin1Char(' ') +
                    (colour.isValid() ? colour.value<QColor>().name() : QString()))
                .toStdString();
        }
        // Kept different from the single space of an unmarked receipt, so a missing row cannot
        // pass for an approved one.
        return "receipt not shown";
    }
    // The rows are not sorted here, so comparing the result also checks the order in which the
    // window lists them.
    static std::vector<int> Receipts(TF_AprovacaoKmNegociado& w) {
        std::vector<int> r;
        for (int row = 0; row < w.Q_Aprovacao->RecordCount(); ++row)
            r.push_back(static_cast<int>(w.Q_Aprovacao->FieldByName("recebimento")->ValueAt(row).AsFloat()));
        return r;
    }
};

TEST_F(KmApprovalWindow, TheSupervisorsJustifiedSaveWaitsForTheManagerWhoRejectsItWithANote) {
    OpenOrder(1001, "CARLOS", "carlos");
    EXPECT_FALSE(list->b_aprovacoes->isVisible()) << "the supervisor may not decide km changes";
    Goto(7001);
    EditAndSave({{"EdtKM_NEGOCIADO_TERRA", QStringLiteral("20")}}, QStringLiteral("Desvio pela ponte nova"));
    EXPECT_EQ(Mark(7001), "Pendente #ffecaa") << "the saved change shows at once as waiting for the manager";
    // The supervisor's windows go before the next login, since that login replaces the host
    // connection they were opened on. The saved change stays in the database for the manager to
    // find.
    CloseList();

    Login("ROBERTO", "roberto");
    OpenList();
    ASSERT_TRUE(list->b_aprovacoes->isVisible());
    EXPECT_EQ(list->b_aprovacoes->Caption(), QString::fromUtf8("&Aprovações KM"));
    // The caption is measured without its "&", which marks the mnemonic and is not drawn as a
    // character.
    EXPECT_GT(list->b_aprovacoes->width(),
              list->b_aprovacoes->fontMetrics().horizontalAdvance(QString::fromUtf8("Aprovações KM")))
        << "the caption is cut";
    OpenApprovals([&](TF_AprovacaoKmNegociado& w) {
        // the km before the change, 120 + 15, against the 120 + 20 asked for, and the freight at each
        // (asphalt at 4,50 and dirt at 6,20 a km, exit value 180); the order is open
        const std::string quando = w.Q_Aprovacao->FieldByName("data_alteracao")->DisplayText();
        // Only the date is compared with today, because the time of the save cannot be known
        // beforehand. The full text is then reused as the expected cell of the row below.
        EXPECT_EQ(quando.substr(0, 10), DateToStr(Date())) << quando;
        // Before: 120 x 4,50 + 15 x 6,20 + 180 = 540 + 93 + 180 = 813,00. After: 540 + 20 x 6,20 +
        // 180 = 844,00. The dirt road grows by 5 km, and 5 / 15 gives the 33,33 per cent. The
        // empty cell after the farm is the closing date of an order still open.
        EXPECT_EQ(GridRows(w.DBGrid_Aprovacao),
                  (std::vector<std::string>{"1001 | 7001 | 1-Fazenda Santa Rita |  | 813,00 | 844,00 | "
                                            "120,000 | 120,000 | 0,000 | 0,00 | "
                                            "15,000 | 20,000 | 5,000 | 33,33 | CARLOS | " +
                                            quando + " | Desvio pela ponte nova | Pendente |  |  | "}));
        EXPECT_EQ(QApplication::focusWidget(), w.DBGrid_Aprovacao) << "the arrows and the decisions work at once";

        // The answer has to wait ready before the key, as the message blocks until somebody closes
        // it.
        ui.Answer(mrOk);
        Mnemonic(Qt::Key_R, [&] { return !ui.Shown().empty(); });
        ASSERT_EQ(ui.Shown().size(), 1u);
        EXPECT_EQ(ui.Last().Text.toStdString(),
                  "Atenção! Para rejeitar a alteração do KM Negociado é necessário informar a observação.");
        // The refusal puts the focus on the note, so the text typed next lands there without a
        // click.
        EXPECT_EQ(QApplication::focusWidget(), w.Memo_Observacao);
        Type(QStringLiteral("Sem comprovante do desvio"));
        ui.Answer(mrYes);
        // Shown keeps the earlier warning too, so the wait is for a second message. Waiting for a
        // list that is merely not empty would end before the click.
        Mnemonic(Qt::Key_R, [&] { return ui.Shown().size() == 2; });
        EXPECT_EQ(ui.Last().Text.toStdString(), "Rejeitar a alteração selecionada? A decisão não pode ser desfeita.");
        EXPECT_TRUE(w.Q_Aprovacao->IsEmpty()) << "the decided change leaves the pending list";
        EXPECT_TRUE(w.Memo_Observacao->Text().isEmpty()) << "the note went with the decision";

        // The pending list is already empty, so the 7001 found next can only come from ticking the
        // rejected ones.
        Mnemonic(Qt::Key_J, [&] { return w.CheckBox_Rejeitadas->Checked(); });
        ASSERT_EQ(Receipts(w), (std::vector<int>{7001}));
        EXPECT_EQ(w.Q_Aprovacao->FieldByName("situacao")->AsString(), "Rejeitada");
        EXPECT_EQ(w.Q_Aprovacao->FieldByName("usuario_decisao")->AsString(), "ROBERTO");
    });
    EXPECT_EQ(States(), "7001 R ROBERTO Sem comprovante do desvio");
}

TEST_F(KmApprovalWindow, TheManagerApprovesSeveralAtOnceAndARefusalKeepsThemAllPending) {
    SupervisorChangesKm();
    Login("ROBERTO", "roberto");
    OpenList();
    OpenApprovals([&](TF_AprovacaoKmNegociado& w) {
        ASSERT_EQ(Receipts(w), (std::vector<int>{7001, 7006}));
        SaveScreenshot(w, QStringLiteral("F_AprovacaoKmNegociado"));
        Press(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(w.AprovacoesSelecionadas().size(), 2u) << "Ctrl+A chooses every change";

        // another manager decided 7006 meanwhile: the server refuses it, and 7001 is not approved alone
        db.exec(
            "update talix_pec.aprovacao_km_negociado set situacao = 'A', usuario_decisao = 'OUTRO', "
            "data_decisao = localtimestamp(0) where id_recebimento_gado = 7006");
        // The text is copied out of the error window because it is compared after that window has
        // been closed. It also tells the wait below that the window came.
        std::string erro;
        ui.Answer(mrYes);
        ui.OnModal([&](QDialog& Window) {
            auto* e = qobject_cast<TF_Erro*>(&Window);
            ASSERT_NE(e, nullptr) << "another window than the error window was shown";
            erro = e->Memo1->toPlainText().toStdString();
            e->SpeedButton1->click();
        });
        Mnemonic(Qt::Key_P, [&] { return !erro.empty(); });
        // rfind from position 0 tests the beginning only, so the rest of the message is left free.
        EXPECT_EQ(erro.rfind("Atenção! A alteração do KM Negociado do recebimento 7006 já foi aprovada por OUTRO", 0),
                  0u)
            << erro;
        // 7001 still pending shows that the decision is all or nothing: one refused change holds
        // back the others chosen with it, and the other manager's decision on 7006 stands.
        EXPECT_EQ(States(), "7001 P, 7006 A OUTRO");

        // Takes the other manager's decision back, so the same two changes can be approved
        // together this time.
        db.exec(
            "update talix_pec.aprovacao_km_negociado set situacao = 'P', usuario_decisao = null, "
            "data_decisao = null where id_recebimento_gado = 7006");
        ShowActive(&w);  // back from the error window
        FocusOn(w.DBGrid_Aprovacao);
        Press(Qt::Key_A, Qt::ControlModifier);
        ui.Answer(mrYes);
        Mnemonic(Qt::Key_P, [&] { return w.Q_Aprovacao->IsEmpty(); });
        EXPECT_EQ(ui.Last().Text.toStdString(),
                  "Aprovar as 2 alterações selecionadas? A decisão não pode ser desfeita.");
        Mnemonic(Qt::Key_V, [&] { return w.CheckBox_Aprovadas->Checked(); });
        EXPECT_EQ(Receipts(w), (std::vector<int>{7001, 7006}));
    });
    EXPECT_EQ(States(), "7001 A ROBERTO, 7006 A ROBERTO");
}

// The clerk reads from each receipt's row whether its last km change waits for the manager or was
// rejected; an approved one, or one replaced by an approved change, is not marked.
TEST_F(KmApprovalWindow, TheReceiptsMarkTheLastKmChangePendingOrRejectedWithTheLegend) {
    // The two rows of 7003 carry the same time, since localtimestamp does not move within a
    // statement. The approved 145 km, inserted last, must count over the rejected 150 km, while
    // 7001 and 7002 have one change each.
    db.exec(
        "insert into talix_pec.aprovacao_km_negociado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa, "
        "km_novo, justificativa, usuario_alteracao, data_alteracao, situacao, usuario_decisao, data_decisao, "
        "observacao_decisao) values "
        "(7001, 1001, 1, 130, 'Balsa', 'CARLOS', localtimestamp(0), 'R', 'ROBERTO', localtimestamp(0), 'Sem recibo'), "
        "(7002, 1001, 1, 100, 'Ponte', 'CARLOS', localtimestamp(0), 'P', null, null, null), "
        "(7003, 1001, 1, 150, 'Desvio', 'CARLOS', localtimestamp(0), 'R', 'ROBERTO', localtimestamp(0), 'Longe'), "
        "(7003, 1001, 1, 145, 'Desvio curto', 'CARLOS', localtimestamp(0), 'A', 'ROBERTO', localtimestamp(0), null)");
    OpenOrder(1001);
    // the picture shows the marks' column beside the freight value, the receipt frozen on the left
    details->DBGrid2->horizontalScrollBar()->setValue(details->DBGrid2->horizontalScrollBar()->maximum());
    SaveScreenshot(*details, QStringLiteral("F_FechamentoFreteDetalhe_aprovacao_km"));
    EXPECT_EQ(Mark(7001), "Rejeitada #ffc4c4");
    EXPECT_EQ(Mark(7002), "Pendente #ffecaa");
    EXPECT_EQ(Mark(7003), " ") << "the last change was approved";
    EXPECT_TRUE(details->Legenda_KmPendente->isVisible());
    EXPECT_EQ(details->Legenda_KmPendente->text().toStdString(), "KM Negociado pendente de aprovação");
    EXPECT_EQ(details->Legenda_KmRejeitado->text().toStdString(), "KM Negociado rejeitado pelo Gestor");
    // The legend must use the very colours that Mark found on the rows, or the clerk could not
    // match one with the other.
    EXPECT_TRUE(details->Legenda_KmPendente->styleSheet().contains(QStringLiteral("#ffecaa")));
    EXPECT_TRUE(details->Legenda_KmRejeitado->styleSheet().contains(QStringLiteral("#ffc4c4")));
}

// A change of the dirt road only shows the asphalt unchanged: the km before and after are the
// change's own, not the farm's registered km. A decided change offers no decision, and a closed
// order says so.
TEST_F(KmApprovalWindow, EachChangeShowsItsKmBeforeAndAfterAndOnlyAPendingOneIsDecided) {
    // 7003 is first set to 140 km of asphalt and none of dirt, so the supervisor's 12.5 km is the
    // only difference in his change. 7008 comes already rejected and belongs to order 1004, which
    // gives the window one change that can be decided and one that cannot.
    db.exec(
        "update talix_pec.recebimento_gado set km_negociado = 140, km_negociado_terra = 0, ctrc = 'CT-7003', "
        "serie = '1' "
        "where id_recebimento_gado = 7003; "
        "set session authorization \"CARLOS\"; "
        "update talix_pec.recebimento_gado set km_negociado_terra = 12.5, justificativa_km_negociado = 'Estrada vicinal' "
        "where id_recebimento_gado = 7003; "
        "reset session authorization; "
        "insert into talix_pec.aprovacao_km_negociado (id_recebimento_gado, id_ordem_compra_gado, codigo_empresa, "
        "km_anterior, km_terra_anterior, km_novo, km_terra_novo, justificativa, usuario_alteracao, data_alteracao, "
        "situacao, usuario_decisao, data_decisao, observacao_decisao) values "
        "(7008, 1004, 1, 80, 20, 90, 20, 'Balsa', 'CARLOS', localtimestamp(0), 'R', 'ROBERTO', localtimestamp(0), "
        "'Sem recibo')");
    // Read from the database in the window's own date format, so the test does not depend on when
    // the demo order was closed.
    const std::string fechada = db.scalar(
        "select to_char(data_fechamento_frete, 'DD/MM/YYYY') from talix_pec.ordem_compra_gado "
        "where id_ordem_compra_gado = 1004");
    Login("ROBERTO", "roberto");
    OpenList();
    OpenApprovals([&](TF_AprovacaoKmNegociado& w) {
        w.DataInicial->SetDate(Date() - 90);
        w.CheckBox_Rejeitadas->SetChecked(true);
        w.B_Localiza->Click();
        ASSERT_EQ(Receipts(w), (std::vector<int>{7003, 7008}));
        TQuery* q = w.Q_Aprovacao;
        const auto shown = [q](const char* field) { return q->FieldByName(field)->DisplayText(); };
        // The checks through shown read the current row, so the query is put on 7003 first.
        q->First();
        EXPECT_EQ(shown("km_anterior"), "140,000");
        EXPECT_EQ(shown("km_negociado"), "140,000");
        EXPECT_EQ(shown("diferenca_km"), "0,000") << "the asphalt did not change";
        EXPECT_EQ(shown("km_terra_anterior"), "0,000");
        EXPECT_EQ(shown("km_negociado_terra"), "12,500");
        EXPECT_EQ(shown("diferenca_km_terra"), "12,500");
        EXPECT_GT(q->FieldByName("frete_km_negociado")->AsFloat(), q->FieldByName("frete_km_anterior")->AsFloat())
            << "the dirt road's 12,5 km cost more";
        EXPECT_EQ(shown("data_fechamento_frete"), "") << "order 1001 is open";
        EXPECT_TRUE(w.B_Aprovar->isEnabled());
        EXPECT_TRUE(w.B_Rejeitar->isEnabled());

        FocusOn(w.DBGrid_Aprovacao);
        Press(Qt::Key_Down);
        EXPECT_EQ(q->FieldByName("recebimento")->AsFloat(), 7008);
        EXPECT_EQ(shown("data_fechamento_frete"), fechada) << "the order of 7008 is closed";
        EXPECT_FALSE(w.B_Aprovar->isEnabled()) << "a rejected change cannot be decided again";
        EXPECT_FALSE(w.B_Rejeitar->isEnabled());
        // Earlier messages stay in Shown, so what matters is that the count does not grow. Nothing
        // is expected to happen, so the key is pressed directly instead of through Mnemonic, which
        // would wait for a result.
        const size_t before = ui.Shown().size();
        Press(Qt::Key_P, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(ui.Shown().size(), before) << "Alt+P asked to decide a decided change";

        // This chooses the pending 7003 together with the rejected 7008; the one decided change is
        // enough to disable approving for both.
        Press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_FALSE(w.B_Aprovar->isEnabled()) << "a choice with a decided change decides nothing";
    });
}

}  // namespace
