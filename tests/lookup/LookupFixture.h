// A fresh database adopted as "Data_Base", with a small table of people the lookups list, and a
// dialog script that fails the test for any box or modal window it was not told about.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "platform/ui/Dialogs.h"
#include "platform/ui/TDBGrid.h"
#include "support/DataBaseFixture.h"

namespace talix::test {

class LookupFixture : public DataBaseFixture {
protected:
    LookupFixture() {
        db_.exec(R"(
            create table pessoa (codigo integer primary key, nome varchar(60), cidade varchar(40), ativo integer);
            insert into pessoa values
                (1, 'JOSE D''AVILA', 'LINS', 1),
                (2, 'MARIA SILVA', 'BAURU', 1),
                (3, 'C:\TEMP', 'LINS', 0),
                (4, NULL, 'MARILIA', 1),
                (5, 'PEDRO 50%', 'BAURU', 0),
                (6, 'ANA D''AVILA', 'LINS', 1);
        )");
        script_.OnUnscripted = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    }

    std::string Pessoas() const {
        return db_.scalar("select string_agg(codigo || ':' || coalesce(nome, '-'), ',' order by codigo) from pessoa");
    }

    TDialogScript script_;
};

inline void Press(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window to receive the key";
    QTest::keyClick(target, key);
}

inline void Type(const QString& text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no control to type into";
    QTest::keyClicks(target, text);
}

// Clicks the title of a grid column as the mouse does.
inline void ClickTitle(TDBGrid* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

inline QPoint CellCentre(TDBGrid* grid, int row, int column) {
    return grid->visualRect(grid->model()->index(row, column)).center();
}

// The titles of the grid's visible columns.
inline QStringList Titles(TDBGrid* grid) {
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

}  // namespace talix::test
