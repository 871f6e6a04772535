// The company and period of a freight window's filter strip (the list, the carriers' statement,
// the km approvals): the company's look-up over the user's companies and the period's two dates,
// each label its field's buddy. The window names them as its own and lays them out.
#pragma once

#include <tuple>

#include <QString>

class QWidget;
class TDataSource;
class TDateEdit;
class TDBLookupComboBox;
class TLabel;

namespace filtro_empresa_periodo {

// The controls' names, as each window's layout gives them.
struct Nomes {
    const char* LabelEmpresa;
    const char* Empresa;
    const char* LabelPeriodo;
    const char* DataInicial;
    const char* DataFinal;
};

// Company label, company look-up, period label, first and last day.
using Controles = std::tuple<TLabel*, TDBLookupComboBox*, TLabel*, TDateEdit*, TDateEdit*>;

// The controls made inside Filtro.
Controles Cria(QWidget* Filtro, TDataSource* Empresas, const Nomes& Nome, const QString& LegendaEmpresa,
               const QString& LegendaPeriodo, int LarguraEmpresa);

}  // namespace filtro_empresa_periodo
