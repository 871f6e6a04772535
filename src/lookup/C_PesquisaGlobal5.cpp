#include "lookup/C_PesquisaGlobal5.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "lookup/KeyDownHook.h"
#include "platform/sys/SysUtils.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* Owner) : TForm(Owner) {
    setObjectName("F_PesquisaGlobal5");
    SetCaption("Pesquisa ");
    resize(540, 438);

    Panel_ToolBar = new TPanel(this, "Panel_ToolBar");
    Panel_ToolBar->SetColor(Qt::white);
    Panel_ToolBar->setFixedHeight(37);
    SetAlign(Panel_ToolBar, alTop);
    ToolBar1 = new TToolBar(Panel_ToolBar, "ToolBar1");
    SetAlign(ToolBar1, alClient);
    B_OK = new TSpeedButton(ToolBar1, "B_OK", "&OK");
    B_Cancela = new TSpeedButton(ToolBar1, "B_Cancela", "&Cancela");
    ToolButton1 = new TToolButton(ToolBar1, "ToolButton1", 8);
    B_Localiza = new TSpeedButton(ToolBar1, "B_Localiza", "&Localizar", "Localiza um registro");
    B_Localiza->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(B_OK), static_cast<QWidget*>(B_Cancela),
                       static_cast<QWidget*>(ToolButton1), static_cast<QWidget*>(B_Localiza)})
        ToolBar1->Add(w);

    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFixedHeight(60);
    SetAlign(Panel1, alTop);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems(kOperadoresPesquisa5);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName("Word_Search");
    RadioMaiuscula = new TRadioButton(Panel1, "RadioMaiuscula", "&Maiúsculas");
    RadioMinuscula = new TRadioButton(Panel1, "RadioMinuscula", "Mi&núsculas");
    RadioIdentico = new TRadioButton(Panel1, "RadioIdentico", "&Idêntico");
    RadioMaiuscula->SetChecked(true);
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

    Query = new TQuery("Data_Base", this);
    Query->setObjectName("Query");
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName("DataSource1");
    DataSource1->SetDataSet(Query);
    DBGrid1 = new TDBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DataSource1);
    SetAlign(DBGrid1, alClient);

    PopupMenu1 = new TPopupMenu(this, "PopupMenu1");
    Pesquisar1 = PopupMenu1->Add("Pesquisar1", "&Localizar", QKeySequence(Qt::Key_F3));
    PopupMenu1->AddSeparator("N1");
    OK1 = PopupMenu1->Add("OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->Add("Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    PopupMenu1->AttachTo(this);
    PopupMenu2 = new TPopupMenu(this, "PopupMenu2");
    Localizar1 = PopupMenu2->Add("Localizar1", "Localizar", QKeySequence(Qt::Key_Return));
    PopupMenu2->AttachTo(Word_Search);

    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, DBGrid1);

    Connect(B_OK, &TSpeedButton::clicked, this, &TF_PesquisaGlobal5::B_OKClick);
    Connect(B_Cancela, &TSpeedButton::clicked, this, &TF_PesquisaGlobal5::B_CancelaClick);
    Connect(B_Localiza, &TSpeedButton::clicked, this, &TF_PesquisaGlobal5::B_LocalizaClick);
    Connect(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal5::Word_SearchChange);
    Connect(DBGrid1, &TDBGrid::dblClick, this, &TF_PesquisaGlobal5::DBGrid1DblClick);
    ConnectGuarded(DBGrid1, &TDBGrid::titleClick, this, [this](int Column) { DBGrid1TitleClick(Column); });
    Connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal5::Pesquisar1Click);
    Connect(OK1, &QAction::triggered, this, &TF_PesquisaGlobal5::OK1Click);
    Connect(Cancela1, &QAction::triggered, this, &TF_PesquisaGlobal5::Cancela1Click);
    Connect(Localizar1, &QAction::triggered, this, &TF_PesquisaGlobal5::Localizar1Click);
    new lookup::TKeyDownHook(Word_Search, [this](QObject* s, int& k, Qt::KeyboardModifiers m) {
        Word_SearchKeyDown(s, k, m);
    });
    Query->AfterOpen = [this](TDataSet* d) { QueryAfterOpen(d); };
}

Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const std::string& OrderField) {
    Query->Close();
    lookup::EnvolveConsulta(Query->SQL(), SQL, OrderField);
    Query->Open();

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
        if (rowid >= 0) ComboBox1->removeItem(rowid);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        modoPesquisa_ = 1;
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->SetEnabled(false);
        modoPesquisa_ = 0;
    }

    Variant result;
    if (ShowModal() == mrOk && !Query->IsEmpty()) result = Query->Fields(ResultField - 1)->AsVariant();
    Query->Close();
    return result;
}

lookup::Comparacao TF_PesquisaGlobal5::Predicado(const std::string& operador, const std::string& valor) const {
    return lookup::Predicado(operador, valor);
}

lookup::CaseMode TF_PesquisaGlobal5::Modo() const {
    if (RadioMaiuscula->Checked()) return lookup::CaseMode::Maiusculas;
    if (RadioMinuscula->Checked()) return lookup::CaseMode::Minusculas;
    return lookup::CaseMode::Identico;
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

void TF_PesquisaGlobal5::Word_SearchChange(QObject*) { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return) B_LocalizaClick(B_Localiza);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*) {
    {
        TWaitCursor wait;
        const lookup::LinhaFiltro filtro = lookup::MontaLinhaFiltro(
            ComboBox1->currentText().toStdString(), ComboBox2->currentText().toStdString(), Modo(),
            Word_Search->text().toStdString());
        lookup::AplicaFiltro(Query->SQL(), filtro.linha);
        Query->ParamByName(lookup::kParametroValor).SetAsString(filtro.valor);
        Query->Open();
    }
    // A single match is the user's choice; with more rows the first becomes current.
    if (Query->IsEmpty()) return;
    Query->First();
    if (Query->RecordCount() > 1) {
        Query->First();
        Abort();
    }
    B_OKClick(B_OK);
}

void TF_PesquisaGlobal5::B_OKClick(QObject*) { SetModalResult(mrOk); }

void TF_PesquisaGlobal5::B_CancelaClick(QObject*) { SetModalResult(mrCancel); }

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal5::DBGrid1TitleClick(int Column) {
    TField* field = DBGrid1->ColumnField(Column);
    if (!field) return;
    const std::string name = field->FieldName();
    TWaitCursor wait;
    lookup::AplicaOrdem(Query->SQL(), name);
    Query->Open();
}

void TF_PesquisaGlobal5::QueryAfterOpen(TDataSet* DataSet) {
    bool hidden = false;
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        if (SameText(DataSet->Fields(i)->FieldName(), "ROWID")) {
            DataSet->Fields(i)->SetVisible(false);
            hidden = true;
        }
    }
    if (hidden) DBGrid1->ClearColumns();  // the grid lays out the visible fields again
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject* Sender) { B_LocalizaClick(Sender); }

void TF_PesquisaGlobal5::OK1Click(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal5::Cancela1Click(QObject* Sender) { B_CancelaClick(Sender); }

void TF_PesquisaGlobal5::Localizar1Click(QObject* Sender) {
    B_LocalizaClick(Sender);
    SetActiveControl(DBGrid1);
}
