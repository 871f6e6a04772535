/*
 * Sets up the look shared by the library's windows and orders a grid by rewriting its query's
 * text. OrdenaGridPorTitulo finds the clicked field, lets ReescreveOrdenacao change the last SQL
 * lines, and opens the query again. The direction is stored nowhere but in those lines, so SQL
 * assigned anew starts again from ascending.
 */
#include "framework/C_Global_Form5.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/TStrings.h"
#include "platform/ui/TDBGrid.h"

void SetDesktopFont(QWidget* Window) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    Window->setFont(f);
}

TToolBarStrip BuildToolBarStrip(QWidget* Window) {
    TToolBarStrip s{};
    s.Panel_ToolBar = new TPanel(Window, QStringLiteral("Panel_ToolBar"));
    s.Panel_ToolBar->setFixedHeight(37);
    s.Panel_ToolBar->SetColor(Qt::white);
    SetAlign(s.Panel_ToolBar, alTop);

    s.Panel_TopToolBar = new TPanel(s.Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    s.Panel_TopToolBar->setFixedHeight(5);
    s.Panel_TopToolBar->SetColor(Qt::white);
    // The heights fill the panel exactly: 5 for this strip, 29 for the tool bar and 3 for the
    // bevel make its 37. Changing one means changing another.
    SetAlign(s.Panel_TopToolBar, alTop);

    s.ToolBar1 = new TToolBar(s.Panel_ToolBar, QStringLiteral("ToolBar1"));
    s.ToolBar1->setFixedHeight(29);
    QPalette white = s.ToolBar1->palette();
    white.setColor(QPalette::Window, Qt::white);
    s.ToolBar1->setPalette(white);
    SetAlign(s.ToolBar1, alTop);

    s.Bevel_Panel = new TBevel(s.Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    s.Bevel_Panel->setFixedHeight(3);
    SetAlign(s.Bevel_Panel, alBottom);
    return s;
}

TF_Global_Form5::TF_Global_Form5(QWidget* Owner) : TForm(Owner) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    SetCaption(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(398, 210);
    SetPosition(poScreenCenter);
    SetDesktopFont(this);
    const TToolBarStrip s = BuildToolBarStrip(this);
    Panel_ToolBar = s.Panel_ToolBar;
    Bevel_Panel = s.Bevel_Panel;
    Panel_TopToolBar = s.Panel_TopToolBar;
    ToolBar1 = s.ToolBar1;
    Panel_Separator_1 = new TPanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    Panel_Separator_1->SetColor(Qt::white);
    ToolBar1->Add(Panel_Separator_1);
}

bool ReescreveOrdenacao(TStringList& SQL, const std::string& FieldName) {
    // A marker on the very first line counts as absent.
    int p = 0;
    for (int i = 0; i < SQL.Count(); ++i) {
        if (SQL[i].find(kMarcadorOrderBy) != std::string::npos) p = i;
    }
    std::string quoted;
    // A double quote inside the name is doubled, so a"b becomes "a""b" and stays one identifier.
    for (char c : FieldName) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    const std::string ascending = "ORDER BY \"" + quoted + "\"";
    const bool descending = p > 0 && p + 1 < SQL.Count() && SQL[p + 1] == ascending;
    if (p > 0) {
        while (SQL.Count() > p) SQL.Delete(SQL.Count() - 1);
    } else {
        SQL.Add(kMarcadorWhere);
    }
    SQL.Add(kMarcadorOrderBy);
    SQL.Add(descending ? ascending + " DESC" : ascending);
    return descending;
}

void OrdenaGridPorTitulo(TDBGrid* Grid, int Column, const char* Desempate) {
    TWaitCursor wait;
    auto* query = qobject_cast<TQuery*>(Grid->DataSet());
    if (!query) return;
    // The quoted name must match the result column exactly, so the field's own name is used.
    const TField* column = Grid->ColumnField(Column);
    // Falls back to the grid column's own name when there is no field; an index out of range gives
    // an empty name and the click is ignored.
    const std::string field = column ? column->FieldName()
                              : Column >= 0 && size_t(Column) < Grid->Columns().size()
                                  ? Grid->Columns()[size_t(Column)].FieldName.toStdString()
                                  : std::string();
    if (field.empty()) return;
    const bool descending = ReescreveOrdenacao(query->SQL(), field);
    // Kept on a line of its own, so the comparison with the ascending line still works at the next
    // click. It is left out when the key itself is clicked.
    if (Desempate && field != Desempate) query->SQL().Add(std::string(", \"") + Desempate + "\"");
    query->Open();
    Grid->SetSortIndicator(Column, descending);
}
