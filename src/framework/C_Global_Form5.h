// The base of the library's windows: the white tool bar strip at the top. Also the
// title-click ordering shared by the consult and master-detail windows.
#pragma once

#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/TForm.h"

class TDBGrid;
class TStringList;

class TF_Global_Form5 : public TForm {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* Owner);

    TPanel* Panel_ToolBar;
    TBevel* Bevel_Panel;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TPanel* Panel_Separator_1;
};

// Builds the tool bar strip (panel, bevel, top strip, tool bar) in Window; shared with the
// master-detail window, which repeats the layout without deriving from TF_Global_Form5.
struct TToolBarStrip {
    TPanel* Panel_ToolBar;
    TBevel* Bevel_Panel;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
};
TToolBarStrip BuildToolBarStrip(QWidget* Window);
// The windows' 8-point desktop font, shared with the master-detail window.
void SetDesktopFont(QWidget* Window);

// The ordering lines of a title click: everything from the last ordering marker on is
// replaced (a first click adds the filter marker), then the marker and "ORDER BY" the field
// in double quotes, descending when the lines were ordered ascending by the same field (the
// result says so).
bool ReescreveOrdenacao(TStringList& SQL, const std::string& FieldName);

// Orders the rows of Grid's query by the field of Column and opens the query again.
// Desempate, a key column, orders rows of equal values, so that a refresh keeps them in place.
void OrdenaGridPorTitulo(TDBGrid* Grid, int Column, const char* Desempate = nullptr);

inline constexpr const char* kMarcadorWhere = "/* Clausula WHERE */";
inline constexpr const char* kMarcadorOrderBy = "/* Clausula ORDER BY */";
