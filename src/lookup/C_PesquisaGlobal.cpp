/*
 * Runs a lookup over a statement that the caller has put in Query, returning one column of the
 * accepted row and keeping the whole row in Results. The caller sets the SQL, ResultField and
 * WordSearch before Open; showing the form then leads to FormShow, which opens the query. A word
 * search only binds a new pattern to the parameter, while a title click rewrites the SQL, and both
 * reopen the query. Open closes it on the way out.
 */
#include "lookup/C_PesquisaGlobal.h"

#include <QGridLayout>
#include <QScopeGuard>

#include "lookup/StatementFilter.h"
#include "platform/db/EDatabaseError.h"

// Null until the form is created and assigned to it.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* Owner)
    : TF_PesquisaBase(Owner, "F_PesquisaGlobal", 426, 336, "&Pesquisar") {
    Panel1->setFixedHeight(60);
    Label1 = new TLabel(Panel1, "Label1", "Modo de Pesquisa:");
    RadioButton1 = new TRadioButton(Panel1, "RadioButton1", "Conteúdo");
    RadioButton1->setToolTip("Considera o conteúdo do campo para executar a pesquisa");
    RadioButton1->SetChecked(true);
    RadioButton2 = new TRadioButton(Panel1, "RadioButton2", "Iniciado por");
    RadioButton2->setToolTip("Considera o início do campo para executar a pesquisa");
    RadioButton3 = new TRadioButton(Panel1, "RadioButton3", "Finalizado por");
    RadioButton3->setToolTip("Considera o final do campo para executar a pesquisa");
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName("Word_Search");
    B_Pesquisa = new TSpeedButton(Panel1, "B_Pesquisa", "&Pesquisar");
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Pesquisa->setFixedSize(90, 22);
    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(RadioButton1, 0, 1);
    grid->addWidget(RadioButton2, 0, 2);
    grid->addWidget(RadioButton3, 0, 3);
    grid->addWidget(Word_Search, 1, 0, 1, 3);
    grid->addWidget(B_Pesquisa, 1, 3);

    DBGrid1 = CriaGrade<TDBGrid>("DBGrid1");

    // The grid's menu: its keys act while the grid has the focus.
    PopupMenu1->AttachTo(DBGrid1);
    // The search panel's menu: Enter searches.
    Pesquisar2 = PopupMenu2->Add("Pesquisar2", "&Localizar", QKeySequence(Qt::Key_Return));
    PopupMenu2->AttachTo(Panel1);

    setTabOrder(RadioButton1, Word_Search);
    setTabOrder(Word_Search, DBGrid1);

    Connect(B_Pesquisa, &TSpeedButton::clicked, this, &TF_PesquisaGlobal::B_PesquisaClick);
    Connect(DBGrid1, &TDBGrid::dblClick, this, &TF_PesquisaGlobal::DBGrid1DblClick);
    // titleClick passes a column number and not a sender, so a lambda hands it on.
    ConnectGuarded(DBGrid1, &TDBGrid::titleClick, this, [this](int Column) { DBGrid1TitleClick(Column); });
    Connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal::Pesquisar1Click);
    Connect(Pesquisar2, &QAction::triggered, this, &TF_PesquisaGlobal::Pesquisar2Click);
}

Variant TF_PesquisaGlobal::Open() {
    // Closes the query on each way out, exceptions included. It runs after the return value has
    // been built, so the fields can still be read in the return statement.
    const auto closeQuery = qScopeGuard([query = Query] { query->Close(); });

    // A cancel leaves Results as the last accepted row filled it.
    if (ShowModal() != mrOk) return Variant();
    const bool hasRow = Query->Active() && !Query->IsEmpty();
    // Sized to the column count even when there is no row, so GetResults then gives an empty
    // Variant for a valid column instead of throwing.
    Results.assign(static_cast<size_t>(Query->FieldCount()), Variant());
    if (hasRow)
        for (int i = 0; i < Query->FieldCount(); ++i) Results[static_cast<size_t>(i)] = Query->Fields(i)->AsVariant();
    return hasRow ? Query->Fields(ResultField - 1)->AsVariant() : Variant();
}

// at() checks the range: index 1 reads the first value, while 0 becomes a huge unsigned number and
// throws std::out_of_range, as does an index past the last column.
Variant TF_PesquisaGlobal::GetResults(int index) const { return Results.at(static_cast<size_t>(index - 1)); }

void TF_PesquisaGlobal::FormShow(QObject* Sender) {
    TForm::FormShow(Sender);
    // The search binds the parameter WordSearch, which a statement used without the panel need not
    // have, so its key is disabled along with it.
    Pesquisar1->SetEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        SetActiveControl(Word_Search);
        // Bound before the query opens below. The box has just been cleared, so the first listing
        // uses the pattern of an empty word in the mode still selected from last time.
        Query->ParamByName("WordSearch")
            .SetAsString(lookup::PadraoPesquisa(Word_Search->text().toStdString(),
                                                RadioButton1->Checked()   ? lookup::ModoPesquisa::Conteudo
                                                : RadioButton2->Checked() ? lookup::ModoPesquisa::IniciadoPor
                                                                          : lookup::ModoPesquisa::FinalizadoPor));
    } else {
        Panel1->hide();
    }
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*) {
    const lookup::ModoPesquisa modo = RadioButton1->Checked()   ? lookup::ModoPesquisa::Conteudo
                                      : RadioButton2->Checked() ? lookup::ModoPesquisa::IniciadoPor
                                                                : lookup::ModoPesquisa::FinalizadoPor;
    Query->ParamByName("WordSearch").SetAsString(lookup::PadraoPesquisa(Word_Search->text().toStdString(), modo));
    // Closed first so that the statement runs again with the value just bound.
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal::DBGrid1TitleClick(int Column) {
    TWaitCursor wait;
    auto* query = dynamic_cast<TQuery*>(DBGrid1->DataSet());
    TField* field = DBGrid1->ColumnField(Column);
    if (!query || !field) return;
    // The copies of text and values serve twice: the values go back in after each change of the
    // SQL, and both restore the previous statement if the new order fails.
    const std::string antes = query->SQL().Text();
    const TParams valores = query->Params();
    // The new direction is worked out from the current text, so the dialog keeps no flag for it.
    query->SQL().SetText(lookup::OrdenaPorTitulo(antes, field->FieldName()));
    query->Params().AssignValues(valores);
    try {
        query->Close();
        query->Open();
    } catch (const EDatabaseError&) {
        // The server refused the new order, so the last working statement is put back and reopened
        // to fill the grid again. Abort then ends the click.
        MessageDlg("Erro no filtro!", mtError, mbOK);
        query->SQL().SetText(antes);
        query->Params().AssignValues(valores);
        query->Close();
        query->Open();
        Abort();
    }
}

// Leaves the focus where it was, unlike Pesquisar2Click.
void TF_PesquisaGlobal::Pesquisar1Click(QObject* Sender) { B_PesquisaClick(Sender); }

void TF_PesquisaGlobal::Pesquisar2Click(QObject* Sender) {
    B_PesquisaClick(Sender);
    // With the focus on the grid, the next Enter accepts the current row through the grid's menu
    // instead of searching again.
    SetActiveControl(DBGrid1);
}
