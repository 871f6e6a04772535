// The base windows: Enter as Tab, Escape through a derived exit handler, title-click ordering.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>

#include "framework/C_Consult_Form5.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/sys/TStrings.h"
#include "platform/ui/TDBGrid.h"
#include "platform_ui/ScriptedUi.h"
#include "support/DataBaseFixture.h"

using namespace talix::test;

namespace {

// A consult window of the kind later windows are: fields, a memo, a grid, its own exit handler.
class TF_Probe : public TF_Consult_Form5 {
public:
    // Qt's default tab order follows creation order, so Edit2 is the next stop after Edit1; the
    // Enter test relies on this.
    explicit TF_Probe(QWidget* owner) : TF_Consult_Form5(owner) {
        resize(500, 400);
        Edit1 = new QLineEdit(this);
        Edit1->setGeometry(10, 50, 100, 20);
        Edit2 = new QLineEdit(this);
        Edit2->setGeometry(10, 80, 100, 20);
        Memo1 = new TMemo(this, "Memo1");
        Memo1->setGeometry(10, 110, 100, 60);
        DBGrid1 = new TDBGrid(this, "DBGrid1");
        DBGrid1->setGeometry(120, 50, 350, 300);
        // Hands the index of the clicked column to CliqueTitulo, which is how a click on the
        // header comes to rewrite the query in the title-click test.
        ConnectGuarded(DBGrid1, &TDBGrid::titleClick, this, [this](int c) { CliqueTitulo(DBGrid1, c); });
    }
    // Counts first, then hands on to the base handler, which does the closing. The Escape test
    // needs both: one counted exit and a window that is no longer visible.
    void B_SairClick(QObject* Sender) override {
        ++ownExits;
        TF_Consult_Form5::B_SairClick(Sender);
    }
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    TMemo* Memo1;
    TDBGrid* DBGrid1;
    int ownExits = 0;
};

// Opens the probe window over three rows whose insertion order (Gama, Alfa, Beta) differs from
// their order by nome, so that finding Alfa on the first row proves that an ordering took effect.
class BaseWindows : public DataBaseFixture {
protected:
    BaseWindows() {
        db_.exec(
            "create table frete (id integer primary key, nome text, km numeric);"
            "insert into frete values (1, 'Gama', 5), (2, 'Alfa', 30), (3, 'Beta', 10);");
        // Added as three separate lines because the title-click test compares the SQL line by line
        // and expects the markers and the ordering after the closing ") x".
        query.SQL().Add("select * from (");
        query.SQL().Add("  select id, nome, km from frete");
        query.SQL().Add(") x");
        source.SetDataSet(&query);
        query.Open();
        form = TForm::Create<TF_Probe>(nullptr);
        form->DBGrid1->SetDataSource(&source);
        ShowActive(form);
    }
    // Runs before the members are destroyed, so the grid is gone while the source and query it was
    // attached to still exist.
    ~BaseWindows() override { delete form; }

    ScriptedUi ui;
    TQuery query{"Data_Base"};
    TDataSource source;
    TF_Probe* form;
};

}  // namespace

TEST_F(BaseWindows, EnterMovesOnInFieldsBreaksLinesInMemoAndCyclesGridColumns) {
    FocusOn(form->Edit1);
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2) << "Enter in a text field must move to the next field";

    FocusOn(form->Memo1);
    Type("a");
    Press(Qt::Key_Return);
    Type("b");
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);
    EXPECT_EQ(form->Memo1->toPlainText(), "a\nb") << "Enter in a multi-line text must break the line";

    FocusOn(form->DBGrid1);
    // The columns are id, nome and km, numbered from 0: starting at nome (1), the first Enter
    // reaches km (2), the last, and the second wraps to id (0).
    form->DBGrid1->SetSelectedIndex(1);
    Press(Qt::Key_Return);
    EXPECT_EQ(form->DBGrid1->SelectedIndex(), 2);
    Press(Qt::Key_Return);
    EXPECT_EQ(form->DBGrid1->SelectedIndex(), 0) << "from the last column Enter goes back to the first";
    EXPECT_EQ(QApplication::focusWidget(), form->DBGrid1);
}

TEST_F(BaseWindows, EscapeRunsTheDerivedExitHandler) {
    FocusOn(form->Edit1);
    Press(Qt::Key_Escape);
    EXPECT_EQ(form->ownExits, 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(BaseWindows, ThreeTitleClicksLeaveOneFilterMarkerOneOrderingMarkerAndOneOrderingLine) {
    QHeaderView* header = form->DBGrid1->horizontalHeader();
    // Clicks km, id and then nome; only the last of them may remain in the ordering line.
    for (int column : {2, 0, 1}) {
        // The column's position is looked up again for each click, and the point lies a few pixels
        // inside its title.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(form->DBGrid1->columnViewportPosition(column) + 5, 5));
    }
    const std::vector<std::string> expected{
        "select * from (",      "  select id, nome, km from frete", ") x",
        "/* Clausula WHERE */", "/* Clausula ORDER BY */",          "ORDER BY \"nome\""};
    EXPECT_EQ(query.SQL().Lines(), expected);
    ASSERT_TRUE(query.Active()) << "the query must be open again after a title click";
    EXPECT_EQ(query.FieldByName("nome")->AsString(), "Alfa");
}

// Feeds SQL texts straight to ReescreveOrdenacao, without a window or a database, and compares the
// complete list of lines afterwards.
TEST(TitleOrdering, RewritesFromTheLastOrderingMarker) {
    struct Case {
        std::vector<std::string> before;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{"select a"}, {"select a", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"b\""}},
        // a marker on the very first line counts as absent
        {{"/* Clausula ORDER BY */ select a"},
         {"/* Clausula ORDER BY */ select a", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"b\""}},
        {{"select a", "/* Clausula WHERE */", "and x = 1", "/* Clausula ORDER BY */", "ORDER BY \"a\""},
         {"select a", "/* Clausula WHERE */", "and x = 1", "/* Clausula ORDER BY */", "ORDER BY \"b\""}},
        // a second click on the same title reverses, a third comes back
        {{"select a", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"b\""},
         {"select a", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"b\" DESC"}},
        {{"select a", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"b\" DESC"},
         {"select a", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"b\""}},
    };
    for (const Case& c : cases) {
        TStringList sql;
        for (const auto& l : c.before) sql.Add(l);
        ReescreveOrdenacao(sql, "b");
        EXPECT_EQ(sql.Lines(), c.after);
    }
    // The name we"ird must come out as "we""ird", since a single quote mark inside a quoted SQL
    // identifier would end it early.
    TStringList sql{"select 1"};
    ReescreveOrdenacao(sql, "we\"ird");
    EXPECT_EQ(sql[sql.Count() - 1], "ORDER BY \"we\"\"ird\"") << "a double quote in the name is written twice";
}
