// A desk when something else happens to its data or its server: another desk saved the same
// receipt first, another desk closed the order, the connection dropped in the middle of a save
// or while the list was open, the server restarted under the open editor or list. The clerk is
// told clearly, the row stays in editing and nothing is overwritten or half-written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <libpq-fe.h>

#include "FreightSession.h"
#include "db/Sql.h"
#include "errors/U_Erro.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TField.h"
#include "platform/ui/TApplication.h"

using namespace talix::test;

namespace {

const char* const kAlteradoPorOutro = "O recebimento foi alterado por outro usuário. Feche a tela e abra novamente.";
const char* const kReconectado =
    "A conexão com o servidor de banco de dados foi perdida e restabelecida. Repita a operação.";
const char* const kGravacaoIncerta =
    "A conexão com o servidor de banco de dados foi perdida antes de ele confirmar a gravação, que pode não ter "
    "sido feita. Confira os dados gravados antes de repetir a operação.";

class DeskFaults : public FreightSession {
protected:
    // Puts the receipt of the open receipts window into editing, as the item editor does.
    TQuery* EditReceipt(int receipt) {
        TQuery* q = details->Q_Recebimento;
        EXPECT_TRUE(q->Locate("id_recebimento_gado", Variant(double(receipt))));
        details->MainTable = q;
        details->Altera();
        return q;
    }
    // Saves as the editor's save button does; an error reaches the installed handler.
    void Save() {
        Guard(nullptr, [this] { details->Grava(); });
    }
    // The next error window: keeps its text and closes it.
    void ExpectError(std::string& Text) {
        ui.OnModal([&Text](QDialog& Window) {
            auto* erro = qobject_cast<TF_Erro*>(&Window);
            ASSERT_NE(erro, nullptr) << "another window than the error window was shown";
            Text = erro->Memo1->toPlainText().toStdString();
            erro->SpeedButton1->click();
        });
    }
    std::string Stored(const std::string& Column, int Receipt) {
        return db.scalar("select coalesce(" + Column +
                         "::text, 'null') from talix_pec.recebimento_gado "
                         "where id_recebimento_gado = " +
                         std::to_string(Receipt));
    }
    // Ends the desk's backend from outside, as a server restart or a network failure would.
    void DropDeskConnection() {
        const std::string pid = std::to_string(PQbackendPID(host_->Handle()));
        ASSERT_EQ(db.scalar("select pg_terminate_backend(" + pid + ", 10000)"), "t");
    }
};

// ---- two desks, one receipt -----------------------------------------------------------------------

// What the other desk saved in the meantime, on a plain connection of its own.
struct OtherDesk {
    const char* name;
    const char* sql;
};

const OtherDesk kOtherDesks[] = {
    {"AnotherColumn",
     "update talix_pec.recebimento_gado set observacao2 = 'Conferido na balança' where id_recebimento_gado = 7004"},
    {"TheSameColumn",
     "update talix_pec.recebimento_gado set valor_desconto_frete = 10 where id_recebimento_gado = 7004"},
    {"TheFreight",
     "update talix_pec.recebimento_gado set valor_adicional_frete = 5, valor_frete = 2653.50 "
     "where id_recebimento_gado = 7004"},
    {"ADocumentDate",
     "update talix_pec.recebimento_gado set data_emissao_ctrc = data_emissao_ctrc - interval '1 day' where id_recebimento_gado = 7004"},
    {"TheKmAudit",
     "update talix_pec.recebimento_gado set km_negociado = 35, justificativa_km_negociado = 'Balsa' where id_recebimento_gado = 7004"},
};

class TwoDesks : public DeskFaults, public ::testing::WithParamInterface<OtherDesk> {};

TEST_P(TwoDesks, ASaveThatWouldOverwriteAnotherDesksSaveIsRefusedAndTheRowStaysInEditing) {
    OpenOrder(1002);
    TQuery* q = EditReceipt(7004);
    q->FieldByName("VALOR_DESCONTO_FRETE")->SetAsFloat(20);
    auto carlos = db.connect("CARLOS", "carlos");
    ok(carlos.get(), GetParam().sql);
    const std::string row = "select r::text from talix_pec.recebimento_gado r where id_recebimento_gado = 7004";
    const std::string stored = db.scalar(row);
    std::string shown;
    ExpectError(shown);

    Save();

    EXPECT_EQ(shown, kAlteradoPorOutro);
    EXPECT_EQ(q->State(), dsEdit) << "the row left editing";
    EXPECT_EQ(q->FieldByName("VALOR_DESCONTO_FRETE")->AsFloat(), 20) << "the typed value was lost";
    EXPECT_EQ(db.scalar(row), stored) << "the other desk's save was overwritten";
}

INSTANTIATE_TEST_SUITE_P(OneReceipt, TwoDesks, ::testing::ValuesIn(kOtherDesks),
                         [](const ::testing::TestParamInfo<OtherDesk>& info) { return std::string(info.param.name); });

// The refusal tells the clerk to close the editor and open the receipt again: doing so shows the
// other desk's save, on the row the clerk stood on, and the clerk's change then saves over it.
TEST_F(DeskFaults, ClosingTheEditorAfterTheRefusalReadsTheReceiptAgainOnItsRow) {
    OpenOrder(1002);
    ShowActive(details);
    TQuery* q = details->Q_Recebimento;
    ASSERT_TRUE(q->Locate("id_recebimento_gado", Variant(7004.0)));
    const int row = q->RecNo();
    FocusOn(details->DBGrid2);
    auto carlos = db.connect("CARLOS", "carlos");
    const auto typeRemark = [](TF_FechamentoFreteDetalheItem& Editor, const char* Text) {
        ShowActive(&Editor);
        FocusOn(Editor.DBEdit13);
        Editor.DBEdit13->selectAll();
        Type(QString::fromUtf8(Text));
        Press(Qt::Key_Tab);
    };

    std::string shown;
    ui.OnModal([&](QDialog& Window) {
        auto& editor = dynamic_cast<TF_FechamentoFreteDetalheItem&>(Window);
        typeRemark(editor, "Desconto por atraso");
        ok(carlos.get(),
           "update talix_pec.recebimento_gado set observacao2 = 'Conferido na balança' "
           "where id_recebimento_gado = 7004");
        ExpectError(shown);
        QWidget* where = editor.focusWidget();
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(shown, kAlteradoPorOutro);
        ShowActive(&editor);
        EXPECT_EQ(editor.focusWidget(), where) << "the refusal names no field: the focus stays where the clerk was";
        ui.Answer(mrNo);  // "Dados alterados. Deseja gravar o registro?"
        Press(Qt::Key_Escape);
        EXPECT_FALSE(editor.isVisible());
    });
    Press(Qt::Key_Return);
    EXPECT_EQ(q->RecNo(), row) << "the grid left the receipt";
    EXPECT_EQ(q->FieldByName("id_recebimento_gado")->AsFloat(), 7004);
    EXPECT_EQ(q->FieldByName("observacao2")->AsString(), "Conferido na balança")
        << "the other desk's save is not shown";

    ui.OnModal([&](QDialog& Window) {
        auto& editor = dynamic_cast<TF_FechamentoFreteDetalheItem&>(Window);
        EXPECT_EQ(editor.DBEdit13->text().toStdString(), "Conferido na balança");
        typeRemark(editor, "Conferido; desconto por atraso");
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(editor.isVisible()) << "the save was refused again";
    });
    ShowActive(details);
    FocusOn(details->DBGrid2);
    Press(Qt::Key_Return);
    EXPECT_EQ(Stored("observacao2", 7004), "Conferido; desconto por atraso");
    EXPECT_TRUE(ui.AllUsed());
}

TEST_F(DeskFaults, ASaveOfARowNobodyElseChangedStoresEveryValueAsRead) {
    // Values that do not survive a trip through a double or a day count unless compared exactly.
    db.exec(
        "update talix_pec.recebimento_gado set valor_frete = 2648.333333333333333333, "
        "valor_frete_terra = 0.1, data_alteracao_km = timestamp '2026-03-07 13:47:19', "
        "usuario_alteracao_km = 'CARLOS', justificativa_km_negociado = 'Ponte caída' where id_recebimento_gado = 7004");
    OpenOrder(1002);
    TQuery* q = EditReceipt(7004);
    q->FieldByName("VALOR_DESCONTO_FRETE")->SetAsFloat(20);
    q->FieldByName("OBSERVACAO2")->SetAsString("Desconto por atraso");

    Save();

    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(Stored("valor_desconto_frete", 7004), "20");
    EXPECT_EQ(Stored("observacao2", 7004), "Desconto por atraso");
    EXPECT_EQ(Stored("data_alteracao_km", 7004), "2026-03-07 13:47:19");
}

TEST_F(DeskFaults, AnotherDeskClosingTheOrderWhileTheEditorIsOpenRefusesTheSave) {
    OpenOrder(1002);
    TQuery* q = EditReceipt(7004);
    q->FieldByName("OBSERVACAO2")->SetAsString("Frete revisto");
    // the other desk's closing, as its procedure leaves the order
    db.exec(
        "update talix_pec.ordem_compra_gado set data_fechamento_frete = localtimestamp(0) "
        "where id_ordem_compra_gado = 1002");
    std::string shown;
    ExpectError(shown);

    Save();

    EXPECT_EQ(shown, "O frete da ordem de compra 1002 está fechado: o recebimento 7004 não pode ser alterado.");
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(Stored("observacao2", 7004), "null");
}

// ---- the connection lost ---------------------------------------------------------------------------

TEST_F(DeskFaults, AConnectionLostBetweenPostAndCommitWritesNothingAndTheSaveWorksAfterAReconnect) {
    OpenOrder(1002);
    TQuery* q = EditReceipt(7004);
    q->FieldByName("VALOR_DESCONTO_FRETE")->SetAsFloat(20);
    bool dropped = false;
    details->OnCommit = [&](bool) {
        if (dropped) return;
        dropped = true;
        DropDeskConnection();
    };
    std::string shown;
    ExpectError(shown);

    Save();

    // the commit met the lost connection: only the server knows whether it kept the save
    EXPECT_EQ(shown, kGravacaoIncerta) << "the save found the connection lost and made it again at once";
    EXPECT_NE(F_Erro->sMensagemTecnica, "") << "the copy keeps the client library's own words";
    EXPECT_EQ(q->State(), dsEdit);
    EXPECT_EQ(q->FieldByName("VALOR_DESCONTO_FRETE")->AsFloat(), 20);
    EXPECT_EQ(Stored("valor_desconto_frete", 7004), "0") << "half of the save reached the database";

    Save();  // repeated, as the message says

    EXPECT_EQ(q->State(), dsBrowse);
    EXPECT_EQ(Stored("valor_desconto_frete", 7004), "20");
}

TEST_F(DeskFaults, ASearchAfterTheServerDroppedTheConnectionSaysSoInsteadOfCrashing) {
    Login("ANA", "ana");
    OpenList();
    DropDeskConnection();
    std::string shown;
    ExpectError(shown);

    list->B_Localiza->Click();

    EXPECT_EQ(shown, kReconectado);
    EXPECT_EQ(ui.ModalCount(), 1) << "one message, no second error";
}

// The server came back: the next action connects again, with the session's company and settings,
// and says so; the one after it works as before, without restarting the program.
TEST_F(DeskFaults, TheNextActionAfterALostConnectionConnectsAgainAndSaysSo) {
    Login("ANA", "ana", 1, 2);
    OpenList();
    const std::vector<int> before = Orders(list->Q_Ordem_Compra);
    DropDeskConnection();
    std::string back;
    ExpectError(back);
    list->B_Localiza->Click();
    EXPECT_EQ(back, kReconectado) << "the first try connects again and says to repeat";

    list->B_Localiza->Click();
    EXPECT_EQ(ui.ModalCount(), 1) << "the action after the reconnection failed too";
    EXPECT_EQ(Orders(list->Q_Ordem_Compra), before);
    TQuery sessao("Data_Base");
    sessao.SQL().Add("select pkg_talix.get_empresa() empresa, session_user usuario");
    sessao.Open();
    EXPECT_EQ(sessao.FieldByName("empresa")->AsInteger(), 2) << "the session's company was not set again";
    EXPECT_EQ(sessao.FieldByName("usuario")->AsString(), "ANA");
    EXPECT_EQ(PQstatus(host_->Handle()), CONNECTION_OK) << "the host's own handle is the one connected again";
}

// ---- the server restarted ---------------------------------------------------------------------
// The server restarted is a cluster of the test's own (the shared test cluster serves tests
// running in parallel), with a copy of the demo database and its logins.

// Runs a shell command line with the project's cluster functions, and gives its exit status.
int Sh(const std::string& Commands) {
    const std::string script = ". '" TALIX_SOURCE_DIR "/scripts/lib/pgcluster.sh' && " + Commands;
    setenv("TALIX_SHELL_SCRIPT", script.c_str(), 1);
    return std::system("bash -c \"$TALIX_SHELL_SCRIPT\" >/dev/null 2>&1");
}
void Shell(const std::string& Commands) { ASSERT_EQ(Sh(Commands), 0) << Commands; }

// A private cluster of the test's own, holding a copy of the demo database and its logins.
class OwnCluster {
public:
    OwnCluster() {
        char pattern[] = "/tmp/talix-restart.XXXXXX";
        dir_ = mkdtemp(pattern);
        // the logins and the demo database, copied from the test run's cluster (an existing login's
        // error is no failure)
        Shell(
            "source=$PGHOST && talix_pg_start '" + dir_ + "' && cd / && " +
            "{ \"$TALIX_PG_BIN/pg_dumpall\" -h \"$source\" --roles-only | \"$TALIX_PG_BIN/psql\" -X -q -d postgres; " +
            "\"$TALIX_PG_BIN/pg_dump\" -h \"$source\" -Fc " + Demo() +
            " | \"$TALIX_PG_BIN/pg_restore\" -d postgres --create; " + "true; }");
    }
    ~OwnCluster() {
        Sh("talix_pg_stop '" + dir_ + "'");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string Conninfo(const std::string& User, const std::string& Password) const {
        return "host=" + dir_ + " port=5432 dbname=" + Demo() + " user=" + User + " password=" + Password;
    }
    // The administrator's view of the copy, for what the desk stored.
    std::string Scalar(const std::string& Sql) const {
        PgConn c(PQconnectdb(("host=" + dir_ + " port=5432 dbname=" + Demo() + " user=talix_admin").c_str()));
        PGresult* r = PQexec(c.get(), Sql.c_str());
        std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        return v;
    }
    // Restarts the server as an administrator would, and waits until it accepts connections.
    void Restart() const {
        Shell("talix_pg_as_owner \"$TALIX_PG_BIN/pg_ctl\" -D '" + dir_ + "/data' -l '" + dir_ +
              "/server.log' -m fast -w restart");
    }

private:
    static std::string Demo() {
        const char* demo = std::getenv("TALIX_TEST_DEMO_TEMPLATE");
        return demo && *demo ? demo : "talix_demo";
    }
    std::string dir_;
};

// The cluster outlives the desk, which is closed while its server still runs.
struct WithOwnCluster {
    OwnCluster cluster;
};

class ServerRestart : public WithOwnCluster, public DeskFaults {
protected:
    void SetUp() override {
        ASSERT_EQ(cluster.Scalar("select count(*) > 0 from talix_pec.ordem_compra_gado"), "t")
            << "the demo database was not copied";
    }
    // Logs in on the own cluster as the host does, with the session rows of company 1.
    void LoginOnOwnCluster(const std::string& User, const std::string& Password) {
        LoginOn(cluster.Conninfo(User, Password), User);
    }
};

// The editor open with a remark typed: the save after the restart says to repeat it, keeps the
// remark, and the repeated save stores it.
TEST_F(ServerRestart, UnderTheOpenEditorTheFirstSaveReconnectsAndTheRepeatedOneSaves) {
    LoginOnOwnCluster("ANA", "ana");
    OpenOrder(1001);
    Goto(7001);
    const size_t before = ui.ModalCount();
    ui.OnModal([&](QDialog& Window) {
        auto& ed = dynamic_cast<TF_FechamentoFreteDetalheItem&>(Window);
        ShowActive(&ed);
        FocusOn(ed.DBEdit13);
        Type(QStringLiteral("Conferido depois do reinicio"));
        Press(Qt::Key_Tab);
        cluster.Restart();

        std::string shown;
        ExpectError(shown);
        ed.B_Grava->click();
        EXPECT_EQ(shown, kReconectado);
        ASSERT_TRUE(ed.isVisible()) << "the editor closed on a failed save";
        EXPECT_EQ(ed.DBEdit13->text().toStdString(), "Conferido depois do reinicio") << "what was typed is lost";

        ed.B_Grava->click();
        EXPECT_FALSE(ed.isVisible()) << "the repeated save failed too";
    });
    details->b_altera->click();
    EXPECT_EQ(ui.ModalCount(), before + 2) << "the editor and one error window";
    EXPECT_EQ(cluster.Scalar("select observacao2 from talix_pec.recebimento_gado where id_recebimento_gado = 7001"),
              "Conferido depois do reinicio");
}

// The list's Localizar after the restart says to repeat it; the repeated one lists the orders.
TEST_F(ServerRestart, UnderTheListTheFirstSearchReconnectsAndTheRepeatedOneLists) {
    LoginOnOwnCluster("ANA", "ana");
    OpenList();
    const std::vector<int> orders = Orders(list->Q_Ordem_Compra);
    ASSERT_FALSE(orders.empty());
    cluster.Restart();

    std::string shown;
    ExpectError(shown);
    list->B_Localiza->Click();
    EXPECT_EQ(shown, kReconectado);

    const size_t before = ui.ModalCount();
    list->B_Localiza->Click();
    EXPECT_EQ(ui.ModalCount(), before) << "the repeated search failed too";
    EXPECT_EQ(Orders(list->Q_Ordem_Compra), orders);
}

}  // namespace
