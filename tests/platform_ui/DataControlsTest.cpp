// Data-aware controls on a real table: what they show, what they write on leaving, and how
// a refused value keeps the focus.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>

#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TApplication.h"
#include "platform/ui/TDBGrid.h"
#include "platform/ui/TForm.h"
#include "platform_ui/ScriptedUi.h"
#include "support/DataBaseFixture.h"

using namespace talix::test;

namespace {

// Members are destroyed in reverse order: the form first, then the source, then the query, and
// last the base fixture with its connection. Keep the query and source declared before the form,
// so that they outlive the controls that refer to them.
class DataControls : public DataBaseFixture {
protected:
    // The table must exist before the query opens, and the query must be open before km gets its
    // format. The rows cover distinct needs: row 1 is filled, row 2 has no date, row 3 has neither
    // km nor date.
    DataControls() {
        db_.exec(
            "create table frete (id integer primary key, nome text, km numeric, chegada timestamp);"
            "insert into frete values (1, 'Alfa', 1234.5, '2024-03-05'), (2, 'Beta', 10, null),"
            " (3, 'Gama', null, null);");
        query.SQL().SetText("select id, nome, km, chegada from frete order by id");
        query.SetCachedUpdates(true);  // editable rows, as the windows' queries are
        source.SetDataSet(&query);
        query.Open();
        // Gives km a display format, so that the display text and the editing text of 1234.5 can
        // differ.
        query.FieldByName("km")->SetDisplayFormat("###,##0.000");
        form.resize(400, 300);
        // Qt's default tab order follows the order of creation, so Tab goes from edit1 to edit2 to
        // date. The tests count on this; a control created in between would break them.
        edit1 = new TDBEdit(&form, "DBEdit1");
        edit1->setGeometry(10, 10, 100, 20);
        edit1->SetDataSource(&source);
        edit1->SetDataField("km");
        edit2 = new TDBEdit(&form, "DBEdit2");
        edit2->setGeometry(10, 40, 100, 20);
        edit2->SetDataSource(&source);
        edit2->SetDataField("nome");
        date = new TDBDateEdit(&form, "DateEdit1");
        date->setGeometry(10, 70, 100, 20);
        date->SetDataSource(&source);
        date->SetDataField("chegada");
        // Shown last because showing a form also shows the children it already has; a control
        // created later needs its own show().
        ShowActive(&form);
    }

    ScriptedUi ui;
    // The query reaches the fixture's connection by this name, so it must equal the one given to
    // SetDatabaseName in DataBaseFixture.
    TQuery query{"Data_Base"};
    TDataSource source;
    TForm form{nullptr};
    TDBEdit* edit1;
    TDBEdit* edit2;
    TDBDateEdit* date;
};

}  // namespace

TEST_F(DataControls, EditShowsFormattedValueAndWritesTypedTextOnExit) {
    query.First();
    // Moves the focus elsewhere first, since showing the form may have left it on edit1 and a
    // focused box shows the editing text instead.
    FocusOn(edit2);
    EXPECT_EQ(edit1->text().toStdString(), query.FieldByName("km")->DisplayText())
        << "an unfocused box shows the display text";
    FocusOn(edit1);
    EXPECT_EQ(edit1->text().toStdString(), query.FieldByName("km")->Text());
    edit1->selectAll();
    Type("77,25");
    EXPECT_EQ(query.State(), dsEdit) << "typing puts the record into editing";
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit2);
    // The comma is the decimal separator: the typed "77,25" must arrive as 77.25, and it arrives
    // because Tab made the box lose the focus.
    EXPECT_DOUBLE_EQ(query.FieldByName("km")->AsFloat(), 77.25);
}

TEST_F(DataControls, RefusedTextKeepsTheFocusAndShowsTheError) {
    query.First();
    FocusOn(edit1);
    edit1->selectAll();
    Type("abc");
    // The answer has to be queued before the Tab, because the error box opens while that key is
    // being handled. Without a queued answer the script would report the box as a failure.
    ui.Answer(mrOk);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit1) << "a value that is no number let the focus go";
    ASSERT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(ui.Last().Kind, mtError);
    EXPECT_DOUBLE_EQ(query.FieldByName("km")->AsFloat(), 1234.5);
}

TEST_F(DataControls, ExitStepThatAbortsKeepsTheFocusSilently) {
    query.First();
    int exits = 0;
    // The handler looks at the field, not at the box, so it also proves that the typed text is
    // written before OnExit runs. On the first Tab the field is already empty and Abort() holds
    // the focus; had it still held "Alfa", the focus would have left. The second Tab finds "Delta"
    // and passes, which makes two exits.
    edit2->OnExit = [&](QObject* sender) {
        ++exits;
        EXPECT_EQ(sender, edit2);
        if (query.FieldByName("nome")->AsString().empty()) Abort();
    };
    FocusOn(edit2);
    edit2->selectAll();
    QTest::keyClick(edit2, Qt::Key_Delete);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edit2);
    // Abort() is a silent refusal: unlike the refused number above, it must open no box.
    EXPECT_TRUE(ui.Shown().empty());
    Type("Delta");
    Press(Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), edit2);
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(query.FieldByName("nome")->AsString(), "Delta");
}

TEST_F(DataControls, DateFieldTakesMaskedDateAndEmptyMeansNull) {
    query.First();
    FocusOn(date);
    EXPECT_EQ(date->text(), "05/03/2024");
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(query.FieldByName("chegada")->IsNull()) << "an empty date field must clear the date";
    // Goes on to row 2, whose date is null, so the typing below starts from an empty field.
    query.Next();
    FocusOn(date);
    // FocusOn does not arrive by Tab, so the cursor is put at the start explicitly. The eight
    // digits are typed without separators and the field supplies the slashes: 01022025 becomes
    // 01/02/2025.
    date->home(false);
    Type("01022025");
    Press(Qt::Key_Tab);
    EXPECT_EQ(QString::fromStdString(query.FieldByName("chegada")->Text()), "01/02/2025");
}

// Tab into a date field, then digits: an empty field fills from its start, a filled one is replaced.
TEST_F(DataControls, ADateTypedAfterTabFillsTheField) {
    // Row 2 has no date and row 1 has 05/03/2024, so the two cases cover filling an empty field
    // and replacing a filled one.
    const struct {
        int row;
        const char* typed;
        const char* stored;
    } cases[] = {{2, "01022025", "01/02/2025"}, {1, "31122026", "31/12/2026"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        query.Locate("id", c.row);
        // The date field must be entered with a real Tab key. Qt tells a widget why it got the
        // focus, and FocusOn passes another reason, which could leave the cursor or selection
        // elsewhere.
        FocusOn(edit2);
        Press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), date);
        Type(c.typed);
        Press(Qt::Key_Tab);
        EXPECT_EQ(QString::fromStdString(query.FieldByName("chegada")->Text()), c.stored);
    }
}

// Given widths scale alike to the grid's font; a column whose title or value would be cut widens
// to it; a free text far longer than its column is shown in part.
TEST_F(DataControls, GridColumnsKeepTheirProportionsAndShowTitlesAndValuesWhole) {
    db_.exec(
        "create table largura (curto integer, longo text, livre text);"
        "insert into largura values (7, 'Transportes Rodoboi Ltda. de Ribeirão Preto', repeat('palavra ', 60));");
    TQuery rows("Data_Base");
    rows.SQL().SetText("select curto, curto as outro, longo, livre from largura");
    TDataSource rowsSource;
    rowsSource.SetDataSet(&rows);
    // The columns are declared while the dataset is still closed, so the grid has to fit them to
    // their values once Open brings the rows.
    auto* grid = new TDBGrid(&form, "DBGrid9");
    grid->AddColumn("curto", "Nº", 40, Qt::AlignRight);
    grid->AddColumn("outro", "N", 80, Qt::AlignRight);
    grid->AddColumn("longo", "Nome", 150);
    // The field curto appears a second time with a title far wider than the given 30, so here the
    // title, not the value 7, forces the widening.
    grid->AddColumn("curto", "Quantidade de Cabeças Negociadas", 30, Qt::AlignRight);
    grid->AddColumn("livre", "Texto", 100);
    grid->SetDataSource(&rowsSource);
    rows.Open();

    // The given widths are 40 and 80, and the titles and the value 7 are short enough to widen
    // neither column. The second must therefore be twice the first, with one pixel for rounding.
    EXPECT_NEAR(grid->columnWidth(1), 2 * grid->columnWidth(0), 1) << "untouched columns keep their proportion";
    // Column 4 is excused from the check of its values only; its title and its minimum width are
    // still checked.
    ExpectNothingCut(grid, {4});
    EXPECT_GE(grid->columnWidth(4), 100);
    // Column 1 was given 80 and is not widened, so its actual width reveals the font scale. If it
    // measures 96, a given 100 scales to 96 * 100 / 80 = 120, and the limit is 2 * 120 + 2 = 242,
    // where the 2 allows for rounding.
    EXPECT_LE(grid->columnWidth(4), 2 * (grid->columnWidth(1) * 100 / 80) + 2)
        << "a free text widens its column at most twofold";
    EXPECT_TRUE(grid->model()->headerData(0, Qt::Vertical).toString().isEmpty())
        << "the indicator column shows no row number";
}

TEST_F(DataControls, GridFollowsTheDatasetAndDrawsCellsThroughItsHook) {
    auto* grid = new TDBGrid(&form, "DBGrid1");
    grid->setGeometry(120, 10, 260, 200);
    grid->AddColumn("id", "Código", 50, Qt::AlignRight);
    grid->AddColumn("nome", "Nome", 120);
    grid->AddColumn("km", "Km", 60, Qt::AlignRight);
    // The row is the one being asked for, not the current record, so the hook reads its id through
    // ValueAt(row). Rows count from 0: row 1 holds id 2, which is why "Beta" turns red while row 0
    // gets no colour.
    grid->OnDrawColumnCell = [&](int row, int, TCellStyle& style) {
        if (query.Fields(0)->ValueAt(row).AsInteger() == 2) style.Text = Qt::red;
    };
    grid->SetDataSource(&source);
    QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_GE(grid->columnWidth(1), 120);
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "Beta");
    EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::ForegroundRole).isValid());

    // Both directions are tried. Grid rows count from 0 and RecNo from 1, so the last of three
    // records is row 2, and selecting row 0 gives RecNo 1.
    query.Last();
    EXPECT_EQ(grid->currentIndex().row(), 2) << "the grid did not follow the dataset";
    grid->setCurrentIndex(m->index(0, 0));
    EXPECT_EQ(query.RecNo(), 1) << "the dataset did not follow the grid";

    grid->SetSelectedIndex(1);
    grid->SelectNextColumn();
    EXPECT_EQ(grid->SelectedIndex(), 2);
    grid->SelectNextColumn();
    EXPECT_EQ(grid->SelectedIndex(), 0) << "from the last column Enter goes back to the first";

    // Starts at -1 so that a signal that never came cannot pass for a click on column 0.
    int titles = -1;
    QObject::connect(grid, &TDBGrid::titleClick, [&](int c) { titles = c; });
    // columnViewportPosition is measured within the viewport, so the click goes to the header's
    // viewport, five pixels inside the third column.
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->columnViewportPosition(2) + 5, 5));
    EXPECT_EQ(titles, 2);
}

namespace {

// What Qt asks while it paints may not open a window, nor let an exception into Qt: the cell
// stays empty and the failure reaches the handler once, after the paint.
TEST_F(DataControls, AFailureWhileTheGridAsksForCellsReachesTheHandlerOnceAfterwards) {
    std::vector<std::string> errors;
    // The handler stores into a local vector by reference, so it must be removed before this test
    // returns.
    Application->OnException = [&](QObject*, const Exception& e) { errors.push_back(e.Message()); };
    auto* grid = new TDBGrid(&form, "DBGrid1");
    grid->OnDrawColumnCell = [](int, int, TCellStyle&) { throw Exception("falha ao desenhar"); };
    grid->SetDataSource(&source);
    QAbstractItemModel* m = grid->model();

    // Three cells are asked for directly and the grab below paints the grid, so the hook throws
    // several times; all these failures must end in a single report.
    for (int row = 0; row < 3; ++row) EXPECT_FALSE(m->data(m->index(row, 1), Qt::ForegroundRole).isValid());
    grid->grab();
    EXPECT_TRUE(errors.empty()) << "the handler ran while Qt was painting";

    // The report waits in the event queue, so it arrives only here.
    QCoreApplication::processEvents();
    // Cleared before the assertion, because a failing ASSERT returns at once and would leave
    // Application holding a handler that refers to a dead vector.
    Application->OnException = nullptr;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "falha ao desenhar");
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "Alfa") << "the text of a cell needs no drawing hook";
}

}  // namespace

namespace {

// Numbers typed the Brazilian way into a box of each numeric column kind: the dot only groups
// thousands, the comma separates decimals, and what cannot be read without guessing is refused.
constexpr double kRefused = -999;
// Both markers are compared with ==, which works because they are copied and never computed. No
// row of the table may use -999 or -998 as a real result.
constexpr double kNull = -998;
struct TypedNumber {
    const char* typed;
    double decimal;  // numeric and double precision columns
    double whole;    // integer, smallint and bigint columns
};
// Grouping is optional, but where dots appear they must part groups of three digits: "1234,5" and
// "1.234,5" are read, "12.34.567" is not. Blanks around a number are dropped and blanks inside it
// refuse it. A decimal part is refused by the whole-number columns, so "3,65" gives 3.65 in one
// kind and a refusal in the other.
const TypedNumber kTypedNumbers[] = {
    {"3.650", 3650, 3650},
    {"1.200", 1200, 1200},
    {"1.234.567,89", 1234567.89, kRefused},
    {"1.234.567", 1234567, 1234567},
    {"3,65", 3.65, kRefused},
    {",5", 0.5, kRefused},
    {"1234,5", 1234.5, kRefused},
    {" 1.234,5 ", 1234.5, kRefused},
    {"-1.234,5", -1234.5, kRefused},
    {"-1.234", -1234, -1234},
    {"+7", 7, 7},
    {"", kNull, kNull},
    {"   ", kNull, kNull},
    {"3.65", kRefused, kRefused},  // three sixty-five or three hundred and sixty-five: not guessed
    {"1234.56", kRefused, kRefused},
    {"1.2345", kRefused, kRefused},
    {"12.34.567", kRefused, kRefused},
    {".5", kRefused, kRefused},
    {"5.", kRefused, kRefused},
    {"1.234,5.6", kRefused, kRefused},
    {"1,2,3", kRefused, kRefused},
    {"1 234", kRefused, kRefused},
    {"- 7", kRefused, kRefused},
    {"7-", kRefused, kRefused},
    {"nan", kRefused, kRefused},
    {"NaN", kRefused, kRefused},
    {"inf", kRefused, kRefused},
    {"-inf", kRefused, kRefused},
    {"infinity", kRefused, kRefused},
    {"Infinity", kRefused, kRefused},
    {"0x10", kRefused, kRefused},
};

}  // namespace

TEST_F(DataControls, NumbersAreTypedTheBrazilianWayInEveryNumericKind) {
    db_.exec(
        "create table numeros (id integer primary key, n numeric, d double precision, i integer, s smallint,"
        " b bigint); insert into numeros values (1, 11, 11, 11, 11, 11)");
    TQuery numeros{"Data_Base"};
    numeros.SQL().SetText("select id, n, d, i, s, b from numeros");
    numeros.SetCachedUpdates(true);
    TDataSource fonte;
    fonte.SetDataSet(&numeros);
    numeros.Open();
    TDBEdit* box = new TDBEdit(&form, "Numero");
    box->setGeometry(10, 100, 100, 20);
    box->SetDataSource(&fonte);
    box->show();  // a child added after its form was shown stays hidden, and a hidden box takes no focus
    for (const char* column : {"n", "d", "i", "s", "b"}) {
        // The first letter of the column name tells its kind: n and d take decimals, while i, s
        // and b are whole.
        const bool whole = column[0] == 'i' || column[0] == 's' || column[0] == 'b';
        box->SetDataField(column);
        for (const TypedNumber& c : kTypedNumbers) {
            SCOPED_TRACE(std::string(column) + " <- \"" + c.typed + "\"");
            if (numeros.State() != dsEdit) numeros.Edit();
            // Every case starts from 11, a value that no row of the table produces. A refusal can
            // then be checked by the 11 that stays, and an accepted number cannot pass on a value
            // left by the case before.
            numeros.FieldByName(column)->SetAsFloat(11);
            FocusOn(box);
            box->selectAll();
            // The selection is deleted explicitly because an empty case types nothing, and without
            // a key the 11 would stay in the box.
            QTest::keyClick(box, Qt::Key_Delete);
            Type(c.typed);
            double expected = whole ? c.whole : c.decimal;
            // The table has one expectation for all whole columns, so the narrower range is
            // applied here: 1.234.567 fits i and b but exceeds 32767 and must be refused for s.
            if (column[0] == 's' && expected != kRefused && expected != kNull && std::fabs(expected) > 32767) {
                expected = kRefused;  // beyond a smallint
            }
            // Shown() keeps growing over the whole loop, so a case is judged by the difference
            // from this count. An answer is queued only for an expected refusal, which makes a box
            // over a valid number fail as unscripted.
            const size_t shown = ui.Shown().size();
            if (expected == kRefused) ui.Answer(mrOk);
            Press(Qt::Key_Tab);
            TField* f = numeros.FieldByName(column);
            if (expected == kRefused) {
                ASSERT_EQ(ui.Shown().size(), shown + 1) << "the refusal is told";
                EXPECT_EQ(ui.Last().Kind, mtError);
                EXPECT_EQ(QApplication::focusWidget(), box) << "the refused text stays to be corrected";
                EXPECT_EQ(f->AsFloat(), 11) << "the field keeps its value";
                // The box drops the refused text before the focus moves on; otherwise leaving
                // would try that text again, with no answer queued for the second error box.
                box->Reset();
                FocusOn(edit2);
            } else {
                EXPECT_EQ(ui.Shown().size(), shown) << ui.Last().Text.toStdString();
                EXPECT_NE(QApplication::focusWidget(), box);
                if (expected == kNull) {
                    EXPECT_TRUE(f->IsNull());
                } else {
                    EXPECT_DOUBLE_EQ(f->AsFloat(), expected);
                }
            }
        }
    }
    // The refusal says how a number is typed here.
    ui.Answer(mrOk);
    box->SetDataField("n");
    FocusOn(box);
    box->selectAll();
    Type("3.65");
    Press(Qt::Key_Tab);
    // Only the sample number is looked for, so the rest of the message may be reworded. indexOf
    // gives -1 when the sample is absent.
    EXPECT_NE(ui.Last().Text.indexOf(QStringLiteral("1.234,56")), -1) << ui.Last().Text.toStdString();
}
