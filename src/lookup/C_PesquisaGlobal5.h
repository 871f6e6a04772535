// The word-search lookup dialog through which the business windows let the user pick a value
// from the rows of a statement: filter by a column, an operator and a typed value, order by a
// column title, accept one row. A search that finds exactly one row accepts it at once.
#pragma once

#include <string>

#include <QComboBox>
#include <QLineEdit>

#include "lookup/StatementFilter.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/Variant.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"

// Lookup style: list only, or list with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

class TF_PesquisaGlobal5 : public TForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* Owner);

    TPanel* Panel_ToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* B_OK;
    TSpeedButton* B_Cancela;
    TToolButton* ToolButton1;
    TSpeedButton* B_Localiza;
    TPanel* Panel1;
    QComboBox* ComboBox1;  // the column to filter on
    QComboBox* ComboBox2;  // the operator
    QLineEdit* Word_Search;
    TRadioButton* RadioMaiuscula;
    TRadioButton* RadioMinuscula;
    TRadioButton* RadioIdentico;
    TDBGrid* DBGrid1;
    TQuery* Query;
    TDataSource* DataSource1;
    TPopupMenu* PopupMenu1;
    TMenuItem* Pesquisar1;
    TMenuItem* OK1;
    TMenuItem* Cancela1;
    TPopupMenu* PopupMenu2;
    TMenuItem* Localizar1;

    // Shows the rows of SQL and returns column ResultField (from 1) of the accepted row, or Null.
    Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                 const std::string& OrderField);
    lookup::Comparacao Predicado(const std::string& operador, const std::string& valor) const;

    void FormShow(QObject* Sender) override;
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void B_LocalizaClick(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int Column);
    void QueryAfterOpen(TDataSet* DataSet);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);

private:
    lookup::CaseMode Modo() const;
    int modoPesquisa_ = 0;  // 1 in word-search mode, read when shown
};
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

// The operator lists of the word-search dialogs, in their order.
inline const QStringList kOperadoresPesquisa5{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
