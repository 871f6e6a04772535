// The word-search lookups at a desk: a search that finds nothing keeping the keyboard in the search
// field, filters that never choose, the current row the only one highlighted, and each lookup
// opening empty over the window that opened it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>

#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/sys/SysUtils.h"
#include "LookupFixture.h"

using namespace talix::test;

namespace {

const char* kNomes = "select codigo, nome from nome_acento";

class DeskSearch : public LookupFixture {
protected:
    DeskSearch() {
        db_.exec(R"(
            create table nome_acento (codigo integer primary key, nome varchar(60));
            insert into nome_acento values
                (1, 'São João'), (2, 'Sao Pedro'), (3, 'Rápido Serrano'), (4, 'RAPIDO LTDA'),
                (5, 'Frigorífico Talix'), (6, 'Conceição'), (7, 'SÃO JOSÉ');
        )");
    }
    std::unique_ptr<TF_PesquisaGlobal5> carrier{TForm::Create<TF_PesquisaGlobal5>(nullptr)};
    std::unique_ptr<TF_PesquisaGlobal5Report> report{TForm::Create<TF_PesquisaGlobal5Report>(nullptr)};

};

TEST_F(DeskSearch, ASearchThatFindsNothingKeepsTheKeyboardInTheSearchField) {
    QWidget* focused = nullptr;
    bool open = false;
    const Variant got = [&] {
        script_.OnModal([&](QDialog&) {
            Type("nada assim");
            Press(Qt::Key_Return);
            focused = QApplication::focusWidget();
            Press(Qt::Key_Return);  // searches again, does not accept
            open = carrier->isVisible();
            Type(" sao");
            carrier->B_Cancela->click();
        });
        return carrier->Open(kNomes, 1, 2, 3, pgWordSearch, "");
    }();
    EXPECT_EQ(focused, carrier->Word_Search);
    EXPECT_TRUE(open) << "Enter on an empty result closed the dialog";
    EXPECT_EQ(carrier->Word_Search->text(), "nada assim sao") << "the typing went elsewhere";
    EXPECT_TRUE(got.IsNull());
}

TEST_F(DeskSearch, ChangingTheSituationFilterNeverChoosesARow) {
    db_.exec("alter table nome_acento add column ativo integer default 1; update nome_acento set ativo = 0 where codigo = 2");
    report->parametrosPesquisa.Sql = "select codigo, nome, ativo from nome_acento";
    report->parametrosPesquisa.DefaultField = 2;
    report->parametrosPesquisa.DefaultOperator = 3;
    bool open = false;
    script_.OnModal([&](QDialog&) {
        report->Word_Search->setText("pedro");
        report->chkInativos->click();  // both ticked: Sao Pedro, the only row
        report->chkAtivos->click();    // inactive only: still that one row
        open = report->isVisible();
        report->B_Cancela->click();
    });
    EXPECT_EQ(report->Open(), nullptr) << "a filter change returned a row nobody chose";
    EXPECT_TRUE(open);
}

// Records the areas of the grid that are drawn again.
class Repaints : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

TEST_F(DeskSearch, MovingWithTheArrowsRedrawsTheRowLeft) {
    report->parametrosPesquisa.Sql = kNomes;
    bool redrawn = false;
    script_.OnModal([&](QDialog&) {
        report->cxGrid1->setFocus();
        QApplication::processEvents();
        Repaints watch;
        report->cxGrid1->viewport()->installEventFilter(&watch);
        Press(Qt::Key_Down);
        QApplication::processEvents();
        // Every cell of the row left, not only the one the cursor was in.
        redrawn = true;
        for (int c = 0; c < report->cxGrid1->model()->columnCount(); ++c)
            redrawn = redrawn && watch.painted.contains(
                                     report->cxGrid1->visualRect(report->cxGrid1->model()->index(0, c)).center());
        report->cxGrid1->viewport()->removeEventFilter(&watch);
        report->B_Cancela->click();
    });
    report->Open();
    EXPECT_TRUE(redrawn) << "the row left keeps its current-row highlight";
}

TEST_F(DeskSearch, EachLookupOpensEmptyOverTheWindowThatOpenedIt) {
    QWidget owner;
    owner.setGeometry(60, 80, 700, 500);
    owner.show();
    owner.activateWindow();
    QApplication::setActiveWindow(&owner);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QString text;
    QPoint centre;
    script_.OnModal([&](QDialog& w) {
        carrier->Word_Search->setText("rodo");
        w.done(mrCancel);
    });
    carrier->Open(kNomes, 1, 2, 3, pgWordSearch, "");
    QApplication::setActiveWindow(&owner);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    script_.OnModal([&](QDialog& w) {
        text = carrier->Word_Search->text();
        centre = w.frameGeometry().center();
        w.done(mrCancel);
    });
    carrier->Open(kNomes, 1, 2, 3, pgWordSearch, "");
    EXPECT_EQ(text, "") << "the second lookup opened with the first one's word";
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 8);
}

}  // namespace
