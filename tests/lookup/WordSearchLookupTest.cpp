// The word-search lookups against a real table, driven with keys and clicks: what the user
// finds, what the caller receives, and that nothing typed can change what the statement does.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "LookupFixture.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "platform/db/EDatabaseError.h"
#include "platform/sys/SysUtils.h"

using namespace talix::test;

namespace {

// Open takes column positions counted from 1 in this select list: 1 makes codigo the result and 2
// preselects nome as the search column. The title-click test compares this text as a single line
// of the dialog's statement, so it has to stay free of line breaks.
const char* kPessoas = "select codigo, nome, cidade from pessoa";

// One dialog serves a whole test and may be opened several times in it. As a member of the derived
// class it is destroyed before everything LookupFixture owns, such as the database and the modal
// script.
class PesquisaGlobal5 : public LookupFixture {
protected:
    std::unique_ptr<TF_PesquisaGlobal5> dlg{TForm::Create<TF_PesquisaGlobal5>(nullptr)};

    // Opens on the people, ordered by name, searching the name with "Contendo".
    Variant OpenPessoas(std::function<void()> drive, pgStyle style = pgWordSearch) {
        // The handler has to be registered before Open, which does not return until the dialog has
        // ended. That is also why the tests can capture their locals by reference: they outlive
        // the handler's run.
        script_.OnModal([drive](QDialog&) { drive(); });
        return dlg->Open(kPessoas, 1, 2, 3, style, "nome");
    }
};

}  // namespace

// Typed in lower case, the text still finds D'AVILA because both sides of the LIKE go through
// upper(). Two rows match, so the dialog stays open and the choice is made in the grid, where the
// name order puts codigo 6 first.
TEST_F(PesquisaGlobal5, AQuoteInTheTypedTextFindsTheRowsContainingIt) {
    int rows = -1;
    const Variant got = OpenPessoas([&] {
        Type("d'avila");
        Press(Qt::Key_Return);  // searches; two rows keep the dialog open with the focus in the field
        rows = dlg->Query->RecordCount();
        EXPECT_EQ(QApplication::focusWidget(), dlg->Word_Search);
        EXPECT_EQ(dlg->Query->RecNo(), 1);
        // Enter means something different in each place: in the search field it would run the
        // search again, in the grid it returns the current row.
        dlg->DBGrid1->setFocus();
        Press(Qt::Key_Return);  // Enter in the grid accepts the current row
    });
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(got, Variant(6)) << "ANA D'AVILA comes first by name";
    EXPECT_FALSE(dlg->Query->Active()) << "the query is closed when Open returns";
}

// Only codigo 2 matches, so the search itself accepts the row. The script sends no second Enter
// and no Escape.
TEST_F(PesquisaGlobal5, ASingleMatchEndsTheDialogWithItsResultField) {
    const Variant got = OpenPessoas([&] {
        Type("silva");
        Press(Qt::Key_Return);
    });
    EXPECT_EQ(got, Variant(2));
}

// The C++ literal holds one backslash. LIKE takes a backslash as its escape character by default,
// so passed on unchanged the pattern would look for "c:temp" and miss the row C:\TEMP, codigo 3.
TEST_F(PesquisaGlobal5, ABackslashIsMatchedAsTyped) {
    const Variant got = OpenPessoas([&] {
        Type("c:\\temp");
        Press(Qt::Key_Return);
    });
    EXPECT_EQ(got, Variant(3));
}

TEST_F(PesquisaGlobal5, PercentAndUnderscoreKeepTheirPatternMeaning) {
    int percent = -1;
    const Variant got = OpenPessoas([&] {
        dlg->RadioIdentico->click();
        dlg->Word_Search->setFocus();
        Type("%");
        Press(Qt::Key_Return);
        percent = dlg->Query->RecordCount();
        // Five rows have kept the dialog open, so the second search starts in the same field and
        // needs the old % removed first.
        dlg->Word_Search->clear();
        Type("MAR_A ");
        dlg->ComboBox2->setCurrentIndex(0);  // "Iniciado"
        dlg->B_Localiza->click();            // MARIA SILVA alone ends the dialog
    });
    EXPECT_EQ(percent, 5) << "every non-null name";
    EXPECT_EQ(got, Variant(2));
}

// Each attempt would return rows or change the table if it were pasted into the statement. The
// last one is the name of the dialog's own parameter, which must be searched as plain text and not
// replaced a second time. Zero rows also keep the dialog open, which lets the loop type the next
// attempt.
TEST_F(PesquisaGlobal5, TypedTextCannotCloseTheLiteralNorAddConditions) {
    const std::string before = Pessoas();
    std::vector<int> found;
    const Variant got = OpenPessoas([&] {
        for (const char* attempt : {"x' or '1'='1", "x') or true --", "'; delete from pessoa; --", ":ValorPesquisa"}) {
            dlg->Word_Search->clear();
            dlg->Word_Search->setFocus();
            Type(QString::fromUtf8(attempt));
            Press(Qt::Key_Return);
            found.push_back(dlg->Query->RecordCount());
        }
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(found, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_TRUE(got.IsNull());
    EXPECT_EQ(Pessoas(), before) << "the table is as it was";
}

// A null name makes LIKE yield null, which WHERE treats as no match, so five of the six people
// remain even though nothing was typed.
TEST_F(PesquisaGlobal5, AnEmptyContendoSearchListsTheRowsWhoseColumnIsNotNull) {
    int rows = -1;
    // Starts with the opposite of the expected value, as rows does with -1, so a script that never
    // ran cannot pass the checks below.
    bool localizaEnabled = true;
    OpenPessoas([&] {
        localizaEnabled = dlg->B_Localiza->isEnabled();
        Press(Qt::Key_F3);  // the menu searches even while the button is disabled
        rows = dlg->Query->RecordCount();
        Press(Qt::Key_Escape);
    });
    EXPECT_FALSE(localizaEnabled) << "the button waits for typed text";
    EXPECT_EQ(rows, 5) << "the person without a name is left out";
}

// Three ways out without a row, tried on the same dialog: Enter on a grid with no current row, the
// cancel button, and closing the window. Each must give null, and each must leave the dialog fit
// to be opened again.
TEST_F(PesquisaGlobal5, AcceptingAnEmptyGridOrCancellingReturnsNull) {
    const Variant empty = OpenPessoas([&] {
        Type("nobody");
        Press(Qt::Key_Return);  // empty result: the focus stays in the search field
        dlg->DBGrid1->setFocus();
        Press(Qt::Key_Return);
    });
    EXPECT_TRUE(empty.IsNull());
    const Variant cancelled = OpenPessoas([&] { dlg->B_Cancela->click(); });
    EXPECT_TRUE(cancelled.IsNull());
    const Variant closed = OpenPessoas([&] { dlg->close(); });
    EXPECT_TRUE(closed.IsNull());
}

// The column is an integer while the typed value is text. One row has codigo 5, so the search ends
// the dialog and no further key is needed.
TEST_F(PesquisaGlobal5, NumbersAreSearchedAsTheUserSeesThem) {
    const Variant got = OpenPessoas([&] {
        dlg->ComboBox1->setCurrentIndex(0);  // codigo
        dlg->ComboBox2->setCurrentText("=");
        dlg->Word_Search->setFocus();
        Type("5");
        Press(Qt::Key_Return);
    });
    EXPECT_EQ(got, Variant(5));
}

// The caller's select is wrapped as a derived table T, and the dialog's WHERE and ORDER BY follow
// on lines of their own. A title click replaces only the ordering, so the three rows found by "a"
// must still be the only ones listed.
TEST_F(PesquisaGlobal5, ATitleClickAfterASearchKeepsTheFilterAndASecondClickReverses) {
    std::vector<std::string> lines, again;
    std::vector<std::string> cidades;
    OpenPessoas([&] {
        Type("a");
        Press(Qt::Key_Return);
        // Grid columns count from 0 here, so 2 is cidade, whereas the positions given to Open
        // count from 1.
        ClickTitle(dlg->DBGrid1, 2);  // cidade
        // The statement and rows are copied inside the script because the query is closed by the
        // time Open returns.
        lines = dlg->Query->SQL().Lines();
        for (dlg->Query->First(); !dlg->Query->Eof(); dlg->Query->Next())
            cidades.push_back(dlg->Query->FieldByName("cidade")->AsString());
        ClickTitle(dlg->DBGrid1, 2);
        again = dlg->Query->SQL().Lines();
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"SELECT * FROM (", kPessoas, ") T", "/* Clausula WHERE */",
                                               "WHERE upper(talix.sem_acento(CAST(\"nome\" AS text))) LIKE "
                                               "upper(talix.sem_acento(:ValorPesquisa)) ",
                                               "/* Clausula ORDER BY */", "ORDER BY \"cidade\""}));
    // Only the last line may differ after the second click: ORDER BY "cidade" becomes ORDER BY
    // "cidade" DESC, with the filter untouched.
    lines.back() += " DESC";
    EXPECT_EQ(again, lines) << "a second click reverses the order";
    EXPECT_EQ(cidades, (std::vector<std::string>{"BAURU", "LINS", "LINS"}));
}

TEST_F(PesquisaGlobal5, TheRowidColumnIsNeitherShownNorOffered) {
    QStringList columns, titles;
    QString selected;
    script_.OnModal([&](QDialog&) {
        for (int i = 0; i < dlg->ComboBox1->count(); ++i) columns << dlg->ComboBox1->itemText(i);
        selected = dlg->ComboBox1->currentText();
        titles = Titles(dlg->DBGrid1);
        Press(Qt::Key_Escape);
    });
    // The hidden column still counts in the positions: rowid is 1, so codigo is 2 and nome is 3,
    // although the user sees just two columns.
    dlg->Open("select ctid::text as rowid, codigo, nome from pessoa", 2, 3, 3, pgWordSearch, "");
    EXPECT_EQ(columns, (QStringList{"codigo", "nome"}));
    EXPECT_EQ(selected, "nome");
    EXPECT_EQ(titles, (QStringList{"codigo", "nome"}));
}

// With pgSingle the panel is hidden and all six people are listed at once. Down moves from codigo
// 6 to codigo 3, the second by name, and Enter returns it.
TEST_F(PesquisaGlobal5, ListOnlyOpensOnTheGridWithoutSearch) {
    bool panelShown = true;
    int rowsAfterF3 = -1;
    const Variant got = OpenPessoas(
        [&] {
            panelShown = dlg->Panel1->isVisible();
            EXPECT_EQ(QApplication::focusWidget(), dlg->DBGrid1);
            Press(Qt::Key_F3);
            rowsAfterF3 = dlg->Query->RecordCount();
            Press(Qt::Key_Down);
            Press(Qt::Key_Return);
        },
        pgSingle);
    EXPECT_FALSE(panelShown);
    EXPECT_EQ(rowsAfterF3, 6) << "F3 does nothing";
    EXPECT_EQ(got, Variant(3)) << "second by name: C:\\TEMP";
}

// The order field is trimmed and matched without regard to case, then written as the result spells
// it. This matters because PostgreSQL compares quoted names exactly: "NOME" in quotes would not
// find the column nome.
TEST_F(PesquisaGlobal5, TheInitialOrderingNamesTheResultsOwnColumnInAnyLetterCase) {
    for (const char* orderField : {"nome", "NOME", " Nome "}) {
        std::vector<std::string> lines;
        std::vector<int> codigos;
        script_.OnModal([&](QDialog&) {
            lines = dlg->Query->SQL().Lines();
            for (dlg->Query->First(); !dlg->Query->Eof(); dlg->Query->Next())
                codigos.push_back(dlg->Query->FieldByName("codigo")->AsInteger());
            Press(Qt::Key_Escape);
        });
        dlg->Open(kPessoas, 1, 2, 3, pgWordSearch, orderField);
        EXPECT_EQ(lines.back(), "ORDER BY \"nome\"") << orderField;
        EXPECT_EQ(codigos, (std::vector<int>{6, 3, 1, 2, 5, 4})) << orderField << ": by name, the null last";
    }
}

// Dates and decimals are searched by the text the grid shows, with the value still bound.
struct DisplayedCase {
    int coluna;  // in the column list: 1 data, 2 momento, 3 valor
    const char* operador;
    // Chooses between the two radio buttons, RadioIdentico when true and RadioMaiuscula when
    // false.
    bool identico;
    const char* digitado;
    // Expected in order of codigo, the order the dialog is opened with; an empty list means that
    // nothing matches.
    std::vector<int> codigos;
};
// The values follow from codigo: data is 15/12/2026 plus codigo days and valor is 812.50 plus half
// of codigo. Codigo 3 and 4 thus show 814 and 814,5, which both start with "814", while "813.5"
// finds nothing because the grid writes a comma. Comparisons such as < and >= go by value: below
// 814,5 lie 1, 2 and 3.
const DisplayedCase kDisplayedCases[] = {
    {1, "Contendo", false, "16/12/2026", {1}},
    {1, "Iniciado", false, "17/12", {2}},
    {1, "Finalizado", false, "/2027", {}},
    {1, "=", true, "18/12/2026", {3}},
    {1, ">=", true, "20/12/2026", {5, 6}},
    {2, "Contendo", false, "16/12/2026 08:30", {1}},
    {2, "=", false, "17/12/2026", {2}},  // a midnight shows the date alone
    {3, "Contendo", false, "813,5", {2}},
    {3, "Iniciado", false, "814", {3, 4}},
    {3, "=", false, "815", {5}},
    {3, "=", true, "815,5", {6}},
    {3, "<", true, "814,5", {1, 2, 3}},
    {3, "Contendo", false, "813.5", {}},
};

TEST_F(PesquisaGlobal5, DatesAndDecimalsAreSearchedAsTheGridShowsThem) {
    // For codigo 2 the momento loses 8 hours 30 minutes, which turns 17/12/2026 08:30 into
    // midnight and gives the case of a timestamp shown without its time.
    const std::string sql =
        "select codigo, date '2026-12-15' + codigo as data,"
        " timestamp '2026-12-15 08:30' + codigo * interval '1 day' - (codigo = 2)::int * interval '8 hours 30 minutes' as momento,"
        " 812.50 + codigo * 0.5 as valor from pessoa";
    for (const DisplayedCase& c : kDisplayedCases) {
        SCOPED_TRACE(std::string(c.operador) + " " + c.digitado);
        std::vector<int> codigos;
        std::string valor;
        script_.OnModal([&](QDialog&) {
            dlg->ComboBox1->setCurrentIndex(c.coluna);
            dlg->ComboBox2->setCurrentText(c.operador);
            (c.identico ? dlg->RadioIdentico : dlg->RadioMaiuscula)->setChecked(true);
            dlg->Word_Search->setFocus();
            dlg->Word_Search->clear();
            Type(c.digitado);
            Press(Qt::Key_Return);
            // The rows can still be read after a single match has ended the dialog, since the
            // query is closed only when Open returns.
            for (dlg->Query->First(); !dlg->Query->Eof(); dlg->Query->Next())
                codigos.push_back(dlg->Query->FieldByName("codigo")->AsInteger());
            valor = dlg->Query->SQL().Text();
            if (dlg->isVisible()) Press(Qt::Key_Escape);  // a single match has ended the dialog
        });
        dlg->Open(sql, 1, 2, 3, pgWordSearch, "codigo");
        EXPECT_EQ(codigos, c.codigos);
        // A new case must not type anything that already stands in the select above, such as
        // 812.50, or this check fails for the wrong reason.
        EXPECT_EQ(valor.find(c.digitado), std::string::npos) << "the typed value never enters the statement";
    }
}

std::string Literal(double v) { return FloatToCText(v); }  // the server's notation in any locale

// The server's text of a number is the grid's text of it, for each display format.
TEST_F(PesquisaGlobal5, TheServersTextOfANumberIsTheGridsText) {
    const char* const formatos[] = {"", "##,###,##0.00", "###,##0.000", "###,##0.00", "0.00", "#,##0", "0.##", "#.##"};
    // The values cover zero, fractions below one, thousands and millions groups, a negative, and
    // more decimals than some formats show, such as 1234.567 under "0.00".
    const double valores[] = {0, 0.5, 5, 813, 813.5, 1234.5, 1234.567, -1234567.891, 10000000.125, 0.005};
    std::string linhas;
    for (double v : valores) linhas += std::string(linhas.empty() ? "" : ", ") + "(" + Literal(v) + ")";
    for (const char* formato : formatos) {
        const lookup::Exibicao exibicao{lookup::Exibicao::Tipo::Numero, formato};
        // Row numbers keep string_agg in the order of the C++ array, so the server's text and the
        // grid's text can be compared as one string.
        const std::string servidor = db_.scalar(
            "select string_agg(" + lookup::TextoExibido("v", exibicao) + ", '|' order by n) from (" +
            "select row_number() over () n, CAST(v AS numeric) v from (values " + linhas + ") y(v)) x");
        // The separator is left out wherever a value equals the first one, so the first value must
        // not be repeated later in the array.
        std::string grade;
        for (double v : valores)
            grade += (v == valores[0] ? "" : "|") + (*formato ? FormatFloat(formato, v) : FloatToStr(v));
        EXPECT_EQ(servidor, grade) << "format \"" << formato << "\"";
    }
}

// The statement runs before the modal loop starts, so the error leaves Open as an exception and no
// handler is needed.
TEST_F(PesquisaGlobal5, ARejectedStatementReachesTheCallerBeforeTheWindowShows) {
    EXPECT_THROW(dlg->Open("select nothing from nowhere", 1, 1, 3, pgWordSearch, ""), EDatabaseError);
    EXPECT_EQ(script_.ModalCount(), 0);
}

namespace {

// This dialog's Open takes no order field, and its tests register their modal scripts themselves.
class PesquisaGlobal2 : public LookupFixture {
protected:
    std::unique_ptr<TF_PesquisaGlobal2> dlg{TForm::Create<TF_PesquisaGlobal2>(nullptr)};
};

}  // namespace

// Differs from the other dialog in two ways: one match leaves the window open until Enter in the
// grid, and the ROWID column stays visible. Positions still count from 1 with rowid included, so 2
// returns codigo.
TEST_F(PesquisaGlobal2, EnterSearchesInThePanelAndAcceptsInTheGridWithoutEndingOnASingleMatch) {
    int rows = -1;
    QStringList titles;
    QString operador;
    script_.OnModal([&](QDialog&) {
        operador = dlg->ComboBox2->currentText();
        titles = Titles(dlg->DBGrid1);
        EXPECT_EQ(QApplication::focusWidget(), dlg->Word_Search);
        Type("silva");
        dlg->ComboBox1->setFocus();
        Press(Qt::Key_Return);  // Enter in the column list searches too
        rows = dlg->Query->RecordCount();
        EXPECT_TRUE(dlg->isVisible()) << "one row does not end this dialog";
        dlg->DBGrid1->setFocus();
        Press(Qt::Key_Return);
    });
    const Variant got = dlg->Open("select ctid::text as rowid, codigo, nome from pessoa", 2, 3, 1, pgWordSearch);
    EXPECT_EQ(operador, "Contendo");
    EXPECT_EQ(titles, (QStringList{"rowid", "codigo", "nome"})) << "the ROWID column stays";
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(got, Variant(2));
}
