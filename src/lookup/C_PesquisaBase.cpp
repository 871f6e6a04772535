/*
 * Builds the frame of the lookup dialogs and a search by column on top of it. Query is the state
 * they share: Filtra and OrdenaPelaColuna alter its SQL and reopen it, the grid shows it through
 * DataSource1, and MostraEResultado reads the accepted row from it and then closes it. The fields
 * left by the previous opening also tell Filtra how a typed value should be read. A derived dialog
 * supplies the statement, fills the list of columns and lays out the search panel.
 */
#include "lookup/C_PesquisaBase.h"

#include "platform/sys/SysUtils.h"

TF_PesquisaBase::TF_PesquisaBase(QWidget* Owner, const QString& Name, int Width, int Height,
                                 const QString& PesquisarCaption)
    : TForm(Owner) {
    setObjectName(Name);
    SetCaption("Pesquisa ");
    resize(Width, Height);
    // Over the window that asked, not where the last lookup was.
    SetPosition(poOwnerFormCenter);

    Panel_ToolBar = new TPanel(this, "Panel_ToolBar");
    Panel_ToolBar->SetColor(Qt::white);
    Panel_ToolBar->setFixedHeight(37);
    SetAlign(Panel_ToolBar, alTop);
    ToolBar1 = new TToolBar(Panel_ToolBar, "ToolBar1");
    SetAlign(ToolBar1, alClient);
    B_OK = new TSpeedButton(ToolBar1, "B_OK", "&OK");
    B_Cancela = new TSpeedButton(ToolBar1, "B_Cancela", "&Cancela");
    ToolBar1->Add(B_OK);
    ToolBar1->Add(B_Cancela);

    Panel1 = new TPanel(this, "Panel1");
    SetAlign(Panel1, alTop);

    Query = new TQuery("Data_Base", this);
    Query->setObjectName("Query");
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName("DataSource1");
    // Linked here because CriaGrade, called later by the derived dialog, hands DataSource1 to the
    // grid.
    DataSource1->SetDataSet(Query);

    PopupMenu1 = new TPopupMenu(this, "PopupMenu1");
    // Gets its key here but no handler; the derived dialog connects it to its own search.
    Pesquisar1 = PopupMenu1->Add("Pesquisar1", PesquisarCaption, QKeySequence(Qt::Key_F3));
    PopupMenu1->AddSeparator("N1");
    OK1 = PopupMenu1->Add("OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->Add("Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    // A separate menu because Return accepts the row in the grid's menu but searches in the
    // panel's. The derived dialog adds the item and attaches the menu.
    PopupMenu2 = new TPopupMenu(this, "PopupMenu2");

    Connect(B_OK, &TSpeedButton::clicked, this, &TF_PesquisaBase::B_OKClick);
    Connect(B_Cancela, &TSpeedButton::clicked, this, &TF_PesquisaBase::B_CancelaClick);
    Connect(OK1, &QAction::triggered, this, &TF_PesquisaBase::OK1Click);
    Connect(Cancela1, &QAction::triggered, this, &TF_PesquisaBase::Cancela1Click);
}

// Both pointers are the derived dialog's own members, set here through the references. The
// button's click is left unconnected, so the dialog has to connect it as well as enable it.
void TF_PesquisaBase::AdicionaLocaliza(TToolButton*& ToolButton1, TSpeedButton*& B_Localiza) {
    ToolButton1 = new TToolButton(ToolBar1, "ToolButton1", 8);
    B_Localiza = new TSpeedButton(ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
    B_Localiza->setEnabled(false);
    ToolBar1->Add(ToolButton1);
    ToolBar1->Add(B_Localiza);
}

// The result set here is what ShowModal returns, and MostraEResultado reads a row only for mrOk.
void TF_PesquisaBase::B_OKClick(QObject*) { SetModalResult(mrOk); }

void TF_PesquisaBase::B_CancelaClick(QObject*) { SetModalResult(mrCancel); }

void TF_PesquisaBase::OK1Click(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaBase::Cancela1Click(QObject* Sender) { B_CancelaClick(Sender); }

TF_PesquisaColuna::TF_PesquisaColuna(QWidget* Owner, const QString& Name, int Width, int Height,
                                     const QString& PesquisarCaption, const QStringList& Operadores)
    : TF_PesquisaBase(Owner, Name, Width, Height, PesquisarCaption) {
    // Left empty here. The derived dialog must fill it with field names of the statement, since
    // Filtra uses the chosen text as the column's name.
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems(Operadores);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName("Word_Search");
    RadioMaiuscula = new TRadioButton(Panel1, "RadioMaiuscula", "&Maiúsculas");
    RadioMinuscula = new TRadioButton(Panel1, "RadioMinuscula", "Mi&núsculas");
    RadioIdentico = new TRadioButton(Panel1, "RadioIdentico", "&Idêntico");
    RadioMaiuscula->SetChecked(true);
}

lookup::Comparacao TF_PesquisaColuna::Predicado(const std::string& operador, const std::string& valor) const {
    return lookup::Predicado(operador, valor);
}

// Identical case is the fallback, so it also applies if no button is checked.
lookup::CaseMode TF_PesquisaColuna::Modo() const {
    if (RadioMaiuscula->Checked()) return lookup::CaseMode::Maiusculas;
    if (RadioMinuscula->Checked()) return lookup::CaseMode::Minusculas;
    return lookup::CaseMode::Identico;
}

namespace {

// How the grid shows the field: its type and display format.
lookup::Exibicao ExibicaoDe(const TField* field) {
    using Tipo = lookup::Exibicao::Tipo;
    // Without a field, as with the types the switch does not list, the default Exibicao is
    // returned.
    if (!field) return {};
    switch (field->DataType()) {
        case ftFloat: return {Tipo::Numero, field->DisplayFormat()};
        case ftInteger:
        case ftLargeint:
            // Whole numbers read the same as the server writes them, unless a format says otherwise.
            return field->DisplayFormat().empty() ? lookup::Exibicao{}
                                                  : lookup::Exibicao{Tipo::Numero, field->DisplayFormat()};
        case ftDate: return {Tipo::Data, field->DisplayFormat()};
        case ftDateTime: return {Tipo::DataHora, field->DisplayFormat()};
        default: return {};
    }
}

// The typed value as the grid writes numbers and dates; text the grid could not have written
// goes as typed and the server judges it.
void BindAsDisplayed(TParam& param, lookup::Exibicao::Tipo tipo, const std::string& valor) {
    double number = 0;
    TDateTime date = 0;
    // In a Numero column "12" is bound as the number 12, while "abc" fails to convert and goes as
    // text. The type is tested again in the second branch so that a failed number is not then
    // tried as a date.
    if (tipo == lookup::Exibicao::Tipo::Numero && TryStrToFloat(valor, number))
        param.SetAsFloat(number);
    else if (tipo != lookup::Exibicao::Tipo::Numero && TryStrToDateTime(valor, date))
        param.SetAsDateTime(date);
    else
        param.SetAsString(valor);
}

}  // namespace

// The order matters: the column's display is read from the previous opening, the filter line goes
// into the SQL, Extra adds its lines, and the value is bound just before the query opens.
void TF_PesquisaColuna::Filtra(const std::function<void()>& Extra) {
    TWaitCursor wait;
    const std::string coluna = ComboBox1->currentText().toStdString();
    // The fields of the last opening stay until the next one.
    const lookup::Exibicao exibicao = ExibicaoDe(Query->FindField(coluna));
    const lookup::LinhaFiltro filtro = lookup::MontaLinhaFiltro(coluna, ComboBox2->currentText().toStdString(), Modo(),
                                                                Word_Search->text().toStdString(), exibicao);
    lookup::AplicaFiltro(Query->SQL(), filtro.linha);
    if (Extra) Extra();
    // The parameter comes with the filter line, so it is looked up once that line and Extra's
    // additions are in the SQL.
    TParam& valor = Query->ParamByName(lookup::kParametroValor);
    if (filtro.valorNoTipoDaColuna)
        BindAsDisplayed(valor, exibicao.tipo, filtro.valor);
    else
        valor.SetAsString(filtro.valor);
    Query->Open();
}

// Has three outcomes: no rows leaves the dialog open, one row accepts it as if OK had been
// clicked, and several leave the first one current and end in Abort, so the caller's remaining
// steps do not run.
void TF_PesquisaColuna::AceitaUnicoRegistro() {
    if (Query->IsEmpty()) return;
    Query->First();
    if (Query->RecordCount() > 1) {
        Query->First();
        Abort();
    }
    B_OKClick(B_OK);
}

void TF_PesquisaColuna::OrdenaPelaColuna(TDBGrid* Grid, int Column) {
    TField* field = Grid->ColumnField(Column);
    // A grid column with no field behind it has no name to order by, so the click is ignored.
    if (!field) return;
    const std::string name = field->FieldName();
    TWaitCursor wait;
    // The direction comes back from the change to the SQL and goes on to the title's arrow, so the
    // two agree.
    const bool descendente = lookup::AplicaOrdem(Query->SQL(), name);
    Query->Open();
    Grid->SetSortIndicator(Column, descendente);
}

// The result stays an empty Variant on cancel and also on OK with no rows.
Variant TF_PesquisaColuna::MostraEResultado(int ResultField) {
    Variant result;
    // Fields counts from 0 and ResultField from 1, so 1 reads Fields(0). The value is taken before
    // Close, while the row is still there.
    if (ShowModal() == mrOk && !Query->IsEmpty()) result = Query->Fields(ResultField - 1)->AsVariant();
    Query->Close();
    return result;
}
