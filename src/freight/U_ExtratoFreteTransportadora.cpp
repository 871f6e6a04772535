/*
 * Lists the freight of a company's receipts in a period, with a subtotal for each carrier and a
 * grand total. One query produces all three kinds of row, told apart by nivel: 0 for a receipt, 1
 * for a subtotal and 2 for the total. B_LocalizaClick copies the filter controls and the carrier
 * list in transportadoras_ into the query's parameters and reopens it, and most filter controls
 * simply trigger that search. The grid, the printed report and the PDF all read that same open
 * query, so their amounts agree. PreparaRelatorio has to run before each print or PDF to give the
 * report its heading.
 */
#include "freight/U_ExtratoFreteTransportadora.h"

#include <algorithm>
#include <tuple>

#include <QGridLayout>
#include <QHBoxLayout>

#include "freight/FiltroEmpresaPeriodo.h"
#include "freight/RelatorioExtratoFrete.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TDBGrid.h"
#include "session/Consulta.h"

namespace {

// Receipts of the company's orders in the period, then each carrier's subtotal, then the grand
// total, in the order printed. A linked receipt goes with its principal's carrier, under it.
// Each order's receipts are read through its index (OFFSET 0 keeps the server from scanning them all).
const char* const kSqlExtrato[] = {
    "select * from (",
    "WITH recebimento AS (",
    "SELECT coalesce((SELECT rp.sequencial_transportadora FROM talix_pec.recebimento_gado rp",
    "                  WHERE rp.id_recebimento_gado = r.id_recebimento_gado_principal),",
    "                r.sequencial_transportadora) sequencial_transportadora,",
    "       oc.data_abate,",
    "       oc.id_ordem_compra_gado ordem_compra,",
    "       r.id_recebimento_gado recebimento,",
    "       r.id_recebimento_gado_principal recebimento_principal,",
    "       p.descricao propriedade,",
    "       ci.descricao || ' - ' || ci.uf cidade,",
    "       r.ctrc,",
    "       r.serie,",
    "       f.descricao frota,",
    "       r.km_negociado km_asfalto,",
    "       r.km_negociado_terra km_terra,",
    "       r.cabecas_negociada cabecas,",
    "       CASE WHEN m.modo IN ('V', 'C') THEN 0 ELSE coalesce(r.valor_frete_asfalto, 0) END valor_frete_asfalto,",
    "       CASE WHEN m.modo IN ('V', 'C') THEN 0 ELSE coalesce(r.valor_frete_terra, 0) END valor_frete_terra,",
    "       CASE WHEN m.modo IN ('V', 'C') THEN 0 ELSE coalesce(r.valor_saida, 0) END valor_saida,",
    "       CASE WHEN m.modo = 'S' THEN coalesce(r.valor_frete, 0) - coalesce(r.valor_pedagio, 0)",
    "                                 - coalesce(r.valor_adicional_frete, 0) + coalesce(r.valor_desconto_frete, 0)",
    "            ELSE 0 END valor_setor,",
    "       CASE WHEN m.modo = 'C' THEN coalesce(r.valor_frete, 0) ELSE 0 END valor_combinado,",
    "       CASE WHEN m.modo IN ('V', 'C') THEN 0 ELSE coalesce(r.valor_pedagio, 0) END valor_pedagio,",
    "       CASE WHEN m.modo IN ('V', 'C') THEN 0 ELSE coalesce(r.valor_adicional_frete, 0) END valor_adicional_frete,",
    "       CASE WHEN m.modo IN ('V', 'C') THEN 0 ELSE coalesce(r.valor_desconto_frete, 0) END valor_desconto_frete,",
    "       r.valor_frete,",
    "       cte.id_cte_frete,",
    "       cte.chave chave_cte,",
    "       cte.valor_prestacao valor_prestacao_cte",
    "  FROM talix_pec.ordem_compra_gado oc",
    "  CROSS JOIN LATERAL (SELECT * FROM talix_pec.recebimento_gado x",
    "                       WHERE x.id_ordem_compra_gado = oc.id_ordem_compra_gado OFFSET 0) r",
    "  LEFT JOIN talix_ven.transportadora tr ON tr.sequencial_transportadora = r.sequencial_transportadora",
    "  LEFT JOIN talix_ven.calculo_frete cf ON cf.id_calculo_frete = tr.id_calculo_frete_compra",
    // The mode the server priced the receipt in, from the newest breakdown it kept.
    "  LEFT JOIN LATERAL (SELECT mc.memoria #>> '{memoria,modo}' modo",
    "                       FROM talix_pec.memoria_calculo_frete mc",
    "                      WHERE mc.id_recebimento_gado = r.id_recebimento_gado AND mc.calculada_servidor",
    "                      ORDER BY mc.data_gravacao DESC, mc.id_memoria_calculo_frete DESC LIMIT 1) mp ON true",
    // As the freight was stored: a linked receipt carries none; otherwise the server's mode, and
    // for a receipt priced before the server kept breakdowns, a combined carrier's is the value
    // agreed and a receipt without per-km parts was priced by its sector.
    "  CROSS JOIN LATERAL (SELECT CASE WHEN r.id_recebimento_gado_principal IS NOT NULL THEN 'V'",
    "                                  WHEN mp.modo = 'Combinado' THEN 'C'",
    "                                  WHEN mp.modo = 'Setor' THEN 'S'",
    "                                  WHEN mp.modo IS NOT NULL THEN 'K'",
    "                                  WHEN cf.combinado = 1 THEN 'C'",
    "                                  WHEN coalesce(r.valor_frete_asfalto, 0) = 0 AND coalesce(r.valor_frete_terra, 0) = 0",
    "                                   AND coalesce(r.valor_saida, 0) = 0 THEN 'S'",
    "                                  ELSE 'K' END modo) m",
    "  LEFT JOIN talix_pec.propriedade_rural p ON p.id_propriedade_rural = r.id_propriedade_rural",
    "  LEFT JOIN talix_fin.cep cep ON cep.cep = p.cep",
    "  LEFT JOIN talix_fin.cidade ci ON ci.id_cidade = cep.codigo_cidade",
    "  LEFT JOIN talix_fro.tipo_frota f ON f.codigo_tipo = r.codigo_tipo_frota",
    "  LEFT JOIN talix_pec.recebimento_cte rc ON rc.id_recebimento_gado = r.id_recebimento_gado",
    "  LEFT JOIN talix_pec.cte_frete cte ON cte.id_cte_frete = rc.id_cte_frete",
    " WHERE oc.tipo_frete = 'C'",
    "   AND oc.codigo_empresa = CAST(:empresa AS integer)",
    "   AND ((:tipo_data = 'A' AND oc.data_abate >= :data_inicial AND oc.data_abate < :data_final + interval '1 day')",
    "     OR (:tipo_data = 'F' AND oc.data_fechamento_frete >= :data_inicial",
    "                          AND oc.data_fechamento_frete < :data_final + interval '1 day'))",
    "   AND ((:situacao = 'A')",
    "     OR ((:situacao = 'P') AND (oc.data_fechamento_frete is null))",
    "     OR ((:situacao = 'F') AND (oc.data_fechamento_frete is not null)))",
    "), escolhido AS (",
    "SELECT rec.*, coalesce(t.razao_social, 'Sem transportadora') transportadora",
    "  FROM recebimento rec",
    "  LEFT JOIN talix_ven.transportadora t ON t.sequencial_transportadora = rec.sequencial_transportadora",
    " WHERE coalesce(:transportadoras, '') = ''",
    "    OR rec.sequencial_transportadora = ANY (CAST(string_to_array(:transportadoras, ',') AS integer[]))",
    // A CT-e covering several receipts shows its value on the first of them only, so that it adds up once.
    "), com_cte AS (",
    "SELECT e.*,",
    "       CASE WHEN row_number() OVER (PARTITION BY e.id_cte_frete",
    "                                    ORDER BY e.sequencial_transportadora IS NULL, e.transportadora,",
    "                                             e.sequencial_transportadora, e.data_abate, e.ordem_compra,",
    "                                             coalesce(e.recebimento_principal, e.recebimento),",
    "                                             e.recebimento_principal IS NOT NULL, e.recebimento) = 1",
    "            THEN e.valor_prestacao_cte END valor_cte",
    "  FROM escolhido e",
    ")",
    "SELECT 0 nivel, sequencial_transportadora, transportadora, data_abate, ordem_compra, recebimento,",
    "       recebimento_principal,",
    "       CASE WHEN recebimento_principal IS NULL THEN CAST(recebimento AS text)",
    "            ELSE '    ' || recebimento END recebimento_exibido,",
    "       propriedade, cidade, ctrc, serie, frota, km_asfalto, km_terra, cabecas,",
    "       valor_frete_asfalto, valor_frete_terra, valor_saida, valor_setor, valor_combinado, valor_pedagio,",
    "       valor_adicional_frete, valor_desconto_frete, valor_frete, 1 recebimentos, chave_cte, valor_cte",
    "  FROM com_cte",
    "UNION ALL",
    "SELECT 1, sequencial_transportadora, transportadora, null, null, null, null, null,",
    "       'Subtotal: ' || count(*) || CASE WHEN count(*) = 1 THEN ' recebimento' ELSE ' recebimentos' END,",
    "       null, null, null, null, sum(km_asfalto), sum(km_terra), sum(cabecas),",
    "       sum(valor_frete_asfalto), sum(valor_frete_terra), sum(valor_saida), sum(valor_setor),",
    "       sum(valor_combinado), sum(valor_pedagio),",
    "       sum(valor_adicional_frete), sum(valor_desconto_frete), sum(valor_frete), count(*), null, sum(valor_cte)",
    "  FROM com_cte",
    " GROUP BY sequencial_transportadora, transportadora",
    "UNION ALL",
    "SELECT 2, null, null, null, null, null, null, null,",
    "       'Total geral: ' || count(*) || CASE WHEN count(*) = 1 THEN ' recebimento' ELSE ' recebimentos' END,",
    "       null, null, null, null, sum(km_asfalto), sum(km_terra), sum(cabecas),",
    "       sum(valor_frete_asfalto), sum(valor_frete_terra), sum(valor_saida), sum(valor_setor),",
    "       sum(valor_combinado), sum(valor_pedagio),",
    "       sum(valor_adicional_frete), sum(valor_desconto_frete), sum(valor_frete), count(*), null, sum(valor_cte)",
    "  FROM com_cte",
    "HAVING count(*) > 0",
    ") extrato",
    "ORDER BY nivel = 2, sequencial_transportadora IS NULL, transportadora, sequencial_transportadora, nivel,",
    "         data_abate, ordem_compra, coalesce(recebimento_principal, recebimento),",
    "         recebimento_principal IS NOT NULL, recebimento",
};

// The carriers offered for the filter, ticked in the report filter lookup.
const char* const kSqlTransportadoras[] = {
    "SELECT 0 SEL, t.sequencial_transportadora Codigo, t.razao_social Transportadora, t.cgc CNPJ",
    "  FROM talix_ven.transportadora t",
    " ORDER BY t.razao_social",
};

// The names of the carriers chosen, for the filter line and the printed header.
const char* const kSqlNomesTransportadoras[] = {
    "SELECT razao_social FROM talix_ven.transportadora",
    " WHERE sequencial_transportadora = ANY (CAST(string_to_array(:transportadoras, ',') AS integer[]))",
    " ORDER BY razao_social",
};

// Shading of a carrier's subtotal and of the grand total.
const QColor kSubtotal(230, 230, 230);
const QColor kTotal(200, 200, 200);

// True for one or more of the digits 0 to 9: "57" passes, while empty text, "-1" and "5 7" do not.
// Codes that pass can be joined with commas and cast to integer[] by the queries.
bool SoDigitos(const std::string& Texto) {
    return !Texto.empty() && Texto.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// Builds the filter, the grid and the report, and opens no query. Empresas feeds the company list.
// The window starts on slaughter dates, closed orders and all carriers, and the first search comes
// from FormShow.
TF_ExtratoFreteTransportadora::TF_ExtratoFreteTransportadora(QWidget* Owner, TDataSource* Empresas)
    : TF_Consult_Form5(Owner) {
    setObjectName(QStringLiteral("F_ExtratoFreteTransportadora"));
    SetCaption(QStringLiteral("Extrato de Fretes por Transportadora"));
    resize(1366 - 26, 600);  // a desk's screen less the frame: the filter row is wider than 1100
    b_detalhe->setVisible(false);
    b_grafico->setVisible(false);
    b_pdf = new TSpeedButton(ToolBar1, QStringLiteral("b_pdf"), QStringLiteral("Salvar P&DF"),
                             QStringLiteral("Salvar o extrato em um arquivo PDF"));

    // The database is the one consulta::Banco names. SetTransportadoras and the notice take the
    // name back from this query, so they follow it.
    Q_Extrato = new TQuery(consulta::Banco(), this);
    Q_Extrato->setObjectName(QStringLiteral("Q_Extrato"));
    // Splits each freight so that its parts add up to it. A sector freight of 1000 with toll 50,
    // additional 30 and discount 20 gives a sector part of 1000 - 50 - 30 + 20 = 940, and 940 + 50
    // + 30 - 20 is 1000 again. A combined freight of 800 stands whole in valor_combinado with the
    // other parts at 0. A linked receipt has 0 in every part.
    Q_Extrato->SQL().AddStrings(kSqlExtrato);
    // The parameter types are fixed once here, and each search only sets values. The company goes
    // as a float and the query casts it to integer.
    Q_Extrato->ParamByName("empresa").SetDataType(ftFloat);
    Q_Extrato->ParamByName("data_inicial").SetDataType(ftDateTime);
    Q_Extrato->ParamByName("data_final").SetDataType(ftDateTime);
    Q_Extrato->ParamByName("tipo_data").SetDataType(ftString);
    Q_Extrato->ParamByName("situacao").SetDataType(ftString);
    Q_Extrato->ParamByName("transportadoras").SetDataType(ftString);
    Q_Extrato->AfterOpen = [this](TDataSet* DataSet) { Q_ExtratoAfterOpen(DataSet); };
    // Rows arrive in printing order: within a carrier the receipts (0) come before its subtotal
    // (1), receipts without a carrier form the last group, and the total (2) closes the list.
    // Subtotals make sense only in this order, so the rows should not be sorted again on the way
    // to the grid or report.
    DS_Extrato = new TDataSource(this);
    DS_Extrato->setObjectName(QStringLiteral("DS_Extrato"));
    DS_Extrato->SetDataSet(Q_Extrato);

    auto* filtro = new QWidget(this);
    filtro->setObjectName(QStringLiteral("Panel_Filtro"));
    auto* grade = new QGridLayout(filtro);
    grade->setContentsMargins(8, 6, 8, 6);
    // The five controls come back as a tuple, so the members in std::tie must stand in the order
    // Cria returns them. The object names passed are listed in that same order.
    std::tie(Label5, DBLookupComboBox2, Label1, AdrockDateTimeEdit1, AdrockDateTimeEdit2) =
        filtro_empresa_periodo::Cria(
            filtro, Empresas, {"Label5", "DBLookupComboBox2", "Label1", "AdrockDateTimeEdit1", "AdrockDateTimeEdit2"},
            QStringLiteral("&Empresa"), QString::fromUtf8("Pe&ríodo"), 300);
    for (TDateEdit* data : {AdrockDateTimeEdit1, AdrockDateTimeEdit2}) data->setMinimumWidth(85);
    // Radio buttons exclude each other within one parent widget. The date choice and the situation
    // therefore each have a container of their own; under a shared parent, choosing Pendentes
    // would clear the choice of date.
    auto* porData = new QWidget(filtro);
    auto* linhaData = new QHBoxLayout(porData);
    linhaData->setContentsMargins(0, 0, 0, 0);
    RadioAbate = new TRadioButton(porData, QStringLiteral("RadioAbate"), QStringLiteral("por data de &abate"));
    RadioFechamento = new TRadioButton(porData, QStringLiteral("RadioFechamento"),
                                       QStringLiteral("por data de fec&hamento do frete"));
    // Checked before the click handlers are connected further down, so setting the default starts
    // no search.
    RadioAbate->SetChecked(true);
    linhaData->addWidget(RadioAbate);
    linhaData->addWidget(RadioFechamento);

    Label2 = new TLabel(filtro, QStringLiteral("Label2"), QStringLiteral("Transportadoras"));
    // The caption "Todas" with no tooltip stands for no carrier filter. PreparaRelatorio relies on
    // that pair.
    LabelTransportadoras = new TLabel(filtro, QStringLiteral("LabelTransportadoras"), QStringLiteral("Todas"));
    LabelTransportadoras->setMinimumWidth(300);
    b_transportadoras = new TSpeedButton(filtro, QStringLiteral("b_transportadoras"),
                                         QStringLiteral("&Transportadoras..."),
                                         QStringLiteral("Escolher as transportadoras do extrato"));
    b_todas = new TSpeedButton(filtro, QStringLiteral("b_todas"), QStringLiteral("T&odas"),
                               QStringLiteral("Todas as transportadoras"));
    // These captions are longer than a tool bar button.
    for (TSpeedButton* b : {b_pdf, b_transportadoras}) b->setFixedWidth(std::max(b->width(), b->sizeHint().width()));
    // The second group of radio buttons, apart from the date choice for the reason given above.
    auto* situacao = new QWidget(filtro);
    auto* linhaSituacao = new QHBoxLayout(situacao);
    linhaSituacao->setContentsMargins(0, 0, 0, 0);
    RadioPendentes = new TRadioButton(situacao, QStringLiteral("RadioPendentes"), QStringLiteral("&Pendentes"));
    RadioFechados = new TRadioButton(situacao, QStringLiteral("RadioFechados"), QStringLiteral("&Fechados"));
    RadioAmbos = new TRadioButton(situacao, QStringLiteral("RadioAmbos"), QStringLiteral("A&mbos"));
    RadioFechados->SetChecked(true);
    for (QWidget* w : {RadioPendentes, RadioFechados, RadioAmbos}) linhaSituacao->addWidget(w);

    grade->addWidget(Label5, 0, 0);
    grade->addWidget(DBLookupComboBox2, 0, 1, 1, 3);
    grade->addWidget(Label1, 0, 4);
    grade->addWidget(AdrockDateTimeEdit1, 0, 5);
    grade->addWidget(AdrockDateTimeEdit2, 0, 6);
    grade->addWidget(porData, 0, 7);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(LabelTransportadoras, 1, 1);
    grade->addWidget(b_transportadoras, 1, 2);
    grade->addWidget(b_todas, 1, 3);
    grade->addWidget(situacao, 1, 4, 1, 4);
    // Column 8 holds no control and takes the spare width, which keeps the filter together on the
    // left when the window grows.
    grade->setColumnStretch(8, 1);
    // The panel keeps the height its two rows ask for, so resizing the window gives the extra
    // height to the grid.
    filtro->setFixedHeight(filtro->sizeHint().height());
    SetAlign(filtro, alTop);
    // A notice line under the control of consulta, refreshed at the end of each search that opens
    // the query.
    LabelConsulta = consulta::CriaAviso(this);
    SetAlign(LabelConsulta, alTop);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_Extrato);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetTitleAlignment(Qt::AlignCenter);
    // The CT-e's key is 44 digits, shown whole.
    const int chave = DBGrid1->fontMetrics().horizontalAdvance(QString(44, QLatin1Char('9'))) + 16;
    // The field names must match the columns of kSqlExtrato. The carrier has to stay first, since
    // the first column is the one frozen below. The receipt column shows recebimento_exibido, the
    // text in which a linked receipt is indented under its principal.
    DBGrid1->AddColumns({
        {"transportadora", "Transportadora", 120, false},
        {"data_abate", "Data Abate", 70, false},
        {"ordem_compra", "Ordem Compra", 60, true},
        {"recebimento_exibido", "Recebimento", 70, false},
        {"propriedade", "Propriedade", 110, false},
        {"cidade", "Cidade", 100, false},
        {"ctrc", "CTe", 60, false},
        {"serie", "Série", 35, false},
        {"chave_cte", "Chave CT-e", chave, false},
        {"frota", "Tipo Frota", 80, false},
        {"km_asfalto", "Km Asfalto", 60, true},
        {"km_terra", "Km Terra", 60, true},
        {"cabecas", "Cabeças", 45, true},
        {"valor_frete_asfalto", "Frete Asfalto", 80, true},
        {"valor_frete_terra", "Frete Terra", 80, true},
        {"valor_saida", "Valor Saída", 80, true},
        {"valor_setor", "Frete Setor", 80, true},
        {"valor_combinado", "Frete Combinado", 80, true},
        {"valor_pedagio", "Pedágio", 80, true},
        {"valor_adicional_frete", "Adicional", 80, true},
        {"valor_desconto_frete", "Desconto", 80, true},
        {"valor_frete", "Valor Frete", 80, true},
        {"valor_cte", "Valor CT-e", 80, true},
    });
    DBGrid1->OnDrawColumnCell = [this](int Row, int Column, TCellStyle& Style) {
        DBGrid1DrawColumnCell(Row, Column, Style);
    };
    // The carrier stays in sight while the amounts scroll beside it.
    DBGrid1->SetFirstColumnFrozen(true);
    // Subtotals and the grand total go to a spreadsheet only when asked: a sum there counts once.
    DBGrid1->SetTotalRows([this](int Row) { return Q_Extrato->FieldByName("nivel")->ValueAt(Row).AsFloat() != 0; });
    SetAlign(DBGrid1, alClient);

    // The report shares the grid's query and so prints the receipts, subtotals and total already
    // computed, without a query of its own.
    Relatorio = new TRelatorioExtratoFrete(this, QStringLiteral("Relatorio"));
    Relatorio->DataSet = Q_Extrato;

    Connect(b_imprime, &QToolButton::clicked, this, &TF_ExtratoFreteTransportadora::b_imprimeClick);
    Connect(b_pdf, &QToolButton::clicked, this, &TF_ExtratoFreteTransportadora::b_pdfClick);
    Connect(b_transportadoras, &QToolButton::clicked, this, &TF_ExtratoFreteTransportadora::b_transportadorasClick);
    Connect(b_todas, &QToolButton::clicked, this, &TF_ExtratoFreteTransportadora::b_todasClick);
    // A click on any of the five searches at once. The clicked signal comes from the user and not
    // from SetChecked, and it comes once per click, where toggled would fire both for the button
    // turned off and for the one turned on.
    for (TRadioButton* r : {RadioAbate, RadioFechamento, RadioPendentes, RadioFechados, RadioAmbos})
        ConnectGuarded(r, &QRadioButton::clicked, this, [this](bool) { B_Localiza->Click(); });
    // Closing the company list searches as well. The two date fields are not connected here, so a
    // new date counts from the next search.
    Connect(DBLookupComboBox2, &TDBLookupComboBox::closeUp, this, &TF_ExtratoFreteTransportadora::B_LocalizaClick);
}

// The base form is shown first, then the list is filled with the filter's starting values. That
// search checks the period like any other.
void TF_ExtratoFreteTransportadora::FormShow(QObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    B_Localiza->Click();
}

// The letters are the ones the query compares: P keeps orders with no freight closing date, F
// those that have one, and A both.
std::string TF_ExtratoFreteTransportadora::Situacao() const {
    if (RadioPendentes->Checked()) return "P";
    if (RadioFechados->Checked()) return "F";
    return "A";
}

// Returns only when both dates can be read and are in order; otherwise it warns, puts the focus on
// the field to correct and leaves through Abort.
void TF_ExtratoFreteTransportadora::VerificaPeriodo() {
    TDateTime inicio = 0, fim = 0;
    for (auto [campo, data] : {std::pair{AdrockDateTimeEdit1, &inicio}, std::pair{AdrockDateTimeEdit2, &fim}}) {
        // Parses the text as typed, so a half-filled date is caught here instead of reaching the
        // query as some other value. The loop stops at the first bad field, the start before the
        // end.
        if (!campo->IsEmpty() && TryStrToDateTime(campo->text().toStdString(), *data)) continue;
        MessageDlg(QString::fromUtf8("Informe o período do extrato: dia, mês e ano (dd/mm/aaaa)."), mtWarning, mbOK);
        campo->setFocus(Qt::OtherFocusReason);
        Abort();
    }
    // Equal dates are allowed and mean one day. For 10/03 to 10/03 the query takes times from
    // 10/03 up to but not including 11/03, so the whole last day counts.
    if (inicio > fim) {
        MessageDlg(QString::fromUtf8("O início do período é posterior ao fim."), mtWarning, mbOK);
        AdrockDateTimeEdit1->setFocus(Qt::OtherFocusReason);
        Abort();
    }
}

void TF_ExtratoFreteTransportadora::B_LocalizaClick(QObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    // Checked before the query is closed: with a bad period, Abort leaves the earlier rows on the
    // screen.
    VerificaPeriodo();
    Q_Extrato->Close();
    // Disabled here and enabled again only by Q_ExtratoAfterOpen. Without this, leaving early for
    // want of a company, or a failed Open, would keep the buttons enabled over a closed query.
    b_imprime->setEnabled(false);
    b_pdf->setEnabled(false);
    const Variant empresa = DBLookupComboBox2->KeyValue();
    if (empresa.IsNull()) return;  // the user may see no company at all
    Q_Extrato->ParamByName("empresa").SetAsFloat(empresa.AsFloat());
    // Chooses which date the period is compared with. By closing date, an order still open has a
    // null date and falls outside any period, so that choice lists closed orders only, whatever
    // the situation.
    Q_Extrato->ParamByName("tipo_data").SetAsString(RadioFechamento->Checked() ? "F" : "A");
    Q_Extrato->ParamByName("data_inicial").SetAsDateTime(AdrockDateTimeEdit1->Date());
    Q_Extrato->ParamByName("data_final").SetAsDateTime(AdrockDateTimeEdit2->Date());
    Q_Extrato->ParamByName("situacao").SetAsString(Situacao());
    // The codes go as one text such as "12,57", which the query splits into an array. With no
    // codes the query keeps every carrier, and also the receipts that have none, which a list of
    // codes leaves out.
    Q_Extrato->ParamByName("transportadoras").SetAsString(transportadoras_);
    Q_Extrato->Open();
    // Reached only when the query opened, so the notice speaks of the rows now shown.
    consulta::MostraAviso(LabelConsulta, Q_Extrato->DatabaseName());
}

// Runs after each Open and sets the formats on the fields of the new result: three decimals for
// km, two for money. A field named here must exist in kSqlExtrato.
void TF_ExtratoFreteTransportadora::Q_ExtratoAfterOpen(TDataSet* DataSet) {
    for (const char* km : {"km_asfalto", "km_terra"}) DataSet->FieldByName(km)->SetDisplayFormat("###,##0.000");
    for (const char* frete : {"valor_frete_asfalto", "valor_frete_terra", "valor_saida", "valor_setor",
                              "valor_combinado", "valor_frete", "valor_cte"})
        DataSet->FieldByName(frete)->SetDisplayFormat("##,###,##0.00");
    for (const char* valor : {"valor_pedagio", "valor_adicional_frete", "valor_desconto_frete"})
        DataSet->FieldByName(valor)->SetDisplayFormat("###,##0.00");
    // No receipts means no rows at all: the total row is produced only when there is something to
    // count (HAVING count(*) > 0). Without that condition it would always be there, and an empty
    // extract could be printed.
    const bool vazio = DataSet->IsEmpty();
    b_imprime->setEnabled(!vazio);
    b_pdf->setEnabled(!vazio);
}

// The focused selected cell only gets white text. Otherwise subtotals and the total are shaded,
// and receipts, at level 0, keep the normal background.
void TF_ExtratoFreteTransportadora::DBGrid1DrawColumnCell(int Row, int, TCellStyle& Style) {
    if (Style.Selected && Style.Focused) {
        Style.Text = Qt::white;
        return;
    }
    // Reads the level of the row being painted, which is seldom the current record.
    const int nivel = int(Q_Extrato->FieldByName("nivel")->ValueAt(Row).AsFloat());
    if (nivel == 1) Style.Background = kSubtotal;
    if (nivel == 2) Style.Background = kTotal;
}

// Lets the user tick carriers in the shared lookup window, turns the answer into a list of codes
// and searches again. The previous choice is replaced, not added to.
void TF_ExtratoFreteTransportadora::b_transportadorasClick(QObject*) {
    TParametrosPesquisa& p = F_PesquisaGlobal5Report->parametrosPesquisa;
    // The lookup's parameters belong to a shared window, so the text is emptied before the lines
    // are added; otherwise they would follow whatever an earlier search left there.
    p.Sql.clear();
    for (const char* line : kSqlTransportadoras) p.Sql += std::string(line) + "\n";
    p.utilizaMultiplasSelecao = true;
    // Columns count from 0: the tick is 0, the code 1 and the name 2. A change in the column order
    // of kSqlTransportadoras has to be followed here and in the reading of the answer below.
    p.ResultField = 1;   // the carrier's code
    p.DefaultField = 2;  // search by name
    std::unique_ptr<TStringList> escolha = F_PesquisaGlobal5Report->Open();
    if (!escolha) return;  // cancelled: the filter stays
    // The answer has two shapes, told apart by its third item. "12", "57", "80" are three codes,
    // as the third is all digits. A whole row such as "0", "57", "name", "CNPJ" has the name
    // third, so only its second item, 57, is kept. One or two items are read as codes.
    std::vector<std::string> codigos;
    for (int i = 0; i < escolha->Count(); ++i) codigos.push_back(escolha->Strings(i));
    // A search left with one row returns that row whole (tick, code, name...): the row is the choice.
    if (codigos.size() >= 3 && !SoDigitos(codigos[2])) codigos = {codigos[1]};
    // Joins the codes with commas and no trailing one, "12" and "57" giving "12,57". Anything that
    // is not all digits is left out, as it would make the cast to integer[] fail. If no code
    // remains the list is empty, which means all carriers.
    std::string lista;
    for (const std::string& c : codigos) {
        if (!SoDigitos(c)) continue;
        lista += (lista.empty() ? "" : ",") + c;
    }
    // The filter is set before the click, because the search reads transportadoras_.
    SetTransportadoras(lista);
    B_Localiza->Click();
}

// Drops the carrier filter and searches again; the other filters stay.
void TF_ExtratoFreteTransportadora::b_todasClick(QObject*) {
    SetTransportadoras("");
    B_Localiza->Click();
}

// Keeps the codes and shows the carriers' names, but does not search: the caller does that
// afterwards. Codigos must be digits separated by commas, or empty for all carriers.
void TF_ExtratoFreteTransportadora::SetTransportadoras(const std::string& Codigos) {
    transportadoras_ = Codigos;
    if (Codigos.empty()) {
        LabelTransportadoras->SetCaption(QStringLiteral("Todas"));
        // The tooltip is cleared together with the caption. PreparaRelatorio prefers the tooltip,
        // so one left behind would print the names of a filter no longer in use.
        LabelTransportadoras->setToolTip(QString());
        return;
    }
    // The names are read from the same database as the extract. They come back in order of name,
    // not in the order the codes were ticked.
    TQuery nomes(Q_Extrato->DatabaseName());
    nomes.SQL().AddStrings(kSqlNomesTransportadoras);
    nomes.ParamByName("transportadoras").SetAsString(Codigos);
    nomes.Open();
    QStringList lista;
    for (int row = 0; row < nomes.RecordCount(); ++row)
        lista << QString::fromStdString(nomes.Fields(0)->ValueAt(row).AsString());
    const QString texto = lista.join(QStringLiteral(", "));
    // The caption is cut with an ellipsis at 400 pixels so that a long choice does not stretch the
    // filter row. The tooltip keeps all the names, for the user and for the printed heading.
    LabelTransportadoras->SetCaption(LabelTransportadoras->fontMetrics().elidedText(texto, Qt::ElideRight, 400));
    LabelTransportadoras->setToolTip(texto);
}

// Fills the report's heading from the filter controls: company, period with the kind of date used,
// carriers and situation. Printing and the PDF both go through it, so they carry the same heading.
void TF_ExtratoFreteTransportadora::PreparaRelatorio() {
    Relatorio->Empresa = DBLookupComboBox2->currentText().trimmed();
    Relatorio->Periodo = AdrockDateTimeEdit1->text() + QStringLiteral(" a ") + AdrockDateTimeEdit2->text() +
                         (RadioFechamento->Checked() ? QStringLiteral(" (data de fechamento do frete)")
                                                     : QStringLiteral(" (data de abate)"));
    const QString situacao = RadioPendentes->Checked()  ? QStringLiteral("Pendentes")
                             : RadioFechados->Checked() ? QStringLiteral("Fechados")
                                                        : QStringLiteral("Pendentes e fechados");
    // The tooltip holds the full list of names, while the caption may be cut short. When the
    // tooltip is empty no carrier was chosen, and the caption "Todas" is printed.
    const QString nomes = LabelTransportadoras->toolTip().isEmpty() ? LabelTransportadoras->Caption()
                                                                    : LabelTransportadoras->toolTip();
    Relatorio->Filtros = {QStringLiteral("Transportadoras: ") + nomes, QString::fromUtf8("Situação: ") + situacao};
}

// The heading is filled again at each print, since the filter may have changed since the last one.
void TF_ExtratoFreteTransportadora::b_imprimeClick(QObject*) {
    PreparaRelatorio();
    Relatorio->Print();
}

// An empty file name means the dialog was cancelled, and nothing is written.
void TF_ExtratoFreteTransportadora::b_pdfClick(QObject*) {
    const QString arquivo = SaveFileName(QStringLiteral("Salvar extrato em PDF"),
                                         QStringLiteral("Extrato de Fretes por Transportadora.pdf"),
                                         QStringLiteral("PDF (*.pdf)"));
    if (!arquivo.isEmpty()) SalvaPdf(arquivo);
}

// Takes the path as an argument and fills the heading itself, so it can be called without the file
// dialog. Like printing, it writes the rows that Q_Extrato holds at that moment.
void TF_ExtratoFreteTransportadora::SalvaPdf(const QString& Arquivo) {
    PreparaRelatorio();
    Relatorio->SavePdf(Arquivo);
}
