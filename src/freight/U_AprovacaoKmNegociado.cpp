/*
 * Lists the changes to a negotiated km and lets the user approve or reject one or several at once.
 * A search fills the query's parameters and opens it; the after-open handler then formats the
 * fields, prices each change at both distances and sets the two decision buttons. Moving or
 * extending the selection sets the buttons again, so they follow the rows now chosen. Decide sends
 * the chosen ids to the database in one transaction and repeats the search, so the grid shows what
 * the database holds after the decision.
 */
#include "freight/U_AprovacaoKmNegociado.h"

#include <algorithm>
#include <tuple>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QScreen>

#include "freight/FiltroEmpresaPeriodo.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/sys/Exceptions.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TDBGrid.h"
#include "receipt/MemoriaCalculo.h"
#include "session/U_TALIX.h"

namespace {

// Superseded changes are left out: only the later change that replaced them is decided.
const char* const kSqlAprovacao[] = {
    "select * from (",
    "select a.id_aprovacao_km_negociado aprovacao,",
    "a.id_ordem_compra_gado ordem_compra,",
    "a.id_recebimento_gado recebimento,",
    "pr.id_propriedade_rural||'-'||pr.descricao fazenda,",
    "oc.data_fechamento_frete,",
    // the km before and after the change, as the change itself recorded them
    "coalesce(a.km_anterior,0) km_anterior, a.km_novo km_negociado,",
    "a.km_novo - coalesce(a.km_anterior,0) diferenca_km,",
    "round(100 * (a.km_novo - a.km_anterior) / nullif(a.km_anterior, 0), 2) percentual_km,",
    "coalesce(a.km_terra_anterior,0) km_terra_anterior, a.km_terra_novo km_negociado_terra,",
    "a.km_terra_novo - coalesce(a.km_terra_anterior,0) diferenca_km_terra,",
    "round(100 * (a.km_terra_novo - a.km_terra_anterior) / nullif(a.km_terra_anterior, 0), 2) percentual_km_terra,",
    "a.usuario_alteracao, a.data_alteracao, a.justificativa,",
    "a.situacao codigo_situacao,",
    "case a.situacao when 'P' then 'Pendente' when 'A' then 'Aprovada' else 'Rejeitada' end situacao,",
    "a.usuario_decisao, a.data_decisao, a.observacao_decisao,",
    // the receipt's pricing inputs: its freight at each km comes from the pricing unit
    "r.id_recebimento_gado, r.id_pesagem_gado, r.id_propriedade_rural, r.sequencial_transportadora,",
    "r.codigo_tipo_frota, r.id_recebimento_gado_principal, c.combinado,",
    "coalesce(c.tipo_tabela_preco_gado,0) tipo_tabela_preco_gado,",
    "coalesce(c.id_preco_frete_km,0) id_preco_frete_km, coalesce(c.id_preco_frete_coleta,0) id_preco_frete_coleta,",
    "(select sum(i.quantidade) from talix_pec.item_recebimento_gado i",
    "where i.id_recebimento_gado = r.id_recebimento_gado) quantidade_bovino,",
    "r.cabecas_negociada, coalesce(r.valor_pedagio,0) valor_pedagio, r.valor_adicional_frete,",
    "r.valor_desconto_frete, r.valor_frete,",
    "cast(null as numeric) frete_km_anterior, cast(null as numeric) frete_km_negociado",
    "from talix_pec.aprovacao_km_negociado a",
    "join talix_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = a.id_ordem_compra_gado",
    "join talix_pec.recebimento_gado r on r.id_recebimento_gado = a.id_recebimento_gado",
    "left join talix_ven.transportadora t on t.sequencial_transportadora = r.sequencial_transportadora",
    "left join talix_ven.calculo_frete c on c.id_calculo_frete = t.id_calculo_frete_compra",
    "left join talix_pec.propriedade_rural pr on pr.id_propriedade_rural = r.id_propriedade_rural",
    "where a.codigo_empresa = CAST(:empresa AS integer)",
    "and oc.data_abate between :data_inicial and :data_final",
    "and a.id_aprovacao_substituta is null",
    "and ((:pendentes = 1 and a.situacao = 'P') or (:aprovadas = 1 and a.situacao = 'A')",
    "or (:rejeitadas = 1 and a.situacao = 'R'))",
    ") aprovacao",
    "order by ordem_compra, recebimento, aprovacao",
};

// The max with coalesce makes this return exactly one row: 0 when no employee matches the database
// login or the flag is null. The caller can read the field without testing for an empty result.
const char* const kSqlPermiteAprovar[] = {
    "select coalesce(max(f.permite_aprovar_km_negociado), 0) permite",
    "from talix_rh.funcionario f",
    "where f.username = session_user",
};

// Object of the confirmation question, in the singular for one change and with the number
// otherwise: 3 gives "as 3 alterações selecionadas".
QString Quantas(size_t Quantidade) {
    return Quantidade == 1 ? QString::fromUtf8("a alteração selecionada")
                           : QString::fromUtf8("as %1 alterações selecionadas").arg(Quantidade);
}

}  // namespace

// Builds the window in code: the inherited toolbar gets the two decision buttons, the query and
// its data source come next, then the filter strip on top, the note at the bottom and the grid in
// the space left. The signals are connected last, once the controls they use exist. No data is
// read here; the first search comes from FormShow.
TF_AprovacaoKmNegociado::TF_AprovacaoKmNegociado(QWidget* Owner, TDataSource* Empresas) : TF_Consult_Form5(Owner) {
    setObjectName(QStringLiteral("F_AprovacaoKmNegociado"));
    SetCaption(QString::fromUtf8("Aprovação de Alterações do KM Negociado"));
    // as wide as a desk's screen allows: the dirt road's km and the decisions beside the freight
    resize(1100, 560);
    // The width follows the screen within limits: a screen 1280 wide gives 1254, one of 1920 stops
    // at 1340 and one of 1024 stays at 1100. Without a primary screen the size set above remains.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        resize(std::clamp(tela->availableGeometry().width() - 26, 1100, 1340), 560);
    // These inherited buttons have no use in this window; they are hidden rather than deleted
    // because the base form owns them.
    for (TSpeedButton* b : {b_detalhe, b_imprime, b_grafico}) {
        b->setFixedWidth(0);
        b->setVisible(false);
    }
    B_Aprovar = new TSpeedButton(ToolBar1, QStringLiteral("B_Aprovar"), QStringLiteral("A&provar"),
                                 QString::fromUtf8("Aprovar as alterações selecionadas"));
    B_Rejeitar = new TSpeedButton(ToolBar1, QStringLiteral("B_Rejeitar"), QStringLiteral("&Rejeitar"),
                                  QString::fromUtf8("Rejeitar as alterações selecionadas, com a observação"));

    Q_Aprovacao = new TQuery("Data_Base", this);
    Q_Aprovacao->setObjectName(QStringLiteral("Q_Aprovacao"));
    Q_Aprovacao->SQL().AddStrings(kSqlAprovacao);
    Q_Aprovacao->SetCachedUpdates(true);  // the priced freight columns are written in memory only
    // The types are declared once here and the values set at each search. The company travels as a
    // float, which is why the statement casts it to integer.
    Q_Aprovacao->ParamByName("empresa").SetDataType(ftFloat);
    Q_Aprovacao->ParamByName("data_inicial").SetDataType(ftDateTime);
    Q_Aprovacao->ParamByName("data_final").SetDataType(ftDateTime);
    for (const char* estado : {"pendentes", "aprovadas", "rejeitadas"})
        Q_Aprovacao->ParamByName(estado).SetDataType(ftFloat);
    // Runs after every opening, so each search gets its formats, its prices and the right button
    // state without the caller asking for them.
    Q_Aprovacao->AfterOpen = [this](TDataSet* DataSet) { Q_AprovacaoAfterOpen(DataSet); };
    DS_Aprovacao = new TDataSource(this);
    DS_Aprovacao->setObjectName(QStringLiteral("DS_Aprovacao"));
    DS_Aprovacao->SetDataSet(Q_Aprovacao);

    auto* filtro = new QWidget(this);
    filtro->setObjectName(QStringLiteral("Panel_Filtro"));
    auto* linha = new QHBoxLayout(filtro);
    linha->setContentsMargins(8, 6, 8, 6);
    // The tie takes the controls in the order in which Cria returns them, and the names follow
    // that same order; swapping two of one type would compile and silently exchange, say, the
    // first and last date.
    std::tie(Label_Empresa, DBLookupComboBox_Empresa, Label_Periodo, DataInicial,
             DataFinal) = filtro_empresa_periodo::Cria(filtro, Empresas,
                                                       {"Label_Empresa", "DBLookupComboBox_Empresa", "Label_Periodo",
                                                        "DataInicial", "DataFinal"},
                                                       QStringLiteral("&Empresa"),
                                                       QString::fromUtf8("Perío&do de abate"), 260);
    CheckBox_Pendentes = new TCheckBox(filtro, QStringLiteral("CheckBox_Pendentes"), QStringLiteral("Pe&ndentes"));
    // Only pending changes are listed at first, since they are the ones that can be decided.
    CheckBox_Pendentes->SetChecked(true);
    CheckBox_Aprovadas = new TCheckBox(filtro, QStringLiteral("CheckBox_Aprovadas"), QStringLiteral("Apro&vadas"));
    CheckBox_Rejeitadas = new TCheckBox(filtro, QStringLiteral("CheckBox_Rejeitadas"), QStringLiteral("Re&jeitadas"));
    // The order of this list is the order on screen, from left to right.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label_Empresa, DBLookupComboBox_Empresa, Label_Periodo, DataInicial, DataFinal,
                                         CheckBox_Pendentes, CheckBox_Aprovadas, CheckBox_Rejeitadas})
        linha->addWidget(w);
    linha->addStretch();
    SetAlign(filtro, alTop);

    auto* nota = new QWidget(this);
    nota->setObjectName(QStringLiteral("Panel_Observacao"));
    auto* linhaNota = new QHBoxLayout(nota);
    linhaNota->setContentsMargins(8, 4, 8, 6);
    Label_Observacao = new TLabel(nota, QStringLiteral("Label_Observacao"), QString::fromUtf8("&Observação"));
    Memo_Observacao = new TMemo(nota, QStringLiteral("Memo_Observacao"));
    Memo_Observacao->SetMaxLength(400);
    Memo_Observacao->setFixedHeight(48);
    // Tab leaves the memo for the next control instead of typing a tab into the note.
    Memo_Observacao->setTabChangesFocus(true);
    Label_Observacao->setBuddy(Memo_Observacao);
    linhaNota->addWidget(Label_Observacao);
    linhaNota->addWidget(Memo_Observacao, 1);
    SetAlign(nota, alBottom);

    DBGrid_Aprovacao = new TDBGrid(this, QStringLiteral("DBGrid_Aprovacao"));
    DBGrid_Aprovacao->SetDataSource(DS_Aprovacao);
    DBGrid_Aprovacao->SetReadOnly(true);
    // Shift with the arrows, Ctrl+A or Ctrl with the mouse choose several changes to decide at once.
    DBGrid_Aprovacao->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Whole rows are selected because LinhasSelecionadas asks for selectedRows, which reports a
    // row only when all its columns are selected.
    DBGrid_Aprovacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_Aprovacao->SetTitleAlignment(Qt::AlignCenter);
    DBGrid_Aprovacao->AddColumns({
        {"ordem_compra", "Ordem Compra", 70, true},
        {"recebimento", "Recebimento", 70, true},
        {"fazenda", "Propriedade Rural", 160, false},
        {"data_fechamento_frete", "Frete Fechado em", 80, false},
        {"frete_km_anterior", "Frete Antes", 80, true},
        {"frete_km_negociado", "Frete Depois", 80, true},
        {"km_anterior", "Km Antes", 60, true},
        {"km_negociado", "Km Depois", 60, true},
        {"diferenca_km", "Diferença", 55, true},
        {"percentual_km", "%", 45, true},
        {"km_terra_anterior", "Km Terra Antes", 60, true},
        {"km_negociado_terra", "Km Terra Depois", 60, true},
        {"diferenca_km_terra", "Diferença Terra", 55, true},
        {"percentual_km_terra", "% Terra", 45, true},
        {"usuario_alteracao", "Alterado por", 70, false},
        {"data_alteracao", "Data Alteração", 100, false},
        {"justificativa", "Justificativa", 200, false},
        {"situacao", "Situação", 65, false},
        {"usuario_decisao", "Decidido por", 70, false},
        {"data_decisao", "Data Decisão", 100, false},
        {"observacao_decisao", "Observação", 200, false},
    });
    DBGrid_Aprovacao->SetFirstColumnFrozen(true);
    SetAlign(DBGrid_Aprovacao, alClient);
    // only a change still pending can be decided
    QItemSelectionModel* escolha = DBGrid_Aprovacao->selectionModel();
    // Both signals are needed: with nothing selected the current row is the one to be decided, and
    // it can change without the selection changing. The connections belong to this selection
    // model, so a model set on the grid later would need them made again.
    ConnectGuarded(escolha, &QItemSelectionModel::selectionChanged, this,
                   [this](const QItemSelection&, const QItemSelection&) { HabilitaDecisao(); });
    ConnectGuarded(escolha, &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex&, const QModelIndex&) { HabilitaDecisao(); });

    Connect(B_Aprovar, &QToolButton::clicked, this, &TF_AprovacaoKmNegociado::B_AprovarClick);
    Connect(B_Rejeitar, &QToolButton::clicked, this, &TF_AprovacaoKmNegociado::B_RejeitarClick);
    // The clicked signal comes from the user and not from setting the box in code, so ticking the
    // default above starts no search.
    for (TCheckBox* estado : {CheckBox_Pendentes, CheckBox_Aprovadas, CheckBox_Rejeitadas})
        ConnectGuarded(estado, &QCheckBox::clicked, this, [this](bool) { B_Localiza->Click(); });
    Connect(DBLookupComboBox_Empresa, &TDBLookupComboBox::closeUp, this, &TF_AprovacaoKmNegociado::B_LocalizaClick);
}

// Fills in only what is empty: the current company and today for both dates. Choices already made
// therefore survive when the window is shown again, and the search that follows has both dates it
// demands.
void TF_AprovacaoKmNegociado::FormShow(QObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    if (DBLookupComboBox_Empresa->KeyValue().IsNull()) DBLookupComboBox_Empresa->SetKeyValue(EmpresaAtual());
    for (TDateEdit* data : {DataInicial, DataFinal})
        if (data->IsEmpty()) data->SetDate(Date());
    B_Localiza->Click();
    SetActiveControl(DBGrid_Aprovacao);  // the arrows and the decisions work at once
}

// Closes the old result and disables both buttons before checking anything, so that every early
// exit leaves an empty grid with nothing to decide. The buttons come back through the after-open
// handler, if the first row allows it.
void TF_AprovacaoKmNegociado::B_LocalizaClick(QObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    Q_Aprovacao->Close();
    B_Aprovar->setEnabled(false);
    B_Rejeitar->setEnabled(false);
    // Stops at the first empty date, puts the focus there and abandons the search; with both empty
    // the user is sent to the initial date first.
    for (TDateEdit* data : {DataInicial, DataFinal}) {
        if (!data->IsEmpty()) continue;
        MessageDlg(QString::fromUtf8("Informe as duas datas do período."), mtWarning, mbOK);
        data->setFocus(Qt::OtherFocusReason);
        Abort();
    }
    const Variant empresa = DBLookupComboBox_Empresa->KeyValue();
    if (empresa.IsNull()) return;  // the user may see no company at all
    Q_Aprovacao->ParamByName("empresa").SetAsFloat(empresa.AsFloat());
    Q_Aprovacao->ParamByName("data_inicial").SetAsDateTime(DataInicial->Date());
    // The statement uses between, so slaughters on the first and on the last date are both
    // included.
    Q_Aprovacao->ParamByName("data_final").SetAsDateTime(DataFinal->Date());
    // Each box becomes a 1 or 0 that switches its branch of the where clause on or off. With all
    // three clear no branch can hold and the list comes back empty.
    Q_Aprovacao->ParamByName("pendentes").SetAsFloat(CheckBox_Pendentes->Checked() ? 1 : 0);
    Q_Aprovacao->ParamByName("aprovadas").SetAsFloat(CheckBox_Aprovadas->Checked() ? 1 : 0);
    Q_Aprovacao->ParamByName("rejeitadas").SetAsFloat(CheckBox_Rejeitadas->Checked() ? 1 : 0);
    Q_Aprovacao->Open();
}

void TF_AprovacaoKmNegociado::Q_AprovacaoAfterOpen(TDataSet* DataSet) {
    for (const char* km : {"km_anterior", "km_negociado", "diferenca_km", "km_terra_anterior", "km_negociado_terra",
                           "diferenca_km_terra"})
        DataSet->FieldByName(km)->SetDisplayFormat("###,##0.000");
    // The percentage is relative to the km before: from 80 to 100 km it is 100 * 20 / 80 = 25.00.
    // A previous km of zero or null leaves it null, because the statement divides by nullif.
    for (const char* percentual : {"percentual_km", "percentual_km_terra"})
        DataSet->FieldByName(percentual)->SetDisplayFormat("##0.00");
    for (const char* momento : {"data_alteracao", "data_decisao"})
        DataSet->FieldByName(momento)->SetDisplayFormat("dd/mm/yyyy hh:nn");
    DataSet->FieldByName("data_fechamento_frete")->SetDisplayFormat("dd/mm/yyyy");
    for (const char* frete : {"frete_km_anterior", "frete_km_negociado"})
        DataSet->FieldByName(frete)->SetDisplayFormat("##,###,##0.00");
    // Pricing comes before the buttons are set because it walks the whole dataset and ends on the
    // first row, which is the row the button state falls back on.
    PrecificaKms(*DataSet);
    HabilitaDecisao();
}

// Enables both buttons only if every chosen row is pending: two pending rows and one approved
// disable them. The state is read from the one-letter code and not from the words shown.
void TF_AprovacaoKmNegociado::HabilitaDecisao() {
    const std::vector<int> linhas = LinhasSelecionadas();
    const TField* situacao = Q_Aprovacao->Active() ? Q_Aprovacao->FieldByName("codigo_situacao") : nullptr;
    // The emptiness test is needed because all_of holds for an empty list. It also keeps the
    // lambda from using a null situacao, since a closed query gives no rows.
    const bool pendentes = !linhas.empty() && std::all_of(linhas.begin(), linhas.end(), [situacao](int linha) {
        return situacao->ValueAt(linha).AsString() == "P";
    });
    B_Aprovar->setEnabled(pendentes);
    B_Rejeitar->setEnabled(pendentes);
}

// Each change's freight at the km before it and at the km asked for, priced as the editor prices:
// what approving it costs is the difference.
void TF_AprovacaoKmNegociado::PrecificaKms(TDataSet& Aprovacoes) {
    // The walk below moves the cursor through all rows; with the controls detached the grid
    // neither follows nor repaints at each step.
    Aprovacoes.DisableControls();
    // Runs even when pricing throws, so the grid is never left detached. The cursor goes back to
    // the first row before the controls are attached, so they see only its final place.
    const auto reativa = qScopeGuard([&Aprovacoes] {
        Aprovacoes.First();
        Aprovacoes.EnableControls();
    });
    for (Aprovacoes.First(); !Aprovacoes.Eof(); Aprovacoes.Next()) {
        // DoRegistro builds the pricing input from the current row, which is why the statement
        // selects so many receipt and rate columns that the grid doesn't show.
        preco_frete::Recebimento negociado = memoria_calculo::DoRegistro(
            Aprovacoes, Aprovacoes.FieldByName("ordem_compra")->AsFloat());
        // A copy that differs only in the two distances, so any difference between the two
        // freights comes from the km alone.
        preco_frete::Recebimento anterior = negociado;
        anterior.KmAsfalto = Aprovacoes.FieldByName("km_anterior")->AsFloat();
        anterior.KmTerra = Aprovacoes.FieldByName("km_terra_anterior")->AsFloat();
        // The two freight columns arrive from the statement as typed nulls, there to receive these
        // values. Cached updates must stay on, or Post would try to write them to the database.
        Aprovacoes.Edit();
        Aprovacoes.FieldByName("frete_km_anterior")->SetAsFloat(preco_frete::Calcula(anterior).Total);
        Aprovacoes.FieldByName("frete_km_negociado")->SetAsFloat(preco_frete::Calcula(negociado).Total);
        Aprovacoes.Post();
    }
}

// Returns the chosen rows counted from 0, in ascending order, or none if the query is closed or
// empty. The numbers are used directly as dataset rows, so the grid must show the rows in the
// dataset's own order.
std::vector<int> TF_AprovacaoKmNegociado::LinhasSelecionadas() const {
    if (!Q_Aprovacao->Active() || Q_Aprovacao->IsEmpty()) return {};
    std::vector<int> linhas;
    for (const QModelIndex& i : DBGrid_Aprovacao->selectionModel()->selectedRows()) linhas.push_back(i.row());
    // With no selection the current record stands in for it. RecNo counts from 1, so record 3
    // becomes row 2.
    if (linhas.empty() && Q_Aprovacao->RecNo() > 0) linhas.push_back(Q_Aprovacao->RecNo() - 1);
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

// Turns row numbers into ids, which stay valid when the query is closed or searched again.
std::vector<double> TF_AprovacaoKmNegociado::AprovacoesSelecionadas() const {
    std::vector<double> aprovacoes;
    for (int linha : LinhasSelecionadas())
        aprovacoes.push_back(Q_Aprovacao->FieldByName("aprovacao")->ValueAt(linha).AsFloat());
    return aprovacoes;
}

void TF_AprovacaoKmNegociado::B_AprovarClick(QObject*) {
    if (B_Aprovar->isEnabled()) Decide(true);  // its key does no more than the button
}

// Rejecting demands a note, while approving may go without one. A note of blanks only counts as
// missing; the focus then moves to the memo and nothing is sent.
void TF_AprovacaoKmNegociado::B_RejeitarClick(QObject*) {
    if (!B_Rejeitar->isEnabled()) return;
    if (Memo_Observacao->Text().trimmed().isEmpty()) {
        MessageDlg(
            QString::fromUtf8("Atenção! Para rejeitar a alteração do KM Negociado é necessário informar a observação."),
            mtWarning, mbOK);
        Memo_Observacao->setFocus(Qt::OtherFocusReason);
        Abort();
    }
    Decide(false);
}

// Asks the database on every call and keeps no result, so a change to the employee's flag counts
// from the next call on.
bool TF_AprovacaoKmNegociado::PermiteAprovar() {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlPermiteAprovar);
    q.Open();
    return q.FieldByName("permite")->AsFloat() == 1;
}

// Sends every selected change with the same decision and the same note. Both click handlers end
// here, after their own checks.
void TF_AprovacaoKmNegociado::Decide(bool Aprovar) {
    // The ids are taken before the question is shown, so the number the user confirms is the
    // number sent.
    const std::vector<double> aprovacoes = AprovacoesSelecionadas();
    if (aprovacoes.empty()) return;
    // A decision is final: the manager confirms what is about to be decided.
    const QString pergunta = (Aprovar ? QString::fromUtf8("Aprovar ") : QString::fromUtf8("Rejeitar ")) +
                             Quantas(aprovacoes.size()) + QString::fromUtf8("? A decisão não pode ser desfeita.");
    if (MessageDlg(pergunta, mtConfirmation, mbYesNo) != mrYes) return;
    const QString observacao = Memo_Observacao->Text().trimmed();
    TQuery q("Data_Base");
    q.SQL().Add("CALL pkg_ordem_compra_gado.decide_km_negociado(:aprovacao, :aprovar, :observacao)");
    // The type is declared because the note may be sent as null, which carries no type of its own.
    q.ParamByName("observacao").SetDataType(ftString);
    TDatabase& db = q.Database();
    if (!db.InTransaction()) db.StartTransaction();
    try {
        // One call per change, all within one transaction: if the third of five fails, the first
        // two are undone with it.
        for (double aprovacao : aprovacoes) {
            q.ParamByName("aprovacao").SetAsFloat(aprovacao);
            q.ParamByName("aprovar").SetAsBoolean(Aprovar);
            // An empty note, possible only when approving, is stored through a null and not an
            // empty string.
            if (observacao.isEmpty())
                q.ParamByName("observacao").Clear();
            else
                q.ParamByName("observacao").SetAsString(observacao.toStdString());
            q.ExecSQL();
        }
        db.Commit();
    } catch (...) {
        // The check avoids a rollback when the failure has already ended the transaction. The
        // exception goes on to the caller, so the lines below are skipped and the typed note stays
        // for another try.
        if (db.InTransaction()) db.Rollback();
        throw;
    }
    Memo_Observacao->clear();
    // The decided rows take their new state from the database and drop out of the list unless the
    // box for that state is ticked.
    B_Localiza->Click();
}
