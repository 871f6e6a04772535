// The second word-search lookup dialog: built like TF_PesquisaGlobal5, with its search button in
// the search panel, Enter searching anywhere in that panel, the ROWID column kept, and no
// acceptance on a single match.
#pragma once

#include <string>

#include "lookup/C_PesquisaBase.h"
#include "lookup/C_PesquisaGlobal5.h"

class TF_PesquisaGlobal2 : public TF_PesquisaColuna {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* Owner);

    // The tool bar, search panel, Query, DataSource1 and menus come from TF_PesquisaColuna.
    TSpeedButton* B_Pesquisa;
    TDBGrid* DBGrid1;
    TMenuItem* Localizar1;

    Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    void FormShow(QObject* Sender) override;
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void B_PesquisaClick(QObject* Sender);
    void DBGrid1DblClick(QObject* Sender);
    void DBGrid1TitleClick(int Column);
    void Pesquisar1Click(QObject* Sender);
    void Localizar1Click(QObject* Sender);
};
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

inline const QStringList kOperadoresPesquisa2{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
