// The accounting inconsistencies recorded after a failed on-line accounting: a grid with their
// count in the footer, and the printed report of them.
#pragma once

#include <string>

#include <QWidget>

#include "errors/RelatorioInconsistencia.h"
#include "framework/C_Form5.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TDBGrid.h"

// The summary row under a grid: one text per column, drawn under that column.
class TRodapeGrade : public QWidget {
    Q_OBJECT
public:
    TRodapeGrade(QWidget* Parent, const QString& Name, TDBGrid* Grid);
    // The text under the column of FieldName, or "".
    QString Texto(const QString& FieldName) const;
    // Format of the count of rows shown under the column of FieldName (a FormatFloat format).
    void SetContagem(const QString& FieldName, const QString& Formato);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TDBGrid* grid_;
    QString campo_;
    QString formato_;
};

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* Owner);

    TToolButton* ToolButton1;
    TSpeedButton* B_Imprime;
    TcxGrid* cxGrid1;             // with its one table view, cxGrid1DBTableView1
    TRodapeGrade* cxGrid1Footer;  // "Total:" and the count under the company column
    TDataSource* DS_Inconsistencia;
    TQuery* Q_Inconsistencia;
    TRelatorioInconsistencia* Relatorio;
    TRelatorioPipeline* Q_Relatorio;

    std::string sEmpresaContabil;  // company text of the report header
    std::string sPeriodoContabil;  // period text of the report header

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void B_ImprimeClick(QObject* Sender);
    void RelatorioBeforePrint(QObject* Sender);

    // Produces the report in a PDF file instead of on a printer.
    void ImprimePdf(const QString& Arquivo);

private:
    // Gives each row the lines its description needs in the description column's width.
    void AjustaAlturas();

    TRelatorioPipeline pipeline_;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
