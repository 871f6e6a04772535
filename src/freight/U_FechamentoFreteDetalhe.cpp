/*
 * Shows the receipts of the list's current purchase order and closes or reopens that order's
 * freight. FormShow loads the owner's earlier purchases, the user's restrictions and the receipts,
 * in that order, because opening the receipts decides what the closing button offers. An edit goes
 * through the item window, and its post comes back here to Q_RecebimentoBeforePost, which applies
 * the save rules and then reprices the record. Closing and reopening compare the loaded state with
 * the stored one, run their checks, call a server procedure and load the receipts again. The order
 * number is read from the list's query at each use, so the window depends on its parent being that
 * list and on the list's current row.
 */
#include "freight/U_FechamentoFreteDetalhe.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "freight/U_ConferenciaCte.h"
#include "freight/U_FechamentoFrete.h"
#include "freight/U_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado.h"
#include "freight/U_HistoricoFrete.h"
#include "freight/U_VerificaSenha.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "freight_item/U_MemoriaCalculoFrete.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TDBGrid.h"
#include "receipt/MemoriaCalculo.h"
#include "receipt/ReceiptColumns.h"
#include "receipt/ReceiptLimits.h"
#include "receipt/ReceiptRecord.h"
#include "receipt/SaveRules.h"
#include "session/U_TALIX.h"

namespace {

// One row per earlier receipt of the same owner, newest slaughter date first. The date test is
// strict, so purchases slaughtered on the order's own day stay out. Each km part counts as 0 when
// null: 120 of asphalt and no dirt road gives 120. A receipt without items stays, with a null head
// count, while one without a weighing is dropped by the inner join.
const char* const kSqlUltimaCompra[] = {
    "select * from (",
    "SELECT /*PRG# 6759*/ oc.data_abate,",
    "oc.id_ordem_compra_gado ordem_compra,",
    "r.id_recebimento_gado entrega,",
    "coalesce(r.km_negociado,0)+coalesce(r.km_negociado_terra,0) km_negociado,",
    "r.valor_frete,",
    "sum(i.quantidade) quantidade_cabeca",
    "FROM talix_pec.recebimento_gado r",
    "LEFT JOIN talix_pec.item_recebimento_gado i ON i.id_recebimento_gado = r.id_recebimento_gado",
    "JOIN talix_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = r.id_ordem_compra_gado",
    "JOIN talix_pec.pesagem_gado p ON p.id_pesagem_gado = r.id_pesagem_gado",
    "WHERE r.id_entidade_proprietario = :id_entidade",
    "AND oc.data_abate < :data",
    "GROUP BY oc.data_abate,",
    "oc.id_ordem_compra_gado,",
    "r.id_recebimento_gado,",
    "r.km_negociado,",
    "r.km_negociado_terra,",
    "r.valor_frete",
    "ORDER BY oc.data_abate desc",
    ") ultima_compra",
};

// Counts the receipts that block the closing. Receipts tied to a principal one are left out, since
// their freight is carried by the principal and a zero there is normal.
const char* const kSqlVerificaFechamento[] = {
    "SELECT /*PRG# 6759*/ count(1) verifica_valores",
    "FROM talix_pec.recebimento_gado r",
    "WHERE ((r.sequencial_transportadora is null) or (r.valor_frete = 0) )",
    "AND r.Id_Recebimento_Gado_Principal IS NULL",
    "AND r.id_ordem_compra_gado = :id_ordem_compra_gado",
};

// The receipts whose last km change the manager has not approved, and whether the company
// requires the approval (its server then refuses the closing itself).
const char* const kSqlKmSemAprovacao[] = {
    "SELECT pkg_ordem_compra_gado.km_sem_aprovacao(oc.id_ordem_compra_gado) recebimentos,",
    "       coalesce(p.exige_aprovacao_km, 0) exige_aprovacao_km",
    "FROM talix_pec.ordem_compra_gado oc",
    "LEFT JOIN talix_pec.parametro_ordem_compra_gado p ON p.codigo_empresa = oc.codigo_empresa",
    "WHERE oc.id_ordem_compra_gado = CAST(:ordem_compra AS integer)",
};

// The order's freight state as stored now, whatever the loaded receipts say.
const char* const kSqlFechamentoAtual[] = {
    "SELECT /*PRG# 6759*/ oc.data_fechamento_frete", "FROM talix_pec.ordem_compra_gado oc",
    "WHERE oc.id_ordem_compra_gado = CAST(:ordem_compra AS integer)",  // the key keeps its index
};

// The left join keeps two cases apart for VerificaTabelasFrete: no row means the carrier is not
// registered, while a registered carrier without a freight calculation still gives a row, with
// both table ids at 0.
const char* const kSqlTabelaFrete[] = {
    "select coalesce(c.id_preco_frete_km,0)      id_preco_frete_km,",
    "coalesce(c.tipo_tabela_preco_gado,0) tipo_tabela_preco_gado,",
    "coalesce(c.id_preco_frete_coleta,0)  id_preco_frete_coleta,",
    "c.combinado                    combinado",
    "from talix_ven.transportadora t",
    "left join talix_ven.calculo_frete c",
    "on t.id_calculo_frete_compra = c.id_calculo_frete",
    "where t.sequencial_transportadora = :transportadora",
};

// Has no FROM clause, so it gives a row for whatever user is asked about; the function's answer
// counts as a permission only when it is 1.
const char* const kSqlPermiteValorAdicional[] = {
    "SELECT pkg_parametros.permite_vlr_adicional_frete(:USUARIO) PERMITE_VLR_ADICIONAL_FRETE",
};

// Gives no row for a user who is not among the employees, so the reader tests for an empty result
// before the flag.
const char* const kSqlPermiteDesfazer[] = {
    "SELECT /*PRG #6759*/ PERMITE_DESFAZER_FRETE_GADO",
    "FROM TALIX_RH.FUNCIONARIO",
    "WHERE USERNAME = :USUARIO",
};

// An outside carrier: neither the company itself nor one of its non-affiliated branches, by
// registry number without punctuation.
const char* const kSqlFreteTerceiro =
    "SELECT /*PRG# 6759*/ tr.sequencial_transportadora, tr.razao_social FROM talix_ven.transportadora tr "
    "WHERE tr.sequencial_transportadora = :sequencial_transportadora AND NOT EXISTS (SELECT 1 FROM ("
    "SELECT talix.so_alfanumerico(e.cgc) cgc FROM talix_fis.empresa e WHERE e.codigo_empresa = :codigo_empresa "
    "UNION SELECT talix.so_alfanumerico(emp.cgc) cgc FROM talix_fis.empresa emp WHERE emp.codigo_empresa IN "
    "(SELECT f.codigo_empresa_filial FROM talix_fis.filial f WHERE f.codigo_empresa = :codigo_empresa "
    "AND f.coligada = 0)) tmp WHERE talix.so_alfanumerico(tmp.cgc) = talix.so_alfanumerico(tr.cgc))";

// Accepts null, which CampoDoEditor may return. A control on a tab page that is not showing counts
// as not visible, so the callers pass on to their next candidate.
bool PodeFocar(const QWidget* Control) {
    return Control && Control->isVisible() && Control->isEnabled() && Control->focusPolicy() != Qt::NoFocus;
}

// Space beside the caption of the tool bar's right-hand button: the button's own margins and a gap.
constexpr int kMargemLegenda = 32;
// Around the receipts grid's columns: the row indicator, frames, the tab page's and window's margins.
constexpr int kMolduraGrade = 60;

// A receipt whose last negotiated-km change waits for the manager, or was rejected by them.
const QColor kKmPendente(255, 236, 170);
// The grid's rows and the legend in the status bar both take their colours from these constants,
// so a change here keeps the two in step.
const QColor kKmRejeitado(255, 196, 196);

// Gives the focus to the first of the fields that can take it.
void Foca(std::initializer_list<QWidget*> Campos) {
    // Goes in the order given and stops at the first hit; when no field can take the focus, it
    // stays where it was.
    for (QWidget* campo : Campos) {
        if (PodeFocar(campo)) {
            campo->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Shows the refusal, gives the focus to the first of the fields that can take it, and aborts.
[[noreturn]] void Recusa(const char* Mensagem, std::initializer_list<QWidget*> Campos, TMsgDlgType Tipo = mtWarning) {
    // The focus moves after the message is answered and before Abort, because Abort leaves by an
    // exception and nothing after it runs. Callers can therefore rely on the code that follows a
    // refusal not being reached.
    MessageDlg(QString::fromUtf8(Mensagem), Tipo, mbOK);
    Foca(Campos);
    Abort();
}

// The editor's field for each field the save rules name.
QWidget* CampoDoEditor(TF_FechamentoFreteDetalheItem& Editor, save_rules::Campo Nome) {
    using save_rules::Campo;
    // There is no default case on purpose of the check: a compiler that warns about enum switches
    // can then point at a rule field that has no control here. The nullptr after the switch covers
    // a value outside the list.
    switch (Nome) {
        case Campo::TipoFrota: return Editor.DBEdit6;
        case Campo::Transportadora: return Editor.DBEdit1;
        case Campo::Cte: return Editor.DBEdit4;
        case Campo::Serie: return Editor.DBEdit8;
        case Campo::KmAsfalto: return Editor.EdtKM_NEGOCIADO;
        case Campo::KmTerra: return Editor.EdtKM_NEGOCIADO_TERRA;
        case Campo::Cabecas: return Editor.DBEdit9;
        case Campo::PedagioKm: return Editor.edtValorPedagioKM;
        case Campo::PedagioSetor: return Editor.edtValorPedagioSetor;
        case Campo::AdicionalKm: return Editor.DBEdit7;
        case Campo::AdicionalSetor: return Editor.DBEdit11;
        case Campo::DescontoKm: return Editor.DBEdit10;
        case Campo::DescontoSetor: return Editor.DBEdit12;
        case Campo::Frete: return Editor.DBEdit3;
    }
    return nullptr;
}

// Gives the focus to the first of the editor's fields named that can take it.
void FocaNoEditor(TF_FechamentoFreteDetalheItem* Editor, const std::vector<save_rules::Campo>& Campos) {
    // A post made without the item window has no editor to point at, so the refusal then ends with
    // its message alone.
    if (!Editor) return;
    for (const save_rules::Campo campo : Campos) {
        QWidget* controle = CampoDoEditor(*Editor, campo);
        if (PodeFocar(controle)) {
            controle->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Pairs the field's present value with the one it had before the change, keeping null apart from
// zero. A km of 120 edited to 150 gives {150, 120}; an empty field filled with 150 gives {150,
// nothing}.
save_rules::Numero NumeroDe(const TDataSet& DataSet, const char* Campo) {
    const TField* f = DataSet.FieldByName(Campo);
    const auto numero = [](const Variant& v) { return v.IsNull() ? std::nullopt : std::optional(v.AsFloat()); };
    return {numero(f->AsVariant()), numero(f->OldValue())};
}

// For fields whose previous value the rules do not receive; null becomes an empty optional instead
// of 0, so a missing carrier cannot pass for carrier number 0.
std::optional<double> OpcionalDe(const TDataSet& DataSet, const char* Campo) {
    const TField* f = DataSet.FieldByName(Campo);
    return f->IsNull() ? std::nullopt : std::optional(f->AsFloat());
}

// The record's values the save rules read.
save_rules::Recebimento ValoresDoRegistro(const TDataSet& DataSet) {
    // Takes a fresh copy at each call. Q_RecebimentoBeforePost calls it again on every turn of its
    // loop, so the rules see what the loop itself wrote, such as the justification's effects on
    // the record. A rule that needs another column must have it added here.
    save_rules::Recebimento r;
    r.Principal = OpcionalDe(DataSet, "ID_RECEBIMENTO_GADO_PRINCIPAL");
    r.TipoFrota = OpcionalDe(DataSet, "CODIGO_TIPO_FROTA");
    r.Transportadora = OpcionalDe(DataSet, "SEQUENCIAL_TRANSPORTADORA");
    r.Empresa = DataSet.FieldByName("CODIGO_EMPRESA")->AsFloat();
    r.KmAsfalto = NumeroDe(DataSet, "KM_NEGOCIADO");
    r.KmTerra = NumeroDe(DataSet, "KM_NEGOCIADO_TERRA");
    r.Cabecas = NumeroDe(DataSet, "CABECAS_NEGOCIADA");
    r.Pedagio = NumeroDe(DataSet, "VALOR_PEDAGIO");
    r.Adicional = NumeroDe(DataSet, "VALOR_ADICIONAL_FRETE");
    r.Desconto = NumeroDe(DataSet, "VALOR_DESCONTO_FRETE");
    r.Frete = NumeroDe(DataSet, "VALOR_FRETE");
    r.Placa = DataSet.FieldByName("PLACA_CAMINHAO")->AsString();
    r.Ctrc = DataSet.FieldByName("CTRC")->AsString();
    r.Serie = DataSet.FieldByName("SERIE")->AsString();
    return r;
}

// Binds a header text to one field of the source; the constructor uses it for the four values of
// the list's current order, which FormShow therefore does not fill in itself.
TDBText* HeaderText(QWidget* Parent, const QString& Name, TDataSource* Source, const QString& Field) {
    auto* text = new TDBText(Parent, Name);
    text->SetDataSource(Source);
    text->SetDataField(Field);
    text->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    return text;
}

}  // namespace

// Builds the controls, queries and connections but opens nothing: the data comes with FormShow,
// because this one window is shown again for different orders. The parent should already have its
// DS_OrdemCompra, since the header takes that pointer here, once.
TF_FechamentoFreteDetalhe::TF_FechamentoFreteDetalhe(QWidget* Owner) : TF_DetailGrid5(Owner) {
    setObjectName(QStringLiteral("F_FechamentoFreteDetalhe"));
    SetCaption(QString::fromUtf8("Fechamento de Fretes de Compra de Matéria-Prima Detalhes"));
    resize(904, 489);

    SpeedButton1 = new TSpeedButton(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Fechar Frete"),
                                    QStringLiteral("Fechar Frete"));
    // Room for either caption the freight state gives it, with a margin to the window's edge.
    const QFontMetrics legenda(SpeedButton1->font());
    SpeedButton1->setFixedWidth(std::max(legenda.horizontalAdvance(QStringLiteral("Fechar Frete")),
                                         legenda.horizontalAdvance(QStringLiteral("Desfaz Fechamento"))) +
                                kMargemLegenda);
    ToolBar1->Add(SpeedButton1);
    b_historico = new TSpeedButton(ToolBar1, QStringLiteral("b_historico"), QString::fromUtf8("&Histórico"),
                                   QString::fromUtf8("Histórico do Frete (Ctrl+H)"));
    b_memoria = new TSpeedButton(ToolBar1, QStringLiteral("b_memoria"), QString::fromUtf8("&Memória de Cálculo"),
                                 QString::fromUtf8("Memória de Cálculo do recebimento selecionado (F9)"));
    b_cte = new TSpeedButton(ToolBar1, QStringLiteral("b_cte"), QStringLiteral("C&T-e"),
                             QString::fromUtf8("Conferir os CT-e da transportadora com os recebimentos da ordem"));
    b_memoria->setFixedWidth(legenda.horizontalAdvance(QString::fromUtf8("Memória de Cálculo")) + kMargemLegenda);
    // Receipts are neither created nor saved from the tool bar here; a receipt is changed through
    // the item window opened by b_alteraClick.
    B_Novo->setVisible(false);
    B_Grava->setVisible(false);
    Template_Separator1->setVisible(false);
    PopupMenu1->Detach();  // no window-wide shortcut menu here

    Q_Recebimento = new TQuery("Data_Base", this);
    Q_Recebimento->setObjectName(QStringLiteral("Q_Recebimento"));
    Q_Recebimento->SQL().AddStrings(receipt_record::SelectLines());
    Q_Recebimento->ParamByName("id_ordem_compra_gado").SetDataType(ftFloat);
    Upd_Recebimento = new TUpdateSQL(this);
    Upd_Recebimento->setObjectName(QStringLiteral("Upd_Recebimento"));
    Upd_Recebimento->ModifySQL().AddStrings(receipt_record::ModifyLines());
    Upd_Recebimento->SetRowChangedMessage(receipt_record::kRecebimentoAlterado);
    // The flag only records that the row had been changed by someone else. The reload waits until
    // b_alteraClick regains control, because the item window is still working on this dataset when
    // the signal arrives.
    connect(Upd_Recebimento, &TUpdateSQL::rowChangedElsewhere, this, [this] { recebimentoAlteradoPorOutro_ = true; });
    // With cached updates a post changes the dataset's own copy, and the row reaches the server
    // through Upd_Recebimento when the updates are applied. OldValue therefore still holds the
    // loaded figures while the save rules run.
    Q_Recebimento->SetCachedUpdates(true);
    Q_Recebimento->SetUpdateObject(Upd_Recebimento);
    // The handlers are attached before the first open, which FormShow does. A reload by any path
    // then passes through Q_RecebimentoAfterOpen, and that is what keeps the closing button in
    // agreement with the loaded order.
    Q_Recebimento->AfterOpen = [this](TDataSet* DataSet) { Q_RecebimentoAfterOpen(DataSet); };
    Q_Recebimento->BeforePost = [this](TDataSet* DataSet) { Q_RecebimentoBeforePost(DataSet); };
    DS_Recebimento = new TDataSource(this);
    DS_Recebimento->setObjectName(QStringLiteral("DS_Recebimento"));
    DS_Recebimento->SetDataSet(Q_Recebimento);

    Q_Ultima_Compra = new TQuery("Data_Base", this);
    Q_Ultima_Compra->setObjectName(QStringLiteral("Q_Ultima_Compra"));
    Q_Ultima_Compra->SQL().AddStrings(kSqlUltimaCompra);
    Q_Ultima_Compra->ParamByName("id_entidade").SetDataType(ftFloat);
    Q_Ultima_Compra->ParamByName("data").SetDataType(ftDateTime);
    Q_Ultima_Compra->AfterOpen = [this](TDataSet* DataSet) { Q_Ultima_CompraAfterOpen(DataSet); };
    DS_Ultima_Compra = new TDataSource(this);
    DS_Ultima_Compra->setObjectName(QStringLiteral("DS_Ultima_Compra"));
    DS_Ultima_Compra->SetDataSet(Q_Ultima_Compra);

    Q_VerificaFechamento = new TQuery("Data_Base", this);
    Q_VerificaFechamento->setObjectName(QStringLiteral("Q_VerificaFechamento"));
    Q_VerificaFechamento->SQL().AddStrings(kSqlVerificaFechamento);
    Q_VerificaFechamento->ParamByName("id_ordem_compra_gado").SetDataType(ftFloat);

    // The header shows the list's current order.
    TDataSource* ordem = Lista() ? Lista()->DS_OrdemCompra : nullptr;
    auto* cabecalho = new QWidget(this);
    cabecalho->setObjectName(QStringLiteral("Panel_Cabecalho"));
    auto* grade = new QGridLayout(cabecalho);
    Label1 = new TLabel(cabecalho, QStringLiteral("Label1"), QStringLiteral("Ordem de Compra"));
    DBText1 = HeaderText(cabecalho, QStringLiteral("DBText1"), ordem, QStringLiteral("ordem_compra"));
    Label2 = new TLabel(cabecalho, QStringLiteral("Label2"), QStringLiteral("Data Abate"));
    DBText2 = HeaderText(cabecalho, QStringLiteral("DBText2"), ordem, QStringLiteral("data_abate"));
    Label3 = new TLabel(cabecalho, QStringLiteral("Label3"), QStringLiteral("Pecuarista"));
    DBText3 = HeaderText(cabecalho, QStringLiteral("DBText3"), ordem, QStringLiteral("nome_pecuarista"));
    Label4 = new TLabel(cabecalho, QStringLiteral("Label4"), QString::fromUtf8("Assessor Pecuário"));
    DBText4 = HeaderText(cabecalho, QStringLiteral("DBText4"), ordem, QStringLiteral("nome_assessor"));
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(DBText1, 1, 0);
    grade->addWidget(Label2, 0, 1);
    grade->addWidget(DBText2, 1, 1);
    grade->addWidget(Label3, 0, 2);
    grade->addWidget(DBText3, 1, 2);
    grade->addWidget(Label4, 0, 3);
    grade->addWidget(DBText4, 1, 3);
    grade->setColumnStretch(2, 1);
    grade->setColumnStretch(3, 1);
    grade->setContentsMargins(8, 4, 8, 4);
    cabecalho->setFixedHeight(grade->sizeHint().height());
    SetAlign(cabecalho, alTop);

    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    tbEscala = new QWidget(PageControl2);
    tbEscala->setObjectName(QStringLiteral("tbEscala"));
    auto* escala = new QHBoxLayout(tbEscala);
    DBGrid2 = new TDBGrid(tbEscala, QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSource(DS_Recebimento);
    // The grid only displays: typing into a cell would bypass the item window, whose state the
    // save rules use and without which the freight is not repriced.
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetTitleAlignment(Qt::AlignCenter);
    DBGrid2->AddColumn(QStringLiteral("id_recebimento_gado"), QStringLiteral("Recebimento"), 70, Qt::AlignRight);
    DBGrid2->AddColumn(QStringLiteral("placa_caminhao"), QStringLiteral("Placa"), 70);
    DBGrid2->AddColumn(QStringLiteral("numero_gta"), QStringLiteral("GTA"), 64);
    DBGrid2->AddColumn(QStringLiteral("numero_nota_fiscal_produtor"), QStringLiteral("N. Fiscal"), 64);
    DBGrid2->AddColumn(QStringLiteral("quantidade_bovino"), QString::fromUtf8("Qtde Cabeças"), 73, Qt::AlignRight);
    // the farm shares a 1366-pixel desk with every key column up to the freight value
    DBGrid2->AddColumn(QStringLiteral("propriedade_rural"), QStringLiteral("Propriedade Rural"), 140);
    DBGrid2->AddColumn(QStringLiteral("sequencial_transportadora"), QStringLiteral("Transp."), 55, Qt::AlignRight);
    DBGrid2->AddColumn(QStringLiteral("razao_social_transportadora"), QStringLiteral("Nome Transportadora"), 170);
    DBGrid2->AddColumn(QStringLiteral("peso_liquido"), QString::fromUtf8("Peso Líquido"), 85, Qt::AlignRight);
    DBGrid2->AddColumn(QStringLiteral("km_propriedade"), QStringLiteral("Km Propriedade"), 92, Qt::AlignRight);
    DBGrid2->AddColumn(QStringLiteral("km_recebimento"), QStringLiteral("Km Recebimento"), 90, Qt::AlignRight);
    DBGrid2->AddColumn(QStringLiteral("km_negociado_total"), QStringLiteral("Km Negociado"), 84, Qt::AlignRight);
    DBGrid2->AddColumn(QStringLiteral("valor_frete"), QStringLiteral("Valor Frete"), 108, Qt::AlignRight);
    DBGrid2->AddColumn(QStringLiteral("aprovacao_km"), QString::fromUtf8("Aprovação KM"), 85);
    DBGrid2->FieldIsText = receipt_columns::ExportaComoTexto;
    DBGrid2->OnDrawColumnCell = [this](int Row, int Column, TCellStyle& Style) {
        DBGrid2DrawColumnCell(Row, Column, Style);
    };
    // Scrolled right to the km and the freight value, the row still says which receipt it is.
    DBGrid2->SetFirstColumnFrozen(true);
    PopupMenu2->AttachTo(DBGrid2);
    // The popup items carry the shortcuts that the tool bar hints announce, and they lead to the
    // same handlers as the buttons.
    Historico1 = PopupMenu2->Add(QStringLiteral("Historico1"), QString::fromUtf8("&Histórico"),
                                 QKeySequence(Qt::CTRL | Qt::Key_H));
    Memoria1 = PopupMenu2->Add(QStringLiteral("Memoria1"), QString::fromUtf8("&Memória de Cálculo"),
                               QKeySequence(Qt::Key_F9));
    // This window neither adds nor removes receipts, so these two standard items are switched off,
    // while Modifica1 is connected below to the same edit as the button.
    Adiciona1->SetEnabled(false);
    Exclui1->SetEnabled(false);
    b_altera = new TSpeedButton(tbEscala, QStringLiteral("b_altera"), QString(),
                                QStringLiteral("Altera Item do Recebimento"));
    b_altera->setIcon(StandardIcon(this, QStyle::SP_FileDialogDetailedView));
    b_altera->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b_altera->setFixedSize(32, 32);
    escala->addWidget(DBGrid2);
    escala->addWidget(b_altera, 0, Qt::AlignTop);
    PageControl2->addTab(tbEscala, QStringLiteral("Acerto de Frete"));
    // As wide as the screen allows up to what the receipts' columns take at the grid's font (a
    // 1366-pixel desk shows every key column, to the freight value).
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        // The widths are asked from the grid after the columns were added, not taken from the
        // numbers above, so they are the widths it really uses.
        int colunas = 0;
        for (int c = 0; c < DBGrid2->model()->columnCount(); ++c) colunas += DBGrid2->columnWidth(c);
        const int largura = colunas + kMolduraGrade + b_altera->width();
        // With the widths as declared, the columns add up to 1250, and 60 for the frame plus 32
        // for the button make 1342. A screen 1366 wide then gives 1340, one 1920 wide gives 1342,
        // and one 800 wide gives 904. The inner max keeps the upper bound from falling below 904,
        // since std::clamp requires ordered bounds.
        resize(std::clamp(tela->availableGeometry().width() - 26, 904, std::max(904, largura)), 489);
    }

    tbRastreabilidade = new QWidget(PageControl2);
    tbRastreabilidade->setObjectName(QStringLiteral("tbRastreabilidade"));
    auto* rastreabilidade = new QVBoxLayout(tbRastreabilidade);
    DBGrid1 = new TDBGrid(tbRastreabilidade, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_Ultima_Compra);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetTitleAlignment(Qt::AlignCenter);
    DBGrid1->AddColumn(QStringLiteral("data_abate"), QStringLiteral("Data"), 70);
    DBGrid1->AddColumn(QStringLiteral("ordem_compra"), QStringLiteral("O.C."), 65, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("entrega"), QStringLiteral("Entrega"), 65, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("quantidade_cabeca"), QString::fromUtf8("Cabeças"), 73, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("km_negociado"), QStringLiteral("Km"), 73, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("valor_frete"), QStringLiteral("Frete"), 100, Qt::AlignRight);
    rastreabilidade->addWidget(DBGrid1);
    PageControl2->addTab(tbRastreabilidade, QString::fromUtf8("Últimas Compras"));
    PageControl2->setCurrentIndex(0);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The legend of the receipts' colours stays beside whatever the bar says of the order.
    Legenda_KmPendente = new TLabel(StatusBar1, QStringLiteral("Legenda_KmPendente"),
                                    QString::fromUtf8("KM Negociado pendente de aprovação"));
    Legenda_KmRejeitado = new TLabel(StatusBar1, QStringLiteral("Legenda_KmRejeitado"),
                                     QString::fromUtf8("KM Negociado rejeitado pelo Gestor"));
    for (auto [legenda, cor] :
         {std::pair{Legenda_KmPendente, kKmPendente}, std::pair{Legenda_KmRejeitado, kKmRejeitado}}) {
        // Permanent widgets of a QStatusBar are not covered by showMessage, so the legend stays
        // readable while the result of a closing is displayed.
        legenda->setStyleSheet(QStringLiteral("background: %1; padding: 1px 6px").arg(cor.name()));
        StatusBar1->addPermanentWidget(legenda);
    }
    SetAlign(StatusBar1, alBottom);
    // The tabs take the space that the header above and the status bar below leave over.
    SetAlign(PageControl2, alClient);

    // Button, double click and menu item share one handler, so each of them gets the same reload
    // check after the edit.
    Connect(b_altera, &QToolButton::clicked, this, &TF_FechamentoFreteDetalhe::b_alteraClick);
    Connect(DBGrid2, &TDBGrid::dblClick, this, &TF_FechamentoFreteDetalhe::b_alteraClick);
    Connect(Modifica1, &QAction::triggered, this, &TF_FechamentoFreteDetalhe::b_alteraClick);
    Connect(SpeedButton1, &QToolButton::clicked, this, &TF_FechamentoFreteDetalhe::SpeedButton1Click);
    Connect(b_historico, &QToolButton::clicked, this, &TF_FechamentoFreteDetalhe::b_historicoClick);
    Connect(b_cte, &QToolButton::clicked, this, &TF_FechamentoFreteDetalhe::b_cteClick);
    Connect(Historico1, &QAction::triggered, this, &TF_FechamentoFreteDetalhe::b_historicoClick);
    Connect(b_memoria, &QToolButton::clicked, this, &TF_FechamentoFreteDetalhe::b_memoriaClick);
    Connect(Memoria1, &QAction::triggered, this, &TF_FechamentoFreteDetalhe::b_memoriaClick);
    ConnectGuarded(DBGrid1, &TDBGrid::titleClick, this, [this](int Column) { DBGrid1TitleClick(Column); });
    ConnectGuarded(DBGrid2, &TDBGrid::titleClick, this, [this](int Column) { DBGrid2TitleClick(Column); });
}

// Null when the parent is not the closing list. Only the constructor allows for that; the other
// methods use the result directly, so the window has to be created with the list as its parent.
TF_FechamentoFrete* TF_FechamentoFreteDetalhe::Lista() const { return qobject_cast<TF_FechamentoFrete*>(parent()); }

// Runs at each showing, for whatever order is current in the list at that moment. Both queries are
// closed before their parameters change and then opened again, so nothing of the order shown
// before remains.
void TF_FechamentoFreteDetalhe::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    StatusBar1->clearMessage();  // what happened to the order shown before
    TQuery* ordem = Lista()->Q_Ordem_Compra;
    Q_Ultima_Compra->Close();
    Q_Ultima_Compra->ParamByName("id_entidade").SetAsFloat(ordem->FieldByName("id_entidade_proprietario")->AsFloat());
    Q_Ultima_Compra->ParamByName("data").SetAsDateTime(ordem->FieldByName("data_abate")->AsDateTime());
    Q_Ultima_Compra->Open();
    // Has to come before the receipts are opened: Q_RecebimentoAfterOpen reads NO_Update to decide
    // whether the closing button is enabled, and it runs inside that Open.
    LeRestricoes();  // a user who may not update neither closes nor reopens
    Q_Recebimento->Close();
    Q_Recebimento->ParamByName("id_ordem_compra_gado").SetAsFloat(ordem->FieldByName("ordem_compra")->AsFloat());
    Q_Recebimento->Open();
    // Down and Enter work at once on the receipts.
    SetActiveControl(DBGrid2);
}

// The formats are set again after each open: two decimals for the freight and three for the km.
void TF_FechamentoFreteDetalhe::Q_Ultima_CompraAfterOpen(TDataSet* DataSet) {
    DataSet->FieldByName("valor_frete")->SetDisplayFormat("##,###,##0.00");
    DataSet->FieldByName("km_negociado")->SetDisplayFormat("###,##0.000");
}

// Runs after every load of the receipts and sets the closing button from it. The closing date
// belongs to the order, so the first row speaks for all of them. An empty order gets the closing
// caption, but its button stays disabled.
void TF_FechamentoFreteDetalhe::Q_RecebimentoAfterOpen(TDataSet* DataSet) {
    for (const auto& f : receipt_record::DisplayFormats()) DataSet->FieldByName(f.Field)->SetDisplayFormat(f.Format);
    if (DataSet->FieldByName("data_fechamento_frete")->IsNull()) {
        SpeedButton1->SetCaption(QStringLiteral("&Fechar Frete"));
        SpeedButton1->SetHint(QStringLiteral("Fechar Frete"));
    } else {
        SpeedButton1->SetCaption(QStringLiteral("&Desfaz Fechamento"));
        SpeedButton1->SetHint(QStringLiteral("Desfaz Fechamento"));
    }
    const bool temRecebimento = !DataSet->IsEmpty();
    b_altera->setEnabled(temRecebimento);
    // Two conditions are joined here: there must be something to close, and the user must be
    // allowed to update. The edit button above depends on the first one only.
    SpeedButton1->setEnabled(temRecebimento && !NO_Update);
}

void TF_FechamentoFreteDetalhe::b_alteraClick(QObject*) {
    // The global pointer is valid only while this editor exists. Q_RecebimentoBeforePost reads it
    // during the post to find the editor's state. The scope guard is declared after the owner, so
    // it runs first and clears the pointer before the editor is destroyed.
    std::unique_ptr<TF_FechamentoFreteDetalheItem> editor(
        TForm::Create<TF_FechamentoFreteDetalheItem>(this, RecebimentoAberto()));
    F_FechamentoFreteDetalheItem = editor.get();
    const auto libera = qScopeGuard([] { F_FechamentoFreteDetalheItem = nullptr; });
    // Cleared before each edit, so that a conflict met on an earlier receipt does not cause a
    // reload now.
    recebimentoAlteradoPorOutro_ = false;
    const auto km = [this] {
        // Asphalt and dirt road are compared separately: moving 10 km from one to the other leaves
        // the total unchanged but is still a change that needs approval.
        return std::pair{Q_Recebimento->FieldByName("km_negociado")->AsVariant(),
                         Q_Recebimento->FieldByName("km_negociado_terra")->AsVariant()};
    };
    const auto kmAntes = km();
    const TDatabase& banco = Q_Recebimento->Database();
    // Taken before the edit and compared afterwards; a different count means the session was made
    // again in between, and the rows in memory may no longer match the server.
    const unsigned reconexoes = banco.Reconnections();
    editor->AlteraRegistro(Q_Recebimento);
    // the refusal told the clerk to open the receipt again: it then shows the other desk's save;
    // a saved km change now waits for the manager, which its row shows; a session made again
    // (a failover) shows what the server now holds
    if (recebimentoAlteradoPorOutro_ || km() != kmAntes || banco.Reconnections() != reconexoes) RecarregaRecebimentos();
}

// Called for each cell and ignores the column, so the whole row gets the colour. The selected cell
// of a focused grid keeps its own colours to stay recognisable. P marks a km change waiting for
// approval and R a rejected one; null or another value leaves the row plain.
void TF_FechamentoFreteDetalhe::DBGrid2DrawColumnCell(int Row, int, TCellStyle& Style) {
    if (Style.Selected && Style.Focused) return;
    const Variant situacao = Q_Recebimento->FieldByName("situacao_km")->ValueAt(Row);
    if (situacao.IsNull()) return;
    if (situacao.AsString() == "P") Style.Background = kKmPendente;
    if (situacao.AsString() == "R") Style.Background = kKmRejeitado;
}

// Loads the receipts again and returns to the row that was current. The row is recognised by
// receipt and GTA together, because the receipt number alone may not single it out. Both values
// are copied before the Close, which discards the rows. With no current row beforehand, the cursor
// stays where the open put it.
void TF_FechamentoFreteDetalhe::RecarregaRecebimentos() {
    const bool temLinha = Q_Recebimento->Active() && !Q_Recebimento->IsEmpty();
    const Variant recebimento = temLinha ? Q_Recebimento->FieldByName("id_recebimento_gado")->AsVariant() : Variant();
    const Variant gta = temLinha ? Q_Recebimento->FieldByName("numero_gta")->AsVariant() : Variant();
    Q_Recebimento->Close();
    Q_Recebimento->Open();
    if (!temLinha) return;
    const TField* recebimentos = Q_Recebimento->FieldByName("id_recebimento_gado");
    const TField* gtas = Q_Recebimento->FieldByName("numero_gta");
    for (int row = 0; row < Q_Recebimento->RecordCount(); ++row) {
        if (recebimentos->ValueAt(row) == recebimento && gtas->ValueAt(row) == gta) {
            // ValueAt counts rows from 0 and SetRecNo from 1, so a match at index 2 becomes record
            // 3.
            Q_Recebimento->SetRecNo(row + 1);
            return;
        }
    }
    Q_Recebimento->Locate("id_recebimento_gado", recebimento);  // its GTA is gone: the receipt still
}

void TF_FechamentoFreteDetalhe::b_historicoClick(QObject*) {
    std::unique_ptr<TF_HistoricoFrete> historico(TForm::Create<TF_HistoricoFrete>(this));
    historico->AbreHistorico(OrdemCompra());
    historico->ShowModal();
}

// The order's CT-e: what is applied there is stored, so the receipts are read again afterwards.
void TF_FechamentoFreteDetalhe::b_cteClick(QObject*) {
    if (Q_Recebimento->IsEmpty()) return;
    std::unique_ptr<TF_ConferenciaCte> conferencia(
        TForm::Create<TF_ConferenciaCte>(this, Q_Recebimento->FieldByName("codigo_empresa")->AsFloat(), OrdemCompra()));
    conferencia->ShowModal();
    Q_Recebimento->Close();
    Q_Recebimento->Open();
}

// The selected receipt's breakdown, priced from today's tables without opening the editor.
void TF_FechamentoFreteDetalhe::b_memoriaClick(QObject*) {
    if (Q_Recebimento->IsEmpty()) return;
    MostraMemoriaCalculo(this, *Q_Recebimento, OrdemCompra());
}

// Hands the item window what it needs of this one: the receipts' source, the order number and a
// way to reload. Both functions capture this window, so the result must not outlive it. The order
// number is fetched when called, not fixed now.
TRecebimentoAberto TF_FechamentoFreteDetalhe::RecebimentoAberto() {
    return {DS_Recebimento, [this] { return OrdemCompra(); }, [this] { RecarregaRecebimentos(); }};
}

// Follows the list's current row at the moment of the call. Moving that row while this window
// works would direct its checks and procedures at another order.
double TF_FechamentoFreteDetalhe::OrdemCompra() const {
    return Lista()->Q_Ordem_Compra->FieldByName("ordem_compra")->AsFloat();
}

// The loaded receipts decide which action the click means, and VerificaFechamentoAtual stops it if
// the stored state has changed since. A refusal inside FechaFrete leaves by Abort, so the message
// of success is reached only after the closing has run. Reopening reports its outcome by its
// result instead.
void TF_FechamentoFreteDetalhe::SpeedButton1Click(QObject*) {
    const bool fechado = !Q_Recebimento->FieldByName("data_fechamento_frete")->IsNull();
    VerificaFechamentoAtual(fechado);
    if (!fechado) {
        FechaFrete();
        StatusBar1->showMessage(QStringLiteral("Frete da ordem %1 fechado.").arg(qint64(OrdemCompra())));
    } else if (DesfazFechamentoFrete()) {
        StatusBar1->showMessage(QStringLiteral("Frete da ordem %1 reaberto.").arg(qint64(OrdemCompra())));
    }
}

// Compares the state this window believes in with the one stored now, so that a closing or
// reopening done at another desk is not repeated. With Fechado true and a stored date, IsNull is
// false, the two differ and the action goes on. With Fechado true and no stored date they are
// equal, so the user is told, the receipts reload and the action aborts.
void TF_FechamentoFreteDetalhe::VerificaFechamentoAtual(bool Fechado) {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlFechamentoAtual);
    q.ParamByName("ordem_compra").SetAsFloat(OrdemCompra());
    q.Open();
    if (q.IsEmpty() || q.FieldByName("data_fechamento_frete")->IsNull() != Fechado) return;
    const QString ordem = QString::number(qint64(OrdemCompra()));
    MessageDlg(Fechado ? QString::fromUtf8("O frete da ordem de compra %1 não está fechado.").arg(ordem)
                       : QString::fromUtf8("O frete da ordem de compra %1 já está fechado.").arg(ordem),
               mtWarning, mbOK);
    RecarregaRecebimentos();  // the button offers what the order's state allows
    Abort();
}

// Closes the freight once every check has passed. The checks run in a fixed order: permission for
// additional values, receipts without carrier or freight, the carriers' tables, and finally the
// question about km changes. A failing check aborts before the procedure is called, so a refused
// closing leaves the order as it was.
void TF_FechamentoFreteDetalhe::FechaFrete() {
    // Every receipt counts: an additional value on any of them needs the permission.
    QStringList comValorAdicional;
    // ValueAt reads a row without moving the cursor, so the user's selected receipt is still
    // current if the closing is refused here.
    const TField* adicional = Q_Recebimento->FieldByName("valor_adicional_frete");
    const TField* recebimento = Q_Recebimento->FieldByName("id_recebimento_gado");
    for (int row = 0; row < Q_Recebimento->RecordCount(); ++row) {
        if (adicional->ValueAt(row).AsFloat() > 0) comValorAdicional << Q(recebimento->ValueAt(row).AsString());
    }
    if (!comValorAdicional.isEmpty()) {
        // The permission is looked up only when some receipt has an additional value above zero;
        // otherwise the user's rights in this matter are irrelevant.
        const std::string usuario = UsuarioBanco();
        if (!VerificaPermissaoValorAdicional(usuario)) {
            // the receipts are named, as the other refusals of the closing name theirs
            MessageDlg(
                QString::fromUtf8("Atenção! Foi informado \"Valor Adicional\" para o frete e o usuário \"") +
                    Q(usuario) +
                    QString::fromUtf8("\" não possui permissão para fechar frete com Valor Adicional! "
                                      "Verifique nos Parâmetros de Originação aba Faturamento/Fechamento Frete") +
                    QString::fromUtf8(". Recebimentos com Valor Adicional: %1.")
                        .arg(comValorAdicional.join(QStringLiteral(", "))),
                mtWarning, mbOK);
            if (DBGrid2->isVisible() && DBGrid2->isEnabled()) DBGrid2->setFocus(Qt::OtherFocusReason);
            Abort();
        }
    }

    // Counts on the server and not in the loaded rows, so receipts saved from another desk in the
    // meantime are taken into account.
    Q_VerificaFechamento->Close();
    Q_VerificaFechamento->ParamByName("id_ordem_compra_gado").SetAsFloat(OrdemCompra());
    Q_VerificaFechamento->Open();
    if (Q_VerificaFechamento->FieldByName("verifica_valores")->AsFloat() > 0) {
        MessageDlg(QString::fromUtf8("Existem recebimentos sem transportadora e/ou valor de frete definidos!"),
                   mtWarning, mbOK);
        if (DBGrid2->isVisible() && DBGrid2->isEnabled()) DBGrid2->setFocus(Qt::OtherFocusReason);
        Abort();
    }

    // The question comes after the checks that can only refuse, so the user is not asked to
    // confirm a closing that would fail anyway.
    VerificaTabelasFrete();
    ConfirmaKmSemAprovacao();

    ExecutaProcedimentoFrete("pkg_ordem_compra_gado.fechar_frete");
    // Brings in the new closing date, and the open handler then turns the button into the one that
    // undoes the closing.
    Q_Recebimento->Close();
    Q_Recebimento->Open();
}

void TF_FechamentoFreteDetalhe::ConfirmaKmSemAprovacao() {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlKmSemAprovacao);
    q.ParamByName("ordem_compra").SetAsFloat(OrdemCompra());
    q.Open();
    // Asks nothing in two cases: no receipt has a km change without approval, or the company
    // demands approval, where a question would be pointless because the server does not accept a
    // yes. What remains is a company for which the approval is advisory.
    if (q.IsEmpty() || q.FieldByName("recebimentos")->IsNull() || q.FieldByName("exige_aprovacao_km")->AsFloat() == 1) {
        return;
    }
    const QString pergunta =
        QString::fromUtf8(
            "Atenção! A alteração do KM Negociado dos recebimentos %1 não foi aprovada pelo Gestor. "
            "Deseja fechar o frete da ordem de compra %2 assim mesmo?")
            .arg(Q(q.FieldByName("recebimentos")->AsString()))
            .arg(qint64(OrdemCompra()));
    // Only an explicit yes lets the closing go on; closing the box in another way counts as a no.
    if (MessageDlg(pergunta, mtConfirmation, mbYesNo) != mrYes) Abort();
}

// Checks that the carrier of each receipt has a price table to work with. It walks the dataset
// itself, so the cursor moves: on a refusal it stays at the receipt concerned, and after a full
// pass FechaFrete's reload places it anew.
void TF_FechamentoFreteDetalhe::VerificaTabelasFrete() {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlTabelaFrete);
    Q_Recebimento->First();
    while (!Q_Recebimento->Eof()) {
        q.Close();
        q.ParamByName("transportadora").SetAsFloat(Q_Recebimento->FieldByName("sequencial_transportadora")->AsFloat());
        q.Open();
        if (q.IsEmpty()) {
            MessageDlg(QString::fromUtf8("Transportadora não cadastrada!"), mtError, mbOK);
            Abort();
        }
        // A carrier with an agreed price needs no table, so it is skipped. Otherwise the type
        // selects which id must be filled: with type 1, a km table of 7 and a collection table of
        // 0 the closing is refused, while the same ids with type 0 pass.
        if (q.FieldByName("combinado")->AsFloat() == 0) {
            const bool porSetor = q.FieldByName("tipo_tabela_preco_gado")->AsFloat() != 0;
            if ((porSetor && q.FieldByName("id_preco_frete_coleta")->AsFloat() == 0) ||
                (!porSetor && q.FieldByName("id_preco_frete_km")->AsFloat() == 0)) {
                MessageDlg(
                    QString::fromUtf8("Não está configurado a tabela de frete para a transportadora do recebimento ") +
                        Q(Q_Recebimento->FieldByName("id_recebimento_gado")->AsString()) +
                        QStringLiteral(". Por favor, verifique!"),
                    mtWarning, mbOK);
                Abort();
            }
        }
        Q_Recebimento->Next();
    }
}

// Reopens the freight after somebody entitled to it has identified themselves, and returns whether
// it was reopened. A cancelled login or a missing permission gives false, but the receipts are
// loaded again in either case.
bool TF_FechamentoFreteDetalhe::DesfazFechamentoFrete() {
    std::unique_ptr<TF_VerificaSenha> dialogo(TForm::Create<TF_VerificaSenha>(this));
    F_VerificaSenha = dialogo.get();
    const auto libera = qScopeGuard([] { F_VerificaSenha = nullptr; });
    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        dialogo->move(tela->availableGeometry().center() - dialogo->rect().center());
    }
    // The session's user is only a proposal. The permission below is checked for the name that the
    // dialog holds at the end, so a colleague with the right can authorise the reopening at this
    // desk.
    dialogo->Usuario->setText(Q(UsuarioBanco()));
    dialogo->ShowModal();
    bool reaberto = false;
    if (dialogo->Conectou) {
        if (VerificaPermissaoDesfazerFechamento(dialogo->Usuario->text().toStdString())) {
            // The authorisation has to precede the procedure: it is registered for this order and
            // this session, and the reopening then runs in that same session.
            AutorizaDesfazerFechamento(*dialogo);
            ExecutaProcedimentoFrete("pkg_ordem_compra_gado.desfaz_fechar_frete");
            reaberto = true;
        } else {
            MessageDlg(QString::fromUtf8("Usuário sem permissão para desfazer o fechamento do frete! "
                                         "Verificar permissões no cadastro de funcionário!"),
                       mtWarning, mbOK);
        }
    }
    dialogo.reset();  // closes the probe connection before the receipts load again
    Q_Recebimento->Close();
    Q_Recebimento->Open();
    return reaberto;
}

// Uses two connections. The session's identifier is read on the main one, which will do the
// reopening, and the authorisation is given on the dialog's connection, logged in as the person
// who typed the password. Reading the identifier on the dialog's connection would name the wrong
// session.
void TF_FechamentoFreteDetalhe::AutorizaDesfazerFechamento(TF_VerificaSenha& Dialogo) {
    TQuery sessao("Data_Base");
    sessao.SQL().Add("select talix.sessao_atual() sessao");
    sessao.Open();
    TQuery q(Dialogo.Database_Login->DatabaseName());
    q.SQL().Add("CALL pkg_ordem_compra_gado.autoriza_desfazer_frete(:ordem_compra, :sessao)");
    q.ParamByName("ordem_compra").SetAsFloat(OrdemCompra());
    q.ParamByName("sessao").SetAsString(sessao.FieldByName("sessao")->AsString());
    q.ExecSQL();
}

// Runs one of the order procedures and makes its effect permanent. The name becomes part of the
// statement's text, because a procedure name cannot be a parameter, so callers pass fixed names;
// the order number is bound.
void TF_FechamentoFreteDetalhe::ExecutaProcedimentoFrete(const char* Procedimento) {
    TQuery q("Data_Base");
    q.SQL().Add(std::string("CALL ") + Procedimento + "(:ordem_compra)");
    q.ParamByName("ordem_compra").SetAsFloat(OrdemCompra());
    q.ExecSQL();
    TDatabase& db = q.Database();
    // Commits only if the call left a transaction open. The callers read the receipts again right
    // afterwards and expect the stored result.
    if (db.InTransaction()) db.Commit();
}

bool TF_FechamentoFreteDetalhe::VerificaPermissaoValorAdicional(const std::string& Usuario) {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlPermiteValorAdicional);
    q.ParamByName("USUARIO").SetAsString(Usuario);
    q.Open();
    // Needs no test for an empty result, unlike the check below: this statement reads no table and
    // so returns its one row for any user.
    return q.FieldByName("PERMITE_VLR_ADICIONAL_FRETE")->AsFloat() == 1;
}

bool TF_FechamentoFreteDetalhe::VerificaPermissaoDesfazerFechamento(const std::string& Usuario) {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlPermiteDesfazer);
    q.ParamByName("USUARIO").SetAsString(Usuario);
    q.Open();
    // A user without an employee record is treated like one whose flag is not set.
    return !q.IsEmpty() && q.FieldByName("PERMITE_DESFAZER_FRETE_GADO")->AsFloat() == 1;
}

// Leaving refreshes the list, since a closing or reopening done here may have changed the order's
// colour or moved it out of the filter. The current order's number is copied before the Close and
// searched for afterwards.
void TF_FechamentoFreteDetalhe::B_SairClick(QObject* Sender) {
    TQuery* ordem = Lista()->Q_Ordem_Compra;
    const Variant atual = ordem->FieldByName("ordem_compra")->AsVariant();
    ordem->Close();
    ordem->Open();
    ordem->Locate("ordem_compra", atual);  // an order that left the list leaves the first one current
    TF_DetailGrid5::B_SairClick(Sender);
}

// Decides whether the changed receipt may be posted. The rules return one decision at a time: go
// on, ask for a justification, ask for a confirmation, or refuse. Answers are collected and the
// rules run again with them until they let the record through, and any refusal aborts the post.
// Posts made without this window's editor go through the rules too, but without its state and
// without the repricing at the end.
void TF_FechamentoFreteDetalhe::Q_RecebimentoBeforePost(TDataSet* DataSet) {
    // the editor of this window's receipt, whose state the rules read
    TF_FechamentoFreteDetalheItem* editor = F_FechamentoFreteDetalheItem;
    if (editor && editor->parent() != this) editor = nullptr;
    std::optional<save_rules::Editor> estado;
    // Stays empty when no editor is open or when the open one belongs to another window, so the
    // rules do not judge this record by a foreign editor's km values.
    if (editor) {
        estado = save_rules::Editor{editor->PERMITE_ALTERAR_KM_NEGOCIADO, editor->inserindo, editor->kmNegociado,
                                    editor->KmNegociadoTerra};
    }

    if (save_rules::FreteDoPrincipal(ValoresDoRegistro(*DataSet))) {
        DataSet->FieldByName("VALOR_FRETE")->SetAsFloat(0);  // the principal receipt carries the freight
    }

    // The lookups reach the rules as functions, so the rules themselves hold no database access.
    // They are given by position: carrier exists, carrier's entity is active, carrier is an
    // outside one. The order must match the struct's.
    const save_rules::Consultas consultas{
        [](double Transportadora) {
            return !BuscaValor("TALIX_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA", "",
                               Variant(Transportadora))
                        .IsNull();
        },
        [](double Transportadora) {
            // A carrier without an entity is looked up as entity 0 instead of passing a null on.
            const Variant entidade = BuscaValor("TALIX_VEN.TRANSPORTADORA", "ID_ENTIDADE", "SEQUENCIAL_TRANSPORTADORA",
                                                "", Variant(Transportadora));
            return EntidadeAtiva(entidade.IsNull() ? 0 : entidade.AsFloat()) != 0;
        },
        [this](double Transportadora, double Empresa) { return VerificaFreteTerceiro(Transportadora, Empresa); },
    };
    // Read once, so that all turns of the loop judge the same record by the same limit.
    const double limite = receipt_limits::LimiteAdicionalDesconto();
    save_rules::Respostas ditas;
    for (;;) {
        // The record is read again on each turn and judged together with all answers so far. A
        // save that needs a justification and one confirmation therefore takes three evaluations,
        // the last of which lets it pass.
        const save_rules::Decisao d = save_rules::Avalia(ValoresDoRegistro(*DataSet), estado, consultas, ditas, limite);
        using Acao = save_rules::Decisao::Tipo;
        if (d.Acao == Acao::Segue) break;
        if (d.Acao == Acao::Justifica) {
            std::unique_ptr<TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado> dialogo(
                TForm::Create<TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado>(this));
            dialogo->ShowModal();
            // The reason is stored together with who changed the km and when, the time being taken
            // from the server and not from the desk's clock. The answer is read back from the
            // field, so the rules judge the text as the record holds it.
            TField* justificativa = DataSet->FieldByName("JUSTIFICATIVA_KM_NEGOCIADO");
            justificativa->SetAsString(dialogo->vObservacao);
            DataSet->FieldByName("USUARIO_ALTERACAO_KM")->SetAsString(UsuarioBanco());
            DataSet->FieldByName("DATA_ALTERACAO_KM")->SetAsDateTime(DataServidor());
            ditas.Justificativa = justificativa->AsString();
            continue;
        }
        if (d.Acao == Acao::Confirma) {
            if (MessageDlg(Q(d.Mensagem), mtConfirmation, mbYesNo) != mrYes) {
                FocaNoEditor(editor, d.Foco);
                Abort();
            }
            // Remembered by column, so confirming one value does not confirm another that also
            // needs a question.
            ditas.Confirmados.insert(d.Coluna);
            continue;
        }
        // Some refusals also take back the km. Both parts return to their earlier values together,
        // so the record does not keep one new and one old figure.
        if (d.RestauraKm) {
            for (const char* campo : {"KM_NEGOCIADO", "KM_NEGOCIADO_TERRA"}) {
                TField* km = DataSet->FieldByName(campo);
                km->SetAsVariant(km->OldValue());
            }
        }
        MessageDlg(Q(d.Mensagem), d.Erro ? mtError : mtWarning, mbOK);
        FocaNoEditor(editor, d.Foco);
        Abort();
    }

    // last: what is stored is the server's pricing of what the other rules let through
    if (editor) ConfereFrete(DataSet, editor);
}

void TF_FechamentoFreteDetalhe::ConfereFrete(TDataSet* DataSet, TF_FechamentoFreteDetalheItem* editor) {
    const preco_frete::Memoria m = preco_frete::Calcula(memoria_calculo::DoRegistro(*DataSet, OrdemCompra()));
    // Has to be read before the loop, which overwrites this very field.
    const double mostrado = DataSet->FieldByName("VALOR_FRETE")->AsFloat();
    bool mudou = false;
    for (const preco_frete::ColunaCalculada& c : m.Calculadas) {
        TField* campo = DataSet->FieldByName(c.Coluna);
        // within a cent the figure shown is the one priced
        if (c.Coluna == "valor_frete" && std::abs(mostrado - c.Valor) >= 0.005) mudou = true;
        // Equal values are not written again, so columns the pricing leaves alone are not touched.
        if (campo->AsFloat() != c.Valor) campo->SetAsFloat(c.Valor);
    }
    if (m.Setor) DataSet->FieldByName("VALOR_FRETE_SETOR")->SetAsFloat(m.Setor->Valor);  // the sector panel's
    if (mudou) {
        // Raised only after all calculated columns were written, so the figures the user is asked
        // to check belong to one and the same pricing.
        const std::string texto = "Os preços das tabelas de frete mudaram: o frete do recebimento " +
                                  FormatFloat("0", DataSet->FieldByName("ID_RECEBIMENTO_GADO")->AsFloat()) +
                                  " passou de " + FormatFloat("#,##0.00", mostrado) + " para " +
                                  FormatFloat("#,##0.00", m.Total) + ". Confira os valores e grave novamente.";
        Recusa(texto.c_str(), {editor->B_Grava});
    }
}

// Tells whether the carrier is an outside one for this company; a row from the statement means
// yes. An error gives false, the same answer as for the company's own carrier, and does not
// interrupt the save.
bool TF_FechamentoFreteDetalhe::VerificaFreteTerceiro(double P_SequencialTransportadora, double P_CodigoEmpresa) {
    TQuery q("Data_Base");
    TDatabase& db = q.Database();
    // a failing statement must not leave the save's transaction aborted behind it
    const bool protegido = db.InTransaction();
    try {
        if (protegido) db.ExecuteDirect("SAVEPOINT verifica_frete_terceiro");
        q.SQL().Add(kSqlFreteTerceiro);
        q.ParamByName("sequencial_transportadora").SetAsFloat(P_SequencialTransportadora);
        q.ParamByName("codigo_empresa").SetAsFloat(P_CodigoEmpresa);
        q.Open();
        const bool terceiro = !q.IsEmpty();
        // The result is closed before the savepoint under which it was opened is released.
        q.Close();
        if (protegido) db.ExecuteDirect("RELEASE SAVEPOINT verifica_frete_terceiro");
        return terceiro;
    } catch (const std::exception&) {
        if (protegido) {
            try {
                // Returns the transaction to a usable state while keeping the work done before
                // this check. Leaving it out would make the save's following statements fail on a
                // server that blocks a transaction after an error.
                db.ExecuteDirect("ROLLBACK TO SAVEPOINT verifica_frete_terceiro");
            } catch (const std::exception&) {  // a lost connection shows at the next statement
            }
        }
        return false;
    }
}

void TF_FechamentoFreteDetalhe::DBGrid1TitleClick(int Column) { CliqueTitulo(DBGrid1, Column); }

void TF_FechamentoFreteDetalhe::DBGrid2TitleClick(int Column) { CliqueTitulo(DBGrid2, Column); }
