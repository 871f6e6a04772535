// The carriers' CT-e files of a company checked against its receipts: one row per CT-e with its
// key, number, issue, carrier, the receipts matched, its value, their stored freight, the
// difference and its state in words; "Lançar" stores the ones that match and writes their
// receipts' document fields. Opened from the freight closing list (the company) and from the
// receipts window (one order); printed, and exported like every grid.
#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

#include "cte/ConferenciaCte.h"
#include "framework/C_Consult_Form5.h"

class TDataSet;
class TDataSource;
class TDBGrid;
class TLabel;
class TQuery;
class TRelatorioConferenciaCte;
struct TCellStyle;

class TF_ConferenciaCte : public TF_Consult_Form5 {
    Q_OBJECT
public:
    // OrdemCompra 0: every order of the company.
    TF_ConferenciaCte(QWidget* Owner, double CodigoEmpresa, double OrdemCompra = 0);

    TLabel* Label1;  // the company, and the order when opened for one
    TSpeedButton* b_arquivos;
    TSpeedButton* b_pasta;
    TSpeedButton* b_lancar;
    TSpeedButton* b_conferidos;
    TDBGrid* DBGrid1;
    TQuery* Q_Conferencia;
    TDataSource* DS_Conferencia;
    TRelatorioConferenciaCte* Relatorio;

    void B_LocalizaClick(QObject* Sender) override;
    void b_arquivosClick(QObject* Sender);
    void b_pastaClick(QObject* Sender);
    void b_lancarClick(QObject* Sender);
    void b_conferidosClick(QObject* Sender);
    void b_imprimeClick(QObject* Sender);
    void Q_ConferenciaAfterOpen(TDataSet* DataSet);
    void DBGrid1DrawColumnCell(int Row, int Column, TCellStyle& Style);

    // The files (or folders) read, and what each CT-e gave.
    void Confere(const QStringList& Caminhos);
    const std::vector<cte::LinhaConferencia>& Linhas() const { return linhas_; }

private:
    void Mostra();
    // Stores one CT-e and writes its receipts' document fields, in one transaction.
    void Lanca(const cte::LinhaConferencia& Linha, const QString& Observacao);
    const cte::LinhaConferencia* LinhaAtual() const;

    double empresa_, ordem_;
    QStringList caminhos_;
    std::vector<cte::LinhaConferencia> linhas_;
};

// The note of a divergent CT-e, asked before it is applied.
class TF_ObservacaoCte : public QDialog {
    Q_OBJECT
public:
    explicit TF_ObservacaoCte(QWidget* Owner, const QString& Pergunta);
    class QPlainTextEdit* Memo1;
    QString Observacao() const;
};
