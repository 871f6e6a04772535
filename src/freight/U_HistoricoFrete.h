// The freight history of one purchase order: who changed its receipts' freight, closed or
// reopened it, and when, newest first, with the fields named as the item editor names them.
#pragma once

#include "framework/C_Form5.h"
#include "platform/ui/Controls.h"

class TDataSet;
class TDataSource;
class TDBGrid;
class TQuery;

class TF_HistoricoFrete : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_HistoricoFrete(QWidget* Owner);

    TLabel* Label1;  // "Ordem de Compra N"
    TLabel* LabelConsulta;  // how far behind the standby read is
    TDBGrid* DBGrid1;
    TQuery* Q_Historico;
    TDataSource* DS_Historico;

    // Reads the history of the order.
    void AbreHistorico(double OrdemCompra);
    void Q_HistoricoAfterOpen(TDataSet* DataSet);
};
