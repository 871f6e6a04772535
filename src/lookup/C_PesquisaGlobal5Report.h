// The lookup dialog for the values of a report filter: the word search of TF_PesquisaGlobal5,
// a restriction to active or inactive rows, and, when asked, ticks on any number of rows. The
// ticks live in the dialog's own copy of the rows; nothing is ever written to the database.
#pragma once

#include <memory>
#include <string>

#include "lookup/C_PesquisaBase.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/sys/TStrings.h"

// What the caller asks of one lookup; back to the reset values after every lookup.
struct TParametrosPesquisa {
    std::string Sql;
    Variant ResultField = 1;      // multi-select: position from 0 of the column returned
    Variant DefaultField = 2;     // from 1: the column preselected
    Variant DefaultOperator = 3;  // from 1: the operator preselected ("Contendo")
    std::string nomeCampoAtivo;   // upper case; the active flag column (1 active, 0 inactive)
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

class TF_PesquisaGlobal5Report : public TF_PesquisaColuna {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* Owner);

    TParametrosPesquisa parametrosPesquisa;

    // The tool bar, search panel, Query, DataSource1 and menus come from TF_PesquisaColuna.
    TToolButton* ToolButton1;
    TSpeedButton* B_Localiza;
    TPanel* pnlAtivo;
    TCheckBox* chkAtivos;
    TCheckBox* chkInativos;
    TPanel* pnlMultiplasSelecao;
    TSpeedButton* b_SelecionarTodos;
    TSpeedButton* b_DesmarcarTodos;
    TSpeedButton* b_InverterSelecao;
    TcxGrid* cxGrid1;       // the table view: check-box column, nine data columns, hidden active flag
    TUpdateSQL* UPD_Query;  // no statements: the cached ticks are never applied
    TMenuItem* Localizar1;

    // The chosen rows' texts, or nothing when cancelled, closed or failed.
    std::unique_ptr<TStringList> Open();
    void ReiniciaParametros();
    void PreparaConsulta();

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void B_LocalizaClick(QObject* Sender);
    void chkAtivosClick(QObject* Sender);
    void chkInativosClick(QObject* Sender);
    void Word_SearchChange(QObject* Sender);
    void Word_SearchKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void Localizar1Click(QObject* Sender);
    void Pesquisar1Click(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);
    void cxGrid1DBTableView1CustomDrawCell(int Row, int Column, TCellStyle& Style);
    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);

    // Ticks or unticks one row from its check box (row from 0).
    void MarcaLinha(int Row);

private:
    enum class Marca { Todos, Nenhum, Inverte };
    void Pesquisa(bool umRegistroFinaliza);
    void MarcaTodos(Marca marca);
    void AjustaColunas();
    bool AtivoVisivel() const { return !pnlAtivo->isHidden(); }

    int modoPesquisa_ = 0;
    std::string campoAtivo_;  // the result's own name of the active flag column
    std::string campoSel_;    // the result's own name of the selection column
    int colunasN_ = 0;        // result columns but the active flag: more than 3 are sized to content
};
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
