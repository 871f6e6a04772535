/*
 * Lists the inconsistencies of the current session in a grid and prints them. The constructor
 * wires query, data source, grid, footer and report together and opens the query last. The grid
 * and the report read the same dataset, the grid showing a shortened description and the report
 * the full one. FormCreate fills the company and period texts, which RelatorioBeforePrint copies
 * into the report each time it is produced.
 */
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include "platform/sys/SysUtils.h"
#include "platform/ui/TApplication.h"
#include "session/U_TALIX.h"

// Set by TF_Erro::TrataInconsistenciaContabil, which puts it back to null after handing the window
// to deleteLater.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// i.* brings descricao_erro in full for the report, while descricao, cut to 250 characters, is
// what the grid shows and AjustaAlturas measures.
const TStringList kSqlInconsistencia = {
    "select i.*,",
    "       substr(i.descricao_erro, 1, 250) descricao",
    "  from talix_fis.inconsistencia_contabilizacao i",
    " where i.sessao = talix.sessao_atual()",  // also for a role that row security does not bind
    "order by i.data,",
    "         i.especie",
};

// Titles centred over columns whose cells keep their own alignment.
class TTitulosCentrados : public QHeaderView {
public:
    // A header view created by hand is not clickable by default, unlike the one a table view
    // makes; without this sectionClicked would not be emitted.
    explicit TTitulosCentrados(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {
        setSectionsClickable(true);
        setHighlightSections(false);
    }

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* Option, int LogicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(Option, LogicalIndex);
        // Must follow the base call, which fills in the alignment the model gives for the column.
        Option->textAlignment = Qt::AlignCenter;
    }
};

}  // namespace

// The texts are placed from the grid's column positions, so scrolling sideways or resizing a
// column has to repaint them. The connections go to the header the grid has now; a custom header
// must be installed beforehand.
TRodapeGrade::TRodapeGrade(QWidget* Parent, const QString& Name, TDBGrid* Grid) : QWidget(Parent), grid_(Grid) {
    setObjectName(Name);
    setFixedHeight(20);
    setAutoFillBackground(true);
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
}

// Follows the data source the grid has at the time of the call, so SetDataSource must come first;
// otherwise changes in the rows would not repaint the count.
void TRodapeGrade::SetContagem(const QString& FieldName, const QString& Formato) {
    campo_ = FieldName;
    formato_ = Formato;
    if (TDataSource* ds = grid_->DataSource()) {
        connect(ds, &TDataSource::rowsChanged, this, [this] { update(); });
        connect(ds, &TDataSource::activeChanged, this, [this] { update(); });
        connect(ds, &TDataSource::dataSetChanged, this, [this] { update(); });
    }
    update();
}

// Only the column named in SetContagem, in any letter case, has a text. A missing or closed
// dataset counts as 0 rows.
QString TRodapeGrade::Texto(const QString& FieldName) const {
    if (FieldName.compare(campo_, Qt::CaseInsensitive) != 0) return {};
    TDataSet* ds = grid_->DataSet();
    const int contagem = ds && ds->Active() ? ds->RecordCount() : 0;
    return QString::fromStdString(FormatFloat(formato_.toStdString(), contagem));
}

void TRodapeGrade::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    p.setPen(palette().color(QPalette::ButtonText));
    // Column positions are relative to the grid's viewport, which starts after the frame and the
    // row header; this offset brings them into the footer's coordinates.
    const int inicio = grid_->frameWidth() + grid_->verticalHeader()->width();
    const auto& colunas = grid_->Columns();
    for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
        const QString texto = GuardValue(
            this, [&] { return Texto(colunas[static_cast<size_t>(c)].FieldName); }, QString());
        if (texto.isEmpty()) continue;
        // Leaves 2 pixels free on each side: a column 76 wide gives its text 72.
        const QRect celula(inicio + grid_->columnViewportPosition(c) + 2, 0, grid_->columnWidth(c) - 4, height());
        p.drawText(celula, Qt::AlignLeft | Qt::AlignVCenter, texto);
    }
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* Owner)
    : TF_Single_Form5(Owner) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    SetCaption(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Lifts any size limits inherited from the base form, so the window can be resized and
    // maximized.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(885, 560);

    ToolButton1 = new TToolButton(ToolBar1, QStringLiteral("ToolButton1"), 8);
    B_Imprime = new TSpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir o relatório"));

    Q_Inconsistencia = new TQuery("Data_Base", this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->SQL().Assign(kSqlInconsistencia);
    DS_Inconsistencia = new TDataSource(this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));
    DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

    cxGrid1 = new TcxGrid(this, QStringLiteral("cxGrid1"));
    // Replaces the grid's header, so it comes before everything that connects to
    // horizontalHeader(): the title click below, the row heights and the footer.
    cxGrid1->setHorizontalHeader(new TTitulosCentrados(cxGrid1));
    connect(cxGrid1->horizontalHeader(), &QHeaderView::sectionClicked, cxGrid1, &TDBGrid::titleClick);
    cxGrid1->SetReadOnly(true);
    cxGrid1->SetDataSource(DS_Inconsistencia);
    cxGrid1->AddColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 76, Qt::AlignRight);
    cxGrid1->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 74);
    cxGrid1->AddColumn(QStringLiteral("CHAVE"), QStringLiteral("Chave"), 69, Qt::AlignRight);
    cxGrid1->AddColumn(QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 126);
    cxGrid1->AddColumn(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 146);
    // Keep this column last: AjustaAlturas takes the last column for the description, and the last
    // one is also the one stretched.
    cxGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 100);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);  // the description takes the rest
    // A description longer than its column goes on in further lines of its row, as in the report;
    // measured once the columns have their final widths.
    connect(
        cxGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { AjustaAlturas(); },
        Qt::QueuedConnection);
    // New rows arrive with the default height, so they are measured again. Queued, to run after
    // the grid itself has dealt with the reset.
    connect(
        cxGrid1->model(), &QAbstractItemModel::modelReset, this, [this] { AjustaAlturas(); }, Qt::QueuedConnection);
    cxGrid1Footer = new TRodapeGrade(this, QStringLiteral("cxGrid1Footer"), cxGrid1);
    // The grid already has its data source here, as SetContagem needs.
    cxGrid1Footer->SetContagem(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Total: ,0"));
    SetAlign(cxGrid1Footer, alBottom);
    SetAlign(cxGrid1, alClient);

    Relatorio = new TRelatorioInconsistencia(this, QStringLiteral("Relatorio"));
    // The report keeps a pointer to this member, so both must belong to the same window.
    pipeline_.DataSource = DS_Inconsistencia;
    Q_Relatorio = &pipeline_;
    Relatorio->DataPipeline = Q_Relatorio;
    Relatorio->BeforePrint = [this](QObject* Sender) { RelatorioBeforePrint(Sender); };

    Connect(B_Imprime, &QToolButton::clicked, this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    // Opened once everything is connected, so that grid, footer and row heights react to the first
    // load. TrataInconsistenciaContabil closes and reopens it before testing for rows.
    Q_Inconsistencia->Open();
}

// Measures each description wrapped at the column's width and never goes below the default row
// height. With a default of 24, a text 45 high gives a row of 49, and one 15 high stays at 24.
void TF_ProcessarContabilizacaoInconsistencia::AjustaAlturas() {
    const int descricao = static_cast<int>(cxGrid1->Columns().size()) - 1;
    // With no columns the index would be -1.
    if (descricao < 0) return;
    const QFontMetrics fonte(cxGrid1->font());
    const QRect largura(0, 0, cxGrid1->columnWidth(descricao) - 8, QWIDGETSIZE_MAX);  // inside the cell's margins
    const int minima = cxGrid1->verticalHeader()->defaultSectionSize();
    for (int linha = 0; linha < cxGrid1->model()->rowCount(); ++linha) {
        const QString texto = cxGrid1->model()->index(linha, descricao).data().toString();
        const int altura = fonte.boundingRect(largura, Qt::TextWordWrap, texto).height() + 4;
        cxGrid1->setRowHeight(linha, std::max(minima, altura));
    }
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    // EmpresaAtual is the company the title names, and both ends of the period come from
    // DataServidor, so it normally reads as a single day.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().AsFloat());
    sPeriodoContabil = DateToStr(DataServidor()) + " a " + DateToStr(DataServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject* Sender) { TF_Single_Form5::FormShow(Sender); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject*) {
    // Set on every click, because ImprimePdf leaves "PDF" in the same report object.
    Relatorio->DeviceType = QStringLiteral("Printer");
    Relatorio->Print();
}

// Shows no dialog. An empty Arquivo makes Print throw before anything is written.
void TF_ProcessarContabilizacaoInconsistencia::ImprimePdf(const QString& Arquivo) {
    Relatorio->DeviceType = QStringLiteral("PDF");
    Relatorio->TextFileName = Arquivo;
    Relatorio->Print();
}

// Called by Print just before drawing, so a change made to either text after FormCreate still
// reaches the header.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject*) {
    Relatorio->pplbEmpresa.Caption = QString::fromStdString(sEmpresaContabil);
    Relatorio->pplbPeriodo.Caption = QString::fromStdString(sPeriodoContabil);
}
