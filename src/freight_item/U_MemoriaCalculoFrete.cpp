/*
 * Prices one receipt's freight and lays its working out in a grid that can be printed or saved as
 * PDF. AbreMemoria has to run first: it fills the header data, the fresh working and, for a closed
 * order, the stored breakdown, and Mostra then turns these into colunas_ and grade_. Screen and
 * report both take their rows from those two members, so they carry the same texts. Printing and
 * saving go through PreparaRelatorio, which copies that state and prices nothing again.
 * MostraMemoriaCalculo does the whole sequence for a caller: create, load, show modally.
 */
#include "freight_item/U_MemoriaCalculoFrete.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>

#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "session/Consulta.h"

namespace {

// The code is bound as a floating-point number, so the cast turns it back into an integer before
// the comparison.
const char* const kSqlEmpresa[] = {
    "select /*PRG# 6795*/ e.razao_social",
    "  from talix_fis.empresa e",
    " where e.codigo_empresa = cast(:codigo_empresa as integer)",
};

// The breakdown kept by the receipt's last priced save: once the server has kept one, those the
// desks kept before are earlier ones.
const char* const kSqlUltimaMemoria[] = {
    "select m.memoria::text memoria, to_char(m.data_gravacao, 'DD/MM/YYYY HH24:MI') data_gravacao, m.usuario",
    "  from talix_pec.memoria_calculo_frete m",
    " where m.id_recebimento_gado = cast(:id_recebimento_gado as integer)",
    " order by m.calculada_servidor desc, m.data_gravacao desc, m.id_memoria_calculo_frete desc",
    " limit 1",
};

// The record's receipt priced as it stands, and its working as the clerk reads it.
std::pair<preco_frete::Memoria, std::vector<memoria_calculo::Linha>> Calcula(const TDataSet& Registro,
                                                                             double OrdemCompra) {
    preco_frete::Memoria m = preco_frete::Calcula(memoria_calculo::DoRegistro(Registro, OrdemCompra));
    // The lines are worded from m before m is moved into the result below; the other way round
    // they would be read from an emptied object.
    auto linhas = memoria_calculo::Linhas(m, memoria_calculo::NomesDoRegistro(Registro));
    return {std::move(m), std::move(linhas)};
}

// The lines that differ between a kept breakdown and today's.
const QColor kDifere(255, 230, 170);
// Both the opening width and the floor that AjustaLargura applies.
constexpr int kLarguraMinima = 640;
// resize() sets the size without the frame, so AjustaLargura takes this off the screen's width to
// keep the borders on screen.
constexpr int kMolduraJanela = 16;  // the window manager's frame, on both sides

}  // namespace

TF_MemoriaCalculoFrete::TF_MemoriaCalculoFrete(QWidget* Owner) : TF_Single_Form5(Owner) {
    setObjectName(QStringLiteral("F_MemoriaCalculoFrete"));
    SetCaption(QString::fromUtf8("Memória de Cálculo do Frete"));
    // setWindowFlags replaces the whole set, so each button the window is to have must be named
    // here.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // These two calls lift whatever size limits the form had, so that the user can stretch or
    // maximise it.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(kLarguraMinima, 560);

    B_Imprime = new TSpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QString::fromUtf8("Imprimir a memória de cálculo (Ctrl+P)"));
    B_Pdf = new TSpeedButton(ToolBar1, QStringLiteral("B_Pdf"), QStringLiteral("Salvar P&DF"),
                             QString::fromUtf8("Salvar a memória de cálculo em um arquivo PDF (Ctrl+S)"));
    B_Pdf->setFixedWidth(80);
    // The shortcuts named in the buttons' hints belong to the menu items; button and item share
    // one handler.
    Imprime1 = PopupMenu3->Add(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                               QKeySequence(Qt::CTRL | Qt::Key_P));
    Pdf1 = PopupMenu3->Add(QStringLiteral("Pdf1"), QStringLiteral("Salvar P&DF"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Relatorio = new TRelatorioMemoriaCalculo(this, QStringLiteral("Relatorio"));

    Label1 = new TLabel(this, QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    Label1->setContentsMargins(8, 4, 8, 4);
    Label1->setWordWrap(true);
    SetAlign(Label1, alTop);
    Label2 = new TLabel(this, QStringLiteral("Label2"));
    Label2->setContentsMargins(8, 2, 8, 4);
    Label2->setWordWrap(true);
    // Hidden until Mostra has a note to show, which an open order never has.
    Label2->setVisible(false);
    SetAlign(Label2, alTop);
    LabelConsulta = consulta::CriaAviso(this);
    SetAlign(LabelConsulta, alTop);

    Grade = new QTableWidget(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->verticalHeader()->setVisible(false);
    Grade->verticalHeader()->setDefaultSectionSize(Grade->fontMetrics().height() + 6);  // a desk's 768 px show it all
    // AjustaLargura adds up the column widths, and a stretched last column would report the space
    // left over instead of what its texts need.
    Grade->horizontalHeader()->setStretchLastSection(false);  // each column as wide as its texts
    SetAlign(Grade, alClient);

    Connect(B_Imprime, &QToolButton::clicked, this, &TF_MemoriaCalculoFrete::B_ImprimeClick);
    Connect(Imprime1, &QAction::triggered, this, &TF_MemoriaCalculoFrete::B_ImprimeClick);
    Connect(B_Pdf, &QToolButton::clicked, this, &TF_MemoriaCalculoFrete::B_PdfClick);
    Connect(Pdf1, &QAction::triggered, this, &TF_MemoriaCalculoFrete::B_PdfClick);
}

// Can be called again on the same window: the header, the working and the kept breakdown are all
// replaced. Registro is read only during the call, and Mostra comes last because it reads
// everything set before it.
void TF_MemoriaCalculoFrete::AbreMemoria(const TDataSet& Registro, double OrdemCompra) {
    // Starting from blank leaves Empresa empty when the company query finds no row, instead of
    // keeping the previous receipt's company.
    cabecalho_ = {};
    cabecalho_.OrdemCompra = OrdemCompra;
    cabecalho_.Recebimento = Registro.FieldByName("id_recebimento_gado")->AsFloat();
    cabecalho_.Transportadora = Registro.FieldByName("razao_social_transportadora")->AsString();
    const std::string ctrc = Registro.FieldByName("ctrc")->AsString();
    const std::string serie = Registro.FieldByName("serie")->AsString();
    // Number "123" with series "1" gives "123 série 1", and without a series just "123". Without a
    // number the result is empty even if a series exists, and the title and report then leave the
    // CTe out.
    cabecalho_.Documento = ctrc.empty() ? std::string() : serie.empty() ? ctrc : ctrc + " série " + serie;
    // What was stored is read where the read-only windows read; the working is priced where the desk saves.
    const std::string banco = consulta::Banco();
    {
        TQuery q(banco);
        q.SQL().AddStrings(kSqlEmpresa);
        q.ParamByName("codigo_empresa").SetAsFloat(Registro.FieldByName("codigo_empresa")->AsFloat());
        q.Open();
        if (!q.IsEmpty()) cabecalho_.Empresa = q.FieldByName("razao_social")->AsString();
    }
    // One call fills both members, so the displayed lines always belong to the pricing held in
    // memoria_.
    std::tie(memoria_, linhas_) = Calcula(Registro, OrdemCompra);
    // A closing date on the record is what counts as closed; a null one means the order is still
    // open.
    fechado_ = !Registro.FieldByName("data_fechamento_frete")->IsNull();
    // Must come before LeGravada, which leaves gravada_ untouched when it finds no row; a
    // breakdown from an earlier call would otherwise be compared with this receipt.
    gravada_.reset();
    if (fechado_) LeGravada(banco, memoria_calculo::NomesDoRegistro(Registro));
    consulta::MostraAviso(LabelConsulta, banco);
    Mostra();
}

// Uses cabecalho_.Recebimento, so the header must be filled first. The kept breakdown is worded
// with names taken from the current record, the same source as today's lines.
void TF_MemoriaCalculoFrete::LeGravada(const std::string& Banco, const memoria_calculo::Nomes& Nomes) {
    TQuery q(Banco);
    q.SQL().AddStrings(kSqlUltimaMemoria);
    q.ParamByName("id_recebimento_gado").SetAsFloat(cabecalho_.Recebimento);
    q.Open();
    // gravada_ stays empty, and Mostra then shows the recomputation alone with a note saying so.
    if (q.IsEmpty()) return;
    gravada_ = Gravacao{q.FieldByName("data_gravacao")->AsString(), q.FieldByName("usuario")->AsString(),
                        memoria_calculo::LinhasDoJson(q.FieldByName("memoria")->AsString(), Nomes)};
}

// Looks at the rows Mostra built, so it answers for the last display; before the first one grade_
// is empty and the answer is false.
bool TF_MemoriaCalculoFrete::Difere() const {
    return std::any_of(grade_.begin(), grade_.end(), [](const TRelatorioMemoriaCalculo::Linha& l) { return l.Difere; });
}

// Works in a fixed order: title, rows in grade_, note, then the grid. The note asks Difere(),
// which reads grade_, so the rows have to be complete before the note is written.
void TF_MemoriaCalculoFrete::Mostra() {
    QString titulo = Q(cabecalho_.Empresa) + QStringLiteral("\nOrdem de Compra ") +
                     Q(FormatFloat("0", cabecalho_.OrdemCompra)) + QStringLiteral(" - Recebimento ") +
                     Q(FormatFloat("0", cabecalho_.Recebimento));
    if (!cabecalho_.Documento.empty()) titulo += QStringLiteral(" - CTe ") + Q(cabecalho_.Documento);
    if (!Transportadora().isEmpty()) titulo += QStringLiteral("\nTransportadora ") + Transportadora();
    Label1->SetCaption(titulo);

    grade_.clear();
    if (fechado_ && gravada_) {
        const std::vector<memoria_calculo::Comparacao> linhas = memoria_calculo::Compara(gravada_->Linhas, linhas_);
        // Settled for the whole table before any row is built, because it decides the number of
        // columns and each row must have as many cells as there are titles.
        const bool difere = std::any_of(linhas.begin(), linhas.end(),
                                        [](const memoria_calculo::Comparacao& c) { return c.Difere; });
        colunas_ = {QStringLiteral("Item"), QStringLiteral("Gravada em ") + Q(gravada_->Data),
                    QStringLiteral("Recalculada hoje")};
        // the marks have a column only when there is something to mark
        if (difere) colunas_.append(QString::fromUtf8("Diferença"));
        for (const memoria_calculo::Comparacao& c : linhas) {
            // A value missing on either side, such as an item that only one of the two breakdowns
            // has, shows as an empty cell.
            QStringList textos = {Q(c.Item), Q(c.Gravado.value_or("")), Q(c.Hoje.value_or(""))};
            // If one value went from 10,00 to 12,00, its row gets four cells ending in "difere",
            // and an unchanged row in the same table gets an empty fourth cell. With no difference
            // anywhere, rows have three cells.
            if (difere) textos.append(c.Difere ? QStringLiteral("difere") : QString());
            grade_.push_back({textos, c.Destaque, c.Difere});
        }
    } else {
        // A closed order without a kept breakdown also lands here; its single value column is
        // titled as a recomputation so that it is not taken for what was stored.
        colunas_ = {QStringLiteral("Item"), fechado_ ? QStringLiteral("Recalculada hoje") : QStringLiteral("Valor")};
        for (const memoria_calculo::Linha& l : linhas_) grade_.push_back({{Q(l.Item), Q(l.Valor)}, l.Destaque});
    }

    QString nota;
    if (fechado_ && !gravada_) {
        nota = QString::fromUtf8(
            "Frete fechado. Este recebimento foi gravado sem memória de cálculo: "
            "mostrado o recálculo de hoje.");
    } else if (fechado_) {
        // The three texts go in through one arg call, which substitutes in a single pass; with
        // chained calls, a user name containing "%3" would be taken for a placeholder.
        nota = QString::fromUtf8("Frete fechado. Memória gravada em %1 por %2, ao lado do recálculo de hoje: %3")
                   .arg(Q(gravada_->Data), Q(gravada_->Usuario),
                        Difere()
                            ? QString::fromUtf8("as linhas marcadas diferem (as tabelas mudaram desde a gravação).")
                            : QString::fromUtf8("sem diferenças."));
    }
    Label2->SetCaption(nota);
    Label2->setVisible(!nota.isEmpty());
    // Maroon marks the two cases that need attention, no kept breakdown or one that differs. A
    // matching breakdown keeps the plain style, and the empty style sheet also undoes maroon left
    // by an earlier call.
    Label2->setStyleSheet(fechado_ && (!gravada_ || Difere()) ? QStringLiteral("color: maroon; font-weight: bold")
                                                              : QString());

    // clear() removes cells and titles but not the table's dimensions, so both counts are set
    // again. The column count comes before the titles because titles beyond the existing columns
    // are dropped.
    Grade->clear();
    Grade->setColumnCount(int(colunas_.size()));
    Grade->setHorizontalHeaderLabels(colunas_);
    Grade->setRowCount(int(grade_.size()));
    for (int i = 0; i < int(grade_.size()); ++i) {
        const TRelatorioMemoriaCalculo::Linha& l = grade_[size_t(i)];
        for (int c = 0; c < int(l.Textos.size()); ++c) {
            auto* item = new QTableWidgetItem(l.Textos[c]);
            if (l.Destaque) {
                QFont f = Grade->font();
                f.setBold(true);
                item->setFont(f);
            }
            if (l.Difere) item->setBackground(kDifere);
            // The table takes ownership of the item and deletes it on the next clear().
            Grade->setItem(i, c, item);
        }
    }
    // Each step needs the one before: the columns are measured once the cells are filled, the
    // window is sized from the columns, and the labels wrap to the window's final width.
    Grade->resizeColumnsToContents();
    AjustaLargura();
    AjustaRotulos();
}

// The height of a wrapped text depends on the width it is given, so this runs after the texts
// change and again on each resize.
void TF_MemoriaCalculoFrete::AjustaRotulos() {
    for (TLabel* rotulo : {Label1, Label2, LabelConsulta}) {
        const int altura = rotulo->heightForWidth(width());
        if (altura >= 0) rotulo->setFixedHeight(altura);  // an empty label has no height of its own
    }
}

// Qt holds back the resize event of a hidden window until it is shown, so the resize() in the
// constructor does not arrive here before the labels exist.
void TF_MemoriaCalculoFrete::resizeEvent(QResizeEvent* Event) {
    TF_Single_Form5::resizeEvent(Event);
    AjustaRotulos();
}

// With a need of 900 pixels on a 1366-pixel screen the window becomes 900 wide; a need of 1500 is
// cut to 1366 - 16 = 1350, and a need of 500 is raised to 640. The minimum is applied last, so it
// wins even on a narrower screen.
void TF_MemoriaCalculoFrete::AjustaLargura() {
    // Room for the vertical scroll bar is counted whether or not it is showing, so that its
    // appearance does not cover part of the last column.
    int largura = 2 * Grade->frameWidth() + Grade->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < Grade->columnCount(); ++c) largura += Grade->columnWidth(c);
    if (layout()) largura += layout()->contentsMargins().left() + layout()->contentsMargins().right();
    const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen to ask, the limit equals the need itself and cuts nothing.
    const int tope = tela ? tela->availableGeometry().width() - kMolduraJanela : largura;
    resize(std::max(kLarguraMinima, std::min(largura, tope)), height());
}

// The code comes from the pricing's inputs and the name from the record. Code 37 gives "37 - " and
// the name; without a code the result is empty, even if the record has a name.
QString TF_MemoriaCalculoFrete::Transportadora() const {
    const std::optional<double>& codigo = memoria_.Entradas.Transportadora;
    return codigo ? Q(FormatFloat("0", *codigo) + " - " + cabecalho_.Transportadora) : QString();
}

// Has to run before each Print or SavePdf, since the report keeps its own copies. The note is
// taken from Label2, so the paper repeats what the screen says.
void TF_MemoriaCalculoFrete::PreparaRelatorio() {
    Relatorio->Empresa = Q(cabecalho_.Empresa);
    Relatorio->OrdemCompra = Q(FormatFloat("0", cabecalho_.OrdemCompra));
    Relatorio->Recebimento = Q(FormatFloat("0", cabecalho_.Recebimento));
    Relatorio->Transportadora = Transportadora();
    Relatorio->Documento = cabecalho_.Documento.empty() ? QString() : QStringLiteral("CTe ") + Q(cabecalho_.Documento);
    Relatorio->Observacao = Label2->Caption();
    Relatorio->Colunas = colunas_;
    Relatorio->Linhas = grade_;
}

void TF_MemoriaCalculoFrete::B_ImprimeClick(QObject*) {
    PreparaRelatorio();
    Relatorio->Print();
}

void TF_MemoriaCalculoFrete::B_PdfClick(QObject*) {
    // Receipt 4512 is offered as "Memória de Cálculo 4512.pdf". An empty answer writes nothing.
    const QString arquivo = SaveFileName(
        QString::fromUtf8("Salvar memória de cálculo em PDF"),
        QString::fromUtf8("Memória de Cálculo %1.pdf").arg(Q(FormatFloat("0", cabecalho_.Recebimento))),
        QStringLiteral("PDF (*.pdf)"));
    if (!arquivo.isEmpty()) SalvaPdf(arquivo);
}

// Takes the path as given and opens no dialog; AbreMemoria must have run, or the report has no
// rows.
void TF_MemoriaCalculoFrete::SalvaPdf(const QString& Arquivo) {
    PreparaRelatorio();
    Relatorio->SavePdf(Arquivo);
}

void MostraMemoriaCalculo(QWidget* Owner, const TDataSet& Registro, double OrdemCompra) {
    // The pointer destroys the window when this function ends, also when loading throws. Loading
    // comes before ShowModal, so such a failure surfaces without the window having been shown.
    std::unique_ptr<TF_MemoriaCalculoFrete> memoria(TForm::Create<TF_MemoriaCalculoFrete>(Owner));
    memoria->AbreMemoria(Registro, OrdemCompra);
    memoria->ShowModal();
}
