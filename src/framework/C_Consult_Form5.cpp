/*
 * Extends the single form with a toolbar for consultation windows: locate, details, print and
 * chart buttons. Only the locate button is connected here; the others do nothing until a handler
 * is attached to them.
 */
#include "framework/C_Consult_Form5.h"

#include <QPrintDialog>

#include "platform/ui/TDBGrid.h"

TF_Consult_Form5::TF_Consult_Form5(QWidget* Owner) : TF_Single_Form5(Owner) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    SetCaption(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->SetHint(QStringLiteral("Fechar a janela"));
    ToolButton1 = new TToolButton(ToolBar1, QStringLiteral("ToolButton1"), 8);
    B_Localiza = new TSpeedButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                  QStringLiteral("Localiza um registro"));
    b_detalhe = new TSpeedButton(ToolBar1, QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                 QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = new TSpeedButton(ToolBar1, QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = new TSpeedButton(ToolBar1, QStringLiteral("b_grafico"), QString::fromUtf8("&Gráfico"),
                                 QStringLiteral("Exibir o gráfico da consulta"));
    // The chart button starts hidden; a window that offers a chart has to show it.
    b_grafico->setVisible(false);
    Connect(B_Localiza, &QToolButton::clicked, this, &TF_Consult_Form5::B_LocalizaClick);
}

QPrintDialog* TF_Consult_Form5::PrintDialog1() {
    // Created on first use and then kept, so later calls return the same dialog with its earlier
    // choices. The form owns it as parent.
    if (!printDialog1_) printDialog1_ = new QPrintDialog(this);
    return printDialog1_;
}

// Only takes the focus away; no search is started here.
void TF_Consult_Form5::B_LocalizaClick(QObject*) {
    SetActiveControl(nullptr);  // a value being typed is written and its exit step runs
}

void TF_Consult_Form5::CliqueTitulo(TDBGrid* Grid, int Column) { OrdenaGridPorTitulo(Grid, Column); }
