/*
 * Holds a query's rows in memory with a cursor, row editing and optional cached updates. Open
 * keeps the libpq result and makes one light record per row, which points into that result; values
 * are decoded at each read, and a record gets an overlay of its own values only once it is
 * changed. Edit and Insert work on editBuffer_, and Post moves it into the overlay, writing it at
 * once or leaving it for ApplyUpdates. After the caller's commit, CommitUpdates makes the overlays
 * the new baseline, while CancelUpdates goes back to the old one. Most signals pass through
 * Notify, which holds them while controls are disabled.
 */
#include "platform/db/TDataSet.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/db/EDatabaseError.h"
#include "platform/db/ServerDates.h"
#include "platform/db/TDatabase.h"

namespace {

// The cases are the server's built-in type numbers. A type not listed here is handled as text, so
// an unfamiliar column still opens.
TFieldType FieldTypeOf(Oid oid) {
    switch (oid) {
        case 16: return ftBoolean;
        case 20: return ftLargeint;
        case 21:
        case 23:
        case 26: return ftInteger;
        case 700:
        case 701:
        case 790:
        case 1700: return ftFloat;
        case 1082: return ftDate;
        case 1083:
        case 1114:
        case 1184: return ftDateTime;
        case 17: return ftBlob;
        default: return ftString;
    }
}

// What a column holds: characters of a varchar(n) or char(n), bytes of an integer; 0 otherwise.
int SizeOf(Oid oid, int typmod) {
    switch (oid) {
        case 21: return 2;
        case 23: return 4;
        case 20: return 8;
        case 1042:
        // The server's modifier counts four more than the declared length: varchar(30) arrives as
        // 34. A column without a length arrives as -1 and gives 0.
        case 1043: return typmod > 4 ? typmod - 4 : 0;
        default: return 0;
    }
}

std::string DecodeBytea(const char* text, int length) {
    // Only the server's hex form is decoded; text without the "\x" prefix is returned as it came.
    if (length < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text, static_cast<size_t>(length));
    // Setting bit 0x20 lowers a letter, so both cases work: "4a" gives 4 * 16 + 10 = 74, the
    // letter J.
    auto nibble = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string out;
    out.reserve(static_cast<size_t>(length - 2) / 2);
    for (int i = 2; i + 1 < length; i += 2) out += static_cast<char>(nibble(text[i]) << 4 | nibble(text[i + 1]));
    return out;
}

// A value written to a field is kept in the field's own type.
Variant Coerce(const TField& field, const Variant& value) {
    if (value.IsNull()) return value;
    switch (field.DataType()) {
        case ftFloat: return Variant(value.AsFloat());
        case ftInteger:
        case ftLargeint:
        case ftBoolean: return Variant(value.AsInteger());
        case ftDate:
        case ftDateTime: return Variant::FromDateTime(value.AsDateTime());
        // Text is stored untouched; another kind of value is first written out by the field's own
        // formatting, so a text field's buffer holds strings.
        default: return value.VarType() == Variant::Type::String ? value : Variant(field.FormatText(value));
    }
}

EDatabaseError ReadOnlyDataSet() {
    return EDatabaseError::Local("Cannot modify a read-only dataset", "A consulta não permite alterações.");
}

}  // namespace

TDataSet::TDataSet(QObject* parent) : QObject(parent) {}

// Unregisters first, so that the database is not left with a pointer to a destroyed dataset.
TDataSet::~TDataSet() { DetachFromDatabase(); }

void TDataSet::Attach(TDatabase* database) {
    // Attaching again to the same database must not register the dataset twice.
    if (attached_ == database) return;
    DetachFromDatabase();
    attached_ = database;
    if (attached_) attached_->RegisterDataSet(this);
}

void TDataSet::DetachFromDatabase() {
    if (attached_) attached_->UnregisterDataSet(this);
    attached_ = nullptr;
}

// ---- open and close -----------------------------------------------------------------------

void TDataSet::Open() {
    // Opening an open dataset runs nothing; to read the rows afresh it has to be closed first.
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(this);
    PgResult result = OpenResult();
    // Checked before result_ or any other member changes, so a statement without rows leaves the
    // dataset closed and the local owner frees the result.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw EDatabaseError::Local("The statement returned no rows to open; use ExecSQL",
                                    "A instrução não devolve registros para consultar.");
    result_ = std::move(result);
    // Dates come in the style the connection's owner set; it is read, never changed.
    dateStyle_ = DateStyleOf(PQparameterStatus(WriteDatabase().Handle(), "DateStyle"));
    // Needs result_ in place, since the columns are read from it.
    BuildFields();
    const int rows = PQntuples(result_.get());
    records_.clear();
    records_.resize(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        // Ids follow the reading order from 1. Bookmarks rely on them, and CancelUpdates sorts by
        // them to put deleted rows back.
        records_[static_cast<size_t>(i)].src = i;
        records_[static_cast<size_t>(i)].id = static_cast<std::uint64_t>(i) + 1;
    }
    nextId_ = static_cast<std::uint64_t>(rows) + 1;
    deleted_.clear();
    current_ = rows > 0 ? 0 : -1;
    bof_ = true;
    eof_ = rows == 0;
    modified_ = false;
    Attach(&WriteDatabase());
    // Set only after fields, records and cursor are complete, because the signals and handlers
    // below may read the dataset at once.
    state_ = dsBrowse;
    Notify(&TDataSet::opened);
    Notify(&TDataSet::stateChanged);
    Notify(&TDataSet::rowsChanged);
    Notify(&TDataSet::scrolled);
    if (AfterOpen) AfterOpen(this);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::BuildFields() {
    const int n = PQnfields(result_.get());
    // Columns count as the same when their number, order, names and types all agree.
    bool same = n == FieldCount();
    for (int i = 0; same && i < n; ++i)
        same = fields_[static_cast<size_t>(i)]->FieldName() == PQfname(result_.get(), i) &&
               fields_[static_cast<size_t>(i)]->DataType() == FieldTypeOf(PQftype(result_.get(), i));
    // The same columns keep their field objects, with the formats and handlers set on them.
    if (same) return;
    // Destroys the old field objects: a TField pointer kept from an earlier opening is valid only
    // while the columns stay the same.
    fields_.clear();
    for (int i = 0; i < n; ++i) {
        const Oid type = PQftype(result_.get(), i);
        auto field = std::make_unique<TField>(this, PQfname(result_.get(), i), FieldTypeOf(type), i);
        field->SetSize(SizeOf(type, PQfmod(result_.get(), i)));
        fields_.push_back(std::move(field));
    }
}

void TDataSet::Close() {
    if (!Active()) return;
    if (BeforeClose) BeforeClose(this);
    // A row still in editing is not posted, and cached changes not yet applied are dropped with
    // the records. The field objects stay for the next Open.
    state_ = dsInactive;
    std::vector<Record>().swap(records_);  // a closed query holds no memory for its rows
    deleted_.clear();
    editBuffer_.clear();
    editBlobModified_.clear();
    result_.reset();
    current_ = editRow_ = -1;
    // Both ends are reported, so a loop that runs until the end stops at once on a closed dataset.
    bof_ = eof_ = true;
    modified_ = false;
    DetachFromDatabase();
    Notify(&TDataSet::closed);
    Notify(&TDataSet::stateChanged);
    Notify(&TDataSet::rowsChanged);
    if (AfterClose) AfterClose(this);
}

void TDataSet::CheckActive() const {
    if (!Active())
        throw EDatabaseError::Local("Cannot perform this operation on a closed dataset",
                                    "Operação não permitida: a consulta está fechada.");
}

void TDataSet::CheckEditing() const {
    if (state_ != dsEdit && state_ != dsInsert)
        throw EDatabaseError::Local("Dataset not in edit or insert mode",
                                    "O registro não está em edição nem em inclusão.");
}

// ---- navigation -----------------------------------------------------------------------------

bool TDataSet::IsEmpty() const { return RecordCount() == 0; }
int TDataSet::RecordCount() const { return Active() ? RowCount() : 0; }
// Counts from 1; with no current row current_ is -1 and the result is 0.
int TDataSet::RecNo() const { return Active() ? current_ + 1 : 0; }

void TDataSet::SetCurrent(int row, bool notify) {
    current_ = row;
    if (notify) Notify(&TDataSet::scrolled);
}

void TDataSet::ScrollTo(int row) {
    // An exception from BeforeScroll leaves the cursor where it was.
    if (BeforeScroll) BeforeScroll(this);
    SetCurrent(row, true);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::First() {
    CheckActive();
    // Posts a row in editing before moving. If that post fails, the exception leaves the cursor on
    // the row.
    CheckBrowseMode();
    ScrollTo(RowCount() > 0 ? 0 : -1);
    bof_ = true;
    eof_ = RowCount() == 0;
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    ScrollTo(RowCount() - 1);
    eof_ = true;
    bof_ = RowCount() == 0;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    if (RowCount() == 0) {
        bof_ = eof_ = true;
        return 0;
    }
    // From index 8 of 10 rows, a distance of 5 is cut to target 9, so moved is 1.
    const int target = std::clamp(current_ + distance, 0, RowCount() - 1);
    const int moved = target - current_;
    if (distance > 0) {
        // The end is reported only when the move fell short. Next onto the last row leaves eof_
        // false, and the Next after it, which cannot move, sets it; a loop until eof_ therefore
        // visits the last row too.
        eof_ = moved < distance;
        bof_ = false;
    } else if (distance < 0) {
        bof_ = moved > distance;
        eof_ = false;
    }
    // The flags are settled before this call, so the scroll handlers already see them.
    ScrollTo(target);
    return moved;
}

void TDataSet::SetRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    if (RowCount() == 0) return;
    // Out-of-range numbers are pulled in: 0 goes to the first row, and a number past the end to
    // the last.
    ScrollTo(std::clamp(recNo, 1, RowCount()) - 1);
    bof_ = eof_ = false;
}

TBookmark TDataSet::GetBookmark() const {
    if (!Active() || current_ < 0) return {};
    // The id, not the position, identifies the row, so inserting or deleting other rows does not
    // disturb a bookmark. Ids start again at each Open, so a bookmark kept across one names
    // whatever row was read at that place.
    return TBookmark{records_[static_cast<size_t>(current_)].id};
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    if (bookmark.IsNull()) return false;
    return std::any_of(records_.begin(), records_.end(), [&](const Record& r) { return r.id == bookmark.id; });
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckActive();
    CheckBrowseMode();
    for (int i = 0; i < RowCount(); ++i) {
        if (records_[static_cast<size_t>(i)].id != bookmark.id) continue;
        ScrollTo(i);
        bof_ = eof_ = false;
        return;
    }
    throw EDatabaseError::Local("Record not found", "Registro não encontrado.");
}

// Searches from the first row, wherever the cursor stands, and moves only on a match. A pending
// edit is posted first, even if nothing is found.
bool TDataSet::Locate(const std::string& fieldName, const Variant& value, bool caseInsensitive) {
    CheckActive();
    CheckBrowseMode();
    const TField* field = FieldByName(fieldName);
    for (int row = 0; row < RowCount(); ++row) {
        const Variant v = ValueAt(row, field->Index());
        bool match;
        // Null matches only null. Numbers and dates must be exactly equal as doubles, and
        // caseInsensitive affects text only.
        if (v.IsNull() || value.IsNull())
            match = v.IsNull() && value.IsNull();
        else if (field->IsNumeric() || field->DataType() == ftDate || field->DataType() == ftDateTime)
            match = v.AsFloat() == value.AsFloat();
        else
            match = caseInsensitive ? SameText(v.AsString(), value.AsString()) : v.AsString() == value.AsString();
        if (match) {
            ScrollTo(row);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

// ---- fields -----------------------------------------------------------------------------------

TField* TDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError::Local("Field index out of range: " + std::to_string(index),
                                    "Campo inexistente: posição " + std::to_string(index) + ".");
    return fields_[static_cast<size_t>(index)].get();
}

// Ignores case; if two columns share a name, the first one is found.
TField* TDataSet::FindField(const std::string& name) const {
    for (const auto& f : fields_)
        if (SameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const std::string& name) const {
    TField* f = FindField(name);
    if (!f) {
        const std::string owner = objectName().isEmpty() ? std::string() : objectName().toStdString() + ": ";
        throw EDatabaseError::Local(owner + "Field '" + name + "' not found", "Campo " + name + " não encontrado.");
    }
    return f;
}

// Does no range check: callers must have made sure that the row exists.
const TDataSet::Record& TDataSet::Rec(int row) const { return records_[static_cast<size_t>(row)]; }

Variant TDataSet::ReadResult(int srcRow, int field) const {
    PGresult* r = result_.get();
    // Tested first because libpq returns an empty string for a null, which would otherwise be
    // decoded as a value.
    if (PQgetisnull(r, srcRow, field)) return Variant();
    const char* text = PQgetvalue(r, srcRow, field);
    switch (fields_[static_cast<size_t>(field)]->DataType()) {
        case ftFloat: return Variant(CTextToFloat(text));
        case ftInteger:
        case ftLargeint: return Variant(static_cast<std::int64_t>(std::strtoll(text, nullptr, 10)));
        case ftBoolean: return Variant(text[0] == 't' ? 1 : 0);
        case ftDate:
        // The column's type number tells the parser when the text is a time without a date.
        case ftDateTime: return ParseServerDateTime(text, dateStyle_, PQftype(r, field) == 1083);
        case ftBlob: return Variant(DecodeBytea(text, PQgetlength(r, srcRow, field)));
        default: return Variant(std::string(text, static_cast<size_t>(PQgetlength(r, srcRow, field))));
    }
}

Variant TDataSet::StoredValue(const Record& rec, int field) const {
    // An overlay holds every field, not just the changed ones, so once it exists the server's row
    // is no longer consulted for current values.
    if (rec.overlay) return rec.overlay->current[static_cast<size_t>(field)];
    return rec.src >= 0 ? ReadResult(rec.src, field) : Variant();
}

Variant TDataSet::OriginalValue(const Record& rec, int field) const {
    // The old values are those last written, not those first read: for a field read as 10, applied
    // as 20 and then changed to 30, this gives 20. Until something has been applied, the server's
    // row is the original.
    if (rec.overlay && !rec.overlay->old.empty()) return rec.overlay->old[static_cast<size_t>(field)];
    return rec.src >= 0 ? ReadResult(rec.src, field) : Variant();
}

Variant TDataSet::ValueAt(int row, int field) const {
    if (!Active() || row < 0 || row >= RowCount() || field < 0 || field >= FieldCount()) return Variant();
    // Handlers and controls see the values being typed before they are posted. Other rows come
    // from storage.
    if ((state_ == dsEdit || state_ == dsInsert) && row == editRow_) return editBuffer_[static_cast<size_t>(field)];
    return StoredValue(Rec(row), field);
}

std::string TDataSet::DisplayTextAt(int row, int field) const {
    return Fields(field)->FormatDisplay(ValueAt(row, field));
}

bool TDataSet::IsNullAt(int row, int field) const {
    if (!Active() || row < 0 || row >= RowCount()) return true;
    const Record& rec = Rec(row);
    // Only an untouched row can be answered straight from the result, without decoding its value.
    if (row == editRow_ || rec.overlay || rec.src < 0) return ValueAt(row, field).IsNull();
    return PQgetisnull(result_.get(), rec.src, field);
}

double TDataSet::FloatAt(int row, int field) const {
    // Shortcut for untouched float columns that builds no Variant. The row in editing and rows
    // with an overlay must take the general way below, or the server's old value would be
    // returned.
    if (Active() && row >= 0 && row < RowCount() && row != editRow_ && field >= 0 && field < FieldCount()) {
        const Record& rec = Rec(row);
        if (!rec.overlay && rec.src >= 0 && fields_[static_cast<size_t>(field)]->DataType() == ftFloat) {
            if (PQgetisnull(result_.get(), rec.src, field)) return 0;
            return CTextToFloat(PQgetvalue(result_.get(), rec.src, field));
        }
    }
    const Variant v = ValueAt(row, field);
    // Null counts as 0, as in the shortcut.
    return v.IsNull() ? 0 : v.AsFloat();
}

std::string TDataSet::StringAt(int row, int field) const {
    if (Active() && row >= 0 && row < RowCount() && row != editRow_ && field >= 0 && field < FieldCount()) {
        const Record& rec = Rec(row);
        const TFieldType type = fields_[static_cast<size_t>(field)]->DataType();
        // Same shortcut for text. A null needs no test here, as libpq gives it as an empty string
        // of length 0.
        if (!rec.overlay && rec.src >= 0 && (type == ftString || type == ftMemo))
            return std::string(PQgetvalue(result_.get(), rec.src, field),
                               static_cast<size_t>(PQgetlength(result_.get(), rec.src, field)));
    }
    if (field < 0 || field >= FieldCount()) return {};
    return fields_[static_cast<size_t>(field)]->FormatText(ValueAt(row, field));
}

Variant TDataSet::CurrentValue(int field) const { return ValueAt(current_, field); }

Variant TDataSet::OldValueOf(int field) const {
    if (!Active() || current_ < 0 || field < 0 || field >= FieldCount()) return Variant();
    // Ignores both the edit buffer and cached changes; an inserted row that was never written has
    // null here.
    return OriginalValue(Rec(current_), field);
}

bool TDataSet::BlobModified(int field) const {
    if (!Active() || current_ < 0) return false;
    if ((state_ == dsEdit || state_ == dsInsert) && current_ == editRow_)
        return editBlobModified_[static_cast<size_t>(field)];
    const Record& rec = Rec(current_);
    // An empty flag list means that no blob of the row was changed.
    return rec.overlay && !rec.overlay->blobModified.empty() && rec.overlay->blobModified[static_cast<size_t>(field)];
}

void TDataSet::SetBlobModified(int field, bool value) {
    if ((state_ == dsEdit || state_ == dsInsert) && current_ == editRow_) {
        editBlobModified_[static_cast<size_t>(field)] = value;
        return;
    }
    if (!Active() || current_ < 0) return;
    Record& rec = records_[static_cast<size_t>(current_)];
    if (!rec.overlay) {
        // A row without an overlay already counts as unchanged, so clearing the flag needs no copy
        // of the row.
        if (!value) return;
        rec.overlay = std::make_unique<Overlay>();
        // All fields are copied, since StoredValue does not fall back to the server's row for one
        // missing in the overlay.
        for (int f = 0; f < FieldCount(); ++f) rec.overlay->current.push_back(ReadResult(rec.src, f));
    }
    rec.overlay->blobModified.resize(static_cast<size_t>(FieldCount()), false);
    rec.overlay->blobModified[static_cast<size_t>(field)] = value;
}

void TDataSet::SetFieldValue(TField* field, const Variant& value) {
    CheckEditing();
    if (field->ReadOnly())
        throw EDatabaseError::Local("Field '" + field->FieldName() + "' cannot be modified",
                                    "O campo " + field->FieldName() + " não pode ser alterado.");
    const size_t index = static_cast<size_t>(field->Index());
    Variant previous = editBuffer_[index];
    // The new value goes in before OnValidate runs, so the handler reads it through the field; if
    // the handler throws, the previous value returns and the row does not count as modified.
    editBuffer_[index] = Coerce(*field, value);
    if (field->OnValidate) {
        try {
            field->OnValidate(field);
        } catch (...) {
            editBuffer_[index] = std::move(previous);
            throw;
        }
    }
    modified_ = true;
    if (field->IsBlob()) editBlobModified_[index] = true;
    if (!ControlsDisabled()) {
        emit fieldChanged(field);
        emit rowChanged(editRow_);
    } else {
        refreshPending_ = true;
    }
    // Comes last, with the value accepted and announced, and runs even while controls are
    // disabled.
    if (field->OnChange) field->OnChange(field);
}

// ---- editing ----------------------------------------------------------------------------------

bool TDataSet::CanModify() const { return Active() && (cachedUpdates_ || updateObject_ != nullptr); }

TUpdateStatus TDataSet::UpdateStatus() const {
    if (!Active() || current_ < 0) return usUnmodified;
    if (state_ == dsInsert) return usInserted;
    const Record& rec = Rec(current_);
    return rec.overlay ? rec.overlay->status : usUnmodified;
}

void TDataSet::SetState(TDataSetState state) {
    state_ = state;
    Notify(&TDataSet::stateChanged);
}

void TDataSet::StartEditing(TDataSetState newState, int row) {
    editRow_ = row;
    editBuffer_.clear();
    editBlobModified_.assign(static_cast<size_t>(FieldCount()), false);
    if (newState == dsEdit) {
        const Record& rec = Rec(row);
        for (int f = 0; f < FieldCount(); ++f) editBuffer_.push_back(StoredValue(rec, f));
        // Blob flags of an earlier post are carried over, because the next Post replaces the row's
        // flags with these.
        if (rec.overlay && !rec.overlay->blobModified.empty()) editBlobModified_ = rec.overlay->blobModified;
    } else {
        editBuffer_.resize(static_cast<size_t>(FieldCount()));
    }
    modified_ = false;
    // The buffer is filled before the state changes: from then on ValueAt reads this row from it.
    SetState(newState);
}

void TDataSet::Edit() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    // Editing an empty dataset starts a new row instead.
    if (RowCount() == 0) {
        Insert();
        return;
    }
    if (!CanModify()) throw ReadOnlyDataSet();
    if (BeforeEdit) BeforeEdit(this);
    StartEditing(dsEdit, current_);
    if (AfterEdit) AfterEdit(this);
}

void TDataSet::Insert() {
    CheckActive();
    CheckBrowseMode();
    if (!CanModify()) throw ReadOnlyDataSet();
    if (BeforeInsert) BeforeInsert(this);
    // The new row goes in front of the current one and takes its index; in an empty dataset it
    // becomes row 0.
    const int row = current_ < 0 ? 0 : current_;
    InsertRow(row);
}

void TDataSet::Append() {
    CheckActive();
    CheckBrowseMode();
    if (!CanModify()) throw ReadOnlyDataSet();
    if (BeforeInsert) BeforeInsert(this);
    InsertRow(RowCount());
}

void TDataSet::InsertRow(int row) {
    Record rec;
    // Drawn from a counter above all ids given at Open, so it clashes with no row read from the
    // server.
    rec.id = nextId_++;
    rec.overlay = std::make_unique<Overlay>();
    rec.overlay->current.resize(static_cast<size_t>(FieldCount()));
    rec.overlay->status = usInserted;
    records_.insert(records_.begin() + row, std::move(rec));
    current_ = row;
    bof_ = eof_ = false;
    StartEditing(dsInsert, row);
    Notify(&TDataSet::rowsChanged);
    Notify(&TDataSet::scrolled);
    if (OnNewRecord) {
        try {
            OnNewRecord(this);
        } catch (...) {
            // A failing handler must not leave a half-filled row behind; Cancel removes it before
            // the exception goes on.
            Cancel();
            throw;
        }
    }
    // Defaults written by OnNewRecord do not count as the user's changes.
    modified_ = false;
    if (AfterInsert) AfterInsert(this);
}

void TDataSet::Post() {
    CheckActive();
    CheckEditing();
    if (BeforePost) BeforePost(this);
    Record& rec = records_[static_cast<size_t>(editRow_)];
    const bool inserting = state_ == dsInsert;
    if (!cachedUpdates_) {
        // Written at once through the update object; a failure leaves the row in editing.
        Record probe;
        // The probe carries the new values as current and the row's earlier ones as old, so the
        // statement can use both while the real record stays untouched until it succeeds.
        probe.src = rec.src;
        probe.overlay = std::make_unique<Overlay>();
        probe.overlay->current = editBuffer_;
        if (rec.overlay) probe.overlay->old = rec.overlay->old;
        ApplyRecord(probe, inserting ? ukInsert : ukModify);
    }
    if (!rec.overlay) rec.overlay = std::make_unique<Overlay>();
    rec.overlay->current = editBuffer_;
    rec.overlay->blobModified = editBlobModified_;
    if (cachedUpdates_) {
        // A row inserted in the cache and edited again keeps usInserted, so it is still written by
        // one insert. An edit posted without any change leaves an unmodified row unmodified.
        if (rec.overlay->status == usUnmodified && (modified_ || inserting))
            rec.overlay->status = inserting ? usInserted : usModified;
    } else {
        // The row has just been written, so its present values become the baseline for the next
        // OLD_ parameters.
        MarkApplied(rec);
    }
    const int row = editRow_;
    // Cleared before any signal, so that listeners read the posted overlay and not the emptied
    // buffer.
    editRow_ = -1;
    editBuffer_.clear();
    modified_ = false;
    SetState(dsBrowse);
    if (!ControlsDisabled()) emit rowChanged(row);
    Notify(&TDataSet::recordChanged);
    if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
    if (state_ != dsEdit && state_ != dsInsert) return;
    if (BeforeCancel) BeforeCancel(this);
    const bool inserting = state_ == dsInsert;
    const int row = editRow_;
    // The state still says editing during the first signals below, but -1 matches no row, so reads
    // do not touch the emptied buffer.
    editRow_ = -1;
    editBuffer_.clear();
    modified_ = false;
    if (inserting) {
        records_.erase(records_.begin() + row);
        // The cursor lands on the row that moved into the gap, or on the last one; with no rows
        // left it becomes -1.
        current_ = std::min(row, RowCount() - 1);
        eof_ = RowCount() == 0;
        Notify(&TDataSet::rowsChanged);
        Notify(&TDataSet::scrolled);
    }
    SetState(dsBrowse);
    Notify(&TDataSet::recordChanged);
    if (AfterCancel) AfterCancel(this);
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (RowCount() == 0)
        throw EDatabaseError::Local("Cannot perform this operation on an empty dataset",
                                    "Operação não permitida: a consulta não tem registros.");
    if (!CanModify()) throw ReadOnlyDataSet();
    // Unposted changes are dropped, not written, before the row is deleted.
    if (state_ == dsEdit) Cancel();
    if (BeforeDelete) BeforeDelete(this);
    Record& rec = records_[static_cast<size_t>(current_)];
    // Such a row exists only in the cache, so it can vanish without a statement for the server.
    const bool neverWritten = rec.overlay && rec.overlay->status == usInserted;
    if (!cachedUpdates_) {
        // Runs before the record is removed, so a failing statement leaves the row in place.
        ApplyRecord(rec, ukDelete);
    } else if (!neverWritten) {
        if (!rec.overlay) {
            rec.overlay = std::make_unique<Overlay>();
            for (int f = 0; f < FieldCount(); ++f) rec.overlay->current.push_back(ReadResult(rec.src, f));
        }
        rec.overlay->status = usDeleted;
        // Kept with its result row and overlay, which ApplyUpdates needs for the delete statement
        // and CancelUpdates to restore the row.
        deleted_.push_back(std::move(rec));
    }
    records_.erase(records_.begin() + current_);
    // The index stays, so the following row becomes current. Deleting index 4 of 5 rows gives
    // min(4, 3) = 3, the new last row.
    current_ = std::min(current_, RowCount() - 1);
    eof_ = RowCount() == 0;
    Notify(&TDataSet::rowsChanged);
    Notify(&TDataSet::scrolled);
    if (AfterDelete) AfterDelete(this);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::CheckBrowseMode() {
    // Leaving a row saves it: navigation, inserting and ApplyUpdates all come through here, so any
    // of them can raise the errors of Post.
    if (state_ == dsEdit || state_ == dsInsert) Post();
}

// ---- cached updates ---------------------------------------------------------------------------

void TDataSet::SetCachedUpdates(bool value) {
    if (value == cachedUpdates_) return;
    // A row in editing is posted under the old mode before the switch.
    if (Active()) CheckBrowseMode();
    cachedUpdates_ = value;
}

bool TDataSet::UpdatesPending() const {
    if (!deleted_.empty()) return true;
    // A row still being inserted is not in the cache until it is posted.
    const Record* inserting = state_ == dsInsert ? &records_[static_cast<size_t>(editRow_)] : nullptr;
    // Unmodified overlays are passed over: they remain after a row was applied, as its baseline.
    return std::any_of(records_.begin(), records_.end(), [inserting](const Record& r) {
        return &r != inserting && r.overlay && r.overlay->status != usUnmodified;
    });
}

void TDataSet::ApplyRecord(const Record& rec, TUpdateKind kind) {
    if (!updateObject_)
        throw EDatabaseError::Local("No update object to write the changed record",
                                    "Não há instrução para gravar o registro alterado.");
    updateObject_->ExecRecord(WriteDatabase(), kind, [&](const std::string& name) -> std::optional<Variant> {
        // "OLD_ID" gives the original value of ID. If no field bears the rest of the name, the
        // whole name is tried as a field; nullopt tells the update object that the dataset has no
        // such name.
        if (name.size() > 4 && SameText(name.substr(0, 4), "OLD_"))
            if (const TField* f = FindField(name.substr(4))) return OriginalValue(rec, f->Index());
        if (const TField* f = FindField(name)) return StoredValue(rec, f->Index());
        return std::nullopt;
    });
}

void TDataSet::MarkApplied(Record& rec) {
    // Expects an overlay to exist; callers create or check it first.
    rec.overlay->old = rec.overlay->current;
    rec.overlay->status = usUnmodified;
    rec.overlay->blobModified.clear();
}

void TDataSet::ApplyUpdates() {
    CheckActive();
    CheckBrowseMode();
    if (!cachedUpdates_)
        throw EDatabaseError::Local("Cached updates are not enabled",
                                    "A consulta não guarda alterações para gravar depois.");
    // Only statements run here; the cache changes in CommitUpdates, after the commit.
    for (const Record& rec : records_) {
        if (!rec.overlay || rec.overlay->status == usUnmodified) continue;
        ApplyRecord(rec, rec.overlay->status == usInserted ? ukInsert : ukModify);
    }
    // Deletes run after the inserts and changes. If a statement fails, the cache is as it was, so
    // the call can be repeated once the transaction is rolled back.
    for (const Record& rec : deleted_) ApplyRecord(rec, ukDelete);
}

void TDataSet::CommitUpdates() {
    // Runs no statement: called without a successful ApplyUpdates before it, it would clear the
    // change marks with nothing written.
    for (Record& rec : records_)
        if (rec.overlay && rec.overlay->status != usUnmodified) MarkApplied(rec);
    deleted_.clear();
}

void TDataSet::CancelUpdates() {
    // Ends any editing first, because the row list is rebuilt below and editRow_ would no longer
    // fit it.
    Cancel();
    if (!Active()) return;
    std::vector<Record> kept;
    kept.reserve(records_.size() + deleted_.size());
    for (auto* list : {&records_, &deleted_}) {
        for (Record& rec : *list) {
            // Rows never written to the server disappear, while an inserted row that was already
            // applied has another status and stays.
            if (rec.overlay && rec.overlay->status == usInserted) continue;
            if (rec.overlay && rec.overlay->status != usUnmodified) {
                // Without old values nothing was ever applied, so dropping the overlay brings the
                // server's row back into view; otherwise the row returns to what was last written.
                if (rec.overlay->old.empty()) {
                    rec.overlay.reset();
                } else {
                    rec.overlay->current = rec.overlay->old;
                    rec.overlay->status = usUnmodified;
                    rec.overlay->blobModified.clear();
                }
            }
            kept.push_back(std::move(rec));
        }
    }
    // Deleted rows go back to their place in the order they were read.
    std::stable_sort(kept.begin(), kept.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
    records_ = std::move(kept);
    deleted_.clear();
    // Keeps the cursor's index where possible; with no rows, min(0, -1) gives -1.
    current_ = std::min(std::max(current_, 0), RowCount() - 1);
    bof_ = current_ <= 0;
    eof_ = RowCount() == 0;
    Notify(&TDataSet::rowsChanged);
    Notify(&TDataSet::scrolled);
}

// ---- controls ---------------------------------------------------------------------------------

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
    // Calls nest, and only the one that matches the first DisableControls goes on. A surplus call
    // is ignored, and nothing is sent if nothing was held back.
    if (disableCount_ == 0 || --disableCount_ > 0 || !refreshPending_) return;
    refreshPending_ = false;
    // The held signals are not recorded one by one, so a single full round is sent, fitting the
    // state the dataset has now.
    emit Active() ? opened() : closed();
    emit stateChanged();
    emit rowsChanged();
    emit recordChanged();
    emit scrolled();
}

void TDataSet::Notify(void (TDataSet::*signal)()) {
    if (ControlsDisabled()) {
        // Only the fact that something changed is remembered, however many signals were held.
        refreshPending_ = true;
        return;
    }
    (this->*signal)();
}
