/*
 * Builds the report in two steps: Print picks the output device, and Render lays the same pages
 * out on it. Render first copies the rows out of the dataset and breaks each description into
 * lines measured for that device. It then walks down the page in millimetres, closing a page with
 * its footer and opening the next with its header when a band does not fit. BeforePrint has to run
 * before Render, which reads the header captions.
 */
#include "errors/RelatorioInconsistencia.h"

#include <algorithm>
#include <vector>

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>

#include "platform/db/TDataSet.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ReportPage.h"
#include "session/Instalacao.h"

namespace {

// Page and bands, in millimetres.
const QMarginsF kMargens(6.35, 6.35, 6.35, 19.05);  // left, top, right, bottom
// Also the y where the first detail band starts; the header's last rule is at 34, so its contents
// must stay above 38.1.
constexpr double kCabecalho = 38.1;
// Taken off the bottom of the paint area; the footer texts end 7.5 below the details, just inside
// it.
constexpr double kRodape = 8.0;
constexpr double kFolgaDetalhe = 1.0;  // space between two detail bands

// X and Largura are millimetres from the left margin. The last column ends at 111 + 85 = 196,
// within the 197.3 that A4 leaves between the side margins (210 - 2 × 6.35).
struct TColunaRelatorio {
    const char* Campo;
    const char* Titulo;
    double X;
    double Largura;
    Qt::Alignment Alinhamento;
};
const TColunaRelatorio kColunas[] = {
    {"CODIGO_EMPRESA", "Empresa", 0, 11, Qt::AlignRight}, {"DATA", "Data", 13, 17, Qt::AlignLeft},
    {"CHAVE", "Chave", 31, 17, Qt::AlignRight},           {"ESPECIE", "Espécie", 50, 36, Qt::AlignLeft},
    {"DOCUMENTO", "Documento", 88, 21, Qt::AlignLeft},    {"DESCRICAO_ERRO", "Descrição", 111, 85, Qt::AlignLeft},
};
// An index into kColunas, so it must change if the columns are reordered.
constexpr int kDescricao = 5;  // the column that grows downwards

// One row as printed: the short columns and the description broken into lines.
struct TLinhaRelatorio {
    QString Textos[std::size(kColunas)];
    std::vector<QString> Descricao;
};

// Breaks a text into the lines that fit the width, at word boundaries where it can.
std::vector<QString> QuebraLinhas(const QString& Texto, const QFont& Fonte, QPaintDevice* Device, double Largura) {
    std::vector<QString> linhas;
    // QTextLayout does not break at a newline by itself, so each paragraph gets its own layout.
    for (const QString& paragrafo : Texto.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragrafo, Fonte, Device);
        QTextOption opcao;
        opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opcao);
        layout.beginLayout();
        for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
            // The line has no text range until its width is set, so this must come before
            // textStart and textLength are read. Largura is in device pixels.
            linha.setLineWidth(Largura);
            linhas.push_back(paragrafo.mid(linha.textStart(), linha.textLength()).trimmed());
        }
        layout.endLayout();
        if (paragrafo.isEmpty()) linhas.emplace_back();
    }
    while (!linhas.empty() && linhas.back().isEmpty()) linhas.pop_back();
    // Empty for a null or blank text; Render then still gives the row one line.
    return linhas;
}

// Reads the given row by index, leaving the current record alone. A field the dataset lacks and a
// null both give an empty text, so the column prints blank.
QString TextoDoCampo(TDataSet& DataSet, const char* Campo, int Linha) {
    TField* campo = DataSet.FindField(Campo);
    if (!campo) return {};
    const Variant v = campo->ValueAt(Linha);
    if (v.IsNull()) return {};
    if (campo->DataType() == ftDate || campo->DataType() == ftDateTime) {
        return QString::fromStdString(DateToStr(v.AsDateTime()));
    }
    return QString::fromStdString(v.AsString());  // large texts in full, as the band grows
}

}  // namespace

// The configured label is only the starting value: Produto is public and can be replaced before
// Print.
TRelatorioInconsistencia::TRelatorioInconsistencia(QObject* Owner, const QString& Name)
    : QObject(Owner), Produto(ProdutoConfigurado()) {
    setObjectName(Name);
}

QString TRelatorioInconsistencia::ProdutoConfigurado() { return instalacao::ProdutoRelatorio(); }

// Only "PDF", in any letter case, selects the file; every other DeviceType goes through the print
// dialog. BeforePrint is held back until the file name is present or the dialog accepted, so a
// cancelled dialog runs no handler and leaves PageCount as it was.
void TRelatorioInconsistencia::Print() {
    if (DeviceType.compare(QStringLiteral("PDF"), Qt::CaseInsensitive) == 0) {
        if (TextFileName.isEmpty()) throw Exception("Arquivo do relatório não informado.");
        if (BeforePrint) BeforePrint(this);
        QPdfWriter pdf(TextFileName);
        // Must precede Render, which derives its scale from the resolution: 300 dpi / 25.4 is
        // about 11.8 pixels per millimetre.
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Relação Inconsistências Contabilização"));
        pdf.setCreator(Produto);
        Render(pdf);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!ChoosePrinter(printer, QPageLayout::Portrait)) return;
    if (BeforePrint) BeforePrint(this);
    Render(printer);
}

void TRelatorioInconsistencia::Render(QPagedPaintDevice& Device) {
    // Set before the painter begins, so that the first page already has this size and these
    // margins.
    Device.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMargens, QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&Device)) {
        throw Exception("Não foi possível abrir o dispositivo de impressão" +
                        (TextFileName.isEmpty() ? std::string() : " " + TextFileName.toStdString()) + ".");
    }
    TReportPage pagina(painter, Device.logicalDpiY() / 25.4);
    // On A4 the area is 297 - 6.35 - 19.05 = 271.6 high, so details end at 263.6 and a page holds
    // 225.5 of them below the header.
    const QRectF area = Device.pageLayout().paintRect(QPageLayout::Millimeter);
    const double largura = area.width();
    const double fimDetalhe = area.height() - kRodape;

    const QFont fonteDetalhe = ReportFont(8);
    const double alturaLinha = pagina.Mm(QFontMetricsF(fonteDetalhe, &Device).lineSpacing());

    // The rows, read without moving the grid's current record.
    std::vector<TLinhaRelatorio> linhas;
    // Without a pipeline, source or open dataset the list stays empty and a single page with
    // header and footer comes out.
    TDataSet* dados = (DataPipeline && DataPipeline->DataSource) ? DataPipeline->DataSource->DataSet() : nullptr;
    if (dados && dados->Active()) {
        const int total = dados->RecordCount();
        linhas.reserve(static_cast<size_t>(total));
        for (int row = 0; row < total; ++row) {
            TLinhaRelatorio linha;
            for (size_t c = 0; c < std::size(kColunas); ++c)
                linha.Textos[c] = TextoDoCampo(*dados, kColunas[c].Campo, row);
            // The width is converted to pixels because the text is measured on the device itself;
            // the breaks then match what is printed.
            linha.Descricao = QuebraLinhas(linha.Textos[kDescricao], fonteDetalhe, &Device,
                                           pagina.Px(kColunas[kDescricao].Largura));
            linhas.push_back(std::move(linha));
        }
    }

    const QString emissao = QStringLiteral("Emissão: ") + QString::fromStdString(DateToStr(Date()));
    int numero = 0;
    // Counts the page as it opens it, so the footer drawn later on the same page shows the right
    // number.
    auto cabecalho = [&] {
        ++numero;
        pagina.Text(0, 1, largura, 7, ReportFont(14, true), Qt::AlignRight,
                    QStringLiteral("Relação Inconsistências Contabilização"));
        pagina.Rule(0, 10, largura);
        pagina.Text(0, 12, 18, 5, ReportFont(9, true), Qt::AlignLeft, QStringLiteral("Empresa:"));
        pagina.Text(18, 12, largura - 18, 5, ReportFont(9, false, true), Qt::AlignLeft, pplbEmpresa.Caption);
        pagina.Text(0, 18, 18, 5, ReportFont(9, true), Qt::AlignLeft, QStringLiteral("Período:"));
        pagina.Text(18, 18, largura - 18, 5, ReportFont(9, false, true), Qt::AlignLeft, pplbPeriodo.Caption);
        pagina.Rule(0, 25, largura);
        for (const auto& c : kColunas) {
            pagina.Caption(c.X, 28, c.Largura, 5, ReportFont(8), c.Alinhamento, QString::fromUtf8(c.Titulo));
        }
        pagina.Rule(0, 34, largura);
    };
    auto rodape = [&] {
        pagina.Rule(0, fimDetalhe + 1, largura);
        pagina.Text(0, fimDetalhe + 2.5, largura * 0.45, 5, ReportFont(8), Qt::AlignLeft, Produto);
        pagina.Text(largura * 0.45, fimDetalhe + 2.5, largura * 0.3, 5, ReportFont(8), Qt::AlignLeft, emissao);
        pagina.Text(largura * 0.75, fimDetalhe + 2.5, largura * 0.25, 5, ReportFont(8), Qt::AlignRight,
                    QStringLiteral("Pag.: %1").arg(numero));
    };
    // The footer belongs to the page being left and must be drawn before newPage. Returns the y
    // where details resume.
    auto novaPagina = [&] {
        rodape();
        Device.newPage();
        cabecalho();
        return kCabecalho;
    };

    cabecalho();
    double y = kCabecalho;
    for (const TLinhaRelatorio& linha : linhas) {
        // A row without description still needs one line for its short columns. The test below
        // skips a band already at the top of a page, where a further page would give it no more
        // room.
        const size_t nDescricao = std::max<size_t>(1, linha.Descricao.size());
        // A band that does not fit starts on the next page; one taller than a page is split.
        if (y + nDescricao * alturaLinha > fimDetalhe && y > kCabecalho) y = novaPagina();
        // Drawn once, on the page where the band starts; a split description continues without
        // them.
        for (size_t c = 0; c < std::size(kColunas); ++c) {
            if (c == kDescricao) continue;
            pagina.Text(kColunas[c].X, y, kColunas[c].Largura, alturaLinha, fonteDetalhe, kColunas[c].Alinhamento,
                        linha.Textos[c]);
        }
        for (const QString& texto : linha.Descricao) {
            // Splits a band taller than a page: y restarts below the new header and the remaining
            // lines follow.
            if (y + alturaLinha > fimDetalhe) y = novaPagina();
            pagina.Text(kColunas[kDescricao].X, y, kColunas[kDescricao].Largura, alturaLinha, fonteDetalhe,
                        Qt::AlignLeft, texto);
            y += alturaLinha;
        }
        if (linha.Descricao.empty()) y += alturaLinha;
        y += kFolgaDetalhe;
    }
    // novaPagina closes only the pages it leaves, so the last one gets its footer here.
    rodape();
    painter.end();
    // Reached only when the whole report was drawn; an exception keeps the previous count.
    pageCount_ = numero;
}
