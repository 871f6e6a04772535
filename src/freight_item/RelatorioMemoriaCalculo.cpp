#include "freight_item/RelatorioMemoriaCalculo.h"

#include <algorithm>

#include <QFontMetricsF>

#include "platform/sys/SysUtils.h"

namespace {

const char* const kTitulo = "Memória de Cálculo do Frete";
// Page and bands, in millimetres.
const QMarginsF kMargens(10, 8, 10, 8);
constexpr double kRodape = 6.0;
constexpr double kItem = 60.0;  // the caption column; the figures share the rest
const QColor kDifere(255, 230, 170);

}  // namespace

TRelatorioMemoriaCalculo::TRelatorioMemoriaCalculo(QObject* Owner, const QString& Name)
    : TPagedReport(Owner, Name, QString::fromUtf8(kTitulo), QPageLayout::Portrait, kMargens) {}

int TRelatorioMemoriaCalculo::Draw(QPagedPaintDevice& Device, TReportPage& pagina, double largura,
                                   double alturaPagina) {
    const auto ou = [](const QString& Texto, const char* SemTexto) {
        return Texto.isEmpty() ? QString::fromUtf8(SemTexto) : Texto;
    };
    QStringList cabecalho = {QStringLiteral("Empresa: ") + Empresa,
                             QStringLiteral("Ordem de Compra: %1    Recebimento: %2").arg(OrdemCompra, Recebimento),
                             QStringLiteral("Transportadora: ") + ou(Transportadora, "não informada"),
                             QStringLiteral("Documento: ") + ou(Documento, "não informado")};
    if (!Observacao.isEmpty()) cabecalho.append(Observacao);
    const QFont fonte = ReportFont(9);
    const QFont negrito = ReportFont(9, true);
    const double altura = pagina.Mm(QFontMetricsF(fonte, &Device).lineSpacing()) + 1.0;
    const double fimDetalhe = alturaPagina - kRodape;
    const double yTitulos = 10.0 + 5.0 * cabecalho.size() + 1.0;
    const double inicioDetalhe = yTitulos + altura + 1.0;
    const int colunas = std::max<int>(1, int(Colunas.size()));
    const double larguraValor = colunas > 1 ? (largura - kItem) / (colunas - 1) : 0;
    auto x = [&](int c) { return c == 0 ? 0.0 : kItem + (c - 1) * larguraValor; };
    auto larguraDe = [&](int c) { return c == 0 ? (colunas > 1 ? kItem : largura) : larguraValor; };

    // Pages: as many rows as fit between the header and the footer.
    const int porPagina = std::max(1, int((fimDetalhe - inicioDetalhe) / altura));
    const int numeroPaginas = std::max(1, int((Linhas.size() + size_t(porPagina) - 1) / size_t(porPagina)));
    const QString impresso = PrintedAt();
    for (int p = 0; p < numeroPaginas; ++p) {
        if (p > 0) Device.newPage();
        pagina.TitleBand(largura, QString::fromUtf8(kTitulo), impresso);
        double y = 10;
        for (const QString& linha : cabecalho) {
            pagina.Text(0, y, largura, 5, ReportFont(9), Qt::AlignLeft, linha);
            y += 5;
        }
        pagina.Rule(0, yTitulos - 1, largura);
        for (int c = 0; c < int(Colunas.size()); ++c)
            pagina.Caption(x(c), yTitulos, larguraDe(c), altura, negrito, Qt::AlignLeft, Colunas[c]);
        pagina.Rule(0, inicioDetalhe - 0.8, largura);

        y = inicioDetalhe;
        const size_t fim = std::min(Linhas.size(), size_t(p + 1) * size_t(porPagina));
        for (size_t i = size_t(p) * size_t(porPagina); i < fim; ++i) {
            const Linha& l = Linhas[i];
            if (l.Difere) pagina.Fill(0, y, largura, altura, kDifere);
            for (int c = 0; c < int(l.Textos.size()) && c < colunas; ++c)
                pagina.Text(x(c), y + 0.4, larguraDe(c), altura, l.Destaque ? negrito : fonte, Qt::AlignLeft,
                            l.Textos[c]);
            y += altura;
        }
        pagina.FooterBand(fimDetalhe, largura, Produto, p + 1, numeroPaginas);
    }
    return numeroPaginas;
}
