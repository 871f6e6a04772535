#include "freight_item/U_MemoriaCalculoFrete.h"

#include <memory>

#include <QHeaderView>
#include <QTableWidget>

#include "freight_item/RelatorioMemoriaCalculo.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

TF_MemoriaCalculoFrete* F_MemoriaCalculoFrete = nullptr;

namespace {

const char* const kSqlEmpresa[] = {
    "select /*PRG# 6795*/ e.razao_social",
    "  from talix_fis.empresa e",
    " where e.codigo_empresa = cast(:codigo_empresa as integer)",
};

}  // namespace

TF_MemoriaCalculoFrete::TF_MemoriaCalculoFrete(QWidget* Owner) : TF_Single_Form5(Owner) {
    setObjectName(QStringLiteral("F_MemoriaCalculoFrete"));
    SetCaption(QString::fromUtf8("Memória de Cálculo do Frete"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(640, 560);

    B_Imprime = new TSpeedButton(ToolBar1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                 QString::fromUtf8("Imprimir a memória de cálculo (Ctrl+P)"));
    B_Pdf = new TSpeedButton(ToolBar1, QStringLiteral("B_Pdf"), QStringLiteral("Salvar P&DF"),
                             QString::fromUtf8("Salvar a memória de cálculo em um arquivo PDF (Ctrl+S)"));
    B_Pdf->setFixedWidth(80);
    Imprime1 = PopupMenu3->Add(QStringLiteral("Imprime1"), QStringLiteral("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Pdf1 = PopupMenu3->Add(QStringLiteral("Pdf1"), QStringLiteral("Salvar P&DF"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Relatorio = new TRelatorioMemoriaCalculo(this, QStringLiteral("Relatorio"));

    Label1 = new TLabel(this, QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    Label1->setContentsMargins(8, 4, 8, 4);
    Label1->setWordWrap(true);
    SetAlign(Label1, alTop);

    Grade = new QTableWidget(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->verticalHeader()->setVisible(false);
    Grade->horizontalHeader()->setStretchLastSection(true);
    SetAlign(Grade, alClient);

    Connect(B_Imprime, &QToolButton::clicked, this, &TF_MemoriaCalculoFrete::B_ImprimeClick);
    Connect(Imprime1, &QAction::triggered, this, &TF_MemoriaCalculoFrete::B_ImprimeClick);
    Connect(B_Pdf, &QToolButton::clicked, this, &TF_MemoriaCalculoFrete::B_PdfClick);
    Connect(Pdf1, &QAction::triggered, this, &TF_MemoriaCalculoFrete::B_PdfClick);
}

void TF_MemoriaCalculoFrete::AbreMemoria(const TDataSet& Registro, double OrdemCompra) {
    cabecalho_ = {};
    cabecalho_.OrdemCompra = OrdemCompra;
    cabecalho_.Recebimento = Registro.FieldByName("id_recebimento_gado")->AsFloat();
    cabecalho_.Transportadora = Registro.FieldByName("razao_social_transportadora")->AsString();
    const std::string ctrc = Registro.FieldByName("ctrc")->AsString();
    const std::string serie = Registro.FieldByName("serie")->AsString();
    cabecalho_.Documento = ctrc.empty() ? std::string() : serie.empty() ? ctrc : ctrc + " série " + serie;
    {
        TQuery q("Data_Base");
        for (const char* linha : kSqlEmpresa) q.SQL().Add(linha);
        q.ParamByName("codigo_empresa").SetAsFloat(Registro.FieldByName("codigo_empresa")->AsFloat());
        q.Open();
        if (!q.IsEmpty()) cabecalho_.Empresa = q.FieldByName("razao_social")->AsString();
    }
    memoria_ = preco_frete::Calcula(memoria_calculo::DoRegistro(Registro, OrdemCompra));
    linhas_ = memoria_calculo::Linhas(memoria_, cabecalho_.Transportadora);
    Mostra();
}

void TF_MemoriaCalculoFrete::Mostra() {
    QString titulo = Q(cabecalho_.Empresa) + QStringLiteral("\nOrdem de Compra ") +
                     Q(FormatFloat("0", cabecalho_.OrdemCompra)) + QStringLiteral(" - Recebimento ") +
                     Q(FormatFloat("0", cabecalho_.Recebimento));
    if (!cabecalho_.Documento.empty()) titulo += QStringLiteral(" - CTe ") + Q(cabecalho_.Documento);
    if (!Transportadora().isEmpty()) titulo += QStringLiteral("\nTransportadora ") + Transportadora();
    Label1->SetCaption(titulo);

    Grade->clear();
    Grade->setColumnCount(2);
    Grade->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Valor")});
    Grade->setRowCount(int(linhas_.size()));
    for (int i = 0; i < int(linhas_.size()); ++i) {
        auto* item = new QTableWidgetItem(Q(linhas_[i].Item));
        auto* valor = new QTableWidgetItem(Q(linhas_[i].Valor));
        if (linhas_[i].Destaque) {
            QFont f = valor->font();
            f.setBold(true);
            item->setFont(f);
            valor->setFont(f);
        }
        Grade->setItem(i, 0, item);
        Grade->setItem(i, 1, valor);
    }
    Grade->setColumnWidth(0, 200);
}

QString TF_MemoriaCalculoFrete::Transportadora() const {
    const std::optional<double>& codigo = memoria_.Entradas.Transportadora;
    return codigo ? Q(FormatFloat("0", *codigo) + " - " + cabecalho_.Transportadora) : QString();
}

void TF_MemoriaCalculoFrete::PreparaRelatorio() {
    Relatorio->Empresa = Q(cabecalho_.Empresa);
    Relatorio->OrdemCompra = Q(FormatFloat("0", cabecalho_.OrdemCompra));
    Relatorio->Recebimento = Q(FormatFloat("0", cabecalho_.Recebimento));
    Relatorio->Transportadora = Transportadora();
    Relatorio->Documento = cabecalho_.Documento.empty() ? QString() : QStringLiteral("CTe ") + Q(cabecalho_.Documento);
    Relatorio->Colunas.clear();
    for (int c = 0; c < Grade->columnCount(); ++c) Relatorio->Colunas.append(Grade->horizontalHeaderItem(c)->text());
    Relatorio->Linhas.clear();
    for (const memoria_calculo::Linha& l : linhas_) Relatorio->Linhas.push_back({{Q(l.Item), Q(l.Valor)}, l.Destaque});
}

void TF_MemoriaCalculoFrete::B_ImprimeClick(QObject*) {
    PreparaRelatorio();
    Relatorio->Print();
}

void TF_MemoriaCalculoFrete::B_PdfClick(QObject*) {
    const QString arquivo = SaveFileName(QString::fromUtf8("Salvar memória de cálculo em PDF"),
                                         QString::fromUtf8("Memória de Cálculo %1.pdf").arg(Q(FormatFloat("0", cabecalho_.Recebimento))),
                                         QStringLiteral("PDF (*.pdf)"));
    if (!arquivo.isEmpty()) SalvaPdf(arquivo);
}

void TF_MemoriaCalculoFrete::SalvaPdf(const QString& Arquivo) {
    PreparaRelatorio();
    Relatorio->SavePdf(Arquivo);
}

void MostraMemoriaCalculo(QWidget* Owner, const TDataSet& Registro, double OrdemCompra) {
    std::unique_ptr<TF_MemoriaCalculoFrete> memoria(TForm::Create<TF_MemoriaCalculoFrete>(Owner));
    F_MemoriaCalculoFrete = memoria.get();
    struct Libera {
        ~Libera() { F_MemoriaCalculoFrete = nullptr; }
    } libera;
    memoria->AbreMemoria(Registro, OrdemCompra);
    memoria->ShowModal();
}
