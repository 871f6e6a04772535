// The simplest lookup dialog: lists the rows of a statement its caller prepared, narrows them
// with a typed word bound to the statement's parameter WordSearch, orders them by a column
// title (alternating ascending and descending), and hands back the accepted row.
#pragma once

#include <vector>

#include <QLineEdit>

#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/Variant.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"

class TF_PesquisaGlobal : public TForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* Owner);

    std::vector<Variant> Results;  // the last accepted row, one value per column
    int ResultField = 1;           // from 1: the column Open returns
    bool WordSearch = false;       // the search panel feeds the parameter WordSearch

    TPanel* Panel_ToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* B_OK;
    TSpeedButton* B_Cancela;
    TPanel* Panel1;
    TLabel* Label1;
    TRadioButton* RadioButton1;  // "Conteúdo"
    TRadioButton* RadioButton2;  // "Iniciado por"
    TRadioButton* RadioButton3;  // "Finalizado por"
    QLineEdit* Word_Search;
    TSpeedButton* B_Pesquisa;
    TDBGrid* DBGrid1;
    TQuery* Query;
    TDataSource* DataSource1;
    TPopupMenu* PopupMenu1;
    TMenuItem* Pesquisar1;
    TMenuItem* OK1;
    TMenuItem* Cancela1;
    TPopupMenu* PopupMenu2;
    TMenuItem* Pesquisar2;

    // Shows the dialog; the accepted row's column ResultField, or Null when cancelled.
    Variant Open();
    // Column index (from 1) of the last accepted row.
    Variant GetResults(int index) const;

    void FormShow(QObject* Sender) override;
    void B_PesquisaClick(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int Column);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Pesquisar2Click(QObject* Sender);
};
extern TF_PesquisaGlobal* F_PesquisaGlobal;
