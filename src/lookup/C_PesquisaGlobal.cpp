#include "lookup/C_PesquisaGlobal.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>

#include "lookup/StatementFilter.h"
#include "platform/db/EDatabaseError.h"

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* Owner) : TForm(Owner) {
    setObjectName("F_PesquisaGlobal");
    SetCaption("Pesquisa ");
    resize(426, 336);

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
    Panel1->setFixedHeight(60);
    SetAlign(Panel1, alTop);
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

    Query = new TQuery("Data_Base", this);
    Query->setObjectName("Query");
    DataSource1 = new TDataSource(this);
    DataSource1->setObjectName("DataSource1");
    DataSource1->SetDataSet(Query);
    DBGrid1 = new TDBGrid(this, "DBGrid1");
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DataSource1);
    SetAlign(DBGrid1, alClient);

    // The grid's menu: its keys act while the grid has the focus.
    PopupMenu1 = new TPopupMenu(this, "PopupMenu1");
    Pesquisar1 = PopupMenu1->Add("Pesquisar1", "&Pesquisar", QKeySequence(Qt::Key_F3));
    PopupMenu1->AddSeparator("N1");
    OK1 = PopupMenu1->Add("OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->Add("Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    PopupMenu1->AttachTo(DBGrid1);
    // The search panel's menu: Enter searches.
    PopupMenu2 = new TPopupMenu(this, "PopupMenu2");
    Pesquisar2 = PopupMenu2->Add("Pesquisar2", "&Localizar", QKeySequence(Qt::Key_Return));
    PopupMenu2->AttachTo(Panel1);

    setTabOrder(RadioButton1, Word_Search);
    setTabOrder(Word_Search, DBGrid1);

    Connect(B_OK, &TSpeedButton::clicked, this, &TF_PesquisaGlobal::B_OKClick);
    Connect(B_Cancela, &TSpeedButton::clicked, this, &TF_PesquisaGlobal::B_CancelaClick);
    Connect(B_Pesquisa, &TSpeedButton::clicked, this, &TF_PesquisaGlobal::B_PesquisaClick);
    Connect(DBGrid1, &TDBGrid::dblClick, this, &TF_PesquisaGlobal::DBGrid1DblClick);
    ConnectGuarded(DBGrid1, &TDBGrid::titleClick, this, [this](int Column) { DBGrid1TitleClick(Column); });
    Connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal::Pesquisar1Click);
    Connect(OK1, &QAction::triggered, this, &TF_PesquisaGlobal::OK1Click);
    Connect(Cancela1, &QAction::triggered, this, &TF_PesquisaGlobal::Cancela1Click);
    Connect(Pesquisar2, &QAction::triggered, this, &TF_PesquisaGlobal::Pesquisar2Click);
}

Variant TF_PesquisaGlobal::Open() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    struct CloseQuery {
        TQuery* query;
        ~CloseQuery() { query->Close(); }
    } closeQuery{Query};

    if (ShowModal() != mrOk) return Variant();
    const bool hasRow = Query->Active() && !Query->IsEmpty();
    Results.assign(static_cast<size_t>(Query->FieldCount()), Variant());
    if (hasRow)
        for (int i = 0; i < Query->FieldCount(); ++i) Results[static_cast<size_t>(i)] = Query->Fields(i)->AsVariant();
    return hasRow ? Query->Fields(ResultField - 1)->AsVariant() : Variant();
}

Variant TF_PesquisaGlobal::GetResults(int index) const { return Results.at(static_cast<size_t>(index - 1)); }

void TF_PesquisaGlobal::FormShow(QObject* Sender) {
    TForm::FormShow(Sender);
    Pesquisar1->SetEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        SetActiveControl(Word_Search);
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
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::B_OKClick(QObject*) { SetModalResult(mrOk); }

void TF_PesquisaGlobal::B_CancelaClick(QObject*) { SetModalResult(mrCancel); }

void TF_PesquisaGlobal::DBGrid1DblClick(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal::DBGrid1TitleClick(int Column) {
    TWaitCursor wait;
    auto* query = dynamic_cast<TQuery*>(DBGrid1->DataSet());
    TField* field = DBGrid1->ColumnField(Column);
    if (!query || !field) return;
    const std::string antes = query->SQL().Text();
    const TParams valores = query->Params();
    query->SQL().SetText(lookup::OrdenaPorTitulo(antes, field->FieldName()));
    query->Params().AssignValues(valores);
    try {
        query->Close();
        query->Open();
    } catch (const EDatabaseError&) {
        MessageDlg("Erro no filtro!", mtError, mbOK);
        query->SQL().SetText(antes);
        query->Params().AssignValues(valores);
        query->Close();
        query->Open();
        Abort();
    }
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject* Sender) { B_PesquisaClick(Sender); }

void TF_PesquisaGlobal::OK1Click(QObject* Sender) { B_OKClick(Sender); }

void TF_PesquisaGlobal::Cancela1Click(QObject* Sender) { B_CancelaClick(Sender); }

void TF_PesquisaGlobal::Pesquisar2Click(QObject* Sender) {
    B_PesquisaClick(Sender);
    SetActiveControl(DBGrid1);
}
