// The manager's approvals of negotiated-km changes: the changes of a company's orders slaughtered
// in a period, by state, with the km before and after the change on each road and the freight at
// each; approves or rejects the selected pending rows, a rejection with its note. The server
// decides who may.
#pragma once

#include <vector>

#include "framework/C_Consult_Form5.h"

class TCheckBox;
class TDataSet;
class TDataSource;
class TDateEdit;
class TDBGrid;
class TDBLookupComboBox;
class TLabel;
class TMemo;
class TQuery;

class TF_AprovacaoKmNegociado : public TF_Consult_Form5 {
    Q_OBJECT
public:
    // Empresas: the companies the user may see (the list window's).
    TF_AprovacaoKmNegociado(QWidget* Owner, TDataSource* Empresas);

    TLabel* Label_Empresa;
    TDBLookupComboBox* DBLookupComboBox_Empresa;
    TLabel* Label_Periodo;
    TDateEdit* DataInicial;  // slaughter dates of the orders
    TDateEdit* DataFinal;
    TCheckBox* CheckBox_Pendentes;
    TCheckBox* CheckBox_Aprovadas;
    TCheckBox* CheckBox_Rejeitadas;
    TDBGrid* DBGrid_Aprovacao;
    TLabel* Label_Observacao;
    TMemo* Memo_Observacao;  // the note of a rejection (or of an approval)
    TSpeedButton* B_Aprovar;
    TSpeedButton* B_Rejeitar;
    TQuery* Q_Aprovacao;
    TDataSource* DS_Aprovacao;

    void FormShow(QObject* Sender) override;
    void B_LocalizaClick(QObject* Sender) override;
    void B_AprovarClick(QObject* Sender);
    void B_RejeitarClick(QObject* Sender);
    void Q_AprovacaoAfterOpen(TDataSet* DataSet);
    void PrecificaKms(TDataSet& Aprovacoes);

    // The selected rows, or the current row when none is selected, and their approvals.
    std::vector<int> LinhasSelecionadas() const;
    std::vector<double> AprovacoesSelecionadas() const;
    // Aprovar and Rejeitar only while every chosen change is pending.
    void HabilitaDecisao();

    // True when the connected user may decide negotiated-km changes.
    static bool PermiteAprovar();

private:
    // Asks, then decides every selected change in one transaction: all of them or, on a refusal, none.
    void Decide(bool Aprovar);
};
