// Every grid of the desk exported with Ctrl+E and read back: the file holds what the grid shows.
#include <algorithm>
#include <functional>

#include <QMenu>
#include <QTemporaryDir>

#include "FreightSession.h"
#include "freight/U_ExtratoFreteTransportadora.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "support/CsvReader.h"

namespace talix::test {
namespace {

// Triggers the spreadsheet export of each freight grid under test, by Ctrl+E or by the context
// menu, and compares the CSV written with the texts the grid shows. Both routes queue the path for
// the save dialog first, since the dialog opens while the key press or click is still running, and
// both end in ExpectFileAsShown. That comparison trims the shown cells, drops total rows on
// request and unwraps text formulas. It therefore cannot tell a code kept as text from a bare one,
// so the tests that care read the raw file again.
class SpreadsheetExport : public FreightSession {
protected:
    // Exports the grid from the keyboard and reads the file back as a spreadsheet reads it: the
    // values the grid shows, without its padding, and its subtotals and totals only when asked.
    void ExpectExportedAsShown(TDBGrid* grid, const char* name, bool hasRows = true,
                               const std::function<bool(const QStringList&)>& isTotal = {}) {
        const QString file = dir.filePath(QString::fromUtf8(name));
        ui.AnswerSave(file);
        ShowActive(grid->window());
        FocusOn(grid);
        Press(Qt::Key_E, Qt::ControlModifier);
        ExpectFileAsShown(grid, file, name, hasRows, isTotal);
    }
    void ExpectFileAsShown(TDBGrid* grid, const QString& file, const char* name, bool hasRows,
                           const std::function<bool(const QStringList&)>& isTotal) {
        const CsvFile csv = ReadCsv(file);
        EXPECT_TRUE(csv.bom) << name;
        if (hasRows) {
            // The first record holds the column titles, so a file with one record has no data.
            // With hasRows false an empty grid passes, but its titles are still compared below.
            EXPECT_GT(csv.records.size(), 1u) << name << " exported no rows";
        }
        std::vector<QStringList> shown;
        for (QStringList row : ShownTexts(*grid)) {
            // The size check keeps the title row from being taken for a total, as nothing has been
            // collected when it comes by. Only the rows after it are offered to isTotal.
            if (isTotal && shown.size() > 0 && isTotal(row)) continue;
            for (QString& cell : row) cell = cell.trimmed();
            shown.push_back(row);
        }
        EXPECT_EQ(AsASpreadsheetReads(csv.records), shown) << name;
    }
    // A text formula ="000123" reads as the text 000123.
    static std::vector<QStringList> AsASpreadsheetReads(std::vector<QStringList> records) {
        // The records come by value, so the unwrapping leaves the caller's raw cells alone.
        // ="000123" has 9 characters: mid(2, 6) skips the equals sign and the opening quote and
        // stops before the closing one.
        for (QStringList& row : records)
            for (QString& cell : row)
                if (cell.startsWith(QStringLiteral("=\"")) && cell.endsWith(QLatin1Char('"')))
                    cell = cell.mid(2, cell.size() - 3);
        return records;
    }
    static bool Holds(const std::vector<QStringList>& records, const QString& cell) {
        // Whole cells are compared, so a search for 000.112 does not match ="000.112". The tests
        // use this to prove that a bare code is absent.
        return std::any_of(records.begin(), records.end(), [&](const QStringList& r) { return r.contains(cell); });
    }
    // Exports the grid from its context menu, clicking the menu's item as the mouse does.
    void ExportFromContextMenu(TDBGrid* grid, const char* name,
                               const std::function<bool(const QStringList&)>& isTotal = {}) {
        const QString file = dir.filePath(QString::fromUtf8(name));
        ui.AnswerSave(file);
        ShowActive(grid->window());
        QContextMenuEvent asked(QContextMenuEvent::Mouse, QPoint(20, 20), grid->viewport()->mapToGlobal(QPoint(20, 20)));
        // sendEvent delivers at once, so the menu has to be up when the call returns and can be
        // fetched as the active popup.
        QApplication::sendEvent(grid->viewport(), &asked);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << name << ": no context menu popped up";
        QAction* exporta = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("&Exportar para planilha"))) exporta = a;
        ASSERT_NE(exporta, nullptr) << name << ": the menu has no export item";
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(exporta).center());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << name << ": the menu stayed open";
        ExpectFileAsShown(grid, file, name, true, isTotal);
    }
    // Looks in the fifth column, so it fits only the statement grid, and a row handed to it needs
    // at least five cells.
    static bool StatementTotal(const QStringList& row) {
        return row[4].startsWith(QStringLiteral("Subtotal")) || row[4].startsWith(QStringLiteral("Total geral"));
    }

    QTemporaryDir dir;
};

// Qt's word for a menu deleted while it still held it, the sign of a crash to come.
class QtWarnings {
public:
    // While an instance lives, Qt's messages are collected instead of printed. The destructor puts
    // the former handler back, so the change does not reach other tests.
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::Keep); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    static QStringList& Kept() {
        // The list is static because Qt takes a plain function as handler, which has no instance
        // to write to. It outlives each instance, so a test must clear it before relying on it.
        static QStringList kept;
        return kept;
    }

private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) { Kept() << text; }
    QtMessageHandler previous_;
};

TEST_F(SpreadsheetExport, TheListTheReceiptsTheStatementAndTheFilterLookup) {
    OpenOrder(1003);
    ExpectExportedAsShown(list->DBGrid1, "lista.csv");
    const CsvFile lista = ReadCsv(dir.filePath("lista.csv"));
    EXPECT_EQ(lista.records[0], (QStringList{"Ordem Compra", "Data Abate", "Pecuarista", "Assessor Pecuário",
                                             "Entregas", "Valor Frete"}));
    ExpectExportedAsShown(details->DBGrid2, "recebimentos.csv");
    // The grid sits on this tab page, which has to be the current one before the grid can take the
    // focus and the key.
    details->PageControl2->setCurrentWidget(details->tbRastreabilidade);
    ExpectExportedAsShown(details->DBGrid1, "compras.csv", false);

    details->hide();
    // The handler is registered before the click on b_extrato, because the click returns only when
    // the modal statement has closed. The carrier lookup nested inside works the same way, and
    // each handler ends by closing its own window.
    ui.OnModal([&](QDialog& w) {
        auto& extrato = static_cast<TF_ExtratoFreteTransportadora&>(w);
        ExpectExportedAsShown(extrato.DBGrid1, "extrato.csv", true, StatementTotal);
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
    for (const QStringList& row : extrato.records)
        EXPECT_FALSE(StatementTotal(row)) << "a sum over the file would count the totals too";
}

// Codes a spreadsheet would turn into numbers stay as written; the grid's padding goes.
TEST_F(SpreadsheetExport, DocumentsAndInvoicesStayTextAndTheIndentGoes) {
    OpenOrder(1001);
    ExpectExportedAsShown(details->DBGrid2, "recebimentos.csv");
    const std::vector<QStringList> recebimentos = ReadCsv(dir.filePath("recebimentos.csv")).records;
    // These cells are checked with their formula wrapping on, as the comparison with the grid
    // strips it from both plain and wrapped codes alike.
    EXPECT_TRUE(Holds(recebimentos, QStringLiteral("=\"000.112\""))) << "the invoice 000.112 would read as 112";
    EXPECT_TRUE(Holds(recebimentos, QStringLiteral("=\"123456\""))) << "the GTA is a code, not a number";
    EXPECT_FALSE(Holds(recebimentos, QStringLiteral("000.112")));

    details->hide();
    ui.OnModal([&](QDialog& w) {
        auto& extrato = static_cast<TF_ExtratoFreteTransportadora&>(w);
        extrato.RadioAmbos->click();
        ExpectExportedAsShown(extrato.DBGrid1, "extrato.csv", true, StatementTotal);
        extrato.B_Sair->click();
    });
    list->b_extrato->click();
    const std::vector<QStringList> extrato = ReadCsv(dir.filePath("extrato.csv")).records;
    EXPECT_TRUE(Holds(extrato, QStringLiteral("=\"7007\""))) << "the linked receipt without its indent";
    EXPECT_TRUE(Holds(extrato, QStringLiteral("=\"000123\""))) << "the CTe 000123 would read as 123";
    EXPECT_FALSE(Holds(extrato, QStringLiteral("    7007")));
}

// The context menu of every grid that has it exports, and the windows then close cleanly: the
// menu the grid's and the window's items were gathered in outlives neither.
TEST_F(SpreadsheetExport, TheContextMenuExportsAndTheWindowsCloseAfterIt) {
    // Installed before the windows open, so that it hears warnings from their whole life, up to
    // the deletions at the end.
    QtWarnings warnings;
    QtWarnings::Kept().clear();
    OpenOrder(1003);
    ExportFromContextMenu(list->DBGrid1, "lista.csv");
    ExportFromContextMenu(details->DBGrid2, "recebimentos.csv");
    details->hide();
    ui.OnModal([&](QDialog& w) {
        auto& extrato = static_cast<TF_ExtratoFreteTransportadora&>(w);
        ExportFromContextMenu(extrato.DBGrid1, "extrato.csv", StatementTotal);
        ShowActive(&extrato);
        FocusOn(extrato.DBGrid1);
        Press(Qt::Key_Escape);
        EXPECT_FALSE(extrato.isVisible()) << "Escape left the statement open";
    });
    list->b_extrato->click();
    // Objects given to deleteLater are destroyed only when such events are delivered. The test
    // does it by hand, first for what the statement left behind and again after the list closes,
    // so that any warning from a destructor arrives before the check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseList();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QtWarnings::Kept().join('\n').contains(QStringLiteral("deleted directly")))
        << QtWarnings::Kept().join('\n').toStdString();
}

}  // namespace
}  // namespace talix::test
