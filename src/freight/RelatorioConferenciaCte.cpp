/*
 * Paints the CT-e list page by page straight from the dataset's rows. Draw first takes each
 * column's field index and left edge from kColunas, then works out how many rows fit and how many
 * pages that makes, and only then paints, because each footer carries the page total. Rows are
 * read by number, so the dataset's cursor is not needed. A null or closed DataSet still yields one
 * page with its headings.
 */
#include "freight/RelatorioConferenciaCte.h"

#include <vector>

#include <QFontMetricsF>

#include "platform/db/TDataSet.h"
#include "session/Instalacao.h"

namespace {

const char* const kTitulo = "Conferência de CT-e";
const QMarginsF kMargens(6.35, 6.35, 6.35, 6.35);
constexpr double kRodape = 6.0;
constexpr double kFolga = 0.5;
// Millimetres from the top to the first row. The captions hang from it: a rule at 15, captions
// from 16 to 20, a second rule at 20.8. The company line stays fixed at 10 to 14, so a smaller
// value would run the captions into it.
constexpr double kInicioDetalhe = 22.0;

struct TColunaCte {
    const char* Campo;
    const char* Titulo;
    double Largura;
    bool Numero;
};
const TColunaCte kColunas[] = {
    {"situacao", "Situação", 24, false},
    {"numero", "Número/Série", 18, false},
    {"emissao", "Emissão", 21, false},
    {"transportadora", "Transportadora", 38, false},
    {"recebimentos", "Recebimentos", 22, false},
    {"valor_cte", "Valor CT-e", 18, true},
    {"frete_recebimentos", "Frete Receb.", 18, true},
    {"diferenca", "Diferença", 16, true},
    {"detalhe", "Detalhe", 50, false},
    {"chave", "Chave", 55, false},
};

}  // namespace

TRelatorioConferenciaCte::TRelatorioConferenciaCte(QObject* Owner, const QString& Name)
    : TPagedReport(Owner, Name, QString::fromUtf8(kTitulo), QPageLayout::Landscape, kMargens,
                   instalacao::ProdutoRelatorio()) {}

int TRelatorioConferenciaCte::Draw(QPagedPaintDevice& Device, TReportPage& pagina, double largura,
                                   double alturaPagina) {
    const double fimDetalhe = alturaPagina - kRodape;
    const QFont fonte = ReportFont(6.5);
    const QFont negrito = ReportFont(6.5, true);
    const double altura = pagina.Mm(QFontMetricsF(fonte, &Device).lineSpacing()) + 0.6;
    std::vector<int> campos;
    std::vector<double> xs;
    double x = 0;
    for (const TColunaCte& c : kColunas) {
        TField* f = DataSet ? DataSet->FindField(c.Campo) : nullptr;
        campos.push_back(f ? f->Index() : -1);
        xs.push_back(x);
        x += c.Largura + kFolga;
    }
    const int total = DataSet && DataSet->Active() ? DataSet->RecordCount() : 0;
    const int porPagina = std::max(1, int((fimDetalhe - kInicioDetalhe) / altura));
    // Rounds up: with 40 rows to a page, 50 rows give (50 + 39) / 40 = 2 pages. No rows give 0,
    // which max raises to 1.
    const int paginas = std::max(1, (total + porPagina - 1) / porPagina);
    const QString impresso = PrintedAt();
    for (int p = 0; p < paginas; ++p) {
        if (p > 0) Device.newPage();
        pagina.TitleBand(largura, QString::fromUtf8(kTitulo), impresso);
        pagina.Text(0, 10, largura, 4, ReportFont(8), Qt::AlignLeft, Empresa);
        pagina.Rule(0, kInicioDetalhe - 7, largura);
        for (size_t c = 0; c < std::size(kColunas); ++c)
            pagina.Caption(xs[c], kInicioDetalhe - 6, kColunas[c].Largura, 4, negrito,
                           kColunas[c].Numero ? Qt::AlignRight : Qt::AlignLeft, QString::fromUtf8(kColunas[c].Titulo));
        pagina.Rule(0, kInicioDetalhe - 1.2, largura);
        double y = kInicioDetalhe;
        for (int row = p * porPagina; row < std::min(total, (p + 1) * porPagina); ++row) {
            for (size_t c = 0; c < std::size(kColunas); ++c) {
                // A field the dataset lacks leaves its column blank under its caption; without
                // this test -1 would be passed as a field index.
                if (campos[c] < 0) continue;
                const QString t = QString::fromStdString(DataSet->DisplayTextAt(row, campos[c]));
                if (kColunas[c].Numero)
                    pagina.Caption(xs[c], y + 0.3, kColunas[c].Largura, altura, fonte, Qt::AlignRight, t);
                else
                    pagina.Text(xs[c], y + 0.3, kColunas[c].Largura, altura, fonte, Qt::AlignLeft, t);
            }
            y += altura;
        }
        pagina.FooterBand(fimDetalhe, largura, Produto, p + 1, paginas);
    }
    return paginas;
}
