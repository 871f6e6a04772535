#include "lookup/C_PesquisaGlobal2.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>

#include "lookup/KeyDownHook.h"

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* Owner) : TForm(Owner) {
    setObjectName("F_PesquisaGlobal2");
    SetCaption("Pesquisa ");
    resize(705, 440);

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
    Panel1->setFixedHeight(66);
    SetAlign(Panel1, alTop);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems(kOperadoresPesquisa2);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName("Word_Search");
    RadioMaiuscula = new TRadioButton(Panel1, "RadioMaiuscula", "&Maiúsculas");
    RadioMinuscula = new TRadioButton(Panel1, "RadioMinuscula", "Mi&núsculas");
    RadioIdentico = new TRadioButton(Panel1, "RadioIdentico", "&Idêntico");
    RadioMaiuscula->SetChecked(true);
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
    Pesquisar1 = PopupMenu1->Add("Pesquisar1", "&Pesquisar", QKeySequence(Qt::Key_F3));
    PopupMenu1->AddSeparator("N1");
    OK1 = PopupMenu1->Add("OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->Add("Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    PopupMenu1->AttachTo(this);
    // Enter anywhere in the search panel searches.
    PopupMenu2 = new TPopupMenu(this, "PopupMenu2");
    Localizar1 = PopupMenu2->Add("Localizar1", "&Localizar", QKeySequence(Qt::Key_Return));
    PopupMenu2->AttachTo(Panel1);

    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, Word_Search);
    setTabOrder(Word_Search, RadioMaiuscula);
    setTabOrder(RadioMaiuscula, DBGrid1);

    Connect(B_OK, &TSpeedButton::clicked, this, &TF_PesquisaGlobal2::B_OKClick);
    Connect(B_Cancela, &TSpeedButton::clicked, this, &TF_PesquisaGlobal2::B_CancelaClick);
    Connect(B_Pesquisa, &TSpeedButton::clicked, this, &TF_PesquisaGlobal2::B_PesquisaClick);
    Connect(DBGrid1, &TDBGrid::dblClick, this, &TF_PesquisaGlobal2::DBGrid1DblClick);
    ConnectGuarded(DBGrid1, &TDBGrid::titleClick, this, [this](int Column) { DBGrid1TitleClick(Column); });
    Connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal2::Pesquisar1Click);
    Connect(OK1, &QAction::triggered, this, &TF_PesquisaGlobal2::OK1Click);
    Connect(Cancela1, &QAction::triggered, this, &TF_PesquisaGlobal2::Cancela1Click);
    Connect(Localizar1, &QAction::triggered, this, &TF_PesquisaGlobal2::Localizar1Click);
    new lookup::TKeyDownHook(Word_Search, [this](QObject* s, int& k, Qt::KeyboardModifiers m) {
        Word_SearchKeyDown(s, k, m);
    });
    new lookup::TKeyDownHook(DBGrid1, [this](QObject* s, int& k, Qt::KeyboardModifiers m) {
        DBGrid1KeyDown(s, k, m);
    });
}

Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style) {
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
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    } else {
        Panel1->hide();
        B_Pesquisa->hide();
        Pesquisar1->SetEnabled(false);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Variant result;
    if (ShowModal() == mrOk && !Query->IsEmpty()) result = Query->Fields(ResultField - 1)->AsVariant();
    Query->Close();
    return result;
}

lookup::Comparacao TF_PesquisaGlobal2::Predicado(const std::string& operador, const std::string& valor) const {
    return lookup::Predicado(operador, valor);
}

lookup::CaseMode TF_PesquisaGlobal2::Modo() const {
    if (RadioMaiuscula->Checked()) return lookup::CaseMode::Maiusculas;
    if (RadioMinuscula->Checked()) return lookup::CaseMode::Minusculas;
    return lookup::CaseMode::Identico;
}

void TF_PesquisaGlobal2::FormShow(QObject* Sender) {
    TForm::FormShow(Sender);
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return) B_PesquisaClick(B_Pesquisa);
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers) {
    if (Key == Qt::Key_Return) B_OKClick(B_OK);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject*) {
    TWaitCursor wait;
    const lookup::LinhaFiltro filtro =
        lookup::MontaLinhaFiltro(ComboBox1->currentText().toStdString(), ComboBox2->currentText().toStdString(),
                                 Modo(), Word_Search->text().toStdString());
    lookup::AplicaFiltro(Query->SQL(), filtro.linha);
    Query->ParamByName(lookup::kParametroValor).SetAsString(filtro.valor);
    Query->Open();
}

void TF_PesquisaGlobal2::B_OKClick(QObject*) { SetModalResult(mrOk); }

void TF_PesquisaGlobal2::B_CancelaClick(QObject*) { SetModalResult(mrCancel); }

void TF_PesquisaGlobal2::DBGrid1DblClick(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal2::DBGrid1TitleClick(int Column) {
    TField* field = DBGrid1->ColumnField(Column);
    if (!field) return;
    const std::string name = field->FieldName();
    TWaitCursor wait;
    lookup::AplicaOrdem(Query->SQL(), name);
    Query->Open();
}

void TF_PesquisaGlobal2::Pesquisar1Click(QObject* Sender) { B_PesquisaClick(Sender); }

void TF_PesquisaGlobal2::OK1Click(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal2::Cancela1Click(QObject* Sender) { B_CancelaClick(Sender); }

void TF_PesquisaGlobal2::Localizar1Click(QObject* Sender) {
    B_PesquisaClick(Sender);
    SetActiveControl(DBGrid1);
}
