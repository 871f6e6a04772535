// The list and the receipts window as a clerk meets them, driven with keys and clicks: what a
// filter that can list nothing says, the window's smallest size, Escape in a date field, double
// clicks, title clicks both ways, the first showing's column widths, the receipts grid's focus
// and a read-only user's freight button.
#include <gtest/gtest.h>

#include <functional>

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "FreightSession.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TDBGrid.h"

using namespace talix::test;

namespace {

// Drives the list and the receipts window with real mouse and key events, sent to the viewports in
// their own coordinates, so a title or cell must be in sight to be hit. Most tests start from
// Open, which logs in and shows the list with its first filter; several then add the closed orders
// of the last thirty days and search again. Where the receipts open as a modal window, the handler
// that closes it is queued before the click. The others use OpenOrder or show the window without
// blocking, and work on it directly.
void ClickTitle(TDBGrid* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// visualRect answers in viewport coordinates, so the click must go to the grid's viewport and not
// to the grid itself, whose headers would shift the point.
QPoint CellCentre(TDBGrid* grid, int row, int column) {
    return grid->visualRect(grid->model()->index(row, column)).center();
}

class ListAtTheDesk : public FreightSession {
protected:
    // The list belongs to the fixture; the pointer returned is good until CloseList or the next
    // OpenList.
    TF_FechamentoFrete* Open() {
        Login("ANA", "ana");
        return OpenList();
    }
};

// Days count backwards, so the larger number is the earlier date: 30 and 0 is the last thirty
// days, while 0 and 5 starts today and ends five days ago, a reversed period.
struct EmptyFilterCase {
    const char* name;
    int inicioMenosHoje, fimMenosHoje;  // days before today; -1: the field left empty
    bool pendentes, fechados;
    const char* aviso;  // what the list says; empty: it lists
};

TEST_F(ListAtTheDesk, AFilterThatCanListNothingSaysWhy) {
    // The cases run one after another on the same window, and each sets both dates and both boxes,
    // so none inherits a filter. The listing case stands last and so also proves that an earlier
    // warning goes away.
    const EmptyFilterCase cases[] = {
        {"reversed period", 0, 5, true, false, "O período está invertido"},
        {"empty start", -1, 0, true, false, "Informe as duas datas do período"},
        {"empty end", 0, -1, true, false, "Informe as duas datas do período"},
        {"no state box", 30, 0, false, false, "Marque \"Pendentes\", \"Fechados\" ou os dois"},
        {"a listing filter", 30, 0, true, true, ""},
    };
    TF_FechamentoFrete* w = Open();
    for (const auto& c : cases) {
        for (auto [edit, dias] : {std::pair{w->AdrockDateTimeEdit1, c.inicioMenosHoje},
                                  std::pair{w->AdrockDateTimeEdit2, c.fimMenosHoje}}) {
            if (dias < 0)
                edit->Clear();
            else
                edit->SetDate(Date() - dias);
        }
        w->CheckBox1->SetChecked(c.pendentes);
        w->CheckBox3->SetChecked(c.fechados);
        w->B_Localiza->Click();
        // A hidden label counts as no warning, even if it still holds the text of an earlier one.
        const std::string aviso = w->LabelAviso->isVisible() ? w->LabelAviso->text().toStdString() : "";
        if (*c.aviso) {
            EXPECT_NE(aviso.find(c.aviso), std::string::npos) << c.name << ": the list said \"" << aviso << "\"";
            // The query may be closed or open without rows; either way the clerk sees no orders
            // that the refused filter did not ask for.
            EXPECT_FALSE(w->Q_Ordem_Compra->Active() && !w->Q_Ordem_Compra->IsEmpty()) << c.name;
            EXPECT_FALSE(w->b_detalhe->isEnabled()) << c.name;
        } else {
            EXPECT_EQ(aviso, "") << c.name;
            EXPECT_FALSE(w->Q_Ordem_Compra->IsEmpty()) << c.name;
        }
    }
}

TEST_F(ListAtTheDesk, ResizedNarrowTheFilterControlsStayWholeAndApart) {
    TF_FechamentoFrete* w = Open();
    // Asks for far less than the window allows, so it stops at its minimum size. The events are
    // processed so that the layout has settled before anything is measured.
    w->resize(200, 150);
    QApplication::processEvents();
    EXPECT_GE(w->height(), 300);
    const QList<QWidget*> strip{
        w->Label5,    w->DBLookupComboBox2, w->Label1, w->AdrockDateTimeEdit1, w->AdrockDateTimeEdit2,
        w->CheckBox1, w->CheckBox3};
    // Seven controls, listed from left to right, give six neighbouring pairs. The last one has no
    // neighbour, so its right edge is held against the window's width after the loop.
    for (int i = 0; i + 1 < strip.size(); ++i) {
        EXPECT_LE(strip[i]->geometry().right(), strip[i + 1]->geometry().left())
            << strip[i]->objectName().toStdString() << " runs into " << strip[i + 1]->objectName().toStdString();
        EXPECT_GE(strip[i]->width(), strip[i]->minimumSizeHint().width()) << strip[i]->objectName().toStdString();
    }
    EXPECT_LE(w->CheckBox3->geometry().right(), w->width());
}

// The first Escape takes back what was typed in the field; the next one is the list's Sair.
TEST_F(ListAtTheDesk, EscapeInADateFieldFirstTakesBackTheTypingThenLeavesAsSair) {
    TF_FechamentoFrete* w = Open();
    const QString hoje = w->AdrockDateTimeEdit1->text();
    FocusOn(w->AdrockDateTimeEdit1);
    w->AdrockDateTimeEdit1->selectAll();
    Type("01012020");
    // If the typing had not changed the field, the Escape that follows would prove nothing.
    ASSERT_NE(w->AdrockDateTimeEdit1->text(), hoje);
    Press(Qt::Key_Escape);
    EXPECT_EQ(w->AdrockDateTimeEdit1->text(), hoje);
    EXPECT_TRUE(w->isVisible()) << "Escape closed the list while taking back a typed date";
    Press(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible()) << "the second Escape is the list's Sair";
}

TEST_F(ListAtTheDesk, ADoubleClickOpensTheOrderOnlyOnARow) {
    TF_FechamentoFrete* w = Open();
    ASSERT_GT(w->Q_Ordem_Compra->RecordCount(), 0);
    // Takes 40 pixels as room for the last row. With that row at 100 in a viewport 200 high, 140
    // is below 200 and the click at 195 falls on blank ground; a grid full of rows stops the test
    // here.
    ASSERT_LT(w->DBGrid1->rowViewportPosition(w->Q_Ordem_Compra->RecordCount() - 1) + 40,
              w->DBGrid1->viewport()->height())
        << "the grid has no blank area under its rows";
    const QPoint blank(10, w->DBGrid1->viewport()->height() - 5);
    QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, blank);
    EXPECT_EQ(ui.ModalCount(), 0) << "a double click under the rows opened the current order";

    // Closes the receipts window at once; without it the double click would not return, as the
    // window is modal.
    ui.OnModal([](QDialog& receipts) { receipts.done(mrCancel); });
    QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, CellCentre(w->DBGrid1, 0, 2));
    // The count runs from the start of the test, so 1 also confirms that the click on the blank
    // area opened nothing.
    EXPECT_EQ(ui.ModalCount(), 1) << "a double click on a row opens its order";
}

TEST_F(ListAtTheDesk, ASecondTitleClickReversesAndTheTitleShowsTheArrow) {
    TF_FechamentoFrete* w = Open();
    w->CheckBox3->SetChecked(true);
    w->AdrockDateTimeEdit1->SetDate(Date() - 30);
    w->B_Localiza->Click();
    // Reads the query anew at each call, so the comparisons see the rows after each click.
    const auto ordens = [&] { return Orders(w->Q_Ordem_Compra); };
    QHeaderView* header = w->DBGrid1->horizontalHeader();

    ClickTitle(w->DBGrid1, 0);
    const std::vector<int> subindo = ordens();
    EXPECT_TRUE(std::is_sorted(subindo.begin(), subindo.end()));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    ClickTitle(w->DBGrid1, 0);
    // The second click must give the exact mirror of the first order, which is stricter than
    // asking for a descending one.
    EXPECT_EQ(ordens(), std::vector<int>(subindo.rbegin(), subindo.rend()));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    ClickTitle(w->DBGrid1, 2);
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder) << "another column starts ascending";
}

// Measured after its display format: "81,00" and "4.180,00" whole, not "81" and "4.18".
TEST_F(ListAtTheDesk, TheFreightValueShowsWholeAtTheFirstShowing) {
    TF_FechamentoFrete* w = Open();
    ASSERT_FALSE(w->Q_Ordem_Compra->IsEmpty());
    ExpectNothingCut(w->DBGrid1);
    const QModelIndex valor = w->DBGrid1->model()->index(0, 5);
    // A bare number would come without the decimal comma, so the comma tells that the format was
    // applied.
    EXPECT_TRUE(w->DBGrid1->model()->data(valor).toString().contains(',')) << "the display format was not applied";
}

TEST_F(ListAtTheDesk, TheReceiptsGridTakesTheKeysAsSoonAsTheWindowOpens) {
    TF_FechamentoFrete* w = Open();
    w->CheckBox3->SetChecked(true);
    w->AdrockDateTimeEdit1->SetDate(Date() - 30);
    w->B_Localiza->Click();
    ASSERT_TRUE(w->Q_Ordem_Compra->Locate("ordem_compra", Variant(1003.0)));
    // Both are only noted while the window is open and are checked after it has closed.
    int recNo = 0;
    QWidget* focused = nullptr;
    ui.OnModal([&](QDialog& receipts) {
        auto& r = dynamic_cast<TF_FechamentoFreteDetalhe&>(receipts);
        // Taken before any key is sent, so it is the focus the window gave by itself.
        focused = QApplication::focusWidget();
        Press(Qt::Key_Down);
        recNo = r.Q_Recebimento->RecNo();
        r.done(mrCancel);
    });
    w->b_detalhe->Click();
    EXPECT_EQ(focused, F_FechamentoFreteDetalhe->DBGrid2);
    // RecNo counts from 1, so one Down from the first receipt gives 2.
    EXPECT_EQ(recNo, 2) << "Down did not move to the second receipt";
}

TEST_F(ListAtTheDesk, AUserWhoMayNotUpdateIsShownTheFreightButtonDisabled) {
    struct Case {
        const char* user;
        bool enabled;
    };
    // The same order is opened for both users, so the difference in the button comes from the user
    // and not from the order. The demo passwords are the names in lower case, as "lucia" for
    // LUCIA.
    for (const Case& c : {Case{"LUCIA", false}, Case{"ANA", true}}) {
        OpenOrder(1003, c.user, QString::fromLatin1(c.user).toLower().toStdString());
        EXPECT_EQ(details->SpeedButton1->isEnabled(), c.enabled) << c.user;
        // The windows go before the next round, where OpenOrder finds another user and logs in
        // again.
        CloseList();
    }
}

// Scrolled right to the km and the freight value, each row still shows its receipt number.
TEST_F(ListAtTheDesk, TheReceiptNumberStaysInSightWhenTheReceiptsScrollSideways) {
    OpenOrder(1003);
    TDBGrid* grid = details->DBGrid2;
    // Made narrow on purpose, so that the columns do not fit and there is something to scroll.
    details->resize(500, 400);
    QApplication::processEvents();
    // The first column is shown by a second table laid over the grid, found by its object name.
    auto* fixa = grid->findChild<QTableView*>(QStringLiteral("DBGrid2_PrimeiraColuna"));
    ASSERT_NE(fixa, nullptr);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->setFocus();
    grid->SetSelectedIndex(grid->model()->columnCount() - 1);
    QApplication::processEvents();
    ASSERT_GT(grid->horizontalScrollBar()->value(), 0) << "the window is wide enough not to scroll";
    EXPECT_TRUE(fixa->isVisible());
    // The overlay must start where the grid's own cells do, after the row header and the frame,
    // and be as wide as the column it covers; otherwise it would leave a gap or hide part of the
    // next one.
    EXPECT_EQ(fixa->geometry().left(), grid->verticalHeader()->width() + grid->frameWidth());
    EXPECT_EQ(fixa->width(), grid->columnWidth(0));
    EXPECT_EQ(fixa->model()->headerData(0, Qt::Horizontal).toString(), "Recebimento");
    EXPECT_EQ(fixa->model()->data(fixa->model()->index(0, 0)).toString().toStdString(),
              details->Q_Recebimento->FieldByName("id_recebimento_gado")->DisplayTextAt(0));
    // The key columns to the right are in sight beside it.
    const int valor = grid->model()->columnCount() - 1;
    // The last column must begin right of the overlay and end inside the viewport, or its value
    // would be partly covered or cut.
    EXPECT_GE(grid->columnViewportPosition(valor), fixa->width());
    EXPECT_LE(grid->columnViewportPosition(valor) + grid->columnWidth(valor), grid->viewport()->width());
}

// A 1366-pixel desk opens the receipts window as wide as its screen allows: every key column up
// to the freight value shows whole without scrolling, whatever the names beside it, and a
// plant-size freight value too.
TEST_F(ListAtTheDesk, TheKeyReceiptColumnsShowWholeOnA1366PixelDesk) {
    // Written before the window opens, so the receipts are loaded with it.
    db.exec("update talix_pec.recebimento_gado set valor_frete = 9999999.99 where id_recebimento_gado = 7025");
    for (int order : {1001, 1011}) {
        SCOPED_TRACE(order);
        OpenOrder(order);
        details->resize(1366 - 26, 489);
        QApplication::processEvents();
        TDBGrid* grid = details->DBGrid2;
        // Sought by its title, so that columns may be added before it; when it is missing the loop
        // ends at the column count and the ASSERT stops the test.
        int valor = 0;
        while (valor < grid->model()->columnCount() &&
               grid->model()->headerData(valor, Qt::Horizontal).toString() != QStringLiteral("Valor Frete")) {
            ++valor;
        }
        ASSERT_LT(valor, grid->model()->columnCount());
        // The widths serve only the failure message, to show which column took the room.
        std::string larguras;
        for (int c = 0; c <= valor; ++c) {
            larguras += grid->model()->headerData(c, Qt::Horizontal).toString().toStdString() + " " +
                        std::to_string(grid->columnWidth(c)) + "; ";
        }
        EXPECT_LE(grid->columnViewportPosition(valor) + grid->columnWidth(valor), grid->viewport()->width())
            << "Valor Frete is cut at the window's edge: " << larguras;
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QString text = grid->model()->index(row, valor).data().toString();
            EXPECT_GT(grid->columnWidth(valor), grid->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        }
        CloseList();
    }
}

}  // namespace

// A save and a closing refresh the list: its rows keep the order the clerk chose, and the order
// she worked on stays the current one.
TEST_F(ListAtTheDesk, AfterASaveOrAClosingTheListKeepsItsOrderAndItsCurrentRow) {
    TF_FechamentoFrete* w = Open();
    // With the closed orders listed too, 1003 is still in the list after its freight has been
    // closed.
    w->CheckBox3->SetChecked(true);
    w->AdrockDateTimeEdit1->SetDate(Date() - 30);
    w->B_Localiza->Click();
    // Notes the rows and the position before the work, then compares both after leaving the
    // receipts. The receipts window is shown from this list instead of through OpenOrder, which
    // would create a new list and lose the order of the rows under test.
    const auto keepsItsPlace = [&](int order, const std::function<void()>& work) {
        const std::vector<int> before = Orders(w->Q_Ordem_Compra);
        ASSERT_TRUE(w->Q_Ordem_Compra->Locate("ordem_compra", Variant(double(order))));
        const int row = w->Q_Ordem_Compra->RecNo();
        details = F_FechamentoFreteDetalhe;
        details->show();
        work();
        details->B_Sair->Click();
        EXPECT_EQ(Orders(w->Q_Ordem_Compra), before) << "the list reordered after working on " << order;
        EXPECT_EQ(w->Q_Ordem_Compra->RecNo(), row);
        EXPECT_EQ(w->Q_Ordem_Compra->FieldByName("ordem_compra")->AsFloat(), order);
    };
    keepsItsPlace(1001, [&] {
        Goto(7001);
        EditAndSave({{"DBEdit13", QStringLiteral("Frete conferido")}});
    });
    keepsItsPlace(1003, [&] { details->SpeedButton1->Click(); });
    ClickTitle(w->DBGrid1, 0);
    ClickTitle(w->DBGrid1, 0);  // by slaughter date, newest first
    // Repeats the save under an order chosen by title clicks, since the first round ran under the
    // list's own. The text differs from the earlier one, so there is again a change to save.
    keepsItsPlace(1001, [&] {
        Goto(7001);
        EditAndSave({{"DBEdit13", QStringLiteral("Conferido de novo")}});
    });
}
