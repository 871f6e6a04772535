// The multi-select lookup against a real table: ticks on the dialog's own rows (never written),
// the active and inactive restriction, the result list in its three forms, and the colours.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "LookupFixture.h"
#include "lookup/C_PesquisaGlobal5Report.h"

using namespace talix::test;

namespace {

// These tests drive the lookup dialog as a user would, against the small table the fixture
// creates. A test fills parametrosPesquisa, registers a callback with OnModal, then calls Open;
// the callback clicks and types while the window is up and copies what it sees into locals, which
// are checked once Open has returned. Open puts the parameters back to their reset values, so a
// test that opens the dialog twice has to fill them in again. Two tables of statements pin the
// column limit and the column sizing at their boundaries.
class PesquisaGlobal5Report : public LookupFixture {
protected:
    // Built after the base fixture's constructor and destroyed before its members, so the table
    // and the script exist for the dialog's whole life.
    std::unique_ptr<TF_PesquisaGlobal5Report> dlg{TForm::Create<TF_PesquisaGlobal5Report>(nullptr)};

    // Needed before each multi-select Open, because the previous one reset these values.
    // ResultField counts from zero with SEL included: in kTres, 1 is codigo.
    void Multi(const std::string& sql) {
        dlg->parametrosPesquisa.Sql = sql;
        dlg->parametrosPesquisa.utilizaMultiplasSelecao = true;
        dlg->parametrosPesquisa.ResultField = 1;
    }
    // Column 0 holds the check box, and row is the zero-based grid row, not the codigo.
    void ClickCheck(int row) {
        QTest::mouseClick(dlg->cxGrid1->viewport(), Qt::LeftButton, {}, CellCentre(dlg->cxGrid1, row, 0));
    }
    // A null list becomes "<nothing>", so an expected empty list also proves that Open returned a
    // list.
    std::vector<std::string> Lines(const std::unique_ptr<TStringList>& l) {
        return l ? l->Lines() : std::vector<std::string>{"<nothing>"};
    }
};

// The constant 0 starts every row unticked, and the ordering fixes grid rows 0, 1 and 2 as codes
// 1, 2 and 6.
const char* kTres = "select 0 as sel, codigo, nome from pessoa where codigo in (1, 2, 6) order by codigo";

}  // namespace

TEST_F(PesquisaGlobal5Report, TicksOnTheFirstAndThirdRowsReturnTheirResultColumn) {
    const std::string before = Pessoas();
    Multi(kTres);
    QStringList titles;
    // Registered before Open, which does not return until the window closes. Rows 0 and 2 are
    // ticked, hence "1" and "6".
    script_.OnModal([&](QDialog&) {
        titles = Titles(dlg->cxGrid1);
        ClickCheck(0);
        ClickCheck(2);
        dlg->B_OK->click();
    });
    EXPECT_EQ(Lines(dlg->Open()), (std::vector<std::string>{"1", "6"}));
    EXPECT_EQ(titles, (QStringList{"", "codigo", "nome"})) << "a blank check-box header, then the data";
    EXPECT_EQ(Pessoas(), before);
    EXPECT_EQ(dlg->parametrosPesquisa.Sql, "") << "the parameters are back to their reset values";
}

TEST_F(PesquisaGlobal5Report, TickButtonsSelectClearAndInvert) {
    Multi(kTres);
    script_.OnModal([&](QDialog&) {
        dlg->b_SelecionarTodos->click();
        dlg->b_DesmarcarTodos->click();
        // The ticks were just cleared, so this leaves only code 2 ticked and the inversion gives 1
        // and 6. Had the clearing failed, this click would untick code 2 and the result would be 2
        // alone.
        ClickCheck(1);
        dlg->b_InverterSelecao->click();
        dlg->B_OK->click();
    });
    EXPECT_EQ(Lines(dlg->Open()), (std::vector<std::string>{"1", "6"}));
}

// Nothing is ticked here: with a single row the whole row comes back, ResultField notwithstanding,
// and SEL contributes its "0".
TEST_F(PesquisaGlobal5Report, AOneRowResultReturnsEveryColumnSelFirst) {
    Multi("select 0 as sel, codigo, nome from pessoa where codigo = 2");
    script_.OnModal([&](QDialog&) { dlg->B_OK->click(); });
    EXPECT_EQ(Lines(dlg->Open()), (std::vector<std::string>{"0", "2", "MARIA SILVA"}));
}

TEST_F(PesquisaGlobal5Report, ADoubleClickAddsTheRowToTheTicks) {
    Multi(kTres);
    script_.OnModal([&](QDialog&) {
        ClickCheck(0);
        // Aimed at the nome cell, away from the check box. No button is clicked afterwards, so the
        // double click itself has to accept the dialog.
        QTest::mouseDClick(dlg->cxGrid1->viewport(), Qt::LeftButton, {}, CellCentre(dlg->cxGrid1, 1, 2));
    });
    EXPECT_EQ(Lines(dlg->Open()), (std::vector<std::string>{"1", "2"}));
}

// The statement yields one row from the start, yet the window must still appear; only the typed
// search, which finds that same row, may close it without a click on OK.
TEST_F(PesquisaGlobal5Report, ASearchWithOneRowEndsTheDialogButTheFirstSearchDoesNot) {
    dlg->parametrosPesquisa.Sql = "select codigo, nome from pessoa where codigo = 2";
    bool shown = false;
    script_.OnModal([&](QDialog&) {
        shown = dlg->isVisible();
        Type("silva");
        Press(Qt::Key_Return);
    });
    EXPECT_EQ(Lines(dlg->Open()), (std::vector<std::string>{"2", "MARIA SILVA"}));
    EXPECT_TRUE(shown);
}

TEST_F(PesquisaGlobal5Report, HiddenRestrictionBoxesListActiveRowsOnly) {
    dlg->parametrosPesquisa.Sql = "select codigo, nome, ativo from pessoa order by codigo";
    dlg->parametrosPesquisa.EscondeCheckAtivoInativo = true;
    std::vector<int> codigos;
    // Both start at the opposite of the expected value, so the checks fail if the callback does
    // not run.
    bool panel = false, boxes = true;
    QStringList titles;
    script_.OnModal([&](QDialog&) {
        panel = dlg->pnlAtivo->isVisible();
        boxes = dlg->chkAtivos->isVisible() || dlg->chkInativos->isVisible();
        titles = Titles(dlg->cxGrid1);
        // Walks the query while the window is still open. Codes 3 and 5 are inactive, and 4 is
        // active but has a null nome, which leaves 1, 2 and 6.
        for (dlg->Query->First(); !dlg->Query->Eof(); dlg->Query->Next())
            codigos.push_back(dlg->Query->FieldByName("codigo")->AsInteger());
        Press(Qt::Key_Escape);
    });
    EXPECT_EQ(dlg->Open(), nullptr);
    EXPECT_TRUE(panel);
    EXPECT_FALSE(boxes);
    EXPECT_EQ(titles, (QStringList{"codigo", "nome"})) << "the active flag is not shown";
    EXPECT_EQ(codigos, (std::vector<int>{1, 2, 6})) << "active rows with a name";
}

TEST_F(PesquisaGlobal5Report, InactiveRowsAreRedAndTheCurrentRowWhiteOnBlue) {
    dlg->parametrosPesquisa.Sql = "select codigo, nome, ativo from pessoa where nome is not null order by codigo";
    QColor current, currentBack, active, inactive;
    std::string info;
    // Answers the message box raised further down, when neither box is ticked; without it the
    // fixture would report an unscripted box as a failure.
    script_.Answer(mrOk);
    script_.OnModal([&](QDialog&) {
        dlg->chkInativos->click();  // both: every row
        QAbstractItemModel* m = dlg->cxGrid1->model();
        // Row 0 is the current row, so its colours are the highlight; the plain active and
        // inactive colours have to be read from rows 1 and 2.
        current = m->index(0, 1).data(Qt::ForegroundRole).value<QColor>();
        currentBack = m->index(0, 1).data(Qt::BackgroundRole).value<QColor>();
        active = m->index(1, 1).data(Qt::ForegroundRole).value<QColor>();    // 2 MARIA SILVA
        inactive = m->index(2, 1).data(Qt::ForegroundRole).value<QColor>();  // 3 C:\TEMP
        dlg->chkAtivos->click();
        dlg->chkInativos->click();  // neither: the user is told and the list stays
        info = script_.Last().Text.toStdString();
        Press(Qt::Key_Escape);
    });
    dlg->Open();
    EXPECT_EQ(current, QColor(Qt::white));
    EXPECT_EQ(currentBack, QColor(10, 36, 106));
    EXPECT_EQ(active, QColor(Qt::black));
    EXPECT_EQ(inactive, QColor(Qt::red));
    EXPECT_EQ(info, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
}

// With no row to return, single-choice mode gives one empty text per column, while multi-select
// gives an empty list rather than null.
TEST_F(PesquisaGlobal5Report, AcceptingAnEmptyGrid) {
    dlg->parametrosPesquisa.Sql = "select codigo, nome from pessoa where codigo < 0";
    script_.OnModal([&](QDialog&) { dlg->B_OK->click(); });
    EXPECT_EQ(Lines(dlg->Open()), (std::vector<std::string>{"", ""})) << "one empty text per column";
    Multi("select 0 as sel, codigo from pessoa where codigo < 0");
    dlg->parametrosPesquisa.DefaultField = 1;
    script_.OnModal([&](QDialog&) { dlg->B_OK->click(); });
    EXPECT_EQ(Lines(dlg->Open()), (std::vector<std::string>{}));
}

TEST_F(PesquisaGlobal5Report, CancellingResetsTheParametersSoTheNextOpenFailsQuietly) {
    Multi(kTres);
    script_.OnModal([&](QDialog&) { dlg->B_Cancela->click(); });
    EXPECT_EQ(dlg->Open(), nullptr);
    EXPECT_FALSE(dlg->parametrosPesquisa.utilizaMultiplasSelecao);
    // No callback is registered for this second call, so a window would fail the test through
    // OnUnscripted.
    EXPECT_EQ(dlg->Open(), nullptr) << "an empty statement: no window, no message";
    EXPECT_EQ(script_.ModalCount(), 1);
    EXPECT_TRUE(script_.Shown().empty());
}

// Result columns the dialog takes: ten in single-choice mode, eleven with SEL in multi-select
// mode; only more fail, quietly.
struct LimitCase {
    bool multi;
    const char* sql;
    bool shown;
    int visible;  // grid columns the user sees
};
// The active flag counts towards the limit although it is hidden: nine columns plus ativo make
// ten, of which nine are visible.
const LimitCase kLimitCases[] = {
    {false, "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j", true, 10},
    {false, "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k", false, 0},
    {false, "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 1 ativo", true, 9},
    {true, "select 0 sel, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k", true, 11},
    {true, "select 0 sel, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 1 ativo", true, 10},
    {true, "select 0 sel, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k, 12 l", false, 0},
};

TEST_F(PesquisaGlobal5Report, TenColumnsOrElevenWithSelAreShownOnlyMoreFailQuietly) {
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.sql);
        if (c.multi)
            Multi(c.sql);
        else
            dlg->parametrosPesquisa.Sql = c.sql;
        int visible = 0;
        // ModalCount keeps growing through the loop, so each case compares the difference.
        const int before = script_.ModalCount();
        script_.OnModal([&](QDialog&) {
            visible = static_cast<int>(Titles(dlg->cxGrid1).size());
            // Accepts rather than cancels, since a cancelled dialog also returns null and would
            // look like one that could not show.
            dlg->B_OK->click();
        });
        const auto got = dlg->Open();
        EXPECT_EQ(script_.ModalCount() - before, c.shown ? 1 : 0);
        EXPECT_EQ(got != nullptr, c.shown) << "a dialog that cannot show returns nothing";
        EXPECT_EQ(visible, c.visible);
    }
    EXPECT_TRUE(script_.Shown().empty()) << "no message in any case";
}

// N counts every column but the active flag, SEL included: more than 3 are sized to their
// content, up to 3 share the grid's width.
struct SizingCase {
    bool multi;
    const char* sql;
    bool toContent;
};
// With ativo left out, codigo, nome, cidade and ativo make N = 3 and share the width; putting sel
// in front makes N = 4, which is sized to content.
const SizingCase kSizingCases[] = {
    {false, "select codigo, nome, cidade from pessoa", false},
    {false, "select codigo, nome, cidade, ativo from pessoa", false},
    {false, "select codigo, nome, cidade, codigo * 2 dobro from pessoa", true},
    {true, "select 0 sel, nome, cidade from pessoa", false},
    {true, "select 0 sel, codigo, nome, cidade from pessoa", true},
    {true, "select 0 sel, codigo, nome, cidade, ativo from pessoa", true},
};

TEST_F(PesquisaGlobal5Report, MoreThanThreeColumnsWithSelAreSizedToTheirContent) {
    for (const SizingCase& c : kSizingCases) {
        SCOPED_TRACE(c.sql);
        if (c.multi)
            Multi(c.sql);
        else
            dlg->parametrosPesquisa.Sql = c.sql;
        // Fixed is neither of the expected modes, so a callback that never ran cannot pass.
        QHeaderView::ResizeMode mode = QHeaderView::Fixed;
        script_.OnModal([&](QDialog&) {
            QHeaderView* header = dlg->cxGrid1->horizontalHeader();
            mode = header->sectionResizeMode(header->count() - 1);
            Press(Qt::Key_Escape);
        });
        dlg->Open();
        EXPECT_EQ(mode, c.toContent ? QHeaderView::Interactive : QHeaderView::Stretch);
    }
}

// No cidade equals 'INATIVO', so the statement's own condition removes nobody; codes 3, 4 and 5
// can only be missing because of the restriction.
TEST_F(PesquisaGlobal5Report, AtivoInsideALongerWordTurnsTheRestrictionOn) {
    // The statement names no ATIVO column; INATIVO in its text is enough, and the table has one.
    dlg->parametrosPesquisa.Sql = "select * from pessoa where cidade <> 'INATIVO'";
    bool panel = false;
    std::vector<int> codigos;
    script_.OnModal([&](QDialog&) {
        panel = dlg->pnlAtivo->isVisible();
        for (dlg->Query->First(); !dlg->Query->Eof(); dlg->Query->Next())
            codigos.push_back(dlg->Query->FieldByName("codigo")->AsInteger());
        Press(Qt::Key_Escape);
    });
    dlg->Open();
    EXPECT_TRUE(panel);
    EXPECT_EQ(codigos, (std::vector<int>{1, 2, 6})) << "active rows with a name only";
}
