// Every grid of the desk exported with Ctrl+E and read back: the file holds what the grid shows.
#include <QTemporaryDir>

#include "FreightSession.h"
#include "freight/U_ExtratoFreteTransportadora.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "support/CsvReader.h"

namespace talix::test {
namespace {

class SpreadsheetExport : public FreightSession {
protected:
    // Exports the grid from the keyboard and reads the file back.
    void ExpectExportedAsShown(TDBGrid* grid, const char* name, bool hasRows = true) {
        const QString file = dir.filePath(QString::fromUtf8(name));
        ui.AnswerSave(file);
        ShowActive(grid->window());
        FocusOn(grid);
        Press(Qt::Key_E, Qt::ControlModifier);
        const CsvFile csv = ReadCsv(file);
        EXPECT_TRUE(csv.bom) << name;
        if (hasRows) {
            EXPECT_GT(csv.records.size(), 1u) << name << " exported no rows";
        }
        EXPECT_EQ(csv.records, ShownTexts(*grid)) << name;
    }
    QTemporaryDir dir;
};

TEST_F(SpreadsheetExport, TheListTheReceiptsTheStatementAndTheFilterLookup) {
    OpenOrder(1003);
    ExpectExportedAsShown(list->DBGrid1, "lista.csv");
    const CsvFile lista = ReadCsv(dir.filePath("lista.csv"));
    EXPECT_EQ(lista.records[0], (QStringList{"Ordem Compra", "Data Abate", "Pecuarista", "Assessor Pecuário",
                                             "Entregas", "Valor Frete"}));
    ExpectExportedAsShown(details->DBGrid2, "recebimentos.csv");
    details->PageControl2->setCurrentWidget(details->tbRastreabilidade);
    ExpectExportedAsShown(details->DBGrid1, "compras.csv", false);

    details->hide();
    ui.OnModal([&](QDialog& w) {
        auto& extrato = static_cast<TF_ExtratoFreteTransportadora&>(w);
        ExpectExportedAsShown(extrato.DBGrid1, "extrato.csv");
        ui.OnModal([&](QDialog&) {
            ExpectExportedAsShown(F_PesquisaGlobal5Report->cxGrid1, "transportadoras.csv");
            F_PesquisaGlobal5Report->B_Cancela->click();
        });
        extrato.b_transportadoras->click();
        extrato.B_Sair->click();
    });
    list->b_extrato->click();
    const CsvFile extrato = ReadCsv(dir.filePath("extrato.csv"));
    ASSERT_FALSE(extrato.records.empty());
    EXPECT_TRUE(extrato.records.back()[4].startsWith(QStringLiteral("Total geral: "))) << "the grand total row";
}

}  // namespace
}  // namespace talix::test
