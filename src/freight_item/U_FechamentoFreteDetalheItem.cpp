/*
 * Builds the window in which one receipt's freight is edited, and governs how it opens, saves and
 * closes. The constructor binds nearly all controls to the single record source handed over in
 * aberto_ and ties leaving a field to a step of the window, so steps and controls meet in the
 * record's fields. Two lower panels show the same record, one for pricing per km and one for
 * pricing by sector; MostraPainel picks one and AjustaTela fits the window to it. Saving prices
 * first if the inputs changed, and closing compares the record with the values held in abertos_ to
 * tell whether the clerk changed anything.
 */
#include "freight_item/U_FechamentoFreteDetalheItem.h"

#include <initializer_list>

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/db/TDataSource.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/KeyDownHook.h"
#include "platform/ui/QtText.h"
#include "session/U_TALIX.h"

TF_FechamentoFreteDetalheItem* F_FechamentoFreteDetalheItem = nullptr;

namespace {

// FormCreate runs this once for the connected database user and keeps the answer in
// PERMITE_ALTERAR_KM_NEGOCIADO.
const char* const kSqlPermiteAlterarKm[] = {
    "SELECT PERMITE_ALTERAR_KM_NEGOCIADO FROM TALIX_RH.FUNCIONARIO F ",
    "WHERE USERNAME = :Usuario",
};

// The edited receipt itself is never offered: a receipt cannot carry its own freight.
const char* const kSqlBuscaRecebimento[] = {
    "SELECT /*PRG# 6795*/ V.Id_Recebimento_Gado,",
    "       coalesce(V.transportadora,'')||' - '||coalesce(V.placa_caminhao,'')||' - '||coalesce(V.qtd_cabeca::text,'') "
    "desc_recebimento,",
    "       V.valor_saida",
    "  FROM (",
    "SELECT r.Id_Recebimento_Gado,",
    "       t.razao_social transportadora,",
    "       pg.placa_caminhao,",
    "       r.valor_saida,",
    "       SUM(i.quantidade) qtd_cabeca",
    "  FROM talix_pec.recebimento_gado r",
    "  LEFT JOIN talix_ven.transportadora t ON r.sequencial_transportadora = t.sequencial_transportadora",
    "  LEFT JOIN talix_pec.pesagem_gado pg ON pg.id_pesagem_gado = r.id_pesagem_gado,",
    "       talix_pec.item_recebimento_gado i",
    " WHERE r.Id_Recebimento_Gado       = i.id_recebimento_gado",
    "   AND r.id_ordem_compra_gado      = :id_ordem_compra_gado",
    "   AND coalesce(nullif(replace(pg.placa_caminhao,' ',''),''),'X')    = "
    "coalesce(nullif(replace(:placa_caminhao,' ',''),''),'X')",
    "   AND r.id_propriedade_rural      = :id_propriedade_rural",
    "   AND r.Id_Recebimento_Gado      <> :id_recebimento_gado",
    "GROUP BY r.Id_Recebimento_Gado,",
    "         t.razao_social,",
    "         pg.placa_caminhao,",
    "         r.valor_saida",
    ")V",
};

// Builds the same description as the list query, but for one receipt found by its id alone,
// without the order, plate or property conditions. Each part is coalesced because joining a null
// with || would make the whole text null: without carrier and plate, 18 head read " -  - 18".
// Items are joined inwardly, so a receipt without items returns no row.
const char* const kSqlDescRecebimento[] = {
    "SELECT /*PRG# 6795*/ V.Id_Recebimento_Gado,",
    "       coalesce(V.transportadora,'')||' - '||coalesce(V.placa_caminhao,'')||' - '||coalesce(V.qtd_cabeca::text,'') "
    "desc_recebimento",
    "  FROM (",
    "SELECT r.Id_Recebimento_Gado,",
    "       t.razao_social transportadora,",
    "       pg.placa_caminhao,",
    "       SUM(i.quantidade) qtd_cabeca",
    "  FROM talix_pec.recebimento_gado r",
    "  LEFT JOIN talix_ven.transportadora t ON r.sequencial_transportadora = t.sequencial_transportadora",
    "  LEFT JOIN talix_pec.pesagem_gado pg ON pg.id_pesagem_gado = r.id_pesagem_gado,",
    "       talix_pec.item_recebimento_gado i",
    " WHERE r.Id_Recebimento_Gado       = i.id_recebimento_gado",
    "   AND r.Id_Recebimento_Gado       = :id_recebimento_gado",
    "GROUP BY r.Id_Recebimento_Gado,",
    "         t.razao_social,",
    "         pg.placa_caminhao",
    ")V ",
};

// The controls of this window are built in a few shapes; each helper makes one bound control.
class Construtor {
public:
    // Keeps both pointers without owning them. One builder is made per parent widget, and all of
    // them get the same record source.
    Construtor(QWidget* Parent, TDataSource* Source) : parent_(Parent), source_(Source) {}

    // A Width of 0 leaves the width to the layout.
    TDBEdit* Edit(const char* Name, const char* Field, int Width = 0) {
        auto* e = new TDBEdit(parent_, QString::fromLatin1(Name));
        Bind(e, Field);
        if (Width > 0) e->setFixedWidth(Width);
        return e;
    }
    TDBEdit* Numero(const char* Name, const char* Field) {
        TDBEdit* e = Edit(Name, Field);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    TDBDateEdit* Data(const char* Name, const char* Field) {
        auto* e = new TDBDateEdit(parent_, QString::fromLatin1(Name));
        Bind(e, Field);
        e->setFixedWidth(86);
        return e;
    }
    // Align carries only the horizontal part; vertical centring is added here, so callers need not
    // pass it.
    TDBText* Texto(const char* Name, const char* Field, Qt::Alignment Align = Qt::AlignLeft) {
        auto* t = new TDBText(parent_, QString::fromLatin1(Name));
        t->SetDataSource(source_);
        t->SetDataField(QString::fromLatin1(Field));
        t->setAlignment(Align | Qt::AlignVCenter);
        t->setStyleSheet(QStringLiteral("color: navy"));
        return t;
    }
    // A display inside a sunken cell, as the panels' tables show values.
    TDBText* Celula(const char* Name, const char* Field) {
        // Starts from the plain display, so a cell has its navy text as well. The minimum height
        // of 21 is the one CelulaVazia uses, which keeps filled and empty cells of a row alike.
        TDBText* t = Texto(Name, Field, Qt::AlignRight);
        t->setFrameShape(QFrame::Panel);
        t->setFrameShadow(QFrame::Sunken);
        t->setMinimumHeight(21);
        return t;
    }
    TLabel* Rotulo(const char* Name, const QString& Caption) {
        return new TLabel(parent_, QString::fromLatin1(Name), Caption);
    }

private:
    template <class C>
    void Bind(C* Control, const char* Field) {
        Control->SetDataSource(source_);
        Control->SetDataField(QString::fromLatin1(Field));
    }
    QWidget* parent_;
    TDataSource* source_;
};

// An empty cell of the panels' tables: a grey frame.
QFrame* CelulaVazia(QWidget* Parent) {
    auto* f = new QFrame(Parent);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    // A child widget does not paint its own background by default, so without this the palette
    // colour set below would not show.
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, clBtnFace);
    f->setPalette(p);
    f->setMinimumHeight(21);
    return f;
}

TLabel* Titulo(QWidget* Parent, const QString& Caption) {
    auto* l = new TLabel(Parent, QString(), Caption);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The toll's text field lies over its display in one cell; the pricing shows one of them.
QWidget* CelulaPedagio(QWidget* Parent, TDBText* Display, TDBEdit* Field) {
    auto* cell = new QWidget(Parent);
    auto* grid = new QGridLayout(cell);
    grid->setContentsMargins(0, 0, 0, 0);
    // Both controls were built with the panel as parent and move into the cell here, as a layout
    // places only children of its own widget. They then share grid position 0, 0, so whichever is
    // visible fills the cell.
    Display->setParent(cell);
    Field->setParent(cell);
    grid->addWidget(Display, 0, 0);
    grid->addWidget(Field, 0, 0);
    return cell;
}

}  // namespace

// Builds the whole window in a fixed order: toolbar, queries, receipt area, the two panels, tab
// order and finally the event steps, which need the controls to exist. Aberto is moved into
// aberto_ first, so everything after that must read aberto_ and not the parameter.
TF_FechamentoFreteDetalheItem::TF_FechamentoFreteDetalheItem(QWidget* Owner, TRecebimentoAberto Aberto)
    : TF_DetailGrid5(Owner), aberto_(std::move(Aberto)) {
    setObjectName(QStringLiteral("F_FechamentoFreteDetalheItem"));
    SetCaption(QString::fromUtf8("Fechamento de Fretes de Compra de Matéria-Prima Detalhes Itens"));
    resize(635, 748);
    // The button and the menu entry Novo1 are separate ways to the same command, so each is turned
    // off by itself.
    B_Novo->setFixedWidth(1);
    B_Novo->setVisible(false);
    // the receipt record stores no new rows, so Insert starts none here
    Novo1->SetEnabled(false);
    b_memoria = new TSpeedButton(ToolBar1, QStringLiteral("b_memoria"), QString::fromUtf8("&Memória de Cálculo"),
                                 QString::fromUtf8("Memória de Cálculo do Frete (F9)"));
    // Measured without the "&", which only marks the shortcut letter and takes no room on the
    // button; 16 pixels are added around the text.
    b_memoria->setFixedWidth(
        QFontMetrics(b_memoria->font()).horizontalAdvance(QString::fromUtf8("Memória de Cálculo")) + 16);
    Memoria1 = PopupMenu1->Add(QStringLiteral("Memoria1"), QString::fromUtf8("&Memória de Cálculo"),
                               QKeySequence(Qt::Key_F9));
    // a closed order's receipt says why nothing can be typed (shown by the opening)
    LblSomenteConsulta = new TLabel(ToolBar1, QStringLiteral("LblSomenteConsulta"));
    LblSomenteConsulta->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold; padding-left: 8px"));
    LblSomenteConsulta->setVisible(false);
    ToolBar1->Add(LblSomenteConsulta);

    // Controls bound to this source follow one record, so a value written to a field by any step
    // appears in every control bound to that field. DBText14 is the exception: it reads the
    // description query.
    TDataSource* registro = aberto_.Registro;

    // Lists the receipts that may be chosen as the principal one. The query compares plates with
    // blanks removed and empty ones replaced by 'X', so "ABC 1234" matches "ABC1234", and receipts
    // without a plate match each other. Only the ids' types are set here; the query is neither
    // given values nor opened in the constructor.
    Q_BuscaRecebimento = new TQuery("Data_Base", this);
    Q_BuscaRecebimento->setObjectName(QStringLiteral("Q_BuscaRecebimento"));
    Q_BuscaRecebimento->SQL().AddStrings(kSqlBuscaRecebimento);
    Q_BuscaRecebimento->ParamByName("id_ordem_compra_gado").SetDataType(ftFloat);
    Q_BuscaRecebimento->ParamByName("id_propriedade_rural").SetDataType(ftFloat);
    Q_BuscaRecebimento->ParamByName("id_recebimento_gado").SetDataType(ftFloat);
    DS_BuscaRecebimento = new TDataSource(this);
    DS_BuscaRecebimento->setObjectName(QStringLiteral("DS_BuscaRecebimento"));
    DS_BuscaRecebimento->SetDataSet(Q_BuscaRecebimento);
    // Supplies the text beside the principal receipt's number. Like the list query it is only
    // prepared here, and shows nothing until it is given an id and opened.
    Q_DescRecebimento = new TQuery("Data_Base", this);
    Q_DescRecebimento->setObjectName(QStringLiteral("Q_DescRecebimento"));
    Q_DescRecebimento->SQL().AddStrings(kSqlDescRecebimento);
    Q_DescRecebimento->ParamByName("id_recebimento_gado").SetDataType(ftFloat);
    DS_DescRecebimento = new TDataSource(this);
    DS_DescRecebimento->setObjectName(QStringLiteral("DS_DescRecebimento"));
    DS_DescRecebimento->SetDataSet(Q_DescRecebimento);

    // Receipt area.
    Panel37 = new TPanel(this, QStringLiteral("Panel37"));
    // This height is part of the window heights fixed in AjustaTela; change them together.
    Panel37->setFixedHeight(272);
    SetAlign(Panel37, alTop);
    Construtor r(Panel37, registro);
    // Six columns, with captions in one row and their fields in the next: 0 and 1, 3 and 4, 5 and
    // 6, 7 and 8, 9 and 10. Row 2 holds the link to the principal receipt.
    auto* area = new QGridLayout(Panel37);
    area->setContentsMargins(8, 6, 8, 6);
    area->setVerticalSpacing(2);
    Label1 = r.Rotulo("Label1", QStringLiteral("Propriedade Rural"));
    DBText5 = r.Texto("DBText5", "PROPRIEDADE_RURAL");
    Label2 = r.Rotulo("Label2", QStringLiteral("Cidade"));
    DBText22 = r.Texto("DBText22", "CIDADE_PROPRIEDADE_RURAL");
    area->addWidget(Label1, 0, 0, 1, 4);
    area->addWidget(DBText5, 1, 0, 1, 4);
    area->addWidget(Label2, 0, 4, 1, 2);
    area->addWidget(DBText22, 1, 4, 1, 2);

    check_recebimento = new TCheckBox(Panel37, QStringLiteral("check_recebimento"),
                                      QStringLiteral("Vincular Recebimento"));
    GroupBox1 = new TGroupBox(Panel37, QStringLiteral("GroupBox1"));
    auto* grupo = new QHBoxLayout(GroupBox1);
    grupo->setContentsMargins(6, 2, 6, 2);
    Construtor g(GroupBox1, registro);
    Label3 = g.Rotulo("Label3", QStringLiteral("Recebimento Principal"));
    // Offers ids from the list query and stores the chosen one in the edited record's
    // ID_RECEBIMENTO_GADO_PRINCIPAL. Key and displayed text are the same field, so the readable
    // description has to come from DBText14 next to it.
    DBLookupComboBox1 = new TDBLookupComboBox(GroupBox1, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->SetDataSource(registro);
    DBLookupComboBox1->SetDataField(QStringLiteral("ID_RECEBIMENTO_GADO_PRINCIPAL"));
    DBLookupComboBox1->SetListSource(DS_BuscaRecebimento);
    DBLookupComboBox1->SetKeyField(QStringLiteral("ID_RECEBIMENTO_GADO"));
    DBLookupComboBox1->SetListField(QStringLiteral("ID_RECEBIMENTO_GADO"));
    DBLookupComboBox1->setFixedWidth(90);
    DBText14 = new TDBText(GroupBox1, QStringLiteral("DBText14"));
    DBText14->SetDataSource(DS_DescRecebimento);
    DBText14->SetDataField(QStringLiteral("DESC_RECEBIMENTO"));
    DBText14->setStyleSheet(QStringLiteral("color: navy"));
    grupo->addWidget(Label3);
    grupo->addWidget(DBLookupComboBox1);
    grupo->addWidget(DBText14, 1);
    area->addWidget(check_recebimento, 2, 0, 1, 2);
    area->addWidget(GroupBox1, 2, 2, 1, 4);

    Label4 = r.Rotulo("Label4", QStringLiteral("Transportadora"));
    DBEdit1 = r.Numero("DBEdit1", "SEQUENCIAL_TRANSPORTADORA");
    b_transportadora = new TSpeedButton(Panel37, QStringLiteral("b_transportadora"), QString(),
                                        QString::fromUtf8("Pesquisa Espécies de Gado"));
    DBText6 = r.Texto("DBText6", "RAZAO_SOCIAL_TRANSPORTADORA");
    Label5 = r.Rotulo("Label5", QStringLiteral("Tipo Frota"));
    DBEdit6 = r.Numero("DBEdit6", "CODIGO_TIPO_FROTA");
    b_frota = new TSpeedButton(Panel37, QStringLiteral("b_frota"), QString(),
                               QString::fromUtf8("Pesquisa Espécies de Gado"));
    DBText15 = r.Texto("DBText15", "DESCRICAO_FROTA");
    for (TSpeedButton* b : {b_transportadora, b_frota}) {
        b->setIcon(StandardIcon(this, QStyle::SP_FileDialogContentsView));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setFixedSize(23, 22);
    }
    // Puts a code field, its search button and the found name into one row widget, so that the
    // three take a single place in the grid. The code and the button keep fixed widths and the
    // name takes what is left. The controls are reparented because they were built on the panel.
    const auto campoComBusca = [](QWidget* Parent, TDBEdit* Edit, TSpeedButton* Button, TDBText* Text) {
        auto* linha = new QWidget(Parent);
        auto* h = new QHBoxLayout(linha);
        h->setContentsMargins(0, 0, 0, 0);
        Edit->setFixedWidth(60);
        Edit->setParent(linha);
        Button->setParent(linha);
        Text->setParent(linha);
        h->addWidget(Edit);
        h->addWidget(Button);
        h->addWidget(Text, 1);
        return linha;
    };
    area->addWidget(Label4, 3, 0, 1, 3);
    area->addWidget(campoComBusca(Panel37, DBEdit1, b_transportadora, DBText6), 4, 0, 1, 3);
    area->addWidget(Label5, 3, 3, 1, 3);
    area->addWidget(campoComBusca(Panel37, DBEdit6, b_frota, DBText15), 4, 3, 1, 3);

    Label6 = r.Rotulo("Label6", QStringLiteral("CTe"));
    // The field is still called CTRC although the caption says CTe; steps and queries must use the
    // field's name.
    DBEdit4 = r.Edit("DBEdit4", "CTRC");
    Label7 = r.Rotulo("Label7", QString::fromUtf8("Série"));
    DBEdit8 = r.Edit("DBEdit8", "SERIE");
    Label8 = r.Rotulo("Label8", QString::fromUtf8("Data Emissão"));
    AdrockDBDateTimeEdit1 = r.Data("AdrockDBDateTimeEdit1", "DATA_EMISSAO_CTRC");
    Label9 = r.Rotulo("Label9", QStringLiteral("Data Entrada"));
    cxDBDateEdit1 = r.Data("cxDBDateEdit1", "DATA_ENTRADA_CTRC");
    Label10 = r.Rotulo("Label10", QStringLiteral("Data Vencimento"));
    AdrockDBDateTimeEdit2 = r.Data("AdrockDBDateTimeEdit2", "DATA_VENCIMENTO_TITULO");
    area->addWidget(Label6, 5, 0);
    area->addWidget(DBEdit4, 6, 0);
    area->addWidget(Label7, 5, 1);
    area->addWidget(DBEdit8, 6, 1);
    area->addWidget(Label8, 5, 2);
    area->addWidget(AdrockDBDateTimeEdit1, 6, 2);
    area->addWidget(Label9, 5, 3);
    area->addWidget(cxDBDateEdit1, 6, 3);
    area->addWidget(Label10, 5, 4);
    area->addWidget(AdrockDBDateTimeEdit2, 6, 4);

    Label11 = r.Rotulo("Label11", QString::fromUtf8("Observação"));
    DBEdit13 = r.Edit("DBEdit13", "OBSERVACAO2");
    area->addWidget(Label11, 7, 0, 1, 6);
    area->addWidget(DBEdit13, 8, 0, 1, 6);

    Label12 = r.Rotulo("Label12", QStringLiteral("Embarque"));
    DBText7 = r.Texto("DBText7", "DATA_EMBARQUE");
    Label13 = r.Rotulo("Label13", QStringLiteral("Recebimento"));
    DBText8 = r.Texto("DBText8", "DATA_CHEGADA");
    Label14 = r.Rotulo("Label14", QString::fromUtf8("Placa Caminhão"));
    DBText1 = r.Texto("DBText1", "PLACA_CAMINHAO");
    Label15 = r.Rotulo("Label15", QStringLiteral("Peso Liquido"));
    DBText9 = r.Texto("DBText9", "PESO_LIQUIDO");
    Label16 = r.Rotulo("Label16", QStringLiteral("Balanceiro"));
    DBText10 = r.Texto("DBText10", "BALANCEIRO");
    area->addWidget(Label12, 9, 0);
    area->addWidget(DBText7, 10, 0);
    area->addWidget(Label13, 9, 1);
    area->addWidget(DBText8, 10, 1);
    area->addWidget(Label14, 9, 2);
    area->addWidget(DBText1, 10, 2);
    area->addWidget(Label15, 9, 3);
    area->addWidget(DBText9, 10, 3);
    area->addWidget(Label16, 9, 4, 1, 2);
    area->addWidget(DBText10, 10, 4, 1, 2);
    // The empty last row takes any spare height, which keeps the rows above together at the top.
    area->setRowStretch(11, 1);
    // Fixed columns: what a receipt holds never moves its fields; long names end in "…" and the
    // two date-and-time columns fit a whole "dd/mm/aaaa hh:mm:ss".
    for (TDBText* t : {DBText5, DBText22, DBText6, DBText15, DBText14, DBText7, DBText8, DBText1, DBText9, DBText10}) {
        t->SetElided(true);
    }
    // Measured in the font of the display itself, with zeros for the digits and 8 pixels to spare.
    // Columns 0 and 1 hold DATA_EMBARQUE and DATA_CHEGADA.
    const int dataHora = QFontMetrics(DBText8->font()).horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 8;
    for (int c = 0; c < 6; ++c) area->setColumnStretch(c, 1);
    area->setColumnMinimumWidth(0, dataHora);
    area->setColumnMinimumWidth(1, dataHora);

    // Per-km panel: head counts, then km and values by road.
    PnlKM = new TPanel(this, QStringLiteral("PnlKM"));
    PnlKM->setFrameShape(QFrame::StyledPanel);
    // Together with the receipt area's 272 this gives 549 of the 613 pixels AjustaTela sets when
    // this panel is shown.
    PnlKM->setFixedHeight(277);
    SetAlign(PnlKM, alTop);
    Construtor k(PnlKM, registro);
    auto* km = new QGridLayout(PnlKM);
    km->setContentsMargins(8, 6, 8, 6);
    km->setSpacing(2);
    // Cells made with Celula are displays only, while those made with Numero can be typed in.
    // Negotiated head counts and km are typed; capacity, distances and the amounts by road are
    // only shown.
    DBText2 = k.Celula("DBText2", "CAPACIDADE_FROTA");
    DBText3 = k.Celula("DBText3", "QUANTIDADE_BOVINO");
    DBEdit9 = k.Numero("DBEdit9", "CABECAS_NEGOCIADA");
    DBText11 = k.Celula("DBText11", "DISTANCIA_ASFALTO");
    EdtKM_NEGOCIADO = k.Numero("EdtKM_NEGOCIADO", "KM_NEGOCIADO");
    DBText12 = k.Celula("DBText12", "VALOR_FRETE_ASFALTO");
    DBText13 = k.Celula("DBText13", "DISTANCIA_TERRA");
    EdtKM_NEGOCIADO_TERRA = k.Numero("EdtKM_NEGOCIADO_TERRA", "KM_NEGOCIADO_TERRA");
    DBText16 = k.Celula("DBText16", "VALOR_FRETE_TERRA");
    txtValorSaida = k.Celula("txtValorSaida", "VALOR_SAIDA");
    txtValorPedagioKM = k.Celula("txtValorPedagioKM", "VALOR_PEDAGIO");
    // Bound to the same field as the display before it, as is the pair in the sector panel, so the
    // toll has one value whichever of the four controls shows it.
    edtValorPedagioKM = k.Numero("edtValorPedagioKM", "VALOR_PEDAGIO");
    DBEdit7 = k.Numero("DBEdit7", "VALOR_ADICIONAL_FRETE");
    DBEdit10 = k.Numero("DBEdit10", "VALOR_DESCONTO_FRETE");
    DBText17 = k.Celula("DBText17", "KM_PROPRIEDADE");
    DBText18 = k.Celula("DBText18", "KM_RECEBIMENTO");
    DBText19 = k.Celula("DBText19", "KM_NEGOCIADO_TOTAL");
    // Here the total is a text field, whereas the sector panel shows the same field in a display.
    DBEdit3 = k.Numero("DBEdit3", "VALOR_FRETE");
    const QString linhasKm[] = {QString::fromUtf8("Cabeças"),
                                QStringLiteral("Asfalto"),
                                QStringLiteral("Terra"),
                                QString::fromUtf8("Valor Saída"),
                                QString::fromUtf8("Valor Pedágio"),
                                QStringLiteral("Adicional"),
                                QStringLiteral("Desconto"),
                                QStringLiteral("Total")};
    km->addWidget(Titulo(PnlKM, QStringLiteral("Capacidade Frota")), 0, 1);
    km->addWidget(Titulo(PnlKM, QStringLiteral("Transportadas")), 0, 2);
    km->addWidget(Titulo(PnlKM, QStringLiteral("Negociadas")), 0, 3);
    km->addWidget(Titulo(PnlKM, QStringLiteral("Km Propriedade")), 2, 1);
    km->addWidget(Titulo(PnlKM, QStringLiteral("Km Recebimento")), 2, 2);
    km->addWidget(Titulo(PnlKM, QStringLiteral("Km Negociado")), 2, 3);
    km->addWidget(Titulo(PnlKM, QStringLiteral("Valor Frete")), 2, 4);
    // The grid row of each entry in linhasKm. Rows 0 and 2 are taken by the two lines of column
    // titles, so "Cabeças" goes to row 1 and "Asfalto" already to row 3.
    const int linhaKm[] = {1, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i) km->addWidget(new TLabel(PnlKM, QString(), linhasKm[i]), linhaKm[i], 0);
    QWidget* celulasKm[8][4] = {
        {DBText2, DBText3, DBEdit9, nullptr},
        {DBText11, nullptr, EdtKM_NEGOCIADO, DBText12},
        {DBText13, nullptr, EdtKM_NEGOCIADO_TERRA, DBText16},
        {nullptr, nullptr, nullptr, txtValorSaida},
        {nullptr, nullptr, nullptr, CelulaPedagio(PnlKM, txtValorPedagioKM, edtValorPedagioKM)},
        {nullptr, nullptr, nullptr, DBEdit7},
        {nullptr, nullptr, nullptr, DBEdit10},
        {DBText17, DBText18, DBText19, DBEdit3},
    };
    for (int i = 0; i < 8; ++i) {
        for (int c = 0; c < 4; ++c) {
            if (i == 0 && c == 3) continue;  // the head counts have three columns
            QWidget* cell = celulasKm[i][c] ? celulasKm[i][c] : CelulaVazia(PnlKM);
            km->addWidget(cell, linhaKm[i], c + 1);
        }
    }
    // Only the value columns stretch, in equal shares; the caption column keeps the width its
    // texts need.
    for (int c = 1; c <= 4; ++c) km->setColumnStretch(c, 1);

    // Sector panel: one row per caption.
    PnlSetor = new TPanel(this, QStringLiteral("PnlSetor"));
    PnlSetor->setFrameShape(QFrame::StyledPanel);
    // Takes the space left over instead of a fixed height, unlike the two areas aligned to the
    // top.
    SetAlign(PnlSetor, alClient);
    Construtor s(PnlSetor, registro);
    auto* setor = new QGridLayout(PnlSetor);
    setor->setContentsMargins(8, 6, 8, 6);
    setor->setSpacing(2);
    DBText20 = s.Celula("DBText20", "SETOR_COLETA");
    // SETOR_COLETA is read as text, so the right alignment that Celula gives to figures is undone.
    DBText20->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DBText21 = s.Celula("DBText21", "VALOR_FRETE_SETOR");
    txtValorPedagioSetor = s.Celula("txtValorPedagioSetor", "VALOR_PEDAGIO");
    edtValorPedagioSetor = s.Numero("edtValorPedagioSetor", "VALOR_PEDAGIO");
    // The addition and the discount are bound to the same fields as DBEdit7 and DBEdit10 of the
    // per-km panel, so both panels edit the same two amounts.
    DBEdit11 = s.Numero("DBEdit11", "VALOR_ADICIONAL_FRETE");
    DBEdit12 = s.Numero("DBEdit12", "VALOR_DESCONTO_FRETE");
    DBText23 = s.Celula("DBText23", "VALOR_FRETE");
    const QString linhasSetor[] = {QStringLiteral("Setor Coleta"),     QStringLiteral("Valor Frete"),
                                   QString::fromUtf8("Valor Pedágio"), QStringLiteral("Adicional"),
                                   QStringLiteral("Desconto"),         QStringLiteral("Total")};
    QWidget* celulasSetor[] = {DBText20, DBText21, CelulaPedagio(PnlSetor, txtValorPedagioSetor, edtValorPedagioSetor),
                               DBEdit11, DBEdit12, DBText23};
    // The index is both the position in the two tables and the grid row, so captions and cells
    // must stay in the same order.
    for (int i = 0; i < 6; ++i) {
        setor->addWidget(new TLabel(PnlSetor, QString(), linhasSetor[i]), i, 0);
        setor->addWidget(celulasSetor[i], i, 1);
    }
    setor->setColumnStretch(1, 1);
    setor->setColumnMinimumWidth(0, 110);
    setor->setRowStretch(6, 1);

    // the pricing leaves an amount of 0 empty (so that nothing changes), yet it reads 0,00
    for (TDBText* t :
         {DBText12, DBText16, txtValorSaida, txtValorPedagioKM, DBText21, txtValorPedagioSetor, DBText23}) {
        t->SetEmptyAsZero(true);
    }
    // Head counts and km are left out of both lists: only amounts of money are to read as zero
    // when empty.
    for (TDBEdit* e : {edtValorPedagioKM, DBEdit7, DBEdit10, DBEdit3, edtValorPedagioSetor, DBEdit11, DBEdit12}) {
        e->SetEmptyAsZero(true);
    }
    // the total is the figure the clerk reads: bold, and as dark where it cannot be typed
    for (QWidget* total : std::initializer_list<QWidget*>{DBEdit3, DBText23}) {
        QFont negrito = total->font();
        negrito.setBold(true);
        total->setFont(negrito);
        QPalette cores = total->palette();
        // Both roles are needed because a text field draws with Text and a label with WindowText.
        // The colour of the active state is copied into the disabled state, which would otherwise
        // be greyed.
        for (auto papel : {QPalette::Text, QPalette::WindowText}) {
            cores.setColor(QPalette::Disabled, papel, cores.color(QPalette::Active, papel));
        }
        total->setPalette(cores);
    }

    // Tab order: the receipt area, then the per-km panel, then the sector panel.
    const QWidget* ordem[] = {check_recebimento,
                              DBLookupComboBox1,
                              DBEdit1,
                              DBEdit6,
                              DBEdit4,
                              DBEdit8,
                              AdrockDBDateTimeEdit1,
                              cxDBDateEdit1,
                              AdrockDBDateTimeEdit2,
                              DBEdit13,
                              DBEdit9,
                              EdtKM_NEGOCIADO,
                              EdtKM_NEGOCIADO_TERRA,
                              edtValorPedagioKM,
                              DBEdit7,
                              DBEdit10,
                              DBEdit3,
                              edtValorPedagioSetor,
                              DBEdit11,
                              DBEdit12};
    // Each call links one control to the one before it, so the loop starts at 1 and must run in
    // order; the 20 controls give 19 links. A new field has to be put into the table at its place,
    // or it falls outside this sequence.
    for (size_t i = 1; i < std::size(ordem); ++i) {
        setTabOrder(const_cast<QWidget*>(ordem[i - 1]), const_cast<QWidget*>(ordem[i]));
    }

    // Steps bound to the controls.
    const auto saida = [this](TDBEdit* Edit, void (TF_FechamentoFreteDetalheItem::*Step)(QObject*)) {
        // Step is captured by value because the handler runs long after the constructor and its
        // locals are gone.
        Edit->OnExit = [this, Step](QObject* Sender) { (this->*Step)(Sender); };
    };
    saida(DBEdit1, &TF_FechamentoFreteDetalheItem::DBEdit1Exit);
    saida(DBEdit6, &TF_FechamentoFreteDetalheItem::DBEdit6Exit);
    saida(DBEdit4, &TF_FechamentoFreteDetalheItem::DBEdit4Exit);
    // The series shares the step of the document number, so leaving either field runs DBEdit4Exit.
    saida(DBEdit8, &TF_FechamentoFreteDetalheItem::DBEdit4Exit);
    saida(AdrockDBDateTimeEdit2, &TF_FechamentoFreteDetalheItem::AdrockDBDateTimeEdit2Exit);
    saida(EdtKM_NEGOCIADO, &TF_FechamentoFreteDetalheItem::EdtKM_NEGOCIADOExit);
    saida(EdtKM_NEGOCIADO_TERRA, &TF_FechamentoFreteDetalheItem::EdtKM_NEGOCIADO_TERRAExit);
    saida(DBEdit9, &TF_FechamentoFreteDetalheItem::DBEdit9Exit);
    saida(DBEdit7, &TF_FechamentoFreteDetalheItem::DBEdit7Exit);
    saida(DBEdit10, &TF_FechamentoFreteDetalheItem::DBEdit10Exit);
    saida(edtValorPedagioKM, &TF_FechamentoFreteDetalheItem::edtValorPedagioKMExit);
    saida(DBEdit11, &TF_FechamentoFreteDetalheItem::DBEdit11Exit);
    saida(DBEdit12, &TF_FechamentoFreteDetalheItem::DBEdit12Exit);
    saida(edtValorPedagioSetor, &TF_FechamentoFreteDetalheItem::edtValorPedagioSetorExit);
    // The two negotiated km fields have a step on entry as well as on exit.
    EdtKM_NEGOCIADO->OnEnter = [this](QObject* Sender) { EdtKM_NEGOCIADOEnter(Sender); };
    EdtKM_NEGOCIADO_TERRA->OnEnter = [this](QObject* Sender) { EdtKM_NEGOCIADO_TERRAEnter(Sender); };
    // Key is handed over by reference, so the step can change the key that was pressed.
    new TKeyDownHook(DBEdit1, [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        DBEdit1KeyDown(Sender, Key, Shift);
    });
    new TKeyDownHook(DBEdit6, [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        DBEdit6KeyDown(Sender, Key, Shift);
    });
    // The toolbar button and the menu entry with its F9 key run the same step.
    Connect(b_memoria, &QToolButton::clicked, this, &TF_FechamentoFreteDetalheItem::b_memoriaClick);
    Connect(Memoria1, &QAction::triggered, this, &TF_FechamentoFreteDetalheItem::b_memoriaClick);
    Connect(b_transportadora, &QToolButton::clicked, this, &TF_FechamentoFreteDetalheItem::b_transportadoraClick);
    Connect(b_frota, &QToolButton::clicked, this, &TF_FechamentoFreteDetalheItem::b_frotaClick);
    // a step checking the box runs its step too, as a click does
    Connect(check_recebimento, &QCheckBox::toggled, this, &TF_FechamentoFreteDetalheItem::check_recebimentoClick);
    Connect(DBLookupComboBox1, &TDBLookupComboBox::closeUp, this,
            &TF_FechamentoFreteDetalheItem::DBLookupComboBox1CloseUp);
}

// Reads through MainTable without testing it, so it may be called only once the window has its
// table.
TField* TF_FechamentoFreteDetalheItem::Campo(const char* Nome) const { return MainTable->FieldByName(Nome); }

// Asked of aberto_ at each call; the window keeps no copy of its own.
double TF_FechamentoFreteDetalheItem::OrdemCompra() const { return aberto_.OrdemCompra(); }

// ---- window -------------------------------------------------------------------------------

void TF_FechamentoFreteDetalheItem::FormCreate(QObject* Sender) {
    // The base prepares the window first; then the user's permission is read once and holds for
    // the life of the window.
    TF_DetailGrid5::FormCreate(Sender);
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlPermiteAlterarKm);
    q.ParamByName("Usuario").SetAsString(UsuarioBanco());
    q.Open();
    // A user without a FUNCIONARIO row gets 0, and the first field is read only when there is a
    // row.
    PERMITE_ALTERAR_KM_NEGOCIADO = q.IsEmpty() ? 0 : q.Fields(0)->AsFloat();
}

// Cancels and leaves quietly when the record is being edited but still holds the values in
// abertos_; in every other case the base decides about closing.
void TF_FechamentoFreteDetalheItem::FormClose(QObject* Sender, TCloseAction& Action) {
    // what the opening wrote by itself (the carrier's series, a repricing) is no change of the
    // clerk's: leaving without typing anything discards it without a question
    const auto* edit = qobject_cast<TDBEdit*>(ActiveControl());
    // Tests MainTable first because the window may be closed without one. ComoAberto has no such
    // test and is reached below only when this is true.
    const bool editando = MainTable && (MainTable->State() == dsEdit || MainTable->State() == dsInsert);
    // Text still being typed in the active field may not have reached the record, where ComoAberto
    // would see it, so that field's Modified is asked too.
    if (editando && !NO_Update && !(edit && edit->Modified()) && ComoAberto()) {
        // The base's closing step is skipped and Action stays as it was passed in.
        Cancela();
        return;
    }
    TF_DetailGrid5::FormClose(Sender, Action);
}

bool TF_FechamentoFreteDetalheItem::ComoAberto() const {
    // If abertos_ is empty or has another number of fields, the record counts as changed, so
    // nothing is discarded quietly without values to compare with. Otherwise fields are compared
    // by position, which requires abertos_ to be in the table's field order; the first difference
    // ends the search.
    if (int(abertos_.size()) != MainTable->FieldCount()) return false;
    for (int i = 0; i < MainTable->FieldCount(); ++i) {
        if (!SameValue(MainTable->Fields(i)->AsVariant(), abertos_[size_t(i)])) return false;
    }
    return true;
}

void TF_FechamentoFreteDetalheItem::FormActivate(QObject* Sender) {
    // The base runs first, so what it does to the controls on activation cannot undo the enabling
    // below.
    TF_DetailGrid5::FormActivate(Sender);
    if (!NO_Update) return;
    // reading the breakdown changes nothing, so a user who may not update reads it too
    Ctl::Enable(b_memoria);
    Memoria1->SetEnabled(true);
    if (LblSomenteConsulta->isHidden()) {
        // Written only while the label is hidden, so a reason already shown by the opening, such
        // as a closed order, is not replaced. Later activations find it showing and leave it
        // alone.
        LblSomenteConsulta->setText(QString::fromUtf8("Usuário sem permissão de alteração — somente consulta"));
        LblSomenteConsulta->setVisible(true);
    }
}

void TF_FechamentoFreteDetalheItem::B_GravaClick(QObject* Sender) {
    TF_DetailGrid5::B_GravaClick(Sender);
    // Comes after the base has saved, so the reloaded list can include the new values; if the save
    // throws, nothing is reloaded.
    aberto_.RecarregaRecebimentos();
}

void TF_FechamentoFreteDetalheItem::Grava() {
    // Must come before the save, so that the amounts stored belong to the inputs stored with them.
    PrecificaSeMudou();
    try {
        TF_DetailGrid5::Grava();
    } catch (...) {
        // a refused save may have set the km back (a blank justification): their total and the
        // parts follow them
        if (Valor("Km_Negociado_Total") != Valor("Km_Negociado") + Valor("Km_Negociado_Terra")) {
            // Written only when the sum differs, to leave a matching record untouched. If 120 km
            // were set back to 100 with 30 km of Terra, the total of 150 no longer fits and 130 is
            // written.
            Escreve("Km_Negociado_Total", Valor("Km_Negociado") + Valor("Km_Negociado_Terra"));
        }
        // Prices again only if the pricing tables are there and the inputs differ from those last
        // priced, kept in precificado_.
        if (TemTabelas() && !(EntradasAtuais() == precificado_)) {
            try {
                Reprecifica();
            } catch (const EAbort&) {
                // told by the pricing; the refusal of the save goes on
            }
        }
        // Passes on the refusal of the save itself, since the EAbort caught above has been dealt
        // with, so the caller still learns that nothing was saved.
        throw;
    }
}

void TF_FechamentoFreteDetalheItem::MostraPainel(QWidget* Painel) {
    // Any other pointer, including null, hides both panels. The window is resized only after the
    // loop, because AjustaTela reads which panels are hidden.
    for (TPanel* p : {PnlSetor, PnlKM}) {
        if (p == Painel)
            Ctl::Show(p);
        else
            Ctl::Hide(p);
    }
    AjustaTela();
}

void TF_FechamentoFreteDetalheItem::AjustaTela() {
    // Asks isHidden rather than isVisible, as a panel of a window not yet on screen is never
    // visible but is hidden only when told so.
    const bool km = !PnlKM->isHidden(), setor = !PnlSetor->isHidden();
    if (!km && !setor) {
        // Only the receipt area is left: its 272 pixels and 62 for the rest of the window. If both
        // panels are showing, none of the three cases applies and the height stays as it is.
        resize(width(), 334);
    } else if (km && !setor) {
        resize(width(), 613);
    } else if (setor && !km) {
        resize(width(), 492);
    }
    QPoint p = pos();
    if (p.x() < 0) p.setX(0);
    if (p.y() < 0) p.setY(0);
    const QScreen* tela = screen();
    // The position is corrected only when a screen is known; the lower limits above apply
    // regardless.
    if (tela) {
        const QRect area = tela->geometry();
        // On a screen 1366 wide, a window 635 wide at x = 900 would pass the edge by 169, so it
        // moves to 731.
        if (area.width() - p.x() - width() < 0) p.setX(area.width() - width());
        // Keeps 30 pixels free at the bottom. With a screen height of 768 and a window 613 high at
        // y = 200, the excess is 75 and y becomes 125.
        if (area.height() - p.y() - height() - 30 < 0) p.setY(area.height() - height() - 30);
    }
    move(p);
}
