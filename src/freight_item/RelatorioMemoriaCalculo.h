// The printed calculation breakdown of one receipt: A4 portrait; on every page a header with the
// title, the time of printing, the company, order, receipt, carrier and freight document, and a
// footer with the product and "Página n de m"; the working as captioned rows, the freight's parts
// in bold, rows that differ shaded, each column as wide as its texts (wrapped, never cut, where the
// page is too narrow for them all). To a printer through the print dialog, or to a PDF file.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "platform/ui/ReportPage.h"

class TRelatorioMemoriaCalculo : public TPagedReport {
public:
    TRelatorioMemoriaCalculo(QObject* Owner, const QString& Name);

    struct Linha {
        QStringList Textos;  // one per column
        bool Destaque = false;
        bool Difere = false;
    };

    QString Empresa, OrdemCompra, Recebimento, Transportadora, Documento;
    QString Observacao;   // what the window says of the breakdown shown; empty for nothing
    QStringList Colunas;  // the captions, the item's first
    std::vector<Linha> Linhas;

private:
    int Draw(QPagedPaintDevice& Device, TReportPage& pagina, double largura, double altura) override;
};
