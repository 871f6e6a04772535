// What the lookup dialogs are built from. TF_PesquisaBase is the frame every lookup shares: the
// OK/Cancela tool bar, the search panel, the statement with its data source, the grid's menu
// and acceptance or cancel. TF_PesquisaColuna adds the search by column, operator, typed value
// and letter case of the word-search dialogs.
#pragma once

#include <functional>
#include <string>

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include "lookup/StatementFilter.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/Variant.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"

class TF_PesquisaBase : public TForm {
    Q_OBJECT
public:
    TPanel* Panel_ToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* B_OK;
    TSpeedButton* B_Cancela;
    TPanel* Panel1;  // the search panel; each dialog lays out its own
    TQuery* Query;
    TDataSource* DataSource1;
    TPopupMenu* PopupMenu1;  // the grid's menu; each dialog chooses its carrier
    TMenuItem* Pesquisar1;
    TMenuItem* OK1;
    TMenuItem* Cancela1;
    TPopupMenu* PopupMenu2;  // the search panel's menu: its one item searches on Enter

    void B_OKClick(QObject* Sender);
    void B_CancelaClick(QObject* Sender);
    void OK1Click(QObject* Sender);
    void Cancela1Click(QObject* Sender);

protected:
    TF_PesquisaBase(QWidget* Owner, const QString& Name, int Width, int Height, const QString& PesquisarCaption);

    // The read-only grid over the dialog's statement, filling the window below the panels.
    template <class Grid>
    Grid* CriaGrade(const QString& Name) {
        auto* grid = new Grid(this, Name);
        grid->SetReadOnly(true);
        grid->SetDataSource(DataSource1);
        SetAlign(grid, alClient);
        return grid;
    }
    // The separator and "Localizar" button that follow OK and Cancela; disabled until a value is typed.
    void AdicionaLocaliza(TToolButton*& ToolButton1, TSpeedButton*& B_Localiza);
};

class TF_PesquisaColuna : public TF_PesquisaBase {
    Q_OBJECT
public:
    QComboBox* ComboBox1;  // the column to filter on
    QComboBox* ComboBox2;  // the operator
    QLineEdit* Word_Search;
    TRadioButton* RadioMaiuscula;
    TRadioButton* RadioMinuscula;
    TRadioButton* RadioIdentico;

    lookup::Comparacao Predicado(const std::string& operador, const std::string& valor) const;

protected:
    // Makes the search panel's controls, upper case checked; the dialog lays them out.
    TF_PesquisaColuna(QWidget* Owner, const QString& Name, int Width, int Height, const QString& PesquisarCaption,
                      const QStringList& Operadores);

    lookup::CaseMode Modo() const;
    // Narrows Query by the panel's column, operator and value; Extra adds lines after the filter line.
    void Filtra(const std::function<void()>& Extra = {});
    // A single match is the user's choice; with more rows the first becomes current.
    void AceitaUnicoRegistro();
    // Orders Query by the column under a clicked title.
    void OrdenaPelaColuna(TDBGrid* Grid, int Column);
    // Shows the dialog; column ResultField (from 1) of the accepted row, or Null. Closes Query.
    Variant MostraEResultado(int ResultField);
};
