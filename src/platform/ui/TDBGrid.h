// The data-aware grid: a table view over the rows of a data source's dataset, following and
// moving its current record. Columns carry a field, a title, a width and an alignment (none
// defined: one column per visible field). It offers the read-only flag, the title click and
// double click (signals, to be connected through the guard), a cell drawing hook for the text
// colour and the selection drawing, the selected column with SelectNextColumn (from the last
// back to the first), and a context menu through TPopupMenu::AttachTo. Every grid exports what it
// shows to a spreadsheet file (context menu "Exportar para planilha", Ctrl+E).
// TcxGrid is the same grid in the role of the grid toolkit's grid, where the windows treat
// Enter differently.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QTableView>

#include "platform/db/TDataSource.h"

struct TColumn {
    QString FieldName;
    QString Title;
    int Width = 64;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool Visible = true;
    Qt::Alignment TitleAlignment = Qt::AlignLeft;
};

// How one cell is drawn; the drawing hook may change it.
struct TCellStyle {
    QColor Text;            // invalid: the grid's own colour
    QColor Background;      // invalid: the grid's own colour
    bool Selected = false;  // the cell of the current record and selected column
    bool Focused = false;   // the grid has the focus
};

class TDBGrid;
class TMenuItem;
class TPopupMenu;

// Rows and columns of a grid's dataset, read without moving the current record.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(TDBGrid* Grid);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void Reset();
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void RowChanged(int Row);

private:
    QVariant Value(const QModelIndex& index, int role) const;  // data() without its guard
    TDBGrid* grid_;
};

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    TDBGrid(QWidget* Parent, const QString& Name);

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* Source);
    TDataSet* DataSet() const { return dataSource_ ? dataSource_->DataSet() : nullptr; }

    // Defined columns; an empty list shows every visible field.
    void AddColumn(const QString& FieldName, const QString& Title, int Width, Qt::Alignment Alignment = Qt::AlignLeft);
    // A window's columns as one table; a number is aligned right.
    struct TColumnSpec {
        const char* FieldName;
        const char* Title;
        int Width;
        bool Number;
    };
    void AddColumns(std::initializer_list<TColumnSpec> Columns);
    // Alignment of every column title (left unless set).
    void SetTitleAlignment(Qt::Alignment Alignment);
    void ClearColumns();
    // The columns shown now (the defined ones, or one per visible field).
    const std::vector<TColumn>& Columns() const { return shown_; }
    TField* ColumnField(int Column) const;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool On);
    // The selected column, from 0.
    int SelectedIndex() const;
    void SetSelectedIndex(int Column);
    // Enter's move: next column, from the last back to the first.
    void SelectNextColumn();
    // The arrow on the title of the column the rows are ordered by; Column -1 shows none.
    void SetSortIndicator(int Column, bool Descending);
    // The first column stays in place while the others scroll sideways (a row's key).
    void SetFirstColumnFrozen(bool On);

    // The grid's own menu: its export item comes after the menus of the grid or its window.
    TPopupMenu* MenuExportacao;
    TMenuItem* ExportarPlanilha;
    // Asks for a file and writes the shown columns and rows to it as CSV; returns the file written.
    // The rows of subtotals and totals go only when WithTotals is asked.
    QString ExportaPlanilha(bool WithTotals = false);
    // Names the rows that are subtotals or totals among the data: the export leaves them out, and
    // the menu offers a second item that keeps them (Ctrl+Shift+E).
    void SetTotalRows(std::function<bool(int Row)> IsTotal);
    TMenuItem* ExportarPlanilhaTotais = nullptr;
    // Whether the export takes a field as text (kept as written) or as a number or date; a field
    // it does not answer for (none) goes by its data type.
    std::function<std::optional<bool>(const std::string& Field)> FieldIsText;

    // Called for every cell drawn (Row from 0); may change the style.
    std::function<void(int Row, int Column, TCellStyle& Style)> OnDrawColumnCell;

signals:
    void titleClick(int Column);
    void dblClick();  // on a row; the blank area under the rows is no row

protected:
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* Event) override;
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;

private:
    friend class TDataSetModel;
    void Rebuild();
    void FollowDataSet();
    void ApplyWidths();
    void PlaceFrozen();
    // The column's given width scaled to the grid's font, widened to its title and widest value.
    int FitWidth(size_t Column, double Scale) const;

    QPointer<TDataSource> dataSource_;
    QMetaObject::Connection connections_[7];
    std::vector<TColumn> defined_;
    std::vector<TColumn> shown_;
    std::vector<int> fieldIndex_;  // dataset field position per shown column (-1: none)
    TDataSetModel* model_;
    bool readOnly_ = false;
    bool following_ = false;
    Qt::Alignment titleAlignment_ = Qt::AlignLeft;
    QTableView* frozen_ = nullptr;  // the first column drawn over the scrolling ones
    std::function<bool(int Row)> isTotal_;
};

class TcxGrid : public TDBGrid {
    Q_OBJECT
public:
    using TDBGrid::TDBGrid;
};
