/*
 * Shows a data set as a table: the model holds no rows of its own and reads text and colours from
 * the data set when Qt asks for a cell. Signals of the data source come in through SetDataSource
 * and lead to a full Rebuild, a reset of the rows or the repainting of one row. The current record
 * and the current cell follow each other through FollowDataSet and currentChanged, with following_
 * breaking the circle. shown_ and fieldIndex_ run in parallel, one entry per displayed column, and
 * change together inside a model reset. An optional second view over the first column shares the
 * model and the selection.
 */
#include "platform/ui/TDBGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QRegularExpression>
#include <QScrollBar>

#include "platform/db/TField.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TApplication.h"

TDataSetModel::TDataSetModel(TDBGrid* Grid) : QAbstractTableModel(Grid), grid_(Grid) {}

// A valid parent is a cell, and cells of a flat table have no children. A closed data set counts
// as no rows.
int TDataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    TDataSet* ds = grid_->DataSet();
    return ds && ds->Active() ? ds->RecordCount() : 0;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(grid_->shown_.size());
}

// Value reads the data set and may run the window's OnDrawColumnCell; a throw from either leaves
// the cell empty and is reported later with the grid as sender.
QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    return GuardValue(
        grid_, [&] { return Value(index, role); }, QVariant());
}

QVariant TDataSetModel::Value(const QModelIndex& index, int role) const {
    TDataSet* ds = grid_->DataSet();
    if (!ds || !ds->Active() || !index.isValid()) return {};
    // -1 marks a column whose field was not found: its cells stay empty, but alignment and colours
    // still work.
    const int field = grid_->fieldIndex_[size_t(index.column())];
    const TColumn& col = grid_->shown_[size_t(index.column())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The row is checked against the present record count, because Qt may ask about a row
            // from before the latest change.
            if (field < 0 || index.row() >= ds->RecordCount()) return {};
            return Q(role == Qt::DisplayRole ? ds->DisplayTextAt(index.row(), field)
                                             : ds->Fields(field)->FormatText(ds->ValueAt(index.row(), field)));
        case Qt::TextAlignmentRole: return int(col.Alignment | Qt::AlignVCenter);
        case Qt::ForegroundRole:
        case Qt::BackgroundRole: {
            // Qt asks for text colour and background separately, so the handler runs once for each
            // role, with a fresh style each time. It should be quick and answer alike both times;
            // a colour left invalid keeps the view's own.
            if (!grid_->OnDrawColumnCell) return {};
            TCellStyle style;
            style.Selected = grid_->selectionModel() && grid_->selectionModel()->isSelected(index);
            style.Focused = grid_->hasFocus();
            grid_->OnDrawColumnCell(index.row(), index.column(), style);
            const QColor& c = role == Qt::ForegroundRole ? style.Text : style.Background;
            return c.isValid() ? QVariant(c) : QVariant();
        }
        default: return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The row indicator column carries no text: a row number wider than it would read cut.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= grid_->shown_.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) return grid_->shown_[size_t(section)].Title;
    if (role == Qt::TextAlignmentRole) return int(grid_->shown_[size_t(section)].TitleAlignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!grid_->readOnly_) f |= Qt::ItemIsEditable;
    return f;
}

// Returns true only when SetText came back without throwing. An exception is reported by the guard
// and leaves written false, as does a data source that refuses to edit.
bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || grid_->readOnly_) return false;
    TDataSet* ds = grid_->DataSet();
    const int field = grid_->fieldIndex_[size_t(index.column())];
    if (!ds || field < 0) return false;
    bool written = false;
    Guard(grid_, [&] {
        // Edit and SetText work on the current record, so the data set moves to the edited row
        // first. Records count from 1 and rows from 0: row 4 is record 5.
        if (ds->RecNo() != index.row() + 1) ds->SetRecNo(index.row() + 1);
        if (!grid_->dataSource_->Edit()) return;
        ds->Fields(field)->SetText(value.toString().toStdString());
        written = true;
    });
    return written;
}

// A reset drops the view's current cell, so the rowsChanged handler calls FollowDataSet right
// after it.
void TDataSetModel::Reset() {
    beginResetModel();
    endResetModel();
}

// Callers pass -1 when there is no data set, and RecNo() - 1 is negative without a current record;
// both end here without a signal.
void TDataSetModel::RowChanged(int Row) {
    if (Row < 0 || Row >= rowCount()) return;
    emit dataChanged(index(Row, 0), index(Row, columnCount() - 1));
}

TDBGrid::TDBGrid(QWidget* Parent, const QString& Name) : QTableView(Parent), model_(new TDataSetModel(this)) {
    setObjectName(Name);
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::titleClick);
    // Selection drawing as on the original desktop: navy highlight, white text.
    QPalette p = palette();
    p.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    p.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(p);

    MenuExportacao = new TPopupMenu(this, QStringLiteral("MenuExportacao"));
    MenuExportacao->SetSupplementary(true);
    ExportarPlanilha = MenuExportacao->Add(QStringLiteral("ExportarPlanilha"),
                                           QStringLiteral("&Exportar para planilha..."),
                                           QKeySequence(Qt::CTRL | Qt::Key_E));
    // The slot is called by Qt, so the export runs inside the guard and a failure ends in the
    // application's handler.
    connect(ExportarPlanilha, &QAction::triggered, this, [this] { Guard(this, [this] { ExportaPlanilha(); }); });
    MenuExportacao->AttachTo(this);
}

// Calling it again only replaces the predicate; the second menu entry is added once.
void TDBGrid::SetTotalRows(std::function<bool(int Row)> IsTotal) {
    isTotal_ = std::move(IsTotal);
    if (ExportarPlanilhaTotais) return;
    ExportarPlanilhaTotais = MenuExportacao->Add(QStringLiteral("ExportarPlanilhaTotais"),
                                                 QStringLiteral("Exportar para planilha com &totais..."),
                                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(ExportarPlanilhaTotais, &QAction::triggered, this,
            [this] { Guard(this, [this] { ExportaPlanilha(true); }); });
}

QString TDBGrid::ExportaPlanilha(bool WithTotals) {
    // The suggested file name is the window's title with the characters Windows forbids in names
    // turned into hyphens: "Vendas 01/02" gives "Vendas 01-02.csv". A blank title falls back to
    // the grid's object name.
    QString nome = window()->windowTitle().trimmed();
    nome.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("-"));
    if (nome.isEmpty()) nome = objectName();
    // The first callback tells whether a column holds text. FieldIsText decides when it has an
    // answer; otherwise the field's type does, with ftUnknown taken as text. With totals wanted,
    // an empty predicate is passed, so no row is singled out as a total.
    return ExportGridToFile(
        *this,
        [this](int Column) {
            const TField* f = ColumnField(Column);
            if (!f) return false;
            if (FieldIsText) {
                if (const std::optional<bool> texto = FieldIsText(f->FieldName())) return *texto;
            }
            return f->DataType() == ftString || f->DataType() == ftMemo || f->DataType() == ftUnknown;
        },
        nome + QStringLiteral(".csv"), WithTotals ? TRowIsTotal() : isTotal_);
}

void TDBGrid::SetDataSource(TDataSource* Source) {
    // The old source must be cut off first, or its signals would go on changing the grid.
    // Disconnecting an entry that was never connected does nothing.
    for (auto& c : connections_) disconnect(c);
    dataSource_ = Source;
    if (Source) {
        // The handlers differ in cost. A change of data set or of its open state can change the
        // columns and needs a Rebuild; changed rows need only a model reset, and changed data only
        // a repaint of the current row.
        connections_[0] = connect(Source, &TDataSource::dataSetChanged, this, [this] { Rebuild(); });
        connections_[1] = connect(Source, &TDataSource::activeChanged, this, [this] { Rebuild(); });
        connections_[2] = connect(Source, &TDataSource::rowsChanged, this, [this] {
            model_->Reset();
            FollowDataSet();
        });
        connections_[3] = connect(Source, &TDataSource::dataChanged, this, [this] {
            model_->RowChanged(DataSet() ? DataSet()->RecNo() - 1 : -1);
            FollowDataSet();
        });
        connections_[4] = connect(Source, &TDataSource::rowChanged, this, [this](int r) { model_->RowChanged(r); });
        connections_[5] = connect(Source, &TDataSource::fieldChanged, this,
                                  [this](TField*) { model_->RowChanged(DataSet() ? DataSet()->RecNo() - 1 : -1); });
        // A display format set after the opening changes the values' widths.
        connections_[6] = connect(Source, &TDataSource::layoutChanged, this, [this] {
            ApplyWidths();
            viewport()->update();
        });
    }
    Rebuild();
}

// Each call rebuilds and measures the grid, so several columns are better given to AddColumns,
// which rebuilds once. As soon as one column is defined, the data set's own field list is no
// longer used.
void TDBGrid::AddColumn(const QString& FieldName, const QString& Title, int Width, Qt::Alignment Alignment) {
    defined_.push_back({FieldName, Title, Width, Alignment, true, titleAlignment_});
    Rebuild();
}

void TDBGrid::AddColumns(std::initializer_list<TColumnSpec> Columns) {
    for (const TColumnSpec& c : Columns)
        defined_.push_back({QString::fromUtf8(c.FieldName), QString::fromUtf8(c.Title), c.Width,
                            c.Number ? Qt::AlignRight : Qt::AlignLeft, true, titleAlignment_});
    Rebuild();
}

// Kept for columns added later as well as applied to those already defined.
void TDBGrid::SetTitleAlignment(Qt::Alignment Alignment) {
    titleAlignment_ = Alignment;
    for (TColumn& c : defined_) c.TitleAlignment = Alignment;
    Rebuild();
}

void TDBGrid::ClearColumns() {
    defined_.clear();
    Rebuild();
}

// Column counts the displayed columns, not the data set's fields. The result is null when the data
// set is closed, the column is out of range or its field was not found, so callers must test it.
TField* TDBGrid::ColumnField(int Column) const {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || Column < 0 || size_t(Column) >= fieldIndex_.size()) return nullptr;
    const int f = fieldIndex_[size_t(Column)];
    return f < 0 ? nullptr : ds->Fields(f);
}

void TDBGrid::Rebuild() {
    // Read before the reset, which clears the current cell; the column is selected again at the
    // end if it still exists.
    const int selected = SelectedIndex();
    // columnCount and Value read shown_ and fieldIndex_, so both may change only between
    // BeginReset and EndReset, or the views would work with stale columns.
    model_->BeginReset();
    shown_.clear();
    fieldIndex_.clear();
    TDataSet* ds = DataSet();
    const bool open = ds && ds->Active();
    if (!defined_.empty()) {
        for (const TColumn& c : defined_) {
            if (!c.Visible) continue;
            shown_.push_back(c);
            // A defined column is shown even while the data set is closed or lacks the field, so
            // the titles stay in place.
            TField* f = open ? ds->FindField(c.FieldName.toStdString()) : nullptr;
            fieldIndex_.push_back(f ? f->Index() : -1);
        }
    } else if (open) {
        // Hidden fields are skipped, so column and field numbers can part: with field 1 of three
        // hidden, fieldIndex_ is {0, 2} and column 1 shows field 2.
        for (int i = 0; i < ds->FieldCount(); ++i) {
            TField* f = ds->Fields(i);
            if (!f->Visible()) continue;
            const Qt::Alignment align = f->IsNumeric() ? Qt::AlignRight : Qt::AlignLeft;
            shown_.push_back({Q(f->FieldName()), Q(f->DisplayLabel()), 64, align, true, titleAlignment_});
            fieldIndex_.push_back(i);
        }
    }
    model_->EndReset();
    // Widths can be set only after EndReset, when the header has its new sections. FollowDataSet
    // then restores the row, before the column is selected.
    ApplyWidths();
    FollowDataSet();
    if (selected >= 0) SetSelectedIndex(selected);
}

namespace {

// Column widths are given for the desktop font they were measured with (8-point text 13 pixels
// high); the grid scales them to its own font, as the original windows scaled with theirs.
constexpr double kDesignTextHeight = 13.0;
// Rows read to find a column's widest value: what the first screens show, whatever the result's size.
constexpr int kRowsMeasured = 200;
// Room beside the text: cell margins and grid line, title margins and bevel.
constexpr int kCellRoom = 10;
constexpr int kTitleRoom = 14;

// A value's width as the sum of its characters' advances, read once per character: shaping every
// value of every column was most of a search's time. Kerning only narrows Latin text, so the sum
// never cuts a value; text outside the Latin ranges is measured whole.
class ValueWidths {
public:
    explicit ValueWidths(const QFont& Font) : metrics_(Font) {}
    int operator()(const QString& Text) {
        int width = 0;
        for (const QChar c : Text) {
            // Such a character lies outside the table, so the partial sum is dropped and the whole
            // text measured.
            if (c.unicode() >= 0x300) return metrics_.horizontalAdvance(Text);
            // Advances are stored one higher than measured: a 7 pixel character is kept as 8 and
            // adds 7. A character of zero width is thus kept as 1 and not measured again.
            int& advance = advances_[c.unicode()];
            if (advance == 0) advance = metrics_.horizontalAdvance(c) + 1;  // 0 means not read yet
            width += advance - 1;
        }
        return width;
    }

private:
    QFontMetrics metrics_;
    int advances_[0x300] = {};
};

}  // namespace

// The widest of the scaled design width, the title and the values read. With a Width of 100 and a
// Scale of 1.5 the column starts at 150; a title of 120 needs 134 and changes nothing; a value
// needing 400 is held to twice 150, so the result is 300. Without defined columns there is no such
// limit and the result is 400. Values past the first 200 rows are not measured and may be cut.
int TDBGrid::FitWidth(size_t Column, double Scale) const {
    const TColumn& c = shown_[Column];
    int width = int(std::lround(c.Width * Scale));
    const QFontMetrics title(horizontalHeader()->font());
    width = std::max(width, title.horizontalAdvance(c.Title) + kTitleRoom);
    TDataSet* ds = DataSet();
    const int field = fieldIndex_[Column];
    if (ds && ds->Active() && field >= 0) {
        ValueWidths cell(font());
        const int rows = std::min(ds->RecordCount(), kRowsMeasured);
        int widest = 0;
        for (int row = 0; row < rows; ++row)
            widest = std::max(widest, cell(Q(ds->DisplayTextAt(row, field))) + kCellRoom);
        // A free text far longer than its designed column (a description) is shown in part.
        if (!defined_.empty()) widest = std::min(widest, 2 * width);
        width = std::max(width, widest);
    }
    return width;
}

// The scale never falls below 1: a font 26 pixels high doubles the design widths, while one 10
// pixels high leaves them as given.
void TDBGrid::ApplyWidths() {
    // Every title and every value shown whole, the given widths scaled alike to the grid's font.
    const double scale = std::max(1.0, QFontMetrics(font()).height() / kDesignTextHeight);
    for (size_t i = 0; i < shown_.size(); ++i) setColumnWidth(int(i), FitWidth(i, scale));
    PlaceFrozen();
}

// Carries the data set's position to the view. It does nothing while following_ is set, which
// means one side is already moving the other.
void TDBGrid::FollowDataSet() {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || ds->RecNo() <= 0 || following_) return;
    following_ = true;
    // Without a current cell the column is -1, and the first one is taken. With no columns at all
    // the index comes out invalid and nothing moves.
    const int column = std::max(0, currentIndex().column());
    const QModelIndex want = model_->index(ds->RecNo() - 1, std::min(column, model_->columnCount() - 1));
    if (want.isValid() && want != currentIndex()) setCurrentIndex(want);
    following_ = false;
}

// Carries the user's move to the data set, the opposite way to FollowDataSet. Moves within a row
// leave the data set alone.
void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Windows may colour the whole current row: the row left must be drawn again too.
    if (OnDrawColumnCell && current.row() != previous.row()) viewport()->update();
    if (following_ || !current.isValid()) return;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || current.row() == previous.row()) return;
    // Signals sent by the data set during SetRecNo call FollowDataSet, which must not move the
    // cell meanwhile. Guard lets no exception out, so the flag is sure to be cleared below.
    following_ = true;
    Guard(this, [&] {
        if (ds->RecNo() != current.row() + 1) ds->SetRecNo(current.row() + 1);
    });
    following_ = false;
    FollowDataSet();  // a refused move (a pending edit that cannot post) puts the cursor back
}

// The flag is also read by the model's flags and setData, which refuse editing on their own; the
// triggers only decide which user actions open an editor.
void TDBGrid::SetReadOnly(bool On) {
    readOnly_ = On;
    setEditTriggers(On ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

int TDBGrid::SelectedIndex() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

// Keeps the current row, or takes the data set's when no cell is current. In a table without rows
// the index is invalid and the call has no effect.
void TDBGrid::SetSelectedIndex(int Column) {
    if (Column < 0 || Column >= model_->columnCount()) return;
    const int row = currentIndex().isValid() ? currentIndex().row() : (DataSet() ? DataSet()->RecNo() - 1 : 0);
    const QModelIndex want = model_->index(std::max(0, row), Column);
    if (want.isValid()) setCurrentIndex(want);
}

void TDBGrid::SelectNextColumn() {
    const int count = model_->columnCount();
    if (count == 0) return;
    // Wraps around: with three columns, 2 is followed by 0. Without a current cell SelectedIndex
    // is -1, so the first column comes next.
    const int next = SelectedIndex() + 1;
    SetSelectedIndex(next >= count ? 0 : next);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
    QTableView::mouseDoubleClickEvent(Event);
    // A double click on the empty area beside or below the cells is not passed on. The frozen view
    // forwards its own double clicks, as they do not arrive here.
    if (indexAt(Event->position().toPoint()).isValid()) emit dblClick();
}

void TDBGrid::SetSortIndicator(int Column, bool Descending) {
    // The frozen view's header covers the title of the first column, so both headers must show the
    // same mark. A negative Column hides it.
    for (QTableView* view : {static_cast<QTableView*>(this), frozen_}) {
        if (!view) continue;
        QHeaderView* header = view->horizontalHeader();
        header->setSortIndicatorShown(Column >= 0);
        header->setSortIndicator(Column, Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

// A second view of the same rows and selection, showing only the first column, laid over it.
void TDBGrid::SetFirstColumnFrozen(bool On) {
    // Freezing twice keeps the existing view. Unfreezing clears the pointer too, because
    // PlaceFrozen, moveCursor and scrollTo use it to tell whether a column is frozen.
    if (!On || frozen_) {
        if (!On) delete frozen_;
        if (!On) frozen_ = nullptr;
        return;
    }
    frozen_ = new QTableView(this);
    frozen_->setObjectName(objectName() + QStringLiteral("_PrimeiraColuna"));
    frozen_->setModel(model_);
    // Must follow setModel, which gives a view a selection model of its own. Sharing the grid's
    // makes a click in either view move the same current cell.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setSelectionMode(selectionMode());
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setFocusPolicy(Qt::NoFocus);  // the keys stay with the grid
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setPalette(palette());
    frozen_->verticalHeader()->hide();
    // Both views need equal row heights, or the rows would not line up.
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->horizontalHeader()->setHighlightSections(false);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The two scroll bars exchange raw values, so both views must count in the same unit, rows or
    // pixels.
    frozen_->setVerticalScrollMode(verticalScrollMode());
    // The other columns slide under the frozen one instead of jumping a column at a time.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Connected both ways, which does not loop: setValue emits nothing when the value is
    // unchanged.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::titleClick);
    connect(frozen_, &QTableView::doubleClicked, this, [this] { emit dblClick(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int Column) {
        if (Column == 0) PlaceFrozen();
    });
    // After a reset the frozen view may have new columns, which have to be hidden again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { PlaceFrozen(); });
    frozen_->show();
    PlaceFrozen();
}

// Lays the frozen view just right of the row indicator and inside the frame: an indicator of 12
// and a frame of 1 put it at x 13, y 1. Its height is header plus viewport, so its visible rows
// match the grid's. It must run again whenever the column width, the columns or the grid's size
// change.
void TDBGrid::PlaceFrozen() {
    if (!frozen_) return;
    for (int c = 1; c < model_->columnCount(); ++c) frozen_->setColumnHidden(c, true);
    frozen_->setColumnWidth(0, columnWidth(0));
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), columnWidth(0),
                         viewport()->height() + horizontalHeader()->height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TDBGrid::resizeEvent(QResizeEvent* Event) {
    QTableView::resizeEvent(Event);
    PlaceFrozen();
}

// The rectangle is in viewport coordinates, where the frozen column covers 0 up to its width. With
// a width of 80 and a target cell at 50, the bar moves by 50 - 80 = -30 and the cell ends at 80,
// just clear of it.
QModelIndex TDBGrid::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
    const QModelIndex current = QTableView::moveCursor(Action, Modifiers);
    // Moving left onto a column under the frozen one brings it out.
    if (frozen_ && Action == MoveLeft && current.column() > 0 && visualRect(current).left() < columnWidth(0))
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + visualRect(current).left() - columnWidth(0));
    return current;
}

void TDBGrid::scrollTo(const QModelIndex& Index, ScrollHint Hint) {
    if (!frozen_ || Index.column() > 0) {
        QTableView::scrollTo(Index, Hint);
        return;
    }
    // The frozen column is always in sight: only the rows scroll.
    const int sideways = horizontalScrollBar()->value();
    // The base class may scroll sideways to reveal the first column in the grid itself, which
    // would lose the user's position; the saved value is put back afterwards.
    QTableView::scrollTo(Index, Hint);
    horizontalScrollBar()->setValue(sideways);
}
