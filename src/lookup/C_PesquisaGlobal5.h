// The word-search lookup dialog through which the business windows let the user pick a value
// from the rows of a statement: filter by a column, an operator and a typed value, order by a
// column title, accept one row. A search that finds exactly one row accepts it at once.
#pragma once

#include <string>

#include "lookup/C_PesquisaBase.h"

// Lookup style: list only, or list with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

class TF_PesquisaGlobal5 : public TF_PesquisaColuna {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* Owner);

    // The tool bar, search panel, Query, DataSource1 and menus come from TF_PesquisaColuna.
    TToolButton* ToolButton1;
    TSpeedButton* B_Localiza;
    TDBGrid* DBGrid1;
    TMenuItem* Localizar1;

    // Shows the rows of SQL and returns column ResultField (from 1) of the accepted row, or Null.
    Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                 const std::string& OrderField);

    void FormShow(QObject* Sender) override;
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void B_LocalizaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int Column);
    void QueryAfterOpen(TDataSet* DataSet);
    void Pesquisar1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);

private:
    int modoPesquisa_ = 0;  // 1 in word-search mode, read when shown
};
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

// The operator lists of the word-search dialogs, in their order.
inline const QStringList kOperadoresPesquisa5{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
