// The printed carrier statement: A4 landscape; on every page a header with the title, company,
// period, filters and time of printing, and a footer with the product and "Página n de m"; the
// receipts under a band naming their carrier (repeated when a carrier goes on to the next page),
// each carrier's subtotal and the grand total shaded. To a printer through the print dialog, or
// to a PDF file.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class TDataSet;

class TRelatorioExtratoFrete : public QObject {
    Q_OBJECT
public:
    TRelatorioExtratoFrete(QObject* Owner, const QString& Name);

    TDataSet* DataSet = nullptr;  // the statement's rows, read without moving it
    QString Empresa;
    QString Periodo;
    QStringList Filtros;          // one line each
    QString Produto;              // the installation's product label

    // Through the print dialog; cancelling it prints nothing.
    void Print();
    void SavePdf(const QString& FileName);
    int PageCount() const { return pageCount_; }

private:
    void Render(QPagedPaintDevice& Device);
    int pageCount_ = 0;
};
