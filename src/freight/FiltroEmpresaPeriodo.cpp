/*
 * Creates the labels and fields of a company and period filter and hands them back for the caller
 * to place. The dates are left as TDateEdit makes them.
 */
#include "freight/FiltroEmpresaPeriodo.h"

#include "platform/db/TDataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"

namespace filtro_empresa_periodo {

Controles Cria(QWidget* Filtro, TDataSource* Empresas, const Nomes& Nome, const QString& LegendaEmpresa,
               const QString& LegendaPeriodo, int LarguraEmpresa) {
    auto* labelEmpresa = new TLabel(Filtro, QString::fromLatin1(Nome.LabelEmpresa), LegendaEmpresa);
    auto* empresa = new TDBLookupComboBox(Filtro, QString::fromLatin1(Nome.Empresa));
    empresa->setMinimumWidth(LarguraEmpresa);
    empresa->SetListSource(Empresas);
    // The box holds the company's code as its value and shows razao_social to the user.
    empresa->SetKeyField(QStringLiteral("codigo_empresa"));
    empresa->SetListField(QStringLiteral("razao_social"));
    // In Qt a label's mnemonic moves the focus to its buddy.
    labelEmpresa->setBuddy(empresa);
    auto* labelPeriodo = new TLabel(Filtro, QString::fromLatin1(Nome.LabelPeriodo), LegendaPeriodo);
    auto* inicial = new TDateEdit(Filtro, QString::fromLatin1(Nome.DataInicial));
    auto* ultimo = new TDateEdit(Filtro, QString::fromLatin1(Nome.DataFinal));
    labelPeriodo->setBuddy(inicial);
    // The order must follow Controles; the two dates share a type, so swapping them would still
    // compile.
    return {labelEmpresa, empresa, labelPeriodo, inicial, ultimo};
}

}  // namespace filtro_empresa_periodo
