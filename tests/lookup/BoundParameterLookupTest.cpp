// The bound-parameter lookup against a real table: the typed word reaches the caller's
// statement only as a parameter value, and title clicks alternate the order.
#include <gtest/gtest.h>

#include <algorithm>

#include <QLineEdit>

#include "LookupFixture.h"
#include "lookup/C_PesquisaGlobal.h"

using namespace talix::test;

namespace {

class PesquisaGlobal : public LookupFixture {
protected:
    PesquisaGlobal() {
        // coalesce matters for the opening search: a null name is not like '%%' and would be left
        // out, while '' matches. The column is put in upper case because the bound word is too.
        dlg->Query->SQL().SetText(
            "select codigo, nome from pessoa\nwhere upper(coalesce(nome, '')) like :WordSearch\norder by codigo\n");
        // Counted from 1: Open() returns the first selected column, codigo. GetResults counts the
        // same way.
        dlg->ResultField = 1;
        dlg->WordSearch = true;
    }
    // Created before the constructor body runs, and anew for each test, so no statement, word or
    // accepted row carries over.
    std::unique_ptr<TF_PesquisaGlobal> dlg{TForm::Create<TF_PesquisaGlobal>(nullptr)};

    // Returns the codes in the order the query delivers them, so callers can check sorting too. It
    // moves the query's cursor and leaves it at the end.
    std::vector<int> Codigos() {
        std::vector<int> out;
        for (dlg->Query->First(); !dlg->Query->Eof(); dlg->Query->Next())
            out.push_back(dlg->Query->FieldByName("codigo")->AsInteger());
        return out;
    }
};

}  // namespace

TEST_F(PesquisaGlobal, TheTypedWordIsBoundAndTheAcceptedRowKept) {
    std::string bound;
    int rows = -1;
    // The script has to be registered before Open(), which blocks while the dialog is modal. The
    // lambda runs during that time and leaves its findings in the captured locals.
    script_.OnModal([&](QDialog&) {
        EXPECT_EQ(dlg->Query->ParamByName("WordSearch").AsString(), "%%") << "a lookup starts with every row";
        // Blanks at both ends, lower case and an apostrophe in one word: it is trimmed, put in
        // upper case and wrapped in %, giving %D'AVILA%. The apostrophe needs no doubling because
        // the word is a parameter value.
        Type("  d'avila ");
        Press(Qt::Key_Return);  // the search panel's Enter searches and moves to the grid
        bound = dlg->Query->ParamByName("WordSearch").AsString();
        rows = dlg->Query->RecordCount();
        EXPECT_EQ(QApplication::focusWidget(), dlg->DBGrid1);
        // The two matches are ordered by codigo, so one step down goes from the first to the
        // second, codigo 6.
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);  // the grid's Enter accepts
    });
    const Variant got = dlg->Open();
    EXPECT_EQ(bound, "%D'AVILA%");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(got, Variant(6));
    EXPECT_EQ(dlg->GetResults(2), Variant("ANA D'AVILA"));
    // The query is already closed here, so GetResults answers from values kept at acceptance, not
    // from the current row.
    EXPECT_FALSE(dlg->Query->Active());

    script_.OnModal([&](QDialog&) {
        dlg->DBGrid1->setFocus();  // Esc belongs to the grid's menu
        Press(Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg->Open().IsNull());
    EXPECT_EQ(dlg->GetResults(1), Variant(6)) << "cancelling keeps the previously accepted row";
}

TEST_F(PesquisaGlobal, StartsWithAndEndsWithModes) {
    std::vector<int> iniciado, finalizado;
    script_.OnModal([&](QDialog&) {
        // RadioButton2 anchors the word at the start of the name, RadioButton3 below at its end.
        dlg->RadioButton2->click();
        dlg->Word_Search->setFocus();
        Type("ma");
        dlg->B_Pesquisa->click();
        iniciado = Codigos();
        dlg->RadioButton3->click();
        // The field still holds "ma"; typing on would search for "maavila".
        dlg->Word_Search->clear();
        dlg->Word_Search->setFocus();
        Type("avila");
        dlg->B_Pesquisa->click();
        finalizado = Codigos();
        dlg->B_Cancela->click();
    });
    dlg->Open();
    EXPECT_EQ(iniciado, (std::vector<int>{2}));
    EXPECT_EQ(finalizado, (std::vector<int>{1, 6}));
}

TEST_F(PesquisaGlobal, AcceptingAnEmptyGridGivesNullsEverywhere) {
    script_.OnModal([&](QDialog&) {
        Type("nobody");
        // The first Enter searches and the second, now in the grid, accepts, although there is no
        // row to accept.
        Press(Qt::Key_Return);
        Press(Qt::Key_Return);
    });
    EXPECT_TRUE(dlg->Open().IsNull());
    // One entry per selected column even without a row. This also tells acceptance from
    // cancelling, as Open() returns null for both.
    ASSERT_EQ(dlg->Results.size(), 2u);
    EXPECT_TRUE(dlg->GetResults(1).IsNull());
    EXPECT_TRUE(dlg->GetResults(2).IsNull());
}

TEST_F(PesquisaGlobal, TitleClicksAlternateTheOrderAndKeepTheSearch) {
    std::vector<std::vector<int>> orders;
    std::string text;
    script_.OnModal([&](QDialog&) {
        Type("a");
        Press(Qt::Key_Return);
        // Three clicks show the full cycle: ascending, descending, ascending again.
        for (int i = 0; i < 3; ++i) {
            // Grid columns count from 0, so 1 is nome, unlike ResultField, where 1 is codigo.
            ClickTitle(dlg->DBGrid1, 1);
            orders.push_back(Codigos());
        }
        text = dlg->Query->SQL().Text();
        dlg->B_Cancela->click();
    });
    dlg->Open();
    EXPECT_EQ(orders, (std::vector<std::vector<int>>{{6, 1, 2}, {2, 1, 6}, {6, 1, 2}}));
    // Taken after the third click, hence ASC. The new ordering follows :WordSearch directly, so it
    // replaced "order by codigo" and left the condition whole.
    EXPECT_NE(text.find("like :WordSearch order by \"nome\" ASC /* ORDER ASC */"), std::string::npos) << text;
}

TEST_F(PesquisaGlobal, ATitleClickKeepsTheSearchWhenAWindowFunctionOrdersFirst) {
    // The first "order by" stands inside over (...), before the where. Cutting the statement there
    // to add a new ordering would lose the condition and its parameter.
    dlg->Query->SQL().SetText(
        "select codigo, nome, row_number() over (order by nome) n from pessoa\n"
        "where upper(coalesce(nome, '')) like :WordSearch\n");
    std::vector<int> all, found, clicked;
    script_.OnModal([&](QDialog&) {
        all = Codigos();
        Type("avila");
        Press(Qt::Key_Return);
        found = Codigos();
        ClickTitle(dlg->DBGrid1, 0);
        clicked = Codigos();
        dlg->B_Cancela->click();
    });
    dlg->Open();
    // This statement has no ordering of its own, so the found rows are sorted for the comparison.
    // The clicked ones are not, which checks their order as well.
    std::sort(found.begin(), found.end());
    // Guards the next check: had the search kept every row, equal lists would not show that the
    // condition survived.
    EXPECT_LT(found.size(), all.size());
    EXPECT_EQ(clicked, found) << "the list ordered by codigo still shows only the rows found";
}

TEST_F(PesquisaGlobal, ARejectedOrderingPutsTheStatementBack) {
    dlg->Query->SQL().SetText(
        "select codigo, nome as codigo from pessoa\nwhere upper(coalesce(nome, '')) like :WordSearch\n");
    std::string before, after;
    bool open = false;
    // The error message needs an answer ready beforehand, because it appears in the middle of the
    // title click.
    script_.Answer(mrOk);
    script_.OnModal([&](QDialog&) {
        before = dlg->Query->SQL().Text();
        ClickTitle(dlg->DBGrid1, 0);  // two different columns of one name cannot be ordered by
        after = dlg->Query->SQL().Text();
        open = dlg->Query->Active();
        dlg->B_Cancela->click();
    });
    dlg->Open();
    ASSERT_EQ(script_.Shown().size(), 1u);
    EXPECT_EQ(script_.Last().Text, "Erro no filtro!");
    EXPECT_EQ(script_.Last().Kind, mtError);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(open) << "the list is shown again";
}

// Rows that come from no statement the dialog could rewrite, as a table or a memory copy would give.
class TFixedRows : public TDataSet {
public:
    explicit TFixedRows(TDatabase& Database) : database_(Database) {}

protected:
    // Descending by codigo gives 6, 2, 1 for the rows seen above, while sorting by nome gives 6,
    // 1, 2 or 2, 1, 6. A reordering in either direction would therefore show.
    PgResult OpenResult() override {
        return PgResult(PQexec(database_.Handle(), "select codigo, nome from pessoa order by codigo desc"));
    }
    TDatabase& WriteDatabase() override { return database_; }

private:
    TDatabase& database_;
};

TEST_F(PesquisaGlobal, ATitleClickOnAGridWhoseDataIsNotAQueryDoesNothing) {
    // The statement below has no :WordSearch to bind.
    dlg->WordSearch = false;
    dlg->Query->SQL().SetText("select codigo, nome from pessoa order by codigo");
    TFixedRows rows(database_);
    const std::string statement = dlg->Query->SQL().Text();
    std::vector<int> before, after;
    script_.OnModal([&](QDialog&) {
        dlg->DataSource1->SetDataSet(&rows);
        rows.Open();
        for (rows.First(); !rows.Eof(); rows.Next()) before.push_back(rows.FieldByName("codigo")->AsInteger());
        ClickTitle(dlg->DBGrid1, 1);
        for (rows.First(); !rows.Eof(); rows.Next()) after.push_back(rows.FieldByName("codigo")->AsInteger());
        // The dialog outlives the local rows, so its data source must point back at its own query
        // before this test ends.
        dlg->DataSource1->SetDataSet(dlg->Query);
        dlg->B_Cancela->click();
    });
    dlg->Open();
    EXPECT_EQ(after, before) << "the rows were reordered";
    EXPECT_TRUE(rows.Active()) << "the rows were closed";
    EXPECT_EQ(dlg->Query->SQL().Text(), statement) << "the dialog's own statement was rewritten";
    EXPECT_TRUE(script_.Shown().empty());
}

TEST_F(PesquisaGlobal, WithoutWordSearchThePanelIsHidden) {
    dlg->Query->SQL().SetText("select codigo, nome from pessoa order by codigo");
    dlg->WordSearch = false;
    // Starts as true so that the test fails if the script never ran.
    bool panel = true;
    script_.OnModal([&](QDialog&) {
        // Read while the dialog is open, since a child of a hidden window is never visible.
        panel = dlg->Panel1->isVisible();
        dlg->DBGrid1->setFocus();
        // Five steps from the first row reach the sixth, codigo 6.
        for (int i = 0; i < 5; ++i) Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    });
    EXPECT_EQ(dlg->Open(), Variant(6));
    EXPECT_FALSE(panel);
}
