// The freight closing list: its filters against the demo orders, the red of closed orders,
// and ordering by a column title.
#include <gtest/gtest.h>

#include <QTest>

#include "FreightSession.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TDBGrid.h"

using namespace talix::test;

namespace {

// Drives the list window as a user would: log in, open it, set company, period and state, then
// compare the order numbers loaded in its query. OpenListAs must come first, because ChooseCompany
// works on the window it opens. Expected order numbers are written in ascending order and compared
// with a sorted copy, so those checks do not depend on the list's own ordering, which has a test
// of its own.
class FreightList : public FreightSession {
protected:
    TF_FechamentoFrete* OpenListAs(const std::string& user = "ANA", const std::string& password = "ana") {
        Login(user, password);
        return OpenList();
    }
    void ChooseCompany(int company) {
        QComboBox* box = list->DBLookupComboBox2;
        // The number is padded to two digits to match the entry's text: company 2 is looked up as
        // " 02 - ". findText gives -1 when there is no match.
        const int index = box->findText(QString(" %1 - ").arg(company, 2, 10, QChar('0')), Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << "company " << company << " not in the list";
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        emit box->activated(index);
    }
};

TEST_F(FreightList, OpensOnTheSessionCompanyTodayAndPendingOnly) {
    TF_FechamentoFrete* w = OpenListAs();
    EXPECT_EQ(w->DBLookupComboBox2->currentText(), QString::fromUtf8(" 01 - Frigorífico Talix S.A."));
    EXPECT_EQ(w->AdrockDateTimeEdit1->Date(), Date());
    EXPECT_EQ(w->AdrockDateTimeEdit2->Date(), Date());
    EXPECT_TRUE(w->CheckBox1->Checked());
    EXPECT_FALSE(w->CheckBox3->Checked());
    EXPECT_FALSE(w->b_imprime->isVisible());
    EXPECT_FALSE(w->b_grafico->isVisible());
    // 1004 is closed, 1007 is freight of another type and 1008 has no receipt.
    EXPECT_EQ(Sorted(Orders(w->Q_Ordem_Compra)), (std::vector<int>{1001, 1002, 1003, 1011}));
    EXPECT_EQ(w->Q_Ordem_Compra->FieldByName("valor_frete")->DisplayFormat(), "##,###,##0.00");
    // The alignment is a set of flags; masking with AlignHCenter ignores whatever vertical
    // alignment is combined with it.
    const int titleAlignment = w->DBGrid1->model()->headerData(5, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    EXPECT_TRUE(titleAlignment & Qt::AlignHCenter) << "column titles are centred";
    // Index 5 is also what the title click test at the end uses, so moving this column affects
    // both.
    EXPECT_EQ(w->DBGrid1->Columns()[5].Title, "Valor Frete");
    ExpectNothingCut(w->DBGrid1);
}

TEST_F(FreightList, CompaniesAreThoseTheUserMaySee) {
    TF_FechamentoFrete* w = OpenListAs();
    EXPECT_EQ(w->DBLookupComboBox2->count(), 2) << "ANA sees companies 1 and 2 only";
    // The first session is taken down completely, window first, before the second login. The
    // window pointer is then assigned again, as the old one refers to the released window.
    list.reset();
    LibExit();
    library::Unload();
    library::Startup();
    w = OpenListAs("CARLOS", "carlos");
    EXPECT_EQ(w->DBLookupComboBox2->count(), 3);
}

// One filter setting and the orders it must list. The orders must be in ascending order because
// they are compared with a sorted result. The stream operator makes test output show the case's
// name.
struct FilterCase {
    const char* name;
    int company;
    int daysBack;  // the period starts this many days before today and ends today
    bool pendentes, fechados;
    std::vector<int> orders;
    friend std::ostream& operator<<(std::ostream& os, const FilterCase& c) { return os << c.name; }
};

class ListFilters : public FreightList, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ListFilters, ListTheOrdersOfTheCompanyPeriodAndState) {
    const FilterCase& c = GetParam();
    TF_FechamentoFrete* w = OpenListAs();
    // Company 1 is already chosen when ANA's list opens.
    if (c.company != 1) ChooseCompany(c.company);
    w->AdrockDateTimeEdit1->SetDate(Date() - c.daysBack);
    // A click flips the box, so it is made only where the state differs from the wanted one.
    // TodayClosed starts with pending alone, passes through both boxes ticked and ends with closed
    // alone.
    if (w->CheckBox3->Checked() != c.fechados) QTest::mouseClick(w->CheckBox3, Qt::LeftButton);
    if (w->CheckBox1->Checked() != c.pendentes) QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
    w->B_Localiza->Click();
    EXPECT_EQ(Sorted(Orders(w->Q_Ordem_Compra)), c.orders);
    // The detail button follows the result: enabled with at least one order, disabled for an empty
    // list.
    EXPECT_EQ(w->b_detalhe->isEnabled(), !c.orders.empty());
}

// Cases that differ in one setting isolate its effect. 1006 and 1012 are closed but appear only
// with the 30 days, so they are older than today. The case with neither box also uses 30 days, a
// period in which MonthBoth finds ten orders, so its empty result comes from the boxes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFilters,
    ::testing::Values(FilterCase{"TodayPending", 1, 0, true, false, {1001, 1002, 1003, 1011}},
                      FilterCase{"TodayBoth", 1, 0, true, true, {1001, 1002, 1003, 1004, 1011}},
                      FilterCase{"TodayClosed", 1, 0, false, true, {1004}},
                      FilterCase{"NeitherBoxListsNothing", 1, 30, false, false, {}},
                      FilterCase{
                          "MonthBoth", 1, 30, true, true, {1001, 1002, 1003, 1004, 1005, 1006, 1010, 1011, 1012, 1013}},
                      FilterCase{"MonthClosed", 1, 30, false, true, {1004, 1006, 1012}},
                      FilterCase{"OtherCompany", 2, 0, true, false, {1009}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FreightList, AnOrderWithoutAdviserShowsAnEmptyAdviser) {
    TF_FechamentoFrete* w = OpenListAs();
    // Finding 1002 at all matters too: a missing adviser must not drop the order from the list.
    ASSERT_TRUE(w->Q_Ordem_Compra->Locate("ordem_compra", Variant(1002.0)));
    EXPECT_EQ(w->Q_Ordem_Compra->FieldByName("nome_assessor")->AsString(), "");
    ASSERT_TRUE(w->Q_Ordem_Compra->Locate("ordem_compra", Variant(1001.0)));
    EXPECT_EQ(w->Q_Ordem_Compra->FieldByName("nome_assessor")->AsString(), "Roberto Assessoria Pecuária Ltda.");
}

TEST_F(FreightList, ClosedOrdersAreRedUnlessSelectedInTheFocusedGrid) {
    TF_FechamentoFrete* w = OpenListAs();
    // The click alone brings in the closed orders; 1004 is located right after it without pressing
    // B_Localiza.
    QTest::mouseClick(w->CheckBox3, Qt::LeftButton);
    ASSERT_TRUE(w->Q_Ordem_Compra->Locate("ordem_compra", Variant(1004.0)));
    // RecNo counts from 1 and the grid's rows from 0.
    const int closed = w->Q_Ordem_Compra->RecNo() - 1;
    ASSERT_TRUE(w->Q_Ordem_Compra->Locate("ordem_compra", Variant(1001.0)));
    const int open = w->Q_Ordem_Compra->RecNo() - 1;

    // The draw handler is called directly with a style to fill in. A text colour left invalid
    // means the handler did not choose one.
    TCellStyle plain;
    w->DBGrid1DrawColumnCell(closed, 0, plain);
    EXPECT_EQ(plain.Text, QColor(255, 0, 0));
    TCellStyle pending;
    w->DBGrid1DrawColumnCell(open, 0, pending);
    EXPECT_FALSE(pending.Text.isValid()) << "pending orders keep the grid's own colour";
    TCellStyle selected;
    // White needs both flags. With Selected alone, as in the unfocused case below, the closed
    // order stays red.
    selected.Selected = selected.Focused = true;
    w->DBGrid1DrawColumnCell(closed, 0, selected);
    EXPECT_EQ(selected.Text, QColor(Qt::white));
    TCellStyle unfocused;
    unfocused.Selected = true;
    w->DBGrid1DrawColumnCell(closed, 0, unfocused);
    EXPECT_EQ(unfocused.Text, QColor(255, 0, 0));
}

TEST_F(FreightList, ATitleClickOrdersTheListByThatColumn) {
    TF_FechamentoFrete* w = OpenListAs();
    emit w->DBGrid1->titleClick(5);  // "Valor Frete"
    std::vector<double> values;
    // Values are read row by row as numbers, so the order tested is numeric and not that of the
    // formatted text.
    for (int row = 0; row < w->Q_Ordem_Compra->RecordCount(); ++row)
        values.push_back(w->Q_Ordem_Compra->FieldByName("valor_frete")->ValueAt(row).AsFloat());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    // An empty list would also count as sorted; the four are today's pending orders 1001, 1002,
    // 1003 and 1011.
    EXPECT_EQ(values.size(), 4u);
}

}  // namespace
