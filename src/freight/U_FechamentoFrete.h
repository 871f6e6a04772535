// The freight closing list: a company's purchase orders whose freight the buyer pays, in a
// period, pending and/or closed; closed orders are drawn in red. Opens the receipts window.
#pragma once

#include <string>

#include "framework/C_Consult_Form5.h"

class TCheckBox;
class TDataSet;
class TDataSource;
class TDateEdit;
class TDBGrid;
class TDBLookupComboBox;
class TF_FechamentoFreteDetalhe;
class TLabel;
class TQuery;
struct TCellStyle;

class TF_FechamentoFrete : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_FechamentoFrete(QWidget* Owner);
    // Runs the destruction step while the window is still whole.
    ~TF_FechamentoFrete() override;
    // The order list's statement as the window opens it, before any title click reorders it.
    static std::string SqlOrdemCompra();

    TLabel* Label5;
    TDBLookupComboBox* DBLookupComboBox2;  // company filter
    TLabel* Label1;
    TDateEdit* AdrockDateTimeEdit1;  // start of the period
    TDateEdit* AdrockDateTimeEdit2;  // end of the period
    TCheckBox* CheckBox1;            // "Pendentes"
    TCheckBox* CheckBox3;            // "Fechados"
    TDBGrid* DBGrid1;
    TLabel* LabelAviso;  // why the filter lists nothing; hidden otherwise
    TQuery* Q_Empresa;
    TDataSource* DS_Empresa;
    TQuery* Q_Ordem_Compra;  // the current purchase order of every later window
    TDataSource* DS_OrdemCompra;
    TSpeedButton* b_extrato;     // the carriers' statement of freight
    TSpeedButton* b_cte;         // the carriers' CT-e files checked against the company's receipts
    TSpeedButton* b_aprovacoes;  // the manager's approvals of km changes, for users who may decide them

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender) override;
    void CheckBox1Click(QObject* Sender);
    void CheckBox3Click(QObject* Sender);
    void DBLookupComboBox2CloseUp(QObject* Sender);
    void Q_Ordem_CompraAfterOpen(TDataSet* DataSet);
    void b_detalheClick(QObject* Sender);
    void b_extratoClick(QObject* Sender);
    void b_cteClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1DrawColumnCell(int Row, int Column, TCellStyle& Style);
    void DBGrid1TitleClick(int Column);
    void b_aprovacoesClick(QObject* Sender);

private:
    // The company chosen in the box becomes the current row of Q_Empresa.
    void SincronizaEmpresa();
    // Refuses a period date that is typed partly or names no day, at its field.
    void VerificaPeriodo();
    // Why the filter cannot list any order (empty or reversed period, no state box); empty if it can.
    QString FiltroSemResultado() const;

    TF_FechamentoFreteDetalhe* detalhe_ = nullptr;  // created and released with this list
    // Pendentes only "P", Fechados only "F", both "A", neither "N" (lists nothing).
    std::string Situacao() const;
};

extern TF_FechamentoFrete* F_FechamentoFrete;
// Created with the list and released with it.
extern TF_FechamentoFreteDetalhe* F_FechamentoFreteDetalhe;
