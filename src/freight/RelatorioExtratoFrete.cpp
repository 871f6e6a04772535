/*
 * Lays out and paints the carrier statement in three passes inside Draw. The first turns the
 * dataset's rows into a flat list of printed lines, adding carrier bands and CT-e lines that have
 * no row of their own. The second deals those lines out to pages by height, and the third paints
 * them, since the footer needs the page count before the first page is drawn. Each line keeps only
 * its type and row number, so texts are fetched from the dataset while painting and the rows must
 * not change during Draw.
 */
#include "freight/RelatorioExtratoFrete.h"

#include <algorithm>
#include <vector>

#include <QFontMetricsF>

#include "platform/db/TDataSet.h"
#include "platform/sys/SysUtils.h"
#include "session/Instalacao.h"

namespace {

const char* const kTitulo = "Extrato de Fretes por Transportadora";
// Page and bands, in millimetres.
const QMarginsF kMargens(6.35, 6.35, 6.35, 6.35);
constexpr double kRodape = 6.0;
constexpr double kFolga = 0.5;  // between two columns

struct TColunaExtrato {
    const char* Campo;
    const char* Titulo;
    double Largura;
    bool Numero;  // right-aligned, never cut
};
// The widths add up to 274 mm and the 19 gaps to 9.5, so the table takes 283.5 of the 284.3 mm
// that A4 landscape leaves between the margins: widening one column means narrowing another. The
// order matters too, because kRotulo and the xs[8] used for subtotals are positions in this table.
const TColunaExtrato kColunas[] = {
    {"data_abate", "Abate", 14, false},
    {"ordem_compra", "Ordem", 12, true},
    {"recebimento_exibido", "Receb.", 12, false},
    {"propriedade", "Propriedade", 22, false},
    {"cidade", "Cidade", 17, false},
    {"ctrc", "CTe", 12, false},
    {"serie", "Série", 7, false},
    {"frota", "Frota", 12, false},
    {"km_asfalto", "Km Asfalto", 13, true},
    {"km_terra", "Km Terra", 13, true},
    {"cabecas", "Cab.", 8, true},
    {"valor_frete_asfalto", "Fr. Asfalto", 15, true},
    {"valor_frete_terra", "Fr. Terra", 15, true},
    {"valor_saida", "Saída", 15, true},
    {"valor_setor", "Setor", 16, true},
    {"valor_combinado", "Combinado", 16, true},
    {"valor_pedagio", "Pedágio", 13, true},
    {"valor_adicional_frete", "Adicional", 13, true},
    {"valor_desconto_frete", "Desconto", 13, true},
    {"valor_frete", "Valor Frete", 16, true},
};
constexpr size_t kRotulo = 3;  // the column where a subtotal names what it adds up

// One printed line: a carrier band, a receipt, its CT-e, a carrier's subtotal or the grand total.
struct TLinhaExtrato {
    enum TTipo { Transportadora, Recebimento, Cte, Subtotal, Total };
    TTipo Tipo;
    int Linha;              // the dataset row
    bool Continua = false;  // a carrier band repeated on the next page
};

}  // namespace

TRelatorioExtratoFrete::TRelatorioExtratoFrete(QObject* Owner, const QString& Name)
    : TPagedReport(Owner, Name, QString::fromUtf8(kTitulo), QPageLayout::Landscape, kMargens,
                   instalacao::ProdutoRelatorio()) {}

int TRelatorioExtratoFrete::Draw(QPagedPaintDevice& Device, TReportPage& pagina, double largura, double alturaPagina) {
    const double fimDetalhe = alturaPagina - kRodape;
    const QFont fonte = ReportFont(6.5);
    const QFont negrito = ReportFont(6.5, true);
    // Line spacing of the regular font plus 0.6 mm; texts are drawn 0.3 mm down, which splits that
    // extra between top and bottom. Paging and painting both step by this height and must keep
    // doing so.
    const double altura = pagina.Mm(QFontMetricsF(fonte, &Device).lineSpacing()) + 0.6;

    // Field positions and column offsets.
    std::vector<int> campos;
    std::vector<double> xs;
    double x = 0;
    for (const TColunaExtrato& c : kColunas) {
        TField* f = DataSet ? DataSet->FindField(c.Campo) : nullptr;
        campos.push_back(f ? f->Index() : -1);
        xs.push_back(x);
        x += c.Largura + kFolga;
    }
    TField* nivel = DataSet ? DataSet->FindField("nivel") : nullptr;
    TField* transportadora = DataSet ? DataSet->FindField("transportadora") : nullptr;
    TField* chaveCte = DataSet ? DataSet->FindField("chave_cte") : nullptr;
    TField* valorCte = DataSet ? DataSet->FindField("valor_cte") : nullptr;
    auto nomeDe = [&](int row) {
        return transportadora ? QString::fromStdString(transportadora->ValueAt(row).AsString()) : QString();
    };

    // The lines in order; a carrier band before each carrier's first receipt.
    std::vector<TLinhaExtrato> linhas;
    const int total = DataSet && DataSet->Active() ? DataSet->RecordCount() : 0;
    QString anterior;
    for (int row = 0; row < total; ++row) {
        // Level 0 is a receipt, 1 a carrier's subtotal and anything else the grand total. Without
        // the field every row counts as a receipt.
        const int n = nivel ? int(nivel->ValueAt(row).AsFloat()) : 0;
        if (n == 0) {
            const QString nome = nomeDe(row);
            // The row == 0 test gives the first carrier its band even when its name is empty and
            // so equals the initial anterior.
            if (row == 0 || nome != anterior) linhas.push_back({TLinhaExtrato::Transportadora, row});
            anterior = nome;
        }
        linhas.push_back({n == 0   ? TLinhaExtrato::Recebimento
                          : n == 1 ? TLinhaExtrato::Subtotal
                                   : TLinhaExtrato::Total,
                          row});
        // The page has no room for a 44-digit column: a receipt's CT-e goes on a line of its own.
        if (n == 0 && chaveCte && !chaveCte->ValueAt(row).IsNull()) linhas.push_back({TLinhaExtrato::Cte, row});
        // After a subtotal the next named carrier opens a new band, even if it bears the same name
        // as the one just closed.
        if (n != 0) anterior.clear();
    }

    // Header lines start at 10 mm and take 4 mm each, and the captions need the last 7 mm. With no
    // filters the rows start at 10 + 8 + 7 = 25 mm, with two filters at 33 mm.
    const double inicioDetalhe = 10.0 + 4.0 * (2 + Filtros.size()) + 7.0;  // below company, period, filters
    // Pages: a carrier that goes on to the next page has its band repeated there.
    std::vector<std::vector<TLinhaExtrato>> paginas(1);
    double y = inicioDetalhe;
    for (const TLinhaExtrato& l : linhas) {
        // A carrier band never ends a page alone, nor a receipt without its CT-e.
        const bool seguida = &l != &linhas.back() && (&l + 1)->Tipo == TLinhaExtrato::Cte;
        const double precisa = l.Tipo == TLinhaExtrato::Transportadora || seguida ? 2 * altura : altura;
        // The empty-page test keeps a line that is too tall for any page from leaving a blank page
        // before it; such a line is placed anyway.
        if (y + precisa > fimDetalhe && !paginas.back().empty()) {
            paginas.emplace_back();
            y = inicioDetalhe;
            // A receipt or subtotal carried over gets its carrier's name again, read from its own
            // row, and the extra band takes up height like any other line. A new carrier brings
            // its own band and the grand total belongs to no carrier.
            if (l.Tipo != TLinhaExtrato::Transportadora && l.Tipo != TLinhaExtrato::Total) {
                paginas.back().push_back({TLinhaExtrato::Transportadora, l.Linha, true});
                y += altura;
            }
        }
        paginas.back().push_back(l);
        y += altura;
    }

    const QString impresso = PrintedAt();
    auto texto = [&](int row, size_t c) {
        return campos[c] < 0 ? QString() : QString::fromStdString(DataSet->DisplayTextAt(row, campos[c]));
    };
    const int numeroPaginas = int(paginas.size());
    for (int p = 0; p < numeroPaginas; ++p) {
        if (p > 0) Device.newPage();
        pagina.TitleBand(largura, QString::fromUtf8(kTitulo), impresso);
        double yc = 10;
        // These lines must number 2 plus the filters, as inicioDetalhe assumes, or the header
        // would run into the captions.
        const QStringList cabecalho = QStringList{QStringLiteral("Empresa: ") + Empresa,
                                                  QStringLiteral("Período: ") + Periodo} +
                                      Filtros;
        for (const QString& linha : cabecalho) {
            pagina.Text(0, yc, largura, 4, ReportFont(8), Qt::AlignLeft, linha);
            yc += 4;
        }
        const double yTitulos = inicioDetalhe - 6;
        pagina.Rule(0, yTitulos - 1, largura);
        for (size_t c = 0; c < std::size(kColunas); ++c)
            pagina.Caption(xs[c], yTitulos, kColunas[c].Largura, 4, negrito,
                           kColunas[c].Numero ? Qt::AlignRight : Qt::AlignLeft, QString::fromUtf8(kColunas[c].Titulo));
        pagina.Rule(0, inicioDetalhe - 1.2, largura);

        double yl = inicioDetalhe;
        for (const TLinhaExtrato& l : paginas[size_t(p)]) {
            if (l.Tipo == TLinhaExtrato::Transportadora) {
                QString nome = QStringLiteral("Transportadora: ") + nomeDe(l.Linha);
                if (l.Continua) nome += QStringLiteral(" (continuação)");
                pagina.Text(0, yl + 0.3, largura, altura, negrito, Qt::AlignLeft, nome);
                yl += altura;
                continue;
            }
            // valor_cte is not one of the columns, so its text is fetched apart, for the CT-e line
            // and for the subtotal's words.
            const QString cte = valorCte ? QString::fromStdString(DataSet->DisplayTextAt(l.Linha, valorCte->Index()))
                                         : QString();
            if (l.Tipo == TLinhaExtrato::Cte) {
                QString linha = QStringLiteral("CT-e ") + QString::fromStdString(chaveCte->ValueAt(l.Linha).AsString());
                if (!cte.isEmpty()) linha += QStringLiteral("   Valor do CT-e: ") + cte;
                pagina.Text(xs[kRotulo], yl + 0.3, largura - xs[kRotulo], altura, fonte, Qt::AlignLeft, linha);
                yl += altura;
                continue;
            }
            const bool soma = l.Tipo != TLinhaExtrato::Recebimento;
            // The shading goes down before the cells, which would otherwise be painted over.
            if (soma)
                pagina.Fill(0, yl, largura, altura,
                            l.Tipo == TLinhaExtrato::Total ? QColor(200, 200, 200) : QColor(230, 230, 230));
            for (size_t c = 0; c < std::size(kColunas); ++c) {
                const QString t = texto(l.Linha, c);
                if (t.isEmpty()) continue;
                if (kColunas[c].Numero)
                    pagina.Caption(xs[c], yl + 0.3, kColunas[c].Largura, altura, soma ? negrito : fonte, Qt::AlignRight,
                                   t);
                else if (soma && c == kRotulo) {  // the subtotal's words run over the columns beside
                    // The words get the room from kRotulo up to column 8, 112 - 39.5 = 72.5 mm.
                    // The CT-e value is right-aligned in the same strip, 1 mm short of its end, so
                    // the two share it from opposite sides. This relies on the text columns
                    // between them being empty in a total's row.
                    pagina.Caption(xs[c], yl + 0.3, xs[8] - xs[c], altura, negrito, Qt::AlignLeft, t);
                    if (!cte.isEmpty())  // each CT-e counted once
                        pagina.Caption(xs[c], yl + 0.3, xs[8] - xs[c] - 2 * kFolga, altura, negrito, Qt::AlignRight,
                                       QStringLiteral("CT-e: ") + cte);
                } else
                    pagina.Text(xs[c], yl + 0.3, kColunas[c].Largura, altura, soma ? negrito : fonte, Qt::AlignLeft, t);
            }
            yl += altura;
        }
        pagina.FooterBand(fimDetalhe, largura, Produto, p + 1, numeroPaginas);
    }
    return numeroPaginas;
}
