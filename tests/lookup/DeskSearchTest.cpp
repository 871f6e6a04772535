// The word-search lookups as Portuguese names are typed at a desk: accents and case ignored on both
// sides in the two case modes, the index of a searched column still used, a search that finds
// nothing keeping the keyboard in the search field, filters that never choose, the current row
// the only one highlighted, and each lookup opening empty over the window that opened it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPaintEvent>

#include "LookupFixture.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/sys/SysUtils.h"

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

    static std::vector<int> Codigos(TQuery* q) {
        std::vector<int> out;
        for (q->First(); !q->Eof(); q->Next()) out.push_back(q->FieldByName("codigo")->AsInteger());
        std::sort(out.begin(), out.end());
        return out;
    }
};

struct AccentCase {
    const char* typed;
    bool minusculas;  // the lower-case mode instead of the default upper-case one
    std::vector<int> found;
};

// Typed with and without accents, in lower and upper case, against names with and without.
const AccentCase kAccentCases[] = {
    {"rápido", false, {3, 4}}, {"RAPIDO", false, {3, 4}},   {"são", false, {1, 2, 7}}, {"sao joao", false, {1}},
    {"SÃO JOSÉ", false, {7}},  {"frigorifico", false, {5}}, {"CONCEICAO", false, {6}}, {"ção", true, {6}},
    {"sÃo jOsé", true, {7}},   {"xyz", false, {}},
};

TEST_F(DeskSearch, BothLookupsIgnoreAccentsAndCaseOnBothSides) {
    for (const AccentCase& c : kAccentCases) {
        std::vector<int> byCarrier, byReport;
        script_.OnModal([&](QDialog&) {
            if (c.minusculas) carrier->RadioMinuscula->click();
            carrier->Word_Search->setText(QString::fromUtf8(c.typed));
            carrier->Pesquisar1->Click();  // F3: searches without ending on a single match's OK
            byCarrier = Codigos(carrier->Query);
            carrier->B_Cancela->click();
        });
        carrier->Open(kNomes, 1, 2, 3, pgWordSearch, "");
        carrier->RadioMaiuscula->click();

        report->parametrosPesquisa.Sql = kNomes;
        report->parametrosPesquisa.DefaultField = 2;
        report->parametrosPesquisa.DefaultOperator = 3;
        script_.OnModal([&](QDialog&) {
            if (c.minusculas) report->RadioMinuscula->click();
            report->Word_Search->setText(QString::fromUtf8(c.typed));
            report->chkAtivos->click();  // a search that never ends the dialog
            byReport = Codigos(report->Query);
            report->B_Cancela->click();
        });
        report->Open();
        report->RadioMaiuscula->click();

        EXPECT_EQ(byCarrier, c.found) << "carrier lookup, typed \"" << c.typed << "\"";
        EXPECT_EQ(byReport, c.found) << "report lookup, typed \"" << c.typed << "\"";
    }
}

// The carrier's name is searched "Contendo" at every lookup: the server's index serves it.
TEST_F(DeskSearch, TheCarrierNameSearchUsesItsIndex) {
    TStringList lines;
    lookup::EnvolveConsulta(
        lines,
        "SELECT T.sequencial_transportadora \"Código\", T.razao_social \"Transportadora\" "
        "FROM talix_ven.transportadora T, talix_ven.v_entidade e WHERE t.id_entidade = e.id_entidade");
    const lookup::LinhaFiltro filtro = lookup::MontaLinhaFiltro("Transportadora", "Contendo",
                                                                lookup::CaseMode::Maiusculas, "rodo");
    lookup::AplicaFiltro(lines, filtro.linha);
    std::string sql;
    for (const std::string& l : lines.Lines()) sql += l + "\n";
    sql.replace(sql.find(":" + lookup::kParametroValor), lookup::kParametroValor.size() + 1, "'%rodo%'");
    db_.exec(R"(create function plano(q text) returns text language plpgsql as $f$
        declare r record; texto text := '';
        begin
            set local enable_seqscan = off;
            for r in execute 'explain (costs off) ' || q loop texto := texto || r."QUERY PLAN" || ' '; end loop;
            return texto;
        end $f$)");
    const std::string plan = db_.scalar("select plano($q$" + sql + "$q$)");
    EXPECT_NE(plan.find("ix_transportadora_razao_social_pesquisa"), std::string::npos) << plan;
}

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
    db_.exec(
        "alter table nome_acento add column ativo integer default 1; update nome_acento set ativo = 0 where codigo = 2");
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
