// The clerk's actions at a packing plant's volume: each one driven on the real windows (offscreen)
// of the library, timed, its statements counted in the data layer and replayed through plain
// libpq with the same parameters in the same run, which is the floor no window can beat.
// Run by scripts/bench on a database generated with scripts/db-setup --scale N; the libpq
// environment names it and an administrator, who prepares the bench's own login role.
#include <dlfcn.h>
#include <libpq-fe.h>
#include <malloc.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostSession.h"
#include "cte/ConferenciaCte.h"
#include "freight/RelatorioExtratoFrete.h"
#include "freight/U_ExtratoFreteTransportadora.h"
#include "freight/U_FechamentoFrete.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight/U_VerificaSenha.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "freight_item/U_MemoriaCalculoFrete.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/StatementObserver.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/Exceptions.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Dialogs.h"
#include "plugin/EntryPoints.h"
#include "plugin/Library.h"
#include "receipt/MemoriaCalculo.h"
#include "support/CteXml.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Statement {
    std::string sql;
    std::vector<TBoundValue> params;
};

// What the data layer ran since the last Reset.
class StatementTape {
public:
    StatementTape() {
        SetStatementObserver([this](const std::string& sql, const std::vector<TBoundValue>& params) {
            statements_.push_back({sql, params});
        });
    }
    ~StatementTape() { SetStatementObserver({}); }
    void Reset() { statements_.clear(); }
    // Removes and returns what ran from `from` on.
    std::vector<Statement> Take(size_t from) {
        std::vector<Statement> taken(statements_.begin() + static_cast<std::ptrdiff_t>(from), statements_.end());
        statements_.resize(from);
        return taken;
    }
    const std::vector<Statement>& Statements() const { return statements_; }

private:
    std::vector<Statement> statements_;
};

struct Result {
    explicit Result(std::string name) : action(std::move(name)) {}
    std::string action;
    int statements = 0;
    std::vector<double> times, floor;
    std::string note;
    std::vector<Statement> ran;  // one repetition's statements
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = static_cast<size_t>(std::max(1.0, std::ceil(p * static_cast<double>(v.size()))));
    return v[std::min(rank, v.size()) - 1];
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

PGresult* Run(PGconn* c, const Statement& s) {
    std::vector<Oid> types;
    std::vector<const char*> values;
    for (const auto& p : s.params) {
        types.push_back(p.oid);
        values.push_back(p.isNull ? nullptr : p.text.c_str());
    }
    return PQexecParams(c, s.sql.c_str(), static_cast<int>(types.size()), types.data(), values.data(), nullptr, nullptr,
                        0);
}

// The same statements with the same parameters, one round trip each, every row fetched.
void Replay(PGconn* c, const std::vector<Statement>& statements) {
    for (const auto& s : statements) {
        PGresult* r = Run(c, s);
        const auto status = PQresultStatus(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            Fail("floor statement failed: " + std::string(PQresultErrorMessage(r)) + "\n" + s.sql);
        PQclear(r);
    }
}

// `before` runs untimed ahead of each repetition, to bring the data back to where the action found it.
std::vector<double> Floor(PGconn* c, const std::vector<Statement>& statements, int reps,
                          const std::vector<Statement>& before = {}) {
    std::vector<double> times;
    for (int i = 0; i < reps; ++i) {
        Replay(c, before);
        const auto t0 = Clock::now();
        Replay(c, statements);
        times.push_back(Ms(Clock::now() - t0));
    }
    return times;
}

std::string Scalar(PGconn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    const auto status = PQresultStatus(r);
    std::string v = status == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    const std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) Fail(error + "\n" + sql);
    return v;
}

// The bench's clerk: a login role of its own with a password made for this run only, allowed to
// change the negotiated km and to reopen freight.
std::string PrepareClerk(PGconn* admin) {
    std::random_device random;
    std::string password = "b" + std::to_string(random()) + std::to_string(random());
    Scalar(admin,
           "do $$ begin if not exists (select 1 from pg_roles where rolname = 'BENCH') then "
           "create role \"BENCH\" login; end if; end $$");
    Scalar(admin, "alter role \"BENCH\" password '" + password + "'");
    Scalar(admin, "grant talix_user to \"BENCH\"");
    Scalar(
        admin,
        "insert into talix_rh.funcionario (id_funcionario, nome, username, permite_alterar_km_negociado, "
        "permite_desfazer_frete_gado) values (990001, 'Bench', 'BENCH', 1, 1) on conflict (id_funcionario) do update set "
        "permite_alterar_km_negociado = 1, permite_desfazer_frete_gado = 1");
    Scalar(admin,
           "insert into talix.usuario_empresa (username, codigo_empresa) select 'BENCH', e from "
           "generate_series(1, 3) e on conflict do nothing");
    Scalar(admin,
           "insert into talix_pec.parametro_usuario_frete (username, permite_vlr_adicional_frete) values "
           "('BENCH', 1) on conflict do nothing");
    return password;
}

// An open order of company 1 from the last week, every receipt complete, the first one per km.
struct Case {
    double order = 0, receipt = 0;
};
Case PickCase(PGconn* admin) {
    const std::string v = Scalar(admin, R"(
        select oc.id_ordem_compra_gado || ' ' || min(r.id_recebimento_gado)
          from talix_pec.ordem_compra_gado oc
          join talix_pec.recebimento_gado r on r.id_ordem_compra_gado = oc.id_ordem_compra_gado
          join talix_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora
          join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra
         where oc.codigo_empresa = 1 and oc.tipo_frete = 'C' and oc.data_fechamento_frete is null
           and oc.data_abate between current_date - 7 and current_date
           and c.combinado = 0 and c.tipo_tabela_preco_gado = 0 and r.id_recebimento_gado_principal is null
           and 3 = (select count(*) from talix_pec.recebimento_gado x where x.id_ordem_compra_gado = oc.id_ordem_compra_gado)
           and not exists (select 1 from talix_pec.recebimento_gado x
                            where x.id_ordem_compra_gado = oc.id_ordem_compra_gado
                              and (x.sequencial_transportadora is null or coalesce(x.valor_frete, 0) = 0))
         group by oc.id_ordem_compra_gado order by oc.id_ordem_compra_gado limit 1)");
    if (v.empty())
        Fail("the database holds no open per-km order of the last week: generate it with scripts/db-setup --scale N");
    Case c;
    std::sscanf(v.c_str(), "%lf %lf", &c.order, &c.receipt);
    return c;
}

// Which actions a run measures: all of them, the editor's rows, or the CT-e files alone.
enum class Rows { All, Editor, Cte };

class Bench {
public:
    Bench(PGconn* admin, std::string conninfo, std::string password, int reps, std::string plugin, Rows rows)
        : admin_(admin),
          conninfo_(std::move(conninfo)),
          password_(std::move(password)),
          reps_(reps),
          plugin_(std::move(plugin)),
          rows_(rows) {
        ui_.OnUnscripted = [this](const QString& what) { problems_.push_back(what.toStdString()); };
    }

    void RunAll() {
        case_ = PickCase(admin_);
        library::Startup();
        host_ = std::make_unique<host::HostSession>(conninfo_);
        host_->SelectCompany(1);
        host_->WriteSessionRows(1, 1);
        DBSync(nullptr, host_->Handle(), nullptr);
        list_.reset(TForm::Create<TF_FechamentoFrete>(library::ApplicationWindow()));
        F_FechamentoFrete = list_.get();
        list_->show();
        Settle();

        const bool all = rows_ == Rows::All;
        ListSearch("1  list search, 30 days", 30, all ? reps_ : 1, all);
        if (rows_ == Rows::Cte) {
            CteFiles();
            list_.reset();
            F_FechamentoFrete = nullptr;
            LibExit();
            library::Unload();
            return;
        }
        if (all) {
            ListSearch("1b list search, 365 days", 365, std::max(3, reps_ / 5));
            ListSearch("   list search, back to 30 days", 30, 1, false);
        }
        if (!list_->Q_Ordem_Compra->Locate("ordem_compra", Variant(case_.order)))
            Fail("the chosen order is not in the 30-day list");
        details_ = F_FechamentoFreteDetalhe;
        OpenReceipts();
        if (!details_->Q_Recebimento->Locate("id_recebimento_gado", Variant(case_.receipt)))
            Fail("the chosen receipt is not in the receipts window");
        OpenEditor();
        LeaveDirtKm();
        SaveReceipt();
        if (all) {
            CloseAndReopen();
            OpenHistory();
            OpenBreakdown();
            WordSearch();
            CarrierStatement();
            CteFiles();
            TickAllRows();
        }
        details_->hide();
        list_.reset();
        F_FechamentoFrete = nullptr;
        LibExit();
        library::Unload();
        if (all) LoadLibrary();
    }

    // Each action's statements (its last repetition) as JSON lines, after a line naming the order
    // and receipt they ran on and the dirt km the editor held before the bench changed it: what the
    // load benchmark makes its scripts from.
    void WriteLog(const std::string& path) const {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write " + path);
        const auto line = [&file](const QJsonObject& o) {
            file.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        };
        line({{"order", case_.order}, {"receipt", case_.receipt}, {"dirt_km", dirtKm_}, {"user", "BENCH"}});
        for (const auto& r : results_)
            for (const auto& st : r.ran) {
                QJsonArray params;
                for (const auto& p : st.params)
                    params.append(
                        QJsonObject{{"oid", static_cast<int>(p.oid)},
                                    {"value", p.isNull ? QJsonValue() : QJsonValue(QString::fromStdString(p.text))}});
                line({{"action", QString::fromStdString(r.action)},
                      {"sql", QString::fromStdString(st.sql)},
                      {"params", params}});
            }
    }

    void Print() const {
        std::printf("\n%-44s %6s %10s %10s %10s %6s\n", "action", "stmts", "median ms", "p99 ms", "floor ms", "ratio");
        for (const auto& r : results_) {
            const double median = Percentile(r.times, 0.5), floor = Percentile(r.floor, 0.5);
            std::printf("%-44s %6d %10.2f %10.2f %10.2f %6s  %s\n", r.action.c_str(), r.statements, median,
                        Percentile(r.times, 0.99), floor,
                        floor > 0 ? QString::number(median / floor, 'f', 2).toStdString().c_str() : "-",
                        r.note.c_str());
        }
        for (const auto& p : problems_) std::printf("problem: %s\n", p.c_str());
    }

    // Each repetition's time in the order run, to see a first run apart from the rest.
    void PrintTimes() const {
        for (const auto& r : results_) {
            std::printf("\n%s:", r.action.c_str());
            for (double t : r.times) std::printf(" %.2f", t);
        }
        std::printf("\n");
    }

    // Each action's statements with their parameters, to plan them by hand.
    void PrintStatements() const {
        for (const auto& r : results_) {
            std::printf("\n==== %s\n", r.action.c_str());
            for (const auto& st : r.ran) {
                std::printf("-- params:");
                for (const auto& p : st.params) std::printf(" [%u]%s", p.oid, p.isNull ? "null" : p.text.c_str());
                std::printf("\n%s;\n", st.sql.c_str());
            }
        }
    }

private:
    static void Settle() { QApplication::processEvents(); }

    // Keeps a measured action with the statements of its last repetition, replayed as its floor.
    Result& Keep(Result r, const std::vector<Statement>& last, const std::vector<Statement>& floorBefore = {}) {
        r.statements = static_cast<int>(last.size());
        r.ran = last;
        r.floor = Floor(host_->Handle(), last, static_cast<int>(r.times.size()), floorBefore);
        results_.push_back(std::move(r));
        return results_.back();
    }

    // Times `action` reps times; `prepare` runs untimed before each. The last repetition's
    // statements make the floor.
    Result& Measure(const std::string& name, int reps, const std::function<void()>& action,
                    const std::function<void()>& prepare = {}, const std::vector<Statement>* floorBefore = nullptr) {
        Result r{name};
        std::vector<Statement> last;
        for (int i = 0; i < reps; ++i) {
            if (prepare) prepare();
            Settle();
            tape_.Reset();
            apart_ = {};
            const auto t0 = Clock::now();
            action();
            Settle();
            r.times.push_back(Ms(Clock::now() - t0 - apart_));
            last = tape_.Statements();
        }
        return Keep(std::move(r), last, floorBefore ? *floorBefore : std::vector<Statement>{});
    }

    void ListSearch(const std::string& name, int days, int reps, bool keep = true) {
        list_->CheckBox1->setChecked(true);
        list_->CheckBox3->setChecked(true);
        list_->AdrockDateTimeEdit1->SetDate(Date() - days);
        list_->AdrockDateTimeEdit2->SetDate(Date());
        Result& r = Measure(name, reps, [this] { list_->B_Localiza->Click(); });
        const int rows = list_->Q_Ordem_Compra->RecordCount();
        r.note = std::to_string(rows) + " orders";
        if (!keep) {
            results_.pop_back();
            return;
        }
        // The memory the rows take on the desk: the heap in use with the list closed and shown.
        list_->Q_Ordem_Compra->Close();
        Settle();
        const size_t closed = mallinfo2().uordblks;
        list_->B_Localiza->Click();
        Settle();
        const size_t shown = mallinfo2().uordblks;
        if (rows > 0 && shown > closed) r.note += ", " + std::to_string((shown - closed) / size_t(rows)) + " B each";
    }

    void OpenReceipts() {
        Measure(
            "2  receipts window opened", reps_, [this] { details_->show(); }, [this] { details_->hide(); });
    }

    // The editor opens modally: the script hands it over once shown, so the opening sequence is
    // timed up to that moment, and the editor is then driven or left.
    void WithEditor(const std::function<void(TF_FechamentoFreteDetalheItem&)>& drive) {
        ui_.OnModal([&drive](QDialog& window) {
            auto& editor = dynamic_cast<TF_FechamentoFreteDetalheItem&>(window);
            drive(editor);
            if (!editor.isVisible()) return;
            editor.MainTable->Cancel();  // left unsaved, without the closing question
            editor.B_Sair->Click();
        });
        details_->b_altera->Click();
    }

    void OpenEditor() {
        Result r{"3  item editor opened (per-km receipt)"};
        std::vector<Statement> last;
        for (int i = 0; i < reps_; ++i) {
            Settle();
            tape_.Reset();
            const auto t0 = Clock::now();
            WithEditor([&](TF_FechamentoFreteDetalheItem&) {
                Settle();
                r.times.push_back(Ms(Clock::now() - t0));
                last = tape_.Statements();
            });
        }
        Keep(std::move(r), last);
    }

    void LeaveDirtKm() {
        WithEditor([this](TF_FechamentoFreteDetalheItem& editor) {
            TField* km = editor.MainTable->FieldByName("KM_NEGOCIADO_TERRA");
            const double base = km->AsFloat();
            dirtKm_ = base;
            int i = 0;
            const auto change = [&] {
                editor.EdtKM_NEGOCIADO_TERRAEnter(editor.EdtKM_NEGOCIADO_TERRA);
                km->SetAsFloat(base + 1 + (i++ % 2));
            };
            Result& step = Measure(
                "4  dirt km left with a changed value", reps_,
                [&editor] { Guarded([&editor] { editor.EdtKM_NEGOCIADO_TERRAExit(editor.EdtKM_NEGOCIADO_TERRA); }); },
                change);
            if (step.statements > 0) return;
            // A step that runs no statement yet: its three pricing calls, as the step makes them.
            results_.pop_back();
            editor.nId_Preco_Frete_Km = editor.MainTable->FieldByName("id_preco_frete_km")->AsFloat();
            Result& pricing = Measure(
                "4  dirt km step's pricing calls", reps_,
                [this, &editor] { Guarded([this, &editor] { PriceDirtKmStep(editor); }); }, change);
            pricing.note = "the step itself runs no statement yet";
        });
    }

    void PriceDirtKmStep(TF_FechamentoFreteDetalheItem& editor) const {
        TQuery* r = editor.MainTable;
        const auto f = [r](const char* name) { return r->FieldByName(name)->AsFloat(); };
        r->FieldByName("Valor_Frete_Asfalto")
            ->SetAsFloat(editor.Valor_Frete_Asfalto(case_.order, f("Id_Recebimento_Gado"), f("Id_Pesagem_Gado"),
                                                    f("Codigo_Tipo_Frota"), editor.nId_Preco_Frete_Km,
                                                    f("Km_Negociado"), f("quantidade_bovino"), f("cabecas_negociada"),
                                                    f("Km_Negociado_Terra")));
        r->FieldByName("Valor_Frete_Terra")
            ->SetAsFloat(editor.Valor_Frete_Terra(case_.order, f("Id_Recebimento_Gado"), f("Id_Pesagem_Gado"),
                                                  f("Codigo_Tipo_Frota"), editor.nId_Preco_Frete_Km,
                                                  f("Km_Negociado_Terra"), f("quantidade_bovino"),
                                                  f("cabecas_negociada"), f("Km_Negociado")));
        r->FieldByName("Valor_Saida")
            ->SetAsFloat(editor.Valor_Saida_Frete(f("Codigo_Tipo_Frota"), editor.nId_Preco_Frete_Km,
                                                  f("Km_Negociado_Terra"), f("Km_Negociado")));
    }

    void SaveReceipt() {
        Result r{"5  receipt saved (rules, apply, breakdown kept, commit, reload)"};
        std::vector<Statement> last;
        for (int i = 0; i < reps_; ++i) {
            WithEditor([&](TF_FechamentoFreteDetalheItem& editor) {
                editor.MainTable->FieldByName("OBSERVACAO2")->SetAsString("bench " + std::to_string(i));
                Settle();
                tape_.Reset();
                const auto t0 = Clock::now();
                editor.B_Grava->Click();
                Settle();
                r.times.push_back(Ms(Clock::now() - t0));
                last = tape_.Statements();
                if (editor.isVisible()) problems_.push_back("the receipt was not saved");
            });
            details_->Q_Recebimento->Locate("id_recebimento_gado", Variant(case_.receipt));
        }
        Keep(std::move(r), last);
        // What the save's pricing on the server adds to a save: the working of the record's figures.
        Measure("5b the save's pricing, alone", reps_, [this] {
            preco_frete::Calcula(memoria_calculo::DoRegistro(*details_->Q_Recebimento, case_.order));
        }).note = "part of 5";
    }

    // Closing and reopening, each timed on its own. The reopening dialog's probe login (a new
    // connection) is timed apart and left out of the reopening's time; the approval that the
    // authoriser's connection records is the reopening's.
    void CloseAndReopen() {
        Result login{"6c probe login of the reopening dialog"};
        std::vector<Statement> loginStatements, closing, reopening;
        const std::string password = password_;
        const auto answerDialog = [&](bool timed) {
            ui_.OnModal([&, timed](QDialog& window) {
                auto& dialog = dynamic_cast<TF_VerificaSenha&>(window);
                dialog.Usuario->setText(QStringLiteral("BENCH"));
                dialog.Senha->setText(QString::fromStdString(password));
                const size_t before = tape_.Statements().size();
                const auto t0 = Clock::now();
                dialog.SpeedButton2Click(&dialog);
                const auto spent = Clock::now() - t0;
                loginStatements = tape_.Take(before);
                if (timed) {
                    apart_ += spent;
                    login.times.push_back(Ms(spent));
                }
                if (dialog.isVisible()) dialog.done(mrCancel);
            });
        };
        const auto click = [this] { details_->SpeedButton1->Click(); };
        Measure(
            "6a order's freight closed", reps_, click,
            [&] {
                if (!ClosedNow()) return;
                tape_.Reset();
                answerDialog(false);
                click();
                reopening = tape_.Statements();
            },
            &reopening);
        if (!ClosedNow()) Fail("the order's freight was not closed");
        Result& reopened = Measure(
            "6b order's freight reopened", reps_,
            [&] {
                answerDialog(true);
                click();
            },
            [&] {
                if (ClosedNow()) return;
                tape_.Reset();
                click();
                closing = tape_.Statements();
            },
            &closing);
        if (ClosedNow()) Fail("the order's freight stayed closed");
        reopened.note = "without the probe login (6c)";

        login.statements = static_cast<int>(loginStatements.size());
        login.ran = loginStatements;
        for (size_t i = 0; i < login.times.size(); ++i) {
            const auto t0 = Clock::now();
            PGconn* probe = PQconnectdb(conninfo_.c_str());
            if (PQstatus(probe) != CONNECTION_OK) Fail(PQerrorMessage(probe));
            Replay(probe, loginStatements);
            PQfinish(probe);
            login.floor.push_back(Ms(Clock::now() - t0));
        }
        login.note = "a new connection and its login";
        results_.push_back(std::move(login));
    }
    // The freight history of the order with 50 changes: the newest of those the bench's saves made
    // (the history is written by nobody, so its rule is set aside to trim it), and recorded
    // maintenance for the rest.
    void OpenHistory() {
        const std::string order = FormatFloat("0", case_.order), receipt = FormatFloat("0", case_.receipt);
        Scalar(admin_,
               "begin; set local session_replication_role = replica; "
               "delete from talix_pec.historico_frete where id_ordem_compra_gado = " +
                   order +
                   " and id_historico_frete not in (select id_historico_frete from talix_pec.historico_frete "
                   "where id_ordem_compra_gado = " +
                   order + " order by data_alteracao desc limit 50); commit");
        Scalar(admin_,
               "insert into talix_pec.historico_frete (id_ordem_compra_gado, id_recebimento_gado, "
               "codigo_empresa, coluna, valor_anterior, valor_novo, data_alteracao) "
               "select " +
                   order + ", " + receipt +
                   ", 1, 'observacao2', 'antes ' || i, 'depois ' || i, "
                   "clock_timestamp() - i * interval '1 minute' from generate_series(1, 50 - (select count(*) "
                   "from talix_pec.historico_frete where id_ordem_compra_gado = " +
                   order + ")) i");
        Result r{"9  freight history opened (50 changes)"};
        std::vector<Statement> last;
        for (int i = 0; i < reps_; ++i) {
            Clock::time_point t0;
            ui_.OnModal([&](QDialog& window) {
                Settle();
                r.times.push_back(Ms(Clock::now() - t0));
                last = tape_.Statements();
                window.done(mrCancel);
            });
            Settle();
            tape_.Reset();
            t0 = Clock::now();
            details_->b_historico->Click();
        }
        r.note = Scalar(admin_,
                        "select count(*) from talix_pec.historico_frete where id_ordem_compra_gado = " + order) +
                 " changes";
        Keep(std::move(r), last);
    }

    // The calculation breakdown of the chosen receipt, opened from the receipts window: the pricing
    // of the receipt with its working, and the company's name.
    void OpenBreakdown() {
        Result r{"9b calculation breakdown opened"};
        std::vector<Statement> last;
        for (int i = 0; i < reps_; ++i) {
            Clock::time_point t0;
            ui_.OnModal([&](QDialog& window) {
                Settle();
                r.times.push_back(Ms(Clock::now() - t0));
                last = tape_.Statements();
                window.done(mrCancel);
            });
            Settle();
            tape_.Reset();
            t0 = Clock::now();
            details_->b_memoria->Click();
        }
        Keep(std::move(r), last);
    }

    bool ClosedNow() const { return !details_->Q_Recebimento->FieldByName("data_fechamento_frete")->IsNull(); }

    // The carrier search of the item editor: its statement, "Contendo" on the carrier's name.
    void WordSearch() {
        const std::string carriers =
            "SELECT T.sequencial_transportadora \"Código\", T.razao_social \"Transportadora\" "
            "FROM talix_ven.transportadora T, talix_ven.v_entidade e WHERE t.id_entidade = e.id_entidade";
        ui_.OnModal([this](QDialog&) {
            F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("Transportadora 1"));
            Result& r = Measure("7  carrier word search (Contendo)", reps_,
                                [] { F_PesquisaGlobal5->B_Localiza->Click(); });
            r.note = std::to_string(F_PesquisaGlobal5->Query->RecordCount()) + " carriers";
            F_PesquisaGlobal5->B_Cancela->Click();
        });
        F_PesquisaGlobal5->Open(carriers, 1, 2, 3, pgWordSearch, "");
    }

    // The carriers' statement of company 1 over the last month: the search, then the search and
    // its PDF; then the search and PDF of a shorter period. All beside the statement's own floor.
    void CarrierStatement() {
        std::unique_ptr<TF_ExtratoFreteTransportadora> extrato(
            TForm::Create<TF_ExtratoFreteTransportadora>(library::ApplicationWindow(), list_->DS_Empresa));
        extrato->DBLookupComboBox2->SetKeyValue(Variant(1.0));
        extrato->AdrockDateTimeEdit1->SetDate(Date() - 30);
        extrato->AdrockDateTimeEdit2->SetDate(Date());
        extrato->RadioAmbos->setChecked(true);
        extrato->show();  // its first search
        Settle();
        Result& search = Measure("9  carrier statement, a month", reps_, [&] { extrato->B_Localiza->Click(); });
        search.note = std::to_string(extrato->Q_Extrato->RecordCount()) + " lines";
        const QString pdf = QDir::temp().filePath(QStringLiteral("talix_bench_extrato.pdf"));
        Result& printed = Measure("9b statement and its PDF", std::max(3, reps_ / 3), [&] {
            extrato->B_Localiza->Click();
            extrato->SalvaPdf(pdf);
        });
        printed.note = std::to_string(extrato->Relatorio->PageCount()) + " pages";
        // The target's own size, about 6 000 receipts: eleven days up to yesterday, since the
        // generated database gives today alone some 8 700 receipts.
        extrato->AdrockDateTimeEdit1->SetDate(Date() - 11);
        extrato->AdrockDateTimeEdit2->SetDate(Date() - 1);
        Result& target = Measure("9c statement of ~6 000 receipts and its PDF", std::max(3, reps_ / 3), [&] {
            extrato->B_Localiza->Click();
            extrato->SalvaPdf(pdf);
        });
        target.note = std::to_string(extrato->Q_Extrato->RecordCount()) + " lines, " +
                      std::to_string(Receipts(*extrato->Q_Extrato)) + " receipts, " +
                      std::to_string(extrato->Relatorio->PageCount()) + " pages";
        QFile::remove(pdf);
    }

    // The carriers' CT-e: 1 000 files written for the newest receipts of open orders of company 1 with a carrier
    // and a farmer's invoice (each at its stored freight, issued the evening before the arrival),
    // read and matched as the check window does, beside the floor of its three statements.
    void CteFiles() {
        const std::string tomador = Scalar(
            admin_, "select talix.so_alfanumerico(cgc) from talix_fis.empresa where codigo_empresa = 1");
        PGresult* r = PQexec(
            admin_,
            "select talix.so_alfanumerico(t.cgc), ltrim(regexp_replace(n.numero_nota_fiscal_produtor, "
            "'[^0-9]', '', 'g'), '0'), to_char(round(coalesce(x.valor_frete, 0), 2), 'FM9999999990.00'), "
            "to_char(coalesce(p.data_chegada, x.data_chegada, oc.data_abate) - interval '10 hours', "
            "'YYYY-MM-DD\"T\"HH24:MI:SS'), x.id_recebimento_gado "
            "from talix_pec.recebimento_gado x "
            "join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = x.id_ordem_compra_gado "
            "join talix_ven.transportadora t on t.sequencial_transportadora = x.sequencial_transportadora "
            "join talix_pec.gta g on g.id_recebimento_gado = x.id_recebimento_gado "
            "join talix_pec.nota_fiscal_produtor n on n.id_nota_fiscal_produtor = g.id_nota_fiscal_produtor "
            "left join talix_pec.pesagem_gado p on p.id_pesagem_gado = x.id_pesagem_gado "
            "where oc.codigo_empresa = 1 and oc.data_fechamento_frete is null and t.cgc is not null "
            "and length(regexp_replace(n.numero_nota_fiscal_produtor, '[^0-9]', '', 'g')) between 1 and 9 "
            "order by x.id_recebimento_gado desc limit 1000");
        QTemporaryDir pasta;
        const int arquivos = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : 0;
        for (int i = 0; i < arquivos; ++i) {
            cte_teste::Cte c;
            c.CnpjEmitente = PQgetvalue(r, i, 0);
            c.CnpjTomador = tomador;
            c.Numero = 100000 + i;
            c.Valor = PQgetvalue(r, i, 2);
            c.Componentes = {{"Frete peso", c.Valor}};
            c.ChavesNFe = {cte_teste::ChaveNFe("123.456.789-09", std::stoll(PQgetvalue(r, i, 1)))};
            const QDateTime emissao = QDateTime::fromString(QString::fromUtf8(PQgetvalue(r, i, 3)), Qt::ISODate);
            c.Emissao = emissao.toOffsetFromUtc(emissao.offsetFromUtc()).toString(Qt::ISODate).toStdString();
            QFile f(pasta.filePath(QStringLiteral("cte-%1.xml").arg(i)));
            if (f.open(QIODevice::WriteOnly)) f.write(QByteArray::fromStdString(cte_teste::Xml(c)));
        }
        PQclear(r);
        std::vector<cte::LinhaConferencia> linhas;
        Result& m = Measure("11 CT-e: 1 000 files read and matched", std::max(3, reps_ / 3),
                            [&] { linhas = cte::ConfereArquivos({pasta.path()}, 1); });
        std::map<std::string, int> situacoes;
        for (const auto& l : linhas) ++situacoes[cte::TextoSituacao(l.Situacao)];
        m.note = std::to_string(linhas.size()) + " files:";
        for (const auto& [texto, quantos] : situacoes) m.note += " " + std::to_string(quantos) + " " + texto + ",";
        m.note.pop_back();
    }

    // The statement's receipts: its lines that are neither a carrier's subtotal nor the grand total.
    static int Receipts(const TDataSet& statement) {
        const TField* level = statement.FindField("nivel");
        int receipts = 0;
        for (int row = 0; level && row < statement.RecordCount(); ++row)
            if (statement.FloatAt(row, level->Index()) == 0) ++receipts;
        return receipts;
    }

    // The report filter lookup in multi-select mode over many rows: its tick buttons walk every row.
    void TickAllRows() {
        TParametrosPesquisa& p = F_PesquisaGlobal5Report->parametrosPesquisa;
        p.Sql =
            "select 0 as sel, r.id_recebimento_gado, r.ctrc from talix_pec.recebimento_gado r "
            "order by 2 limit 17000";
        p.utilizaMultiplasSelecao = true;
        p.ResultField = 1;
        bool aberta = false;
        ui_.OnModal([this, &aberta](QDialog&) {
            aberta = true;
            TF_PesquisaGlobal5Report* d = F_PesquisaGlobal5Report;
            const std::string rows = std::to_string(d->Query->RecordCount()) + " rows";
            Measure("10a report lookup, Selecionar Todos", reps_, [d] { d->b_SelecionarTodos->Click(); }).note = rows;
            Measure("10b report lookup, Inverter Seleção", reps_, [d] { d->b_InverterSelecao->Click(); }).note = rows;
            d->B_Cancela->Click();
        });
        F_PesquisaGlobal5Report->Open();
        // the lookup swallows a statement that cannot run: say so instead of leaving its rows out
        if (!aberta) problems_.push_back("the report lookup did not open: its statement failed");
    }

    // The host's view: dlopen, DBSync, modeless list shown, then LibExit and dlclose (untimed).
    // The statements are counted on the same code linked in, since the plug-in's are hidden.
    void LoadLibrary() {
        Result r{"8  library loaded to the list shown"};
        std::vector<Statement> last;
        for (int i = 0; i < 3; ++i) {
            host_->WriteSessionRows(1, 1);
            tape_.Reset();
            library::Startup();
            DBSync(nullptr, host_->Handle(), nullptr);
            Ex_F_FechamentoFrete(nullptr, 0);
            Settle();
            last = tape_.Statements();
            LibExit();
            library::Unload();
        }
        for (int i = 0; i < std::max(3, reps_ / 3); ++i) {
            host_->WriteSessionRows(1, 1);
            Settle();
            const auto t0 = Clock::now();
            void* plugin = dlopen(plugin_.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!plugin) Fail(dlerror());
            auto dbSync = reinterpret_cast<DBSyncProc>(dlsym(plugin, "DBSync"));
            auto open = reinterpret_cast<Ex_F_FechamentoFreteProc>(dlsym(plugin, "Ex_F_FechamentoFrete"));
            auto libExit = reinterpret_cast<LibExitProc>(dlsym(plugin, "LibExit"));
            dbSync(nullptr, host_->Handle(), nullptr);
            open(nullptr, 0);
            Settle();
            r.times.push_back(Ms(Clock::now() - t0));
            libExit();
            dlclose(plugin);
        }
        Keep(std::move(r), last);
    }

    static void Guarded(const std::function<void()>& step) {
        try {
            step();
        } catch (const EAbort&) {
        }
    }

    PGconn* admin_;
    std::string conninfo_;
    std::string password_;
    int reps_;
    std::string plugin_;
    Rows rows_;
    double dirtKm_ = 0;  // the receipt's dirt km before the km step changed it
    TDialogScript ui_;
    StatementTape tape_;
    Clock::duration apart_{};  // time within an action that is measured as an action of its own
    Case case_;
    std::unique_ptr<host::HostSession> host_;
    std::unique_ptr<TF_FechamentoFrete> list_;
    TF_FechamentoFreteDetalhe* details_ = nullptr;
    std::vector<Result> results_;
    std::vector<std::string> problems_;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int reps = 30;
    Rows rows = Rows::All;
    std::string log;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--reps" && i + 1 < argc) reps = std::max(3, std::atoi(argv[i + 1]));
        if (std::string(argv[i]) == "--log" && i + 1 < argc) log = argv[i + 1];
        if (std::string(argv[i]) == "--editor") rows = Rows::Editor;
        if (std::string(argv[i]) == "--cte") rows = Rows::Cte;
    }
    try {
        PGconn* admin = PQconnectdb("");
        if (PQstatus(admin) != CONNECTION_OK) Fail(PQerrorMessage(admin));
        const std::string password = PrepareClerk(admin);
        std::printf("orders: %s, receipts: %s\n",
                    Scalar(admin, "select count(*) from talix_pec.ordem_compra_gado").c_str(),
                    Scalar(admin, "select count(*) from talix_pec.recebimento_gado").c_str());
        const char* db = std::getenv("PGDATABASE");
        Bench bench(admin, std::string("dbname=") + (db ? db : "") + " user=BENCH password=" + password, password, reps,
                    TALIX_PLUGIN_PATH, rows);
        bench.RunAll();
        bench.Print();
        if (!log.empty()) bench.WriteLog(log);
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]) == "--statements")
                bench.PrintStatements();
            else if (std::string(argv[i]) == "--times")
                bench.PrintTimes();
        PQfinish(admin);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "action bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
