// The carrier's statement of freight for a period: a company's receipts grouped by carrier, then
// order, with each carrier's subtotal and a grand total, to check and pay what each carrier is
// owed; each receipt's CT-e key, and each CT-e's value once however many receipts it covers.
// Opened from the freight closing list; printed, or saved as PDF.
#pragma once

#include <string>

#include "framework/C_Consult_Form5.h"

class TDataSet;
class TDataSource;
class TDateEdit;
class TDBGrid;
class TDBLookupComboBox;
class TLabel;
class TQuery;
class TRadioButton;
class TRelatorioExtratoFrete;
struct TCellStyle;

class TF_ExtratoFreteTransportadora : public TF_Consult_Form5 {
    Q_OBJECT
public:
    // Empresas: the companies the user may see (the list window's).
    TF_ExtratoFreteTransportadora(QWidget* Owner, TDataSource* Empresas);

    TLabel* Label5;
    TDBLookupComboBox* DBLookupComboBox2;  // company
    TLabel* Label1;
    TDateEdit* AdrockDateTimeEdit1;  // start of the period
    TDateEdit* AdrockDateTimeEdit2;  // end of the period
    TRadioButton* RadioAbate;        // the period is of slaughter dates
    TRadioButton* RadioFechamento;   // the period is of freight closing dates
    TLabel* Label2;
    TLabel* LabelTransportadoras;  // the carriers chosen, "Todas" for none
    TSpeedButton* b_transportadoras;
    TSpeedButton* b_todas;
    TRadioButton* RadioPendentes;
    TRadioButton* RadioFechados;
    TRadioButton* RadioAmbos;
    TSpeedButton* b_pdf;
    TLabel* LabelConsulta;  // how far behind the standby read is
    TDBGrid* DBGrid1;
    TQuery* Q_Extrato;
    TDataSource* DS_Extrato;
    TRelatorioExtratoFrete* Relatorio;

    void FormShow(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender) override;
    void b_imprimeClick(QObject* Sender);
    void b_pdfClick(QObject* Sender);
    void b_transportadorasClick(QObject* Sender);
    void b_todasClick(QObject* Sender);
    void Q_ExtratoAfterOpen(TDataSet* DataSet);
    void DBGrid1DrawColumnCell(int Row, int Column, TCellStyle& Style);

    // Carrier codes separated by commas; empty for every carrier.
    std::string Transportadoras() const { return transportadoras_; }
    void SetTransportadoras(const std::string& Codigos);
    // Writes the statement shown to a PDF file.
    void SalvaPdf(const QString& Arquivo);

private:
    void VerificaPeriodo();
    std::string Situacao() const;
    // The header lines of the printed statement: company, period, filters.
    void PreparaRelatorio();

    std::string transportadoras_;
};
