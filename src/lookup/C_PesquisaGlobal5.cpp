/*
 * Runs a lookup over a caller's SQL statement, with an optional initial order, and returns one
 * column of the accepted row. Open loads Query, fills the search panel and sets modoPesquisa_,
 * which FormShow reads to place the focus. Searches from the button, Enter or the menu meet in
 * B_LocalizaClick, which filters and then offers a lone match for acceptance. QueryAfterOpen keeps
 * the ROWID column out of the grid.
 */
#include "lookup/C_PesquisaGlobal5.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/sys/SysUtils.h"
#include "platform/ui/KeyDownHook.h"
#include "platform/ui/QtText.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

// The result's own name of a column the caller wrote in any letter case; an exact match first.
std::string NomeDaColuna(const TDataSet& DataSet, const std::string& Nome) {
    // An unknown name goes back unchanged, so the caller's text is used for the order as it
    // stands.
    if (DataSet.FindField(Nome) == nullptr) return Nome;
    for (int i = 0; i < DataSet.FieldCount(); ++i)
        if (DataSet.Fields(i)->FieldName() == Nome) return Nome;
    // No column is spelt exactly so: "codigo" becomes "CODIGO" when that is the result's spelling.
    return DataSet.FindField(Nome)->FieldName();
}

}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* Owner)
    : TF_PesquisaColuna(Owner, "F_PesquisaGlobal5", 540, 438, "&Localizar", kOperadoresPesquisa5) {
    AdicionaLocaliza(ToolButton1, B_Localiza);
    Panel1->setFixedHeight(60);
    auto* row = new QHBoxLayout(Panel1);
    row->addWidget(ComboBox1, 2);
    row->addWidget(ComboBox2, 1);
    row->addWidget(Word_Search, 3);
    auto* radios = new QVBoxLayout;
    radios->setSpacing(0);
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    row->addLayout(radios);

    DBGrid1 = CriaGrade<TDBGrid>("DBGrid1");

    PopupMenu1->AttachTo(this);
    Localizar1 = PopupMenu2->Add("Localizar1", "Localizar", QKeySequence(Qt::Key_Return));
    PopupMenu2->AttachTo(Word_Search);

    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, DBGrid1);

    Connect(B_Localiza, &TSpeedButton::clicked, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    Connect(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5::Word_SearchChange);
    Connect(DBGrid1, &TDBGrid::dblClick, this, &TF_PesquisaGlobal5::DBGrid1DblClick);
    ConnectGuarded(DBGrid1, &TDBGrid::titleClick, this, [this](int Column) { DBGrid1TitleClick(Column); });
    Connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal5::Pesquisar1Click);
    Connect(Localizar1, &QAction::triggered, this, &TF_PesquisaGlobal5::Localizar1Click);
    new TKeyDownHook(Word_Search, [this](QObject* s, int& k, Qt::KeyboardModifiers m) { Word_SearchKeyDown(s, k, m); });
    // Set before Open can run, so that the first result already has its ROWID column hidden.
    Query->AfterOpen = [this](TDataSet* d) { QueryAfterOpen(d); };
}

Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const std::string& OrderField) {
    Word_Search->clear();  // a search of another field's values starts afresh
    DBGrid1->SetSortIndicator(-1, false);
    Query->Close();
    lookup::EnvolveConsulta(Query->SQL(), SQL);
    Query->Open();
    if (!Trim(OrderField).empty()) {
        // The field names exist only once the query is open, so the order is added after a first
        // Open and the statement is opened again. A blank OrderField skips both steps.
        lookup::AplicaOrdem(Query->SQL(), NomeDaColuna(*Query, Trim(OrderField)));
        Query->Open();
    }

    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->SetEnabled(true);
        ComboBox1->clear();
        int rowid = -1;
        for (int i = 0; i < Query->FieldCount(); ++i) {
            ComboBox1->addItem(Q(Query->Fields(i)->FieldName()));
            if (SameText(Query->Fields(i)->FieldName(), "ROWID")) rowid = i;
        }
        ComboBox1->setCurrentIndex(DefaultField - 1);  // outside the list: no column selected
        // Removed only after the default is selected, because DefaultField counts ROWID too. With
        // ROWID, CODIGO, NOME and DefaultField 3, index 2 selects NOME; dropping item 0 then moves
        // the selection to index 1, still NOME.
        if (rowid >= 0) ComboBox1->removeItem(rowid);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // Must be set before MostraEResultado shows the dialog, since FormShow chooses the focused
        // control by it.
        modoPesquisa_ = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->SetEnabled(false);
        modoPesquisa_ = 0;
    }

    return MostraEResultado(ResultField);
}

void TF_PesquisaGlobal5::FormShow(QObject* Sender) {
    TForm::FormShow(Sender);
    if (modoPesquisa_ == 1) {
        SetActiveControl(Word_Search);
        Word_Search->selectAll();
    } else {
        SetActiveControl(DBGrid1);
    }
}

// Also runs when Open clears a text left from the last lookup, which disables the button again.
void TF_PesquisaGlobal5::Word_SearchChange(QObject*) { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

// Enter calls the handler directly, so it does not depend on whether the button is enabled.
void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return) B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    Filtra();
    // Comes after Filtra because it judges the rows left by the new filter.
    AceitaUnicoRegistro();
}

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal5::DBGrid1TitleClick(int Column) { OrdenaPelaColuna(DBGrid1, Column); }

void TF_PesquisaGlobal5::QueryAfterOpen(TDataSet* DataSet) {
    bool hidden = false;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        if (SameText(DataSet->Fields(i)->FieldName(), "ROWID")) {
            DataSet->Fields(i)->SetVisible(false);
            hidden = true;
        }
    }
    // Without a ROWID column the grid keeps its present columns.
    if (hidden) DBGrid1->ClearColumns();  // the grid lays out the visible fields again
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject* Sender) { B_LocalizaClick(Sender); }

void TF_PesquisaGlobal5::Localizar1Click(QObject* Sender) {
    B_LocalizaClick(Sender);
    // Nothing found: the user types again where they typed, and Enter searches again.
    if (!Query->IsEmpty()) SetActiveControl(DBGrid1);
}
