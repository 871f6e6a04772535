// The second word-search lookup dialog: built like TF_PesquisaGlobal5, with its search button in
// the search panel, Enter searching anywhere in that panel, the ROWID column kept, and no
// acceptance on a single match.
#pragma once

#include <string>

#include <QComboBox>
#include <QLineEdit>

#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/StatementFilter.h"

class TF_PesquisaGlobal2 : public TForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* Owner);

    TPanel* Panel_ToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* B_OK;
    TSpeedButton* B_Cancela;
    TPanel* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    TRadioButton* RadioMaiuscula;
    TRadioButton* RadioMinuscula;
    TRadioButton* RadioIdentico;
    TSpeedButton* B_Pesquisa;
    TDBGrid* DBGrid1;
    TQuery* Query;
    TDataSource* DataSource1;
    TPopupMenu* PopupMenu1;
    TMenuItem* Pesquisar1;
    TMenuItem* OK1;
    TMenuItem* Cancela1;
    TPopupMenu* PopupMenu2;
    TMenuItem* Localizar1;

    Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    lookup::Comparacao Predicado(const std::string& operador, const std::string& valor) const;

    void FormShow(QObject* Sender) override;
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void B_PesquisaClick(QObject* Sender);
    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int Column);
    void Pesquisar1Click(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);

private:
    lookup::CaseMode Modo() const;
};
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

inline const QStringList kOperadoresPesquisa2{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
