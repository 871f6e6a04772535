/*
 * Lays out and draws the printed breakdown in two passes: first it measures and wraps the header,
 * captions and rows and decides which row starts each page, then it paints page by page. The first
 * pass must be complete before the second, because the footer of the first page already needs the
 * page total. The wrapped cells are kept from one pass to the other, so rows are painted at the
 * heights they were paged with. All positions and sizes are in millimetres.
 */
#include "freight_item/RelatorioMemoriaCalculo.h"

#include <algorithm>
#include <functional>

#include <QFontMetricsF>

#include "platform/sys/SysUtils.h"
#include "session/Instalacao.h"

namespace {

const char* const kTitulo = "Memória de Cálculo do Frete";
// Page and bands, in millimetres.
const QMarginsF kMargens(10, 8, 10, 8);
constexpr double kRodape = 6.0;
constexpr double kLinhaCabecalho = 5.0;
constexpr double kFolga = 2.0;  // between a column's widest text and the next column
const QColor kDifere(255, 230, 170);

// The words of a text in lines no wider than Largura; a word wider than that keeps a line of its own.
QStringList Quebra(const QString& Texto, double Largura, const std::function<double(const QString&)>& Mede) {
    // An empty text still gives one empty line, so a cell or caption never has zero lines.
    QStringList linhas;
    QString linha;
    for (const QString& palavra : Texto.split(QLatin1Char(' '))) {
        const QString junta = linha.isEmpty() ? palavra : linha + QLatin1Char(' ') + palavra;
        // Without the check for an empty line, a first word wider than the column would put a
        // blank line before itself.
        if (!linha.isEmpty() && Mede(junta) > Largura) {
            linhas.append(linha);
            linha = palavra;
        } else {
            linha = junta;
        }
    }
    linhas.append(linha);
    return linhas;
}

// Each column as wide as its widest text; when they pass the page, the narrow ones keep their
// width and the wide ones share what is left equally.
std::vector<double> Larguras(std::vector<double> Naturais, double Pagina) {
    // Visited from narrowest to widest, so room a narrow column does not use passes to the wider
    // ones. With widths 20, 100 and 150 on 190: 20 is under its share of 63.3 and stays, 170 is
    // left for two, and both get 85.
    std::vector<size_t> ordem(Naturais.size());
    for (size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
    std::sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return Naturais[a] < Naturais[b]; });
    double resta = Pagina;
    size_t faltam = ordem.size();
    for (size_t i : ordem) {
        const double parte = resta / double(faltam);
        if (Naturais[i] > parte) Naturais[i] = parte;
        resta -= Naturais[i];
        --faltam;
    }
    return Naturais;
}

}  // namespace

TRelatorioMemoriaCalculo::TRelatorioMemoriaCalculo(QObject* Owner, const QString& Name)
    : TPagedReport(Owner, Name, QString::fromUtf8(kTitulo), QPageLayout::Portrait, kMargens,
                   instalacao::ProdutoRelatorio()) {}

int TRelatorioMemoriaCalculo::Draw(QPagedPaintDevice& Device, TReportPage& pagina, double largura,
                                   double alturaPagina) {
    const auto ou = [](const QString& Texto, const char* SemTexto) {
        return Texto.isEmpty() ? QString::fromUtf8(SemTexto) : Texto;
    };
    const QFont fonte = ReportFont(9);
    const QFont negrito = ReportFont(9, true);
    const QFontMetricsF medidaFonte(fonte, &Device), medidaNegrito(negrito, &Device);
    // The returned function refers to the metrics and the page by reference, so it is usable only
    // during this call.
    const auto mede = [&](const QFont& Fonte) {
        const QFontMetricsF& medida = Fonte.bold() ? medidaNegrito : medidaFonte;
        return [&pagina, &medida](const QString& Texto) { return pagina.Mm(medida.horizontalAdvance(Texto)); };
    };

    QStringList cabecalho;
    for (const QString& linha : {QStringLiteral("Empresa: ") + Empresa,
                                 QStringLiteral("Ordem de Compra: %1    Recebimento: %2").arg(OrdemCompra, Recebimento),
                                 QStringLiteral("Transportadora: ") + ou(Transportadora, "não informada"),
                                 QStringLiteral("Documento: ") + ou(Documento, "não informado"), Observacao}) {
        if (!linha.isEmpty()) cabecalho.append(Quebra(linha, largura, mede(fonte)));
    }

    // Columns as wide as their texts, the texts wrapped where the page is too narrow for them all.
    const int colunas = std::max<int>(1, int(Colunas.size()));
    std::vector<double> naturais(size_t(colunas), 0.0);
    for (int c = 0; c < int(Colunas.size()); ++c) naturais[size_t(c)] = mede(negrito)(Colunas[c]) + kFolga;
    for (const Linha& l : Linhas) {
        for (int c = 0; c < int(l.Textos.size()) && c < colunas; ++c)
            naturais[size_t(c)] = std::max(naturais[size_t(c)],
                                           mede(l.Destaque ? negrito : fonte)(l.Textos[c]) + kFolga);
    }
    const std::vector<double> larguras = Larguras(naturais, largura);
    std::vector<double> xs(larguras.size(), 0.0);
    for (size_t c = 1; c < xs.size(); ++c) xs[c] = xs[c - 1] + larguras[c - 1];
    const auto quebraLinha = [&](const QStringList& Textos, const QFont& Fonte) {
        std::vector<QStringList> celulas;
        // Takes off the gap that the natural widths added, so texts wrap against the room they
        // were measured for. Texts beyond the last column are dropped, here as in the measuring.
        for (int c = 0; c < int(Textos.size()) && c < colunas; ++c)
            celulas.push_back(Quebra(Textos[c], larguras[size_t(c)] - kFolga, mede(Fonte)));
        return celulas;
    };
    const auto maisAlta = [](const std::vector<QStringList>& Celulas) {
        // Starts at 1, so a row without texts still takes the height of one line.
        qsizetype n = 1;
        for (const QStringList& c : Celulas) n = std::max(n, c.size());
        return double(n);
    };

    const double altura = pagina.Mm(medidaFonte.lineSpacing()) + 1.0;
    const double fimDetalhe = alturaPagina - kRodape;
    // The 10 is also where the header lines start when painted; change both together. Four header
    // lines put the captions at 10 + 20 + 1 = 31.
    const double yTitulos = 10.0 + kLinhaCabecalho * double(cabecalho.size()) + 1.0;
    const std::vector<QStringList> titulos = quebraLinha(Colunas, negrito);
    const double inicioDetalhe = yTitulos + altura * maisAlta(titulos) + 1.0;

    // Pages: as many rows as fit between the header and the footer.
    std::vector<std::vector<QStringList>> celulas;
    // Index of the first row of each page; the initial 0 gives one page even when there are no
    // rows.
    std::vector<size_t> inicioPagina = {0};
    double y = inicioDetalhe;
    for (const Linha& l : Linhas) {
        celulas.push_back(quebraLinha(l.Textos, l.Destaque ? negrito : fonte));
        const double h = altura * maisAlta(celulas.back());
        // The second condition asks that the page already holds a row. A row taller than a whole
        // page therefore stays where it is instead of leaving an empty page before it.
        if (y + h > fimDetalhe && celulas.size() > inicioPagina.back() + 1) {
            inicioPagina.push_back(celulas.size() - 1);
            y = inicioDetalhe;
        }
        y += h;
    }
    const int numeroPaginas = int(inicioPagina.size());
    const QString impresso = PrintedAt();
    for (int p = 0; p < numeroPaginas; ++p) {
        if (p > 0) Device.newPage();
        pagina.TitleBand(largura, QString::fromUtf8(kTitulo), impresso);
        y = 10;
        for (const QString& linha : cabecalho) {
            pagina.Text(0, y, largura, kLinhaCabecalho, fonte, Qt::AlignLeft, linha);
            y += kLinhaCabecalho;
        }
        pagina.Rule(0, yTitulos - 1, largura);
        for (size_t c = 0; c < titulos.size(); ++c) {
            for (int i = 0; i < titulos[c].size(); ++i)
                pagina.Text(xs[c], yTitulos + altura * i, larguras[c], altura, negrito, Qt::AlignLeft, titulos[c][i]);
        }
        pagina.Rule(0, inicioDetalhe - 0.8, largura);

        y = inicioDetalhe;
        // With page starts 0 and 30 and 45 rows, the first page paints rows 0 to 29 and the second
        // 30 to 44.
        const size_t fim = size_t(p) + 1 < inicioPagina.size() ? inicioPagina[size_t(p) + 1] : Linhas.size();
        for (size_t i = inicioPagina[size_t(p)]; i < fim; ++i) {
            const Linha& l = Linhas[i];
            const double h = altura * maisAlta(celulas[i]);
            // Filled before the texts are drawn, since it would otherwise cover them.
            if (l.Difere) pagina.Fill(0, y, largura, h, kDifere);
            for (size_t c = 0; c < celulas[i].size(); ++c) {
                for (int k = 0; k < celulas[i][c].size(); ++k)
                    pagina.Text(xs[c], y + 0.4 + altura * k, larguras[c], altura, l.Destaque ? negrito : fonte,
                                Qt::AlignLeft, celulas[i][c][k]);
            }
            y += h;
        }
        pagina.FooterBand(fimDetalhe, largura, Produto, p + 1, numeroPaginas);
    }
    return numeroPaginas;
}
