// A desk on a primary with a synchronous standby. Its read-only windows read the standby the
// installation names and say how far behind it is. When the primary dies under a save, the standby
// is promoted, the desk finds it on its own (its connection names both servers and asks for the
// one that writes), every acknowledged save is there, and the save that was in flight is wholly
// there or wholly absent, the desk saying it may not have been saved and showing what is stored.
// One pair serves the whole program (it runs as one test): the failover, which ends it, comes last.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <libpq-fe.h>

#include <QScopeGuard>

#include "FreightSession.h"
#include "errors/U_Erro.h"
#include "freight/U_ExtratoFreteTransportadora.h"
#include "freight/U_HistoricoFrete.h"
#include "freight_item/U_MemoriaCalculoFrete.h"
#include "session/Consulta.h"
#include "session/U_Datamodule_Library.h"
#include "support/InstallationSettings.h"

using namespace talix::test;

namespace {

const char* const kGravacaoIncerta =
    "A conexão com o servidor de banco de dados foi perdida antes de ele confirmar a gravação, que pode não ter "
    "sido feita. Confira os dados gravados antes de repetir a operação.";

// Runs the pair's shell functions; gives the exit status.
int Sh(const std::string& Commands) {
    const std::string script = ". '" TALIX_SOURCE_DIR "/scripts/lib/pgcluster.sh' && . '" TALIX_SOURCE_DIR
                               "/tests/failover/cluster_pair.sh' && " +
                               Commands;
    setenv("TALIX_SHELL_SCRIPT", script.c_str(), 1);
    return std::system("bash -c \"$TALIX_SHELL_SCRIPT\" >/dev/null");
}

// Two clusters of the test's own: the primary and its synchronous standby, with the demo.
class ClusterPair {
public:
    ClusterPair() {
        char pattern[] = "/tmp/talix-failover.XXXXXX";
        dir_ = mkdtemp(pattern);
        started_ = Sh("pair_start '" + dir_ + "'") == 0;
    }
    ~ClusterPair() {
        Sh("pair_stop '" + dir_ + "'");
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool Started() const { return started_; }
    // The desk's service: both servers, the one that accepts writes.
    std::string DeskConninfo(const std::string& User, const std::string& Password) const {
        return "host=" + dir_ + "/primary," + dir_ + "/standby port=5432,5432 dbname=" + Demo() + " user=" + User +
               " password=" + Password + " target_session_attrs=read-write";
    }
    // The read-only windows' setting: both servers, a standby when there is one; no login in it.
    std::string ReadingConninfo() const {
        return "host=" + dir_ + "/standby," + dir_ + "/primary port=5432,5432 target_session_attrs=prefer-standby";
    }
    // The administrator on one of the two ("primary" or "standby").
    std::string Scalar(const std::string& Server, const std::string& Sql) const {
        PgConn c(
            PQconnectdb(("host=" + dir_ + "/" + Server + " port=5432 dbname=" + Demo() + " user=talix_admin").c_str()));
        PGresult* r = PQexec(c.get(), Sql.c_str());
        std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        return v;
    }
    // Waits up to 30 s until the query gives t on the server.
    bool WaitFor(const std::string& Server, const std::string& Sql) const {
        for (int i = 0; i < 300; ++i) {
            if (Scalar(Server, Sql) == "t") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    bool Run(const std::string& Function) const { return Sh(Function + " '" + dir_ + "'") == 0; }

private:
    static std::string Demo() {
        const char* demo = std::getenv("TALIX_TEST_DEMO_TEMPLATE");
        return demo && *demo ? demo : "talix_demo";
    }
    std::string dir_;
    bool started_ = false;
};

// The clusters outlive every desk, which is closed while its server still runs.
ClusterPair& PairOfTheRun() {
    static ClusterPair pair;
    return pair;
}

class OnThePair : public FreightSession {
protected:
    void SetUp() override { ASSERT_TRUE(pair.Started()) << "the primary and its standby did not start"; }
    ClusterPair& pair = PairOfTheRun();
};

class StandbyReading : public OnThePair {
protected:
    // The carriers' statement of the month, opened from the list and handed to Check while shown.
    void WithStatement(const std::function<void(TF_ExtratoFreteTransportadora&)>& Check) {
        ui.OnModal([&](QDialog& w) {
            auto& extrato = dynamic_cast<TF_ExtratoFreteTransportadora&>(w);
            extrato.AdrockDateTimeEdit1->SetDate(Date() - 30);
            extrato.B_Localiza->click();
            Check(extrato);
            extrato.B_Sair->click();
        });
        list->b_extrato->click();
    }
    // The CTe the statement shows for a receipt.
    static std::string Ctrc(TF_ExtratoFreteTransportadora& Extrato, int Recebimento) {
        TQuery* q = Extrato.Q_Extrato;
        for (int r = 0; r < q->RecordCount(); ++r)
            if (int(q->FieldByName("recebimento")->ValueAt(r).AsFloat()) == Recebimento)
                return q->FieldByName("ctrc")->ValueAt(r).AsString();
        ADD_FAILURE() << "the statement has no receipt " << Recebimento;
        return {};
    }
    InstallationSettings settings;
};

// Without the setting the read-only windows read the desk's server; with a standby that does not
// answer, the primary too, saying so; with the pair's standby, they read it as the desk's user and
// company, and while its replay is paused behind a save, they say how far behind it is and show
// what it holds. Once it has caught up, nothing is said, however long the primary stays idle.
TEST_F(StandbyReading, TheReadOnlyWindowsReadTheStandbyAndSayHowFarBehindItIs) {
    LoginOn(pair.DeskConninfo("ANA", "ana"), "ANA");
    EXPECT_EQ(consulta::Banco(), "Data_Base") << "no setting, no other server";
    settings.Set(QStringLiteral("Conexao/ConsultaEmReplica"), "host=/nenhum-servidor port=5432");
    EXPECT_EQ(consulta::Banco(), "Data_Base");
    EXPECT_EQ(consulta::Aviso("Data_Base").toStdString(),
              "A réplica de consulta não respondeu: os dados foram lidos do servidor principal.");

    settings.Set(QStringLiteral("Conexao/ConsultaEmReplica"), pair.ReadingConninfo());
    ASSERT_EQ(consulta::Banco(), "Data_Base_Consulta");
    TQuery sessao("Data_Base_Consulta");
    sessao.SQL().Add("select session_user || ' ' || pkg_talix.get_empresa() || ' ' || pg_is_in_recovery() quem");
    sessao.Open();
    EXPECT_EQ(sessao.FieldByName("quem")->AsString(), "ANA 1 true") << "the standby's session is the desk's";

    // A CTe saved on the primary while the standby holds its replay back.
    const char* const retoma = "select 'retomada' from (select pg_wal_replay_resume()) r";
    ASSERT_EQ(pair.Scalar("standby", "select 'pausada' from (select pg_wal_replay_pause()) p"), "pausada");
    const auto resume = qScopeGuard([&] { pair.Scalar("standby", retoma); });
    OpenOrder(1003);
    Goto(7006);
    const std::string antes = details->Q_Recebimento->FieldByName("ctrc")->AsString();
    EditAndSave({{"DBEdit4", "000777"}, {"DBEdit8", "1"}});
    ASSERT_TRUE(pair.WaitFor("standby",
                             "select pg_last_wal_receive_lsn() > pg_last_wal_replay_lsn() "
                             "and now() - pg_last_xact_replay_timestamp() > interval '6 s'"))
        << "the standby never fell behind";

    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        EXPECT_EQ(extrato.Q_Extrato->DatabaseName(), "Data_Base_Consulta");
        EXPECT_EQ(Ctrc(extrato, 7006), antes) << "the standby does not hold the save yet";
        EXPECT_FALSE(extrato.LabelConsulta->isHidden());
        EXPECT_TRUE(extrato.LabelConsulta->Caption().startsWith(
            QString::fromUtf8("Dados lidos da réplica de consulta, atrasada em ")))
            << extrato.LabelConsulta->Caption().toStdString();
    });
    TF_HistoricoFrete historico(nullptr);
    historico.AbreHistorico(1003);
    EXPECT_FALSE(historico.LabelConsulta->isHidden()) << "the history says the standby is behind";
    for (const std::string& linha : GridRows(historico.DBGrid1))
        EXPECT_EQ(linha.find("000777"), std::string::npos) << "the history shows what the standby lacks: " << linha;
    TF_MemoriaCalculoFrete memoria(nullptr);
    memoria.AbreMemoria(*details->Q_Recebimento, 1003);
    EXPECT_FALSE(memoria.LabelConsulta->isHidden()) << "the breakdown says the standby is behind";

    // Caught up, with nothing written since: no lag, although the last commit is seconds old.
    ASSERT_EQ(pair.Scalar("standby", retoma), "retomada");
    ASSERT_TRUE(pair.WaitFor("standby", "select pg_last_wal_receive_lsn() = pg_last_wal_replay_lsn()"));
    WithStatement([&](TF_ExtratoFreteTransportadora& extrato) {
        EXPECT_EQ(Ctrc(extrato, 7006), "000777");
        EXPECT_TRUE(extrato.LabelConsulta->isHidden()) << extrato.LabelConsulta->Caption().toStdString();
    });
    historico.AbreHistorico(1003);
    EXPECT_TRUE(historico.LabelConsulta->isHidden());
}

class Failover : public OnThePair {
protected:
    // A receipt's remark, toll and freight as the named server holds them, and its kept breakdowns.
    std::string Stored(const std::string& Server, int Receipt) const {
        return pair.Scalar(Server,
                           "select format('%s | %s | %s | %s', observacao2, round(valor_pedagio, 2), "
                           "round(valor_frete, 2), (select count(*) from talix_pec.memoria_calculo_frete m "
                           "  where m.id_recebimento_gado = r.id_recebimento_gado)) "
                           "from talix_pec.recebimento_gado r where id_recebimento_gado = " +
                               std::to_string(Receipt));
    }
    // The same columns as the desk's receipts window holds them, with the breakdowns counted on the server.
    std::string Shown(const std::string& Breakdowns) const {
        const TQuery* q = details->Q_Recebimento;
        // in cents with a point, whatever the desk's locale
        const auto cents = [q](const char* Field) {
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, q->FieldByName(Field)->AsFloat(),
                                           std::chars_format::fixed, 2);
            return std::string(text, end.ptr);
        };
        return q->FieldByName("observacao2")->AsString() + " | " + cents("valor_pedagio") + " | " +
               cents("valor_frete") + " | " + Breakdowns;
    }
};

TEST_F(Failover, TheSaveInFlightIsWhollyThereOrAbsentAndTheDeskShowsWhatTheNewPrimaryHolds) {
    LoginOn(pair.DeskConninfo("ANA", "ana"), "ANA");
    OpenOrder(1001);
    Goto(7001);
    EditAndSave({{"DBEdit13", QStringLiteral("Conferido antes da falha")}});
    const std::string acknowledged = Stored("primary", 7001);
    ASSERT_EQ(acknowledged.substr(0, 34), "Conferido antes da falha | 0.00 | ") << acknowledged;
    const int breakdowns = std::stoi(acknowledged.substr(acknowledged.rfind(' ') + 1));

    // The next save waits at its commit for a standby that no longer confirms, while the standby
    // still receives what the primary writes.
    ASSERT_TRUE(pair.Run("pair_hold_commits"));
    bool held = false;
    std::thread failure([&] {
        held = pair.WaitFor("primary",
                            "select exists (select 1 from pg_stat_activity "
                            "where usename = 'ANA' and wait_event = 'SyncRep')") &&
               // the standby has every byte of the commit the desk waits for
               pair.WaitFor("primary",
                            "select bool_and(flush_lsn >= pg_current_wal_flush_lsn()) "
                            "from pg_stat_replication");
        // the desk is let go whatever happened
        held = pair.Run("pair_crash_primary") && pair.Run("pair_promote") && held;
    });
    std::string shown;
    const int before = ui.ModalCount();
    ui.OnModal([&](QDialog& Window) {
        auto& editor = dynamic_cast<TF_FechamentoFreteDetalheItem&>(Window);
        ShowActive(&editor);
        FocusOn(editor.DBEdit13);
        editor.DBEdit13->selectAll();
        Type(QStringLiteral("Pedagio conferido"));
        FocusOn(editor.findChild<QLineEdit*>(QStringLiteral("edtValorPedagioKM")));
        Type(QStringLiteral("12,5"));
        Press(Qt::Key_Tab);
        ui.OnModal([&shown](QDialog& Error) {
            auto& erro = dynamic_cast<TF_Erro&>(Error);
            shown = erro.Memo1->toPlainText().toStdString();
            erro.SpeedButton1->click();
        });
        editor.B_Grava->click();
        EXPECT_FALSE(editor.isVisible()) << "the editor kept values the server may not hold";
    });
    details->b_altera->click();
    failure.join();
    ASSERT_TRUE(held) << "the save never waited at its commit, or the standby was not promoted";

    EXPECT_EQ(shown, kGravacaoIncerta);
    EXPECT_EQ(ui.ModalCount(), before + 2) << "the editor and one message";
    const std::string stored = Stored("standby", 7001);
    // wholly there (what the standby received) or wholly absent: the remark, the toll, the freight
    // the server priced and the breakdown it kept go together
    const std::string there = "Pedagio conferido | 12.50 | 825.50 | " + std::to_string(breakdowns + 1);
    EXPECT_TRUE(stored == there || stored == acknowledged) << stored;
    RecordProperty("em_voo", stored == there ? "gravada" : "ausente");
    EXPECT_EQ(Shown(stored.substr(stored.rfind(' ') + 1)), stored)
        << "the receipts window shows what the new primary holds";

    // The desk's session on the new primary is set up again, and its next save is kept there.
    TQuery sessao("Data_Base");
    sessao.SQL().Add("select pkg_talix.get_empresa() empresa, current_setting('DateStyle') datas,");
    sessao.SQL().Add("       pg_is_in_recovery()::text em_recuperacao");
    sessao.Open();
    EXPECT_EQ(sessao.FieldByName("empresa")->AsString(), "1");
    EXPECT_EQ(sessao.FieldByName("datas")->AsString(), "ISO, DMY");
    EXPECT_EQ(sessao.FieldByName("em_recuperacao")->AsString(), "false");
    Goto(7001);
    EditAndSave({{"DBEdit13", QStringLiteral("Conferido depois da falha")}});
    EXPECT_EQ(Stored("standby", 7001).substr(0, 28), "Conferido depois da falha | ");
}

}  // namespace
