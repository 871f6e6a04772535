// The printed carrier statement: A4 landscape; on every page a header with the title, company,
// period, filters and time of printing, and a footer with the product and "Página n de m"; the
// receipts under a band naming their carrier (repeated when a carrier goes on to the next page),
// a receipt's CT-e key on a line below it with the CT-e's value on its first receipt only, each
// carrier's subtotal and the grand total shaded, with the CT-es' value beside their words. To a printer through the
// print dialog, or to a PDF file.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/ui/ReportPage.h"

class TDataSet;

class TRelatorioExtratoFrete : public TPagedReport {
public:
    TRelatorioExtratoFrete(QObject* Owner, const QString& Name);

    TDataSet* DataSet = nullptr;  // the statement's rows, read without moving it
    QString Empresa;
    QString Periodo;
    QStringList Filtros;  // one line each

private:
    int Draw(QPagedPaintDevice& Device, TReportPage& pagina, double largura, double altura) override;
};
