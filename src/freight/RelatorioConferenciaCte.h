// The printed check of the carriers' CT-e: A4 landscape; on every page the title, the company and
// the time of printing, the column captions, and a footer with the product and "Página n de m";
// one line per CT-e as the window shows it.
#pragma once

#include <QString>

#include "platform/ui/ReportPage.h"

class TDataSet;

class TRelatorioConferenciaCte : public TPagedReport {
public:
    TRelatorioConferenciaCte(QObject* Owner, const QString& Name);

    TDataSet* DataSet = nullptr;  // the window's rows, read without moving it
    QString Empresa;

private:
    int Draw(QPagedPaintDevice& Device, TReportPage& pagina, double largura, double altura) override;
};
