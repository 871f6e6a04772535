// A grid exported to a spreadsheet file and read back: what it shows, in its order, with the
// separators and quoting a Brazilian spreadsheet reads; the save dialog and the long export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"
#include "platform_ui/ScriptedUi.h"
#include "support/CsvReader.h"
#include "support/DataBaseFixture.h"

using namespace talix::test;

namespace {

class GridExport : public DataBaseFixture {
protected:
    // Each row brings its own difficulty: row 1 a separator, quotes and a negative number to
    // round, row 2 a line break inside a text, row 3 a text that looks like a formula, row 4 nulls
    // everywhere but the key.
    GridExport() {
        db_.exec(
            "create table linha (id integer primary key, nome text, valor numeric, dia timestamp);"
            "insert into linha values"
            " (1, 'Fazenda São João; lote \"A\"', -1234567.891, '2024-03-05'),"
            " (2, E'duas\\nlinhas', 98765432101.5, null),"
            " (3, '=SOMA(A1:A9)', 0.5, '2024-12-31'),"
            " (4, null, null, null);");
        Abre("select id, nome, valor, dia from linha order by id");
        form.SetCaption(QStringLiteral("Linhas"));
        form.resize(500, 300);
        grid = new TDBGrid(&form, "DBGrid1");
        grid->setGeometry(0, 0, 500, 300);
        grid->SetDataSource(&source);
        grid->AddColumn("id", "Código", 40, Qt::AlignRight);
        grid->AddColumn("nome", "Descrição; nome", 120);
        grid->AddColumn("valor", "Valor R$", 80, Qt::AlignRight);
        grid->AddColumn("dia", "Data", 70);
        ShowActive(&form);
    }
    // Also replaces the rows under a grid that is already connected. The grid's columns are bound
    // by name, so another select must still deliver id, nome, valor and dia, as the long export
    // does through aliases. The format is set again after each Open, and is skipped when there is
    // no valor.
    void Abre(const char* sql) {
        query.Close();
        query.SQL().SetText(sql);
        source.SetDataSet(&query);
        query.Open();
        if (TField* valor = query.FindField("valor")) valor->SetDisplayFormat("##,###,##0.00");
    }
    QString Arquivo(const char* nome) const { return QDir(dir.path()).filePath(QString::fromUtf8(nome)); }
    QTemporaryDir dir;
    ScriptedUi ui;
    TQuery query{"Data_Base"};
    TDataSource source;
    TForm form{nullptr};
    TDBGrid* grid;
};

}  // namespace

TEST_F(GridExport, ReadBackItHoldsWhatTheGridShowsInItsOrderWithTheBrazilianFormats) {
    // moveSection counts visible positions while setColumnHidden counts the columns as they were
    // added. After the move the order is dia, id, nome, valor, yet column 0 is still id, so the
    // file must hold Data, Descrição and Valor.
    grid->horizontalHeader()->moveSection(3, 0);  // the user dragged "Data" to the front
    grid->setColumnHidden(0, true);               // and "Código" is not shown
    ui.AnswerSave(Arquivo("linhas.csv"));
    FocusOn(grid);
    Press(Qt::Key_E, Qt::ControlModifier);

    const CsvFile csv = ReadCsv(Arquivo("linhas.csv"));
    EXPECT_TRUE(csv.bom) << "without the byte-order mark a spreadsheet reads the accents wrong";
    const std::vector<QStringList> expected = {
        {"Data", "Descrição; nome", "Valor R$"},
        {"05/03/2024", "Fazenda São João; lote \"A\"", "-1.234.567,89"},
        {"", "duas\nlinhas", "98.765.432.101,50"},
        {"31/12/2024", "'=SOMA(A1:A9)", "0,50"},
        {"", "", ""},
    };
    EXPECT_EQ(csv.records, expected);
    // The literal records fix the formats; this second comparison ties the file to the grid
    // itself. Index 0 holds the titles, so shown[3][1] is the nome of id 3, the one text the file
    // marks with an apostrophe.
    std::vector<QStringList> shown = ShownTexts(*grid);
    shown[3][1] = "'" + shown[3][1];  // a text a spreadsheet would run as a formula is kept as text
    EXPECT_EQ(csv.records, shown) << "the file holds what the grid shows";
}

TEST(GridExportCsv, QuotingOfEachKindOfValue) {
    struct Case {
        const char* value;
        bool text;
        const char* field;
    };
    // The flag decides as much as the value: "-1" as text gets an apostrophe, while "-1.234,56" as
    // a number stays bare. The prefix comes before the quoting, so @x;y first becomes '@x;y and is
    // then quoted for its semicolon. Text that reads as a number or date is wrapped as a formula:
    // 000123 becomes ="000123", whose quotes are then doubled inside an outer pair.
    const Case cases[] = {
        {"simples", true, "simples"},
        {"a;b", true, "\"a;b\""},
        {"diz \"sim\"", true, "\"diz \"\"sim\"\"\""},
        {"um\r\ndois", true, "\"um\r\ndois\""},
        {"-1.234,56", false, "-1.234,56"},
        {"-1", true, "'-1"},
        {"+55 11", true, "'+55 11"},
        {"@x;y", true, "\"'@x;y\""},
        {"", true, ""},
        {"000123", true, "\"=\"\"000123\"\"\""},      // a document read as 123
        {"000.112", true, "\"=\"\"000.112\"\"\""},    // an invoice read as 112
        {"    7007", true, "\"=\"\"7007\"\"\""},     // the grid's indent goes
        {"05/03", true, "\"=\"\"05/03\"\"\""},       // a date to a spreadsheet
        {"TRI 3030", true, "TRI 3030"},
        {"  1.234,50", false, "1.234,50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(c.value), c.text), QString::fromUtf8(c.field)) << c.value;
}

TEST_F(GridExport, TheSaveDialogOffersTheFolderChosenLastAndCancellingWritesNothing) {
    QDir(dir.path()).mkdir("outra");
    ui.AnswerSave(Arquivo("outra/primeira.csv"));
    EXPECT_EQ(grid->ExportaPlanilha(), Arquivo("outra/primeira.csv"));
    // An empty path stands for a cancelled dialog, and the export answers it with an empty path of
    // its own.
    ui.AnswerSave(QString());
    EXPECT_EQ(grid->ExportaPlanilha(), QString());
    ASSERT_EQ(ui.SaveDialogs().size(), 2u);
    EXPECT_EQ(ui.SaveDialogs()[1].Proposed, Arquivo("outra/Linhas.csv"))
        << "the second export offers the folder of the first, named after the window";
    // The folder holds just the first file, so the cancelled export left no Linhas.csv behind.
    EXPECT_EQ(QDir(dir.path() + "/outra").entryList(QDir::Files), QStringList{"primeira.csv"});
}

TEST_F(GridExport, TheContextMenuOfAGridAddsExportAfterTheWindowsOwnMenu) {
    TPopupMenu janela(&form, "PopupMenu1");
    janela.Add("Localizar1", "&Localizar", QKeySequence(Qt::Key_F3));
    janela.AttachTo(&form);
    // The signal is emitted directly in place of a right click. The menu must pop up without
    // blocking, because the test goes on to look for it as the active popup.
    emit grid->customContextMenuRequested(QPoint(10, 10));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu popped up on the grid";
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->objectName();
    menu->close();
    EXPECT_EQ(items, (QStringList{"Localizar1", "ExportarPlanilha"}));
}

TEST_F(GridExport, ALongExportKeepsTheWindowAliveAndCancellingLeavesTheEarlierFile) {
    Abre("select g id, 'linha ' || g nome, g * 1.5 valor, null::timestamp dia from generate_series(1, 30000) g");
    QFile earlier(Arquivo("grande.csv"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior");
    earlier.close();

    int ticks = 0;  // events the window handled while the rows were written
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A timer of interval 0 fires whenever events are processed, so ticks can grow during the
    // export only if the export itself lets events run.
    timer.start(0);
    ui.AnswerSave(Arquivo("grande.csv"));
    EXPECT_EQ(grid->ExportaPlanilha(), Arquivo("grande.csv"));
    EXPECT_GE(ticks, 10) << "the window froze during the export";
    const CsvFile csv = ReadCsv(Arquivo("grande.csv"));
    // One record of titles and 30000 rows. The last row checks the formats too: 30000 * 1.5 is
    // written as 45.000,00 and its null date as an empty field.
    ASSERT_EQ(csv.records.size(), 30001u);
    EXPECT_EQ(csv.records.back(), (QStringList{"30000", "linha 30000", "45.000,00", ""}));

    // Queued now but run later: nothing before the next export processes events, so it fires
    // inside that export, when the progress dialog can be found under the form.
    QTimer::singleShot(0, [&] {
        if (auto* p = form.findChild<QProgressDialog*>()) p->cancel();
    });
    ui.AnswerSave(Arquivo("grande.csv"));
    timer.stop();
    // The finished export is replaced by the short text again, so that the bytes read at the end
    // can come only from a file the cancelled export left alone.
    QFile::remove(Arquivo("grande.csv"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior");
    earlier.close();
    EXPECT_EQ(grid->ExportaPlanilha(), QString()) << "cancelled";
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("anterior")) << "a cancelled export replaced the earlier file";
}
