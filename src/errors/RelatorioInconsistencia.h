// The printed list of accounting inconsistencies: A4 portrait, a header band with the title,
// company and period, one detail band per row whose description grows downwards, and a footer
// band with the product label, the date of issue and the page number. It goes to a printer
// chosen in the print dialog, or to a PDF file.
#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "platform/db/TDataSource.h"
#include "platform/ui/TApplication.h"

class QPagedPaintDevice;
class QPainter;

// A text of the report set at run time.
struct TRelatorioLabel {
    QString Caption;
};

// The rows the report prints: the current dataset of a data source, read without moving it.
struct TRelatorioPipeline {
    TDataSource* DataSource = nullptr;
};

class TRelatorioInconsistencia : public QObject {
    Q_OBJECT
public:
    TRelatorioInconsistencia(QObject* Owner, const QString& Name);

    // "Printer": through the print dialog to the printer chosen there; "PDF": to TextFileName.
    QString DeviceType = QStringLiteral("Printer");
    QString TextFileName;
    TRelatorioPipeline* DataPipeline = nullptr;

    TRelatorioLabel pplbEmpresa;
    TRelatorioLabel pplbPeriodo;
    // The product named at the left of the footer; a setting of the installation.
    QString Produto;

    // Runs just before the report is produced.
    TNotifyEvent BeforePrint;

    // Produces the report on the device DeviceType names. Cancelling the print dialog prints nothing.
    void Print();
    // The pages printed by the last Print.
    int PageCount() const { return pageCount_; }

    // The product label of the installation's settings (talix/fechamento-frete.ini, [Relatorio] Produto).
    static QString ProdutoConfigurado();

private:
    void Render(QPagedPaintDevice& Device);

    int pageCount_ = 0;
};
