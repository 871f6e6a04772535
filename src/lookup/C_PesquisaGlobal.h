// The simplest lookup dialog: lists the rows of a statement its caller prepared, narrows them
// with a typed word bound to the statement's parameter WordSearch, orders them by a column
// title (alternating ascending and descending), and hands back the accepted row.
#pragma once

#include <vector>

#include <QLineEdit>

#include "lookup/C_PesquisaBase.h"

class TF_PesquisaGlobal : public TF_PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* Owner);

    std::vector<Variant> Results;  // the last accepted row, one value per column
    int ResultField = 1;           // from 1: the column Open returns
    bool WordSearch = false;       // the search panel feeds the parameter WordSearch

    // The tool bar, Panel1, Query, DataSource1 and PopupMenu1/PopupMenu2 come from TF_PesquisaBase.
    TLabel* Label1;
    TRadioButton* RadioButton1;  // "Conteúdo"
    TRadioButton* RadioButton2;  // "Iniciado por"
    TRadioButton* RadioButton3;  // "Finalizado por"
    QLineEdit* Word_Search;
    TSpeedButton* B_Pesquisa;
    TDBGrid* DBGrid1;
    TMenuItem* Pesquisar2;

    // Shows the dialog; the accepted row's column ResultField, or Null when cancelled.
    Variant Open();
    // Column index (from 1) of the last accepted row.
    Variant GetResults(int index) const;

    void FormShow(QObject* Sender) override;
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int Column);
    void Pesquisar1Click(QObject* Sender);
    void Pesquisar2Click(QObject* Sender);
};
extern TF_PesquisaGlobal* F_PesquisaGlobal;
