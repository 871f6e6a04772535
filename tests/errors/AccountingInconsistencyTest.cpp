// A failed on-line accounting: the inconsistencies are recorded, listed in the viewer, printed
// in full, and removed again whatever happened while they were shown.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "ErrorsFixture.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/sys/SysUtils.h"
#include "platform_ui/ScriptedUi.h"
#include "support/PdfText.h"

namespace talix::test {
namespace {

// 300 characters in 30 words "Item00-ok" .. "Item29-ok", so each tenth is recognisable.
std::string LongDescription() {
    std::string d;
    for (int i = 0; i < 30; ++i) d += "Item" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "-ok ";
    // Each word takes 10 characters with its space, so 30 words make 300. The last space becomes a
    // full stop, which keeps the length and makes the final word "Item29-ok.", a mark of the very
    // end of the text.
    d.back() = '.';
    return d;
}

// Adds to the desk of the base fixture a current company, a way to record rows without a failing
// accounting, and a directory for the PDFs.
class AccountingInconsistency : public ErrorsFixture {
protected:
    // The base constructor has already connected the desk, so the company can be set here on its
    // session; a test that needs another company calls set_empresa again.
    AccountingInconsistency() { Execute("CALL pkg_talix.set_empresa(1)"); }

    // Inserts one row directly, on the desk's connection and not the administrator's. Company 1,
    // key 7009 and document "CTe 4471/1" are fixed, and the report test searches the PDF for the
    // last two.
    void Record(const std::string& Especie, const std::string& Descricao) {
        TQuery q("Data_Base");
        q.SQL().Add("insert into talix_fis.inconsistencia_contabilizacao");
        q.SQL().Add("  (codigo_empresa, data, chave, especie, documento, descricao_erro)");
        q.SQL().Add("values (1, localtimestamp(0), 7009, :especie, 'CTe 4471/1', :descricao)");
        q.ParamByName("especie").SetAsString(Especie);
        q.ParamByName("descricao").SetAsString(Descricao);
        q.ExecSQL();
    }

    std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia> CreateViewer() {
        // Has no owner, so the unique_ptr alone destroys the viewer. Tests record their rows
        // before calling this, because they read the grid and its footer straight after creation,
        // without showing the window.
        return std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia>(
            TForm::Create<TF_ProcessarContabilizacaoInconsistencia>(nullptr));
    }

    // A statement on the library's own connection, where the session's marks live.
    static std::string Scalar(const std::string& Sql) {
        TQuery q("Data_Base");
        q.SQL().SetText(Sql);
        q.Open();
        // Reads the first row without checking that there is one, so the statement must return a
        // row, as a count or a function call does.
        return q.Fields(0)->AsString();
    }

    // The server's date, because the rows are stamped with the server's localtimestamp and the
    // report's period comes from them.
    std::string Today() const { return db_.scalar("select to_char(current_date, 'DD/MM/YYYY')"); }

    // One directory for each test, since every test has its own fixture object; it is removed with
    // its PDFs when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(AccountingInconsistency, AFailedClosingShowsTheViewerAndThenEmptiesTheTable) {
    // Starts at -1 so that a viewer that never appeared cannot be mistaken for one that showed no
    // rows.
    int rowsShown = -1;
    QString caption, footer;
    // The script must be registered before the action, which does not return while the window is
    // modal. It copies what it needs into locals, because the viewer is gone by the time the
    // expectations run, and it has to close the window itself.
    script_.OnModal([&](QDialog& Window) {
        auto* viewer = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&Window);
        // A failed ASSERT here leaves only the lambda, not the test around it.
        ASSERT_NE(viewer, nullptr) << "another window than the viewer was shown";
        rowsShown = viewer->cxGrid1->model()->rowCount();
        caption = viewer->Caption();
        footer = viewer->cxGrid1Footer->Texto(QStringLiteral("CODIGO_EMPRESA"));
        SaveScreenshot(*viewer, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
        QTest::mouseClick(viewer->B_Sair, Qt::LeftButton);
    });

    // Order 1005 is carried by a carrier without a payable account in company 1.
    AsAnEventHandler([&] { Execute("CALL pkg_ordem_compra_gado.fechar_frete(1005)"); });

    EXPECT_EQ(script_.ModalCount(), 1) << "only the viewer is shown, never the error window";
    EXPECT_EQ(rowsShown, 1);
    EXPECT_EQ(footer.toStdString(), "Total: 1");
    EXPECT_EQ(caption.toStdString(), "Inconsistências Contábeis");
    // Counted on the administrator's connection, so it sees what is really stored and not what the
    // desk's session believes.
    EXPECT_EQ(RecordedInconsistencies(), 0) << "the inconsistencies stayed after the viewer closed";
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    // The failed closing must leave the order without a closing date; coalesce turns that null
    // into "open", a text that can be compared.
    EXPECT_EQ(db_.scalar("select coalesce(data_fechamento_frete::text, 'open') from talix_pec.ordem_compra_gado "
                         "where id_ordem_compra_gado = 1005"),
              "open");
}

TEST_F(AccountingInconsistency, TheAccountingPathKeepsTheTextsOfTheLastOrdinaryError) {
    // An ordinary error comes first, so that the error window holds texts that the accounting path
    // could overwrite.
    script_.OnModal([](QDialog& Window) { qobject_cast<TF_Erro*>(&Window)->SpeedButton1->click(); });
    AsAnEventHandler([] { throw Exception("Ordem de compra 9 não encontrada."); });
    bool closedByEscape = false;
    script_.OnModal([&](QDialog& Window) {
        auto* viewer = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&Window);
        ASSERT_NE(viewer, nullptr);
        // The key goes to the grid and not to the window, as it would for a user moving through
        // the rows; the viewer has to close from there too.
        viewer->cxGrid1->setFocus();
        QTest::keyClick(viewer->cxGrid1, Qt::Key_Escape);
        closedByEscape = !viewer->isVisible();
    });

    AsAnEventHandler([&] { Execute("CALL pkg_ordem_compra_gado.fechar_frete(1005)"); });

    // The count runs over the whole test: the error window first, then the viewer.
    EXPECT_EQ(script_.ModalCount(), 2);
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(F_Erro->sMensagemTecnica, "Ordem de compra 9 não encontrada.");
    EXPECT_EQ(F_Erro->Memo1->toPlainText().toStdString(), "Ordem de compra 9 não encontrada.");
}

TEST_F(AccountingInconsistency, NothingRecordedShowsNothingAndStillRunsTheClearing) {
    // An order without inconsistencies marked twice: the recording releases one mark and records
    // nothing; only the clearing releases the other.
    // The mark's class (the server's internal classe_marca(), 'TALX') is not callable by a desk, nor
    // are advisory locks: the test lends the desk's login the one the server's routine takes.
    db_.exec("grant execute on function pg_advisory_lock_shared(integer, integer) to \"ANA\"");
    // Session-level advisory locks stack: a lock taken twice needs two releases, yet pg_locks
    // lists it in one row. After the release made by the recording that row is still there, and it
    // goes only with the second release, made by the clearing.
    const std::string marca = "select pg_advisory_lock_shared(1413565528, 999999)";
    Scalar(marca);
    Scalar(marca);
    // The CTB_ONLINE in the text is enough to choose the accounting path, although no accounting
    // has run. With no rows recorded, neither the viewer nor a message box may appear.
    AsAnEventHandler([] { throw Exception("falha CTB_ONLINE sem inconsistências"); });

    EXPECT_EQ(script_.ModalCount(), 0);
    EXPECT_TRUE(script_.Shown().empty());
    EXPECT_EQ(RecordedInconsistencies(), 0);
    // Must run on the desk's own connection, because pg_backend_pid() names the session that asks;
    // the administrator's connection would count its own locks and give 0 in any case.
    EXPECT_EQ(Scalar("select count(*) from pg_locks where locktype = 'advisory' and pid = pg_backend_pid() "
                     "and classid::bigint = 1413565528"),
              "0")
        << "the clearing step did not run";
}

TEST_F(AccountingInconsistency, AFailureWhileTheViewerIsShownStillEmptiesTheTableAndIsReported) {
    // Throws from inside the modal viewer, so the exception leaves through the code that shows it,
    // past the ordinary closing. The table must be emptied and the viewer's global pointer reset
    // on that way out as well.
    script_.OnModal([](QDialog&) { throw Exception("Impressora indisponível."); });
    // Answers the message box that reports this second failure; it is a box and not a modal
    // window, hence the check through Shown() below.
    script_.Answer(mrOk);

    AsAnEventHandler([&] { Execute("CALL pkg_ordem_compra_gado.fechar_frete(1005)"); });

    EXPECT_EQ(RecordedInconsistencies(), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    // An ASSERT, because Last() below needs at least one box.
    ASSERT_EQ(script_.Shown().size(), 1u);
    EXPECT_EQ(script_.Last().Text.toStdString(), "Impressora indisponível.");
}

TEST_F(AccountingInconsistency, AnAccountingErrorInsideAnAbortedTransactionIsStillRecordedAndShown) {
    int rowsShown = -1;
    script_.OnModal([&](QDialog& Window) {
        auto& viewer = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(Window);
        rowsShown = viewer.Q_Inconsistencia->RecordCount();
        viewer.B_Sair->Click();
    });

    AsAnEventHandler([&] {
        // The failing call leaves this transaction aborted, and PostgreSQL then refuses every
        // statement until a rollback. The handler therefore has to roll back before it can record
        // and list anything, and no transaction may be left open afterwards.
        database_.StartTransaction();
        Execute("CALL pkg_ordem_compra_gado.fechar_frete(1005)");
    });

    EXPECT_EQ(rowsShown, 1);
    EXPECT_FALSE(database_.InTransaction());
    EXPECT_EQ(RecordedInconsistencies(), 0);
}

TEST_F(AccountingInconsistency, TheFooterCountsTheRowsWithThousandsGrouping) {
    struct Case {
        int rows;
        const char* footer;
    };
    // With 0 rows, generate_series(1, 0) yields nothing, so the insert succeeds and the table
    // stays empty. 1234 is the case that needs the Brazilian thousands point.
    const Case cases[] = {{0, "Total: 0"}, {2, "Total: 2"}, {1234, "Total: 1.234"}};
    for (const Case& c : cases) {
        // Without this the counts would add up over the cases: the last one would find 2 + 1234
        // rows and show "Total: 1.236".
        Execute("CALL pkg_inconsistencia_contabil.zera_inconsistencia()");
        Execute(
            "insert into talix_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, "
            "documento, descricao_erro) select 1, localtimestamp(0), n, 'FRETE', 'Doc', 'x' "
            "from generate_series(1, " +
            std::to_string(c.rows) + ") n");
        auto viewer = CreateViewer();
        EXPECT_EQ(viewer->cxGrid1Footer->Texto(QStringLiteral("CODIGO_EMPRESA")).toStdString(), c.footer);
        // The description column has no total, so its footer text stays empty.
        EXPECT_EQ(viewer->cxGrid1Footer->Texto(QStringLiteral("DESCRICAO")).toStdString(), "");
    }
}

TEST_F(AccountingInconsistency, TheGridShowsItsColumnsAndTheFirst250CharactersOfTheDescription) {
    const std::string description = LongDescription();
    // Guards the premise of the test: the text has to be longer than the 250 characters the grid
    // shows.
    ASSERT_EQ(description.size(), 300u);
    Record("FRETE COMPRA GADO", description);
    auto viewer = CreateViewer();

    struct Column {
        const char* field;
        const char* title;
        int width;
    };
    // In the order of the grid's columns, which the loop relies on. A width of 0 means the width
    // is not checked.
    const Column columns[] = {{"CODIGO_EMPRESA", "Empresa", 76},
                              {"DATA", "Data", 74},
                              {"CHAVE", "Chave", 69},
                              {"ESPECIE", "Espécie", 126},
                              {"DOCUMENTO", "Documento", 146},
                              {"DESCRICAO", "Descrição", 0}};
    const auto& shown = viewer->cxGrid1->Columns();
    // An ASSERT, because the loop below indexes the expected columns by the grid's count.
    ASSERT_EQ(shown.size(), std::size(columns));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].FieldName.toStdString(), columns[i].field);
        EXPECT_EQ(viewer->cxGrid1->model()->headerData(int(i), Qt::Horizontal).toString().toStdString(),
                  columns[i].title);
        if (columns[i].width) {
            EXPECT_EQ(shown[i].Width, columns[i].width) << columns[i].field;
        }
    }
    ExpectNothingCut(viewer->cxGrid1, {5});  // the description goes on in further lines of its row
    const QString cell = viewer->cxGrid1->model()->index(0, 5).data().toString();
    // The cut falls after 25 words of 10 characters, so the cell ends with "Item24-ok " and its
    // space. The text is plain ASCII, so substr counts the same characters as the grid.
    EXPECT_EQ(cell.toStdString(), description.substr(0, 250));
}

TEST_F(AccountingInconsistency, ALongDescriptionGoesOnInFurtherLinesOfItsRowAndAShortOneKeepsOneLine) {
    // The checks below expect the long text in row 0 and the short one in row 1; the letters keep
    // that order whether the rows come by kind or as they were inserted.
    Record("A FRETE", LongDescription());
    Record("B FRETE", "Conta contábil inexistente.");
    auto viewer = CreateViewer();
    viewer->show();
    QApplication::processEvents();  // the rows are measured once the columns have their widths

    TcxGrid* grid = viewer->cxGrid1;
    const int line = grid->verticalHeader()->defaultSectionSize();
    const QString shown = grid->model()->index(0, 5).data().toString();
    // Measures the wrapped text independently of the grid: the width is the column's less 6 pixels
    // and the height is practically unlimited, so only the width decides how many lines result.
    const QRect wrapped = QFontMetrics(grid->font())
                              .boundingRect(QRect(0, 0, grid->columnWidth(5) - 6, QWIDGETSIZE_MAX), Qt::TextWordWrap,
                                            shown);
    // Without this the next check could pass on a text that hardly wraps.
    EXPECT_GT(wrapped.height(), 3 * line) << "the test's description fits in too few lines to show anything";
    EXPECT_GE(grid->rowHeight(0), wrapped.height()) << "the last lines of the long description are cut off";
    EXPECT_EQ(grid->rowHeight(1), line) << "a one-line description made its row taller";
    EXPECT_TRUE(grid->wordWrap());
}

TEST_F(AccountingInconsistency, TheReportPrintsTheWholeDescriptionAndItsHeaderAndFooter) {
    const std::string description = LongDescription();
    Record("FRETE COMPRA GADO", description);
    auto viewer = CreateViewer();
    const QString pdf = dir_.filePath(QStringLiteral("inconsistencias.pdf"));

    // Writes the file directly, with no print dialog and without the viewer being shown.
    viewer->ImprimePdf(pdf);

    const std::string text = PdfText(pdf);
    for (int i = 0; i < 30; ++i) {
        // Searched word by word, since the description may break into lines anywhere between
        // words. Item25 to Item29 lie beyond the 250 characters of the grid, so they prove that
        // the report takes the whole text.
        const std::string word = "Item" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "-ok";
        EXPECT_NE(text.find(word), std::string::npos) << word << " is missing from the report:\n" << text;
    }
    EXPECT_NE(text.find("Item29-ok."), std::string::npos);
    // The only row was recorded today, so the period begins and ends on the same day.
    const std::string today = Today();
    for (const std::string& expected :
         {std::string("Relação Inconsistências Contabilização"), std::string("Empresa:"),
          std::string("FRIGORÍFICO TALIX S.A."), std::string("Período:"), today + " a " + today, std::string("Espécie"),
          std::string("Descrição"), std::string("FRETE COMPRA GADO"), std::string("CTe 4471/1"), std::string("7009"),
          "Emissão: " + DateToStr(Date()), std::string("Pag.: 1")}) {
        EXPECT_NE(text.find(expected), std::string::npos) << "\"" << expected << "\" is missing from:\n" << text;
    }
    EXPECT_EQ(viewer->Relatorio->PageCount(), 1);
}

TEST_F(AccountingInconsistency, ACompanyOfZeroReadsAllCompaniesInTheReportHeader) {
    // Replaces the company 1 set by the fixture's constructor, and comes before the viewer is
    // created, since its header texts are checked before anything is printed. The recorded row
    // still belongs to company 1.
    Execute("CALL pkg_talix.set_empresa(0)");
    Record("FRETE COMPRA GADO", "sem conta");
    auto viewer = CreateViewer();
    EXPECT_EQ(viewer->sEmpresaContabil, "<Todas>");
    const std::string today = Today();
    EXPECT_EQ(viewer->sPeriodoContabil, today + " a " + today);

    const QString pdf = dir_.filePath(QStringLiteral("todas.pdf"));
    viewer->ImprimePdf(pdf);
    EXPECT_NE(PdfText(pdf).find("<Todas>"), std::string::npos);
}

TEST_F(AccountingInconsistency, ManyRowsContinueOnNumberedPages) {
    // The repeated phrase has 16 characters, so each description has 320 plus the row number, too
    // much for 60 rows to fit on one page.
    Execute(
        "insert into talix_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, "
        "documento, descricao_erro) select 1, localtimestamp(0), n, 'FRETE', 'Doc ' || n, "
        "repeat('longa descrição ', 20) || n from generate_series(1, 60) n");
    auto viewer = CreateViewer();
    const QString pdf = dir_.filePath(QStringLiteral("paginas.pdf"));

    viewer->ImprimePdf(pdf);

    // The count belongs to the report just printed, so it is read after ImprimePdf; the label of
    // the last page must carry the same number.
    const int pages = viewer->Relatorio->PageCount();
    EXPECT_GT(pages, 1);
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Pag.: " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(text.find("Doc 60"), std::string::npos) << "the last row was not printed";
}

TEST_F(AccountingInconsistency, PrintGoesThroughThePrintDialogAndCancelPrintsNothing) {
    Record("FRETE COMPRA GADO", "sem conta contábil");
    auto viewer = CreateViewer();
    // Shown without being modal, so that the buttons can be clicked from here and ModalCount()
    // counts only the two print dialogs.
    viewer->Show();
    const QString printed = dir_.filePath(QStringLiteral("impressora.pdf"));
    const QString cancelled = dir_.filePath(QStringLiteral("cancelado.pdf"));

    auto chooseFile = [](const QString& Path, int Result) {
        // Path and Result are captured by value, because the handler runs later, when the click
        // opens the dialog.
        return [Path, Result](QDialog& Window) {
            auto* dialog = qobject_cast<QPrintDialog*>(&Window);
            ASSERT_NE(dialog, nullptr) << "the print dialog was not shown";
            // Turns the dialog's printer into a PDF file, so the test needs no real printer. This
            // has to be set before done(), which ends the dialog and lets the viewer go on.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(Path);
            dialog->done(Result);
        };
    };
    script_.OnModal(chooseFile(printed, QDialog::Accepted));
    QTest::mouseClick(viewer->B_Imprime, Qt::LeftButton);
    // The cancelled dialog is given a file name too, so printing in spite of the cancel would
    // leave a file for the last check to find.
    script_.OnModal(chooseFile(cancelled, QDialog::Rejected));
    QTest::mouseClick(viewer->B_Imprime, Qt::LeftButton);

    EXPECT_EQ(script_.ModalCount(), 2);
    ASSERT_TRUE(QFile::exists(printed));
    EXPECT_NE(PdfText(printed).find("sem conta contábil"), std::string::npos);
    EXPECT_FALSE(QFile::exists(cancelled));
}

}  // namespace
}  // namespace talix::test
