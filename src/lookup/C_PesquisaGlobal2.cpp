/*
 * Shows the rows of a caller's SQL statement in a grid and returns one column of the row the user
 * accepts. Open starts each lookup: it loads the statement into the inherited Query, sets up or
 * hides the search panel, and hands over to the inherited MostraEResultado. The search button,
 * Enter in the panel and the menu actions end in Filtra, while a double click or Enter in the grid
 * goes to B_OKClick.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include <QGridLayout>

#include "platform/ui/KeyDownHook.h"
#include "platform/ui/QtText.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* Owner)
    : TF_PesquisaColuna(Owner, "F_PesquisaGlobal2", 705, 440, "&Pesquisar", kOperadoresPesquisa2) {
    Panel1->setFixedHeight(66);
    B_Pesquisa = new TSpeedButton(Panel1, "B_Pesquisa", "&Pesquisar");
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    B_Pesquisa->setFixedSize(90, 22);
    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Word_Search, 0, 2, 1, 3);
    grid->addWidget(RadioMaiuscula, 1, 0);
    grid->addWidget(RadioMinuscula, 1, 1);
    grid->addWidget(RadioIdentico, 1, 2);
    grid->addWidget(B_Pesquisa, 1, 4, Qt::AlignRight);

    DBGrid1 = CriaGrade<TDBGrid>("DBGrid1");

    PopupMenu1->AttachTo(this);
    // Enter anywhere in the search panel searches.
    Localizar1 = PopupMenu2->Add("Localizar1", "&Localizar", QKeySequence(Qt::Key_Return));
    PopupMenu2->AttachTo(Panel1);

    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, DBGrid1);

    Connect(B_Pesquisa, &TSpeedButton::clicked, this, &TF_PesquisaGlobal2::B_PesquisaClick);
    Connect(DBGrid1, &TDBGrid::dblClick, this, &TF_PesquisaGlobal2::DBGrid1DblClick);
    ConnectGuarded(DBGrid1, &TDBGrid::titleClick, this, [this](int Column) { DBGrid1TitleClick(Column); });
    Connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal2::Pesquisar1Click);
    Connect(Localizar1, &QAction::triggered, this, &TF_PesquisaGlobal2::Localizar1Click);
    new TKeyDownHook(Word_Search, [this](QObject* s, int& k, Qt::KeyboardModifiers m) { Word_SearchKeyDown(s, k, m); });
    new TKeyDownHook(DBGrid1, [this](QObject* s, int& k, Qt::KeyboardModifiers m) { DBGrid1KeyDown(s, k, m); });
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style) {
    Word_Search->clear();  // a search of another field's values starts afresh
    // The new rows come in the statement's own order, so the sort arrow left by the previous
    // lookup is taken off.
    DBGrid1->SetSortIndicator(-1, false);
    Query->Close();
    lookup::EnvolveConsulta(Query->SQL(), SQL);
    Query->Open();

    if (Style == pgWordSearch) {
        Panel1->show();
        B_Pesquisa->show();
        Pesquisar1->SetEnabled(true);
        ComboBox1->clear();
        for (int i = 0; i < Query->FieldCount(); ++i) ComboBox1->addItem(Q(Query->Fields(i)->FieldName()));
        ComboBox1->setCurrentIndex(DefaultField - 1);  // outside the list: no column selected
        // Positions count from 1 in kOperadoresPesquisa2, where 1 is "Contendo". In
        // kOperadoresPesquisa5 1 is "Iniciado", so the same number means another operator there.
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        Panel1->hide();
        B_Pesquisa->hide();
        // Pesquisar1 is an action of its own, so hiding the button would not stop it from
        // searching.
        Pesquisar1->SetEnabled(false);
    }
    return MostraEResultado(ResultField);
}

void TF_PesquisaGlobal2::FormShow(QObject* Sender) {
    TForm::FormShow(Sender);
    // Visibility is asked relative to the form. In the list-only style Panel1 is hidden,
    // Word_Search with it, and the focus is left where it is.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return) B_PesquisaClick(B_Pesquisa);
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return) B_OKClick(B_OK);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) { Filtra(); }

void TF_PesquisaGlobal2::DBGrid1DblClick(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal2::DBGrid1TitleClick(int Column) { OrdenaPelaColuna(DBGrid1, Column); }

void TF_PesquisaGlobal2::Pesquisar1Click(QObject* Sender) { B_PesquisaClick(Sender); }

// Searches and then moves to the grid, where the next Enter reaches DBGrid1KeyDown and accepts the
// current row.
void TF_PesquisaGlobal2::Localizar1Click(QObject* Sender) {
    B_PesquisaClick(Sender);
    if (!Query->IsEmpty()) SetActiveControl(DBGrid1);  // nothing found: the user types again
}
