// The consult window: search, detail, print and chart buttons, and ordering of a grid by a
// click on a column title (CliqueTitulo).
#pragma once

#include "framework/C_Form5.h"

class QPrintDialog;
class TDBGrid;

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* Owner);

    TToolButton* ToolButton1;
    TSpeedButton* B_Localiza;
    TSpeedButton* b_detalhe;
    TSpeedButton* b_imprime;
    TSpeedButton* b_grafico;
    // The printer selection dialog, made on first use.
    QPrintDialog* PrintDialog1();

    virtual void B_LocalizaClick(QObject* Sender);
    // Orders Grid's rows by the field of the clicked Column.
    virtual void CliqueTitulo(TDBGrid* Grid, int Column);

private:
    QPrintDialog* printDialog1_ = nullptr;
};
