/*
 * Lists the cattle purchase orders whose freight can be closed, for one company and a period of
 * slaughter dates, and opens the windows that work on them. The filter controls feed
 * B_LocalizaClick, which checks them, fills the parameters of Q_Ordem_Compra and opens it; the
 * grid then shows the rows. The company travels by the current row of Q_Empresa, so
 * SincronizaEmpresa has to run before a search. The same data source is handed to the statement
 * and approval windows. FormCreate has to come before the receipts window is opened, and FormShow
 * sets the first filter and runs the first search.
 */
#include "freight/U_FechamentoFrete.h"

#include <memory>
#include <tuple>

#include <QFontMetrics>
#include <QHBoxLayout>

#include "freight/FiltroEmpresaPeriodo.h"
#include "freight/U_AprovacaoKmNegociado.h"
#include "freight/U_ConferenciaCte.h"
#include "freight/U_ExtratoFreteTransportadora.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TDBGrid.h"
#include "session/U_TALIX.h"

// Both globals outlive any one window. The second is set in FormCreate and cleared in FormDestroy,
// so code that reads it must expect null.
TF_FechamentoFrete* F_FechamentoFrete = nullptr;
TF_FechamentoFreteDetalhe* F_FechamentoFreteDetalhe = nullptr;

namespace {

// The text shown starts with the code, as in "07 - name", so ordering by razao_social sorts the
// companies by code first. The permission test is in the query itself, so a user without companies
// gets an empty set, a case B_LocalizaClick handles.
const char* const kSqlEmpresa[] = {
    "select * from(",
    "select codigo_empresa,",
    "to_char(codigo_empresa,'09')||' - '||razao_social razao_social",
    "from talix_fis.empresa",
    "where TALIX.PERMISSAO_EMPRESA( empresa.codigo_empresa) = 1",
    ") empresa order by razao_social",
};

// The list reads each order's row that the server keeps with its receipts (the order's columns,
// its receipt count and freight sum), a range of one index: the company is a range on the indexed
// key, so "every company" (0) and one company share a plan.
const char* const kSqlOrdemCompra[] = {
    "select * from (",
    "SELECT oc.id_ordem_compra_gado ordem_compra,",
    "oc.data_abate,",
    "oc.data_fechamento_frete,",
    "oc.id_entidade_proprietario,",
    "pecuarista.nome nome_pecuarista,",
    "CASE WHEN p.exibicao_assessor_recebimento = 'R' THEN assessor.nome ELSE assessor.fantasia END nome_assessor,",
    "oc.entregas,",
    "CASE WHEN oc.com_valor > 0 THEN oc.valor_frete END valor_frete",
    "FROM talix_pec.resumo_recebimento_ordem oc",
    "JOIN talix_ven.entidade pecuarista ON oc.id_entidade_proprietario = pecuarista.id_entidade",
    "LEFT JOIN talix_ven.entidade assessor ON oc.id_entidade_acessor = assessor.id_entidade",
    "JOIN talix_pec.parametro_ordem_compra_gado p ON p.codigo_empresa = oc.codigo_empresa",
    "WHERE oc.tipo_frete               = 'C'",
    "AND oc.codigo_empresa           BETWEEN CASE WHEN :empresa = 0 THEN '-infinity' ELSE :empresa END",
    "                                    AND CASE WHEN :empresa = 0 THEN 'infinity' ELSE :empresa END",
    "AND oc.data_abate               BETWEEN :data_inicial AND :data_final",
    "AND oc.entregas > 0",
    "AND ((:situacao = 'A')",
    "OR ((:situacao = 'P') AND (oc.data_fechamento_frete is null))",
    "OR ((:situacao = 'F') AND (oc.data_fechamento_frete is not null))",
    ")",
    ") ordem_compra",
    // a refresh after a save or a closing keeps every order in its place
    "/* Clausula ORDER BY */",
    "ORDER BY \"data_abate\", \"ordem_compra\"",
};

// Takes the array by reference so that N is deduced and the loop covers it whole. The line break
// after each piece keeps the last word of one from running into the first of the next.
template <size_t N>
std::string Juntas(const char* const (&Lines)[N]) {
    std::string sql;
    for (const char* line : Lines) sql += std::string(line) + "\n";
    return sql;
}

// The red of closed orders, the same as the "Fechados" caption.
const QColor kVermelho(255, 0, 0);

}  // namespace

// Only builds and wires: no query is opened here. The queries and their data sources are made
// before the filter and the grid, which receive those sources as they are built.
TF_FechamentoFrete::TF_FechamentoFrete(QWidget* Owner) : TF_Consult_Form5(Owner) {
    setObjectName(QStringLiteral("F_FechamentoFrete"));
    SetCaption(QString::fromUtf8("Fechamento de Fretes de Compra de Matéria-Prima"));
    resize(865, 594);
    // These two buttons come from the base window and have no use here. A fixed width of 0 leaves
    // them no room in the tool bar even if something shows them again.
    b_imprime->setFixedWidth(0);
    b_imprime->setVisible(false);
    b_grafico->setFixedWidth(0);
    b_grafico->setVisible(false);
    b_extrato = new TSpeedButton(ToolBar1, QStringLiteral("b_extrato"), QStringLiteral("&Extrato"),
                                 QStringLiteral("Extrato de fretes por transportadora"));
    b_cte = new TSpeedButton(ToolBar1, QStringLiteral("b_cte"), QStringLiteral("C&T-e"),
                             QString::fromUtf8("Conferir os CT-e das transportadoras com os recebimentos da empresa"));
    // The & marks the shortcut letter and is not drawn, so the width below is measured on the
    // caption without it.
    b_aprovacoes = new TSpeedButton(ToolBar1, QStringLiteral("b_aprovacoes"), QString::fromUtf8("&Aprovações KM"),
                                    QString::fromUtf8("Aprovar ou rejeitar as alterações do KM Negociado"));
    // Hidden until FormShow has asked whether this user may approve.
    b_aprovacoes->setVisible(false);
    // the caption is wider than a tool bar button: it is read whole
    b_aprovacoes->setFixedWidth(
        QFontMetrics(b_aprovacoes->font()).horizontalAdvance(QString::fromUtf8("Aprovações KM")) + 16);

    Q_Empresa = new TQuery("Data_Base", this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->SQL().AddStrings(kSqlEmpresa);
    DS_Empresa = new TDataSource(this);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa);

    Q_Ordem_Compra = new TQuery("Data_Base", this);
    Q_Ordem_Compra->setObjectName(QStringLiteral("Q_Ordem_Compra"));
    Q_Ordem_Compra->SQL().AddStrings(kSqlOrdemCompra);
    // a plan kept for any period nests a probe per order, fine for a day and slow for a month
    Q_Ordem_Compra->SetPlanEachRun(true);
    // The company is a float, a type that can hold the infinities: for company 0 the query's range
    // runs from -infinity to infinity, and for company 3 from 3 to 3.
    Q_Ordem_Compra->ParamByName("empresa").SetDataType(ftFloat);
    Q_Ordem_Compra->ParamByName("data_inicial").SetDataType(ftDateTime);
    Q_Ordem_Compra->ParamByName("data_final").SetDataType(ftDateTime);
    Q_Ordem_Compra->ParamByName("situacao").SetDataType(ftString);
    // Agrees with the check boxes as they start, "Pendentes" alone; each search that reaches the
    // query sets it again.
    Q_Ordem_Compra->ParamByName("situacao").SetAsString("P");
    Q_Ordem_Compra->AfterOpen = [this](TDataSet* DataSet) { Q_Ordem_CompraAfterOpen(DataSet); };
    DS_OrdemCompra = new TDataSource(this);
    DS_OrdemCompra->setObjectName(QStringLiteral("DS_OrdemCompra"));
    DS_OrdemCompra->SetDataSet(Q_Ordem_Compra);

    auto* filtro = new QWidget(this);
    filtro->setObjectName(QStringLiteral("Panel_Filtro"));
    auto* linha = new QHBoxLayout(filtro);
    linha->setContentsMargins(8, 6, 8, 6);
    // The controls come back as one tuple and are unpacked by position, so the order of the
    // members here has to match the order of the names passed in.
    std::tie(Label5, DBLookupComboBox2, Label1, AdrockDateTimeEdit1, AdrockDateTimeEdit2) =
        filtro_empresa_periodo::Cria(
            filtro, DS_Empresa, {"Label5", "DBLookupComboBox2", "Label1", "AdrockDateTimeEdit1", "AdrockDateTimeEdit2"},
            QStringLiteral("Empresa"), QString::fromUtf8("Período"), 300);
    CheckBox1 = new TCheckBox(filtro, QStringLiteral("CheckBox1"), QStringLiteral("Pendentes"));
    CheckBox1->SetChecked(true);
    CheckBox3 = new TCheckBox(filtro, QStringLiteral("CheckBox3"), QStringLiteral("Fechados"));
    // Has to stay the same red as kVermelho, which paints the closed orders: the caption serves as
    // the legend of the grid.
    CheckBox3->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
    // The list's type is written out because the controls have different pointer types, from which
    // a braced list cannot deduce one. Its order is their order from left to right.
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, DBLookupComboBox2, Label1, AdrockDateTimeEdit1,
                                                      AdrockDateTimeEdit2, CheckBox1, CheckBox3})
        linha->addWidget(w);
    linha->addStretch();
    SetAlign(filtro, alTop);
    // Narrower than its filter strip the window would draw the controls over each other.
    setMinimumSize(filtro->minimumSizeHint().width(), 300);

    LabelAviso = new TLabel(this, QStringLiteral("LabelAviso"));
    LabelAviso->setContentsMargins(8, 4, 8, 4);
    LabelAviso->setStyleSheet(QStringLiteral("font-weight: bold"));
    // The height is fixed while the label has no text, so the strip is equally high whichever
    // message it shows.
    LabelAviso->setFixedHeight(LabelAviso->sizeHint().height() + 8);
    LabelAviso->hide();
    SetAlign(LabelAviso, alBottom);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DS_OrdemCompra);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetTitleAlignment(Qt::AlignCenter);
    // The first argument of each column is an alias in kSqlOrdemCompra; rename both together. The
    // query also brings data_fechamento_frete, which has no column but decides the colour of the
    // row.
    DBGrid1->AddColumn(QStringLiteral("ordem_compra"), QStringLiteral("Ordem Compra"), 77);
    DBGrid1->AddColumn(QStringLiteral("data_abate"), QStringLiteral("Data Abate"), 70);
    DBGrid1->AddColumn(QStringLiteral("nome_pecuarista"), QStringLiteral("Pecuarista"), 283);
    DBGrid1->AddColumn(QStringLiteral("nome_assessor"), QString::fromUtf8("Assessor Pecuário"), 245);
    DBGrid1->AddColumn(QStringLiteral("entregas"), QStringLiteral("Entregas"), 50, Qt::AlignRight);
    DBGrid1->AddColumn(QStringLiteral("valor_frete"), QStringLiteral("Valor Frete"), 71, Qt::AlignRight);
    DBGrid1->OnDrawColumnCell = [this](int Row, int Column, TCellStyle& Style) {
        DBGrid1DrawColumnCell(Row, Column, Style);
    };
    SetAlign(DBGrid1, alClient);

    Connect(b_detalhe, &QToolButton::clicked, this, &TF_FechamentoFrete::b_detalheClick);
    Connect(b_extrato, &QToolButton::clicked, this, &TF_FechamentoFrete::b_extratoClick);
    Connect(b_cte, &QToolButton::clicked, this, &TF_FechamentoFrete::b_cteClick);
    Connect(b_aprovacoes, &QToolButton::clicked, this, &TF_FechamentoFrete::b_aprovacoesClick);
    // A check box emits clicked on a user's click and not on setChecked, so ticking a box from
    // code does not start a search.
    Connect(CheckBox1, &QCheckBox::clicked, this, &TF_FechamentoFrete::CheckBox1Click);
    Connect(CheckBox3, &QCheckBox::clicked, this, &TF_FechamentoFrete::CheckBox3Click);
    Connect(DBLookupComboBox2, &TDBLookupComboBox::closeUp, this, &TF_FechamentoFrete::DBLookupComboBox2CloseUp);
    Connect(DBGrid1, &TDBGrid::dblClick, this, &TF_FechamentoFrete::DBGrid1DblClick);
    ConnectGuarded(DBGrid1, &TDBGrid::titleClick, this, [this](int Column) { DBGrid1TitleClick(Column); });
}

// OnDestroy is called here, while this class's part of the object still exists. From the base
// destructor a virtual call would no longer reach this class's overrides.
TF_FechamentoFrete::~TF_FechamentoFrete() {
    if (OnDestroy) OnDestroy(this);
}

// Creates the receipts window once and keeps it for the life of the list. The global is simply
// overwritten, so with two lists it points to the window of the one created last.
void TF_FechamentoFrete::FormCreate(QObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    detalhe_ = TForm::Create<TF_FechamentoFreteDetalhe>(this);
    F_FechamentoFreteDetalhe = detalhe_;
}

// The order matters: the companies must be open before one can be located, and the search needs
// both the company and the dates. Each showing returns to the current company and to today as a
// one-day period, but leaves the check boxes as they were.
void TF_FechamentoFrete::FormShow(QObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    Q_Empresa->Close();
    Q_Empresa->Open();
    DBLookupComboBox2->SetKeyValue(EmpresaAtual());
    // Called directly because the key was set from code, not by the user closing the drop-down
    // list.
    SincronizaEmpresa();
    AdrockDateTimeEdit1->SetDate(Date());
    AdrockDateTimeEdit2->SetDate(Date());
    b_aprovacoes->setVisible(TF_AprovacaoKmNegociado::PermiteAprovar());
    B_Localiza->Click();
}

// Built from the same array that the query loads, so the text returned and the list's own
// statement cannot drift apart.
std::string TF_FechamentoFrete::SqlOrdemCompra() { return Juntas(kSqlOrdemCompra); }

void TF_FechamentoFrete::FormDestroy(QObject* Sender) {
    TF_Consult_Form5::FormDestroy(Sender);
    // Clears the global only if it still names this list's window: with lists A and B opened in
    // that order, closing A must leave B's pointer alone. The comparison comes before the delete,
    // while detalhe_ is still valid.
    if (F_FechamentoFreteDetalhe == detalhe_) F_FechamentoFreteDetalhe = nullptr;
    delete detalhe_;
    detalhe_ = nullptr;
}

// Turns the two boxes into the query's letter: both "A", pending alone "P", closed alone "F". "N"
// matches none of the query's branches and would list nothing; FiltroSemResultado stops that case
// before the query is opened.
std::string TF_FechamentoFrete::Situacao() const {
    if (CheckBox1->Checked() && CheckBox3->Checked()) return "A";
    if (CheckBox1->Checked()) return "P";
    if (CheckBox3->Checked()) return "F";
    return "N";
}

void TF_FechamentoFrete::B_LocalizaClick(QObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    // Comes before the Close so that an unreadable date leaves the list on screen. Past this point
    // the old rows are gone, and either a notice or a new result takes their place.
    VerificaPeriodo();
    Q_Ordem_Compra->Close();
    const QString aviso = FiltroSemResultado();
    LabelAviso->setText(aviso);
    LabelAviso->setVisible(!aviso.isEmpty());
    if (Q_Empresa->IsEmpty() || !aviso.isEmpty()) {  // the user may see no company at all
        // The query stays closed on this path, so Q_Ordem_CompraAfterOpen does not run and the
        // button has to be disabled here.
        b_detalhe->setEnabled(false);
        return;
    }
    // Read from the current row of Q_Empresa, not from the combo box, hence the need for
    // SincronizaEmpresa beforehand.
    Q_Ordem_Compra->ParamByName("empresa").SetAsFloat(Q_Empresa->FieldByName("codigo_empresa")->AsFloat());
    // The query's BETWEEN includes both ends, so the same date in both fields lists that single
    // day.
    Q_Ordem_Compra->ParamByName("data_inicial").SetAsDateTime(AdrockDateTimeEdit1->Date());
    Q_Ordem_Compra->ParamByName("data_final").SetAsDateTime(AdrockDateTimeEdit2->Date());
    Q_Ordem_Compra->ParamByName("situacao").SetAsString(Situacao());
    Q_Ordem_Compra->Open();
}

// Tests the text as typed and stops at the first field that cannot be read, putting the focus
// there. An empty field passes, because FiltroSemResultado reports it in the notice strip instead
// of a dialog.
void TF_FechamentoFrete::VerificaPeriodo() {
    for (TDateEdit* campo : {AdrockDateTimeEdit1, AdrockDateTimeEdit2}) {
        TDateTime data;
        if (campo->IsEmpty() || TryStrToDateTime(campo->text().toStdString(), data)) continue;
        // the list keeps what it shows until the period can be read
        MessageDlg(QString::fromUtf8("Data inválida no período: ") + campo->text() +
                       QString::fromUtf8(". Informe dia, mês e ano (dd/mm/aaaa)."),
                   mtWarning, mbOK);
        campo->setFocus(Qt::OtherFocusReason);
        Abort();
    }
}

// Gives the first reason why the filter can list nothing, or an empty string when the search may
// go on. Missing dates are tested first, so the comparison has two real dates: 10/05 to 09/05 is
// reported as inverted, while 10/05 to 10/05 passes.
QString TF_FechamentoFrete::FiltroSemResultado() const {
    if (AdrockDateTimeEdit1->IsEmpty() || AdrockDateTimeEdit2->IsEmpty())
        return QString::fromUtf8("Informe as duas datas do período para listar as ordens.");
    if (AdrockDateTimeEdit1->Date() > AdrockDateTimeEdit2->Date())
        return QString::fromUtf8("O período está invertido: a data inicial é posterior à data final.");
    if (!CheckBox1->Checked() && !CheckBox3->Checked())
        return QString::fromUtf8("Marque \"Pendentes\", \"Fechados\" ou os dois para listar as ordens.");
    return {};
}

void TF_FechamentoFrete::CheckBox1Click(QObject*) { B_Localiza->Click(); }

void TF_FechamentoFrete::CheckBox3Click(QObject*) { B_Localiza->Click(); }

void TF_FechamentoFrete::DBLookupComboBox2CloseUp(QObject*) {
    // Has to precede the click, or the search would read the company chosen before.
    SincronizaEmpresa();
    B_Localiza->Click();
}

// Moves the current row of Q_Empresa to the company in the combo box. With no key, as when the
// user may see no company, the row stays where it is.
void TF_FechamentoFrete::SincronizaEmpresa() {
    const Variant empresa = DBLookupComboBox2->KeyValue();
    if (!empresa.IsNull()) Q_Empresa->Locate("codigo_empresa", empresa);
}

void TF_FechamentoFrete::Q_Ordem_CompraAfterOpen(TDataSet* DataSet) {
    // Set after each opening, when the field is there to receive it: 1234.5 is shown with a
    // thousands separator and two decimals.
    DataSet->FieldByName("valor_frete")->SetDisplayFormat("##,###,##0.00");
    // This state also governs the double click on the grid, which goes through the button.
    b_detalhe->setEnabled(!DataSet->IsEmpty());
}

// Each list opens its own receipts window: with two lists open, the global names the newer one.
void TF_FechamentoFrete::b_detalheClick(QObject*) { detalhe_->ShowModal(); }

// The statement starts from the list's company, period and situation.
void TF_FechamentoFrete::b_extratoClick(QObject*) {
    // The window belongs to this function and is destroyed on return, after ShowModal ends, so
    // each opening starts afresh from the list's filter.
    std::unique_ptr<TF_ExtratoFreteTransportadora> extrato(
        TForm::Create<TF_ExtratoFreteTransportadora>(this, DS_Empresa));
    extrato->DBLookupComboBox2->SetKeyValue(DBLookupComboBox2->KeyValue());
    // The text is copied rather than the date, so a field that is empty or half typed arrives as
    // it stands.
    extrato->AdrockDateTimeEdit1->setText(AdrockDateTimeEdit1->text());
    extrato->AdrockDateTimeEdit2->setText(AdrockDateTimeEdit2->text());
    // Different states mean that exactly one box is ticked, and its radio button is chosen. Both
    // ticked or neither ticked gives "Ambos".
    if (CheckBox1->Checked() != CheckBox3->Checked())
        (CheckBox1->Checked() ? extrato->RadioPendentes : extrato->RadioFechados)->SetChecked(true);
    else
        extrato->RadioAmbos->SetChecked(true);
    extrato->ShowModal();
}

// The company chosen in the list; the list is searched again, since what is applied changes it.
void TF_FechamentoFrete::b_cteClick(QObject*) {
    const Variant empresa = DBLookupComboBox2->KeyValue();
    if (empresa.IsNull()) return;  // the user may see no company at all
    std::unique_ptr<TF_ConferenciaCte> conferencia(TForm::Create<TF_ConferenciaCte>(this, empresa.AsFloat()));
    conferencia->ShowModal();
    B_Localiza->Click();
}

void TF_FechamentoFrete::DBGrid1DblClick(QObject*) {
    if (b_detalhe->isEnabled()) b_detalhe->Click();  // an empty list has no order to open
}

// Row is the row being drawn, so the closing date is read for that row, not for the current one.
// The selected row of a focused grid is tested first and gets white text even when its order is
// closed; without the focus, a closed order shows red again.
void TF_FechamentoFrete::DBGrid1DrawColumnCell(int Row, int, TCellStyle& Style) {
    if (Style.Selected && Style.Focused) {
        Style.Text = Qt::white;
    } else if (!Q_Ordem_Compra->FieldByName("data_fechamento_frete")->ValueAt(Row).IsNull()) {
        Style.Text = kVermelho;
    }
}

// Orders of one day stay in the order of their numbers, so that a refresh keeps each in its place.
void TF_FechamentoFrete::DBGrid1TitleClick(int Column) { OrdenaGridPorTitulo(DBGrid1, Column, "ordem_compra"); }

// The approvals start from the list's company and period.
void TF_FechamentoFrete::b_aprovacoesClick(QObject*) {
    // Same ownership as in b_extratoClick: the window lives until this function returns. Unlike
    // after b_cteClick, the list is not searched again.
    std::unique_ptr<TF_AprovacaoKmNegociado> aprovacoes(TForm::Create<TF_AprovacaoKmNegociado>(this, DS_Empresa));
    aprovacoes->DBLookupComboBox_Empresa->SetKeyValue(DBLookupComboBox2->KeyValue());
    aprovacoes->DataInicial->setText(AdrockDateTimeEdit1->text());
    aprovacoes->DataFinal->setText(AdrockDateTimeEdit2->text());
    aprovacoes->ShowModal();
}
