// Rows read from the server with a current record, the states browse / edit / insert, cached
// changes, and the notifications that data sources and controls listen to.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/PgResult.h"
#include "platform/db/ServerDates.h"
#include "platform/db/TField.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/db/Variant.h"

class TDatabase;
class TUpdateSQL;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };
enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

// Identifies a record while the dataset stays open; survives inserts and deletes of others.
struct TBookmark {
    std::uint64_t id = 0;
    bool IsNull() const { return id == 0; }
};

class TDataSet : public QObject {
    Q_OBJECT
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;

    explicit TDataSet(QObject* parent = nullptr);
    ~TDataSet() override;

    // ---- open and close ---------------------------------------------------------------
    void Open();   // the first row becomes current; an empty result is fine
    void Close();  // cancels an edit and drops the rows and the cache
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool value) { value ? Open() : Close(); }
    TDataSetState State() const { return state_; }

    // ---- navigation -------------------------------------------------------------------
    // Each posts a pending edit first (BDE's browse-mode check).
    void First();
    void Last();
    void Next();   // at the last row sets Eof and stays
    void Prior();  // at the first row sets Bof and stays
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecordCount() const;
    int RecNo() const;  // from 1; 0 when empty or inactive
    void SetRecNo(int recNo);
    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark& bookmark);  // EDatabaseError for a vanished record
    void FreeBookmark(TBookmark& bookmark) { bookmark = {}; }
    bool BookmarkValid(const TBookmark& bookmark) const;
    // First row whose field equals the value (texts without regard to case when asked).
    bool Locate(const std::string& fieldName, const Variant& value, bool caseInsensitive = false);

    // ---- fields -----------------------------------------------------------------------
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* Fields(int index) const;
    TField* FindField(const std::string& name) const;    // without regard to case; nullptr
    TField* FieldByName(const std::string& name) const;  // EDatabaseError naming the field
    // A row (from 0) and a field position, without moving the current record.
    Variant ValueAt(int row, int field) const;
    std::string DisplayTextAt(int row, int field) const;

    // ---- editing ----------------------------------------------------------------------
    void Edit();
    void Insert();  // a new row before the current one
    void Append();  // a new row at the end
    void Post();    // BeforePost may raise EAbort: the state stays edit/insert
    void Cancel();
    void Delete();
    void CheckBrowseMode();  // posts a pending edit
    bool Modified() const { return modified_; }
    bool CanModify() const;
    TUpdateStatus UpdateStatus() const;  // of the current record

    // ---- cached updates ---------------------------------------------------------------
    bool CachedUpdates() const { return cachedUpdates_; }
    void SetCachedUpdates(bool value);
    TUpdateSQL* UpdateObject() const { return updateObject_; }
    void SetUpdateObject(TUpdateSQL* updateObject) { updateObject_ = updateObject; }
    // Runs the update object for every changed row; the cache is left as it was, so a
    // failure can be rolled back and applied again. CommitUpdates then empties it.
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();  // cancels an edit and discards the cache
    bool UpdatesPending() const;

    // ---- controls ---------------------------------------------------------------------
    // While disabled no notification goes out; enabling again sends a full refresh.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // ---- events -----------------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete;

    // ---- for fields -------------------------------------------------------------------
    Variant CurrentValue(int field) const;
    Variant OldValueOf(int field) const;
    bool IsNullAt(int row, int field) const;
    double FloatAt(int row, int field) const;        // fast path for reading rows as read
    std::string StringAt(int row, int field) const;  // text as the field's AsString
    void SetFieldValue(TField* field, const Variant& value);
    bool BlobModified(int field) const;
    void FieldLayoutChanged() { Notify(&TDataSet::layoutChanged); }
    void SetBlobModified(int field, bool value);

signals:
    void opened();
    void closed();
    void scrolled();  // the current record moved
    void stateChanged();
    void fieldChanged(TField* field);  // a value of the current record changed
    void recordChanged();              // the current record changed as a whole (cancel, post)
    void rowsChanged();                // rows inserted, removed or reloaded
    void rowChanged(int row);          // one row's values changed (from 0)
    void layoutChanged();              // how a field shows its values changed (a display format)

protected:
    // The subclass runs its statement and hands over the result; called by Open.
    virtual PgResult OpenResult() = 0;
    // The database changed rows are written to.
    virtual TDatabase& WriteDatabase() = 0;
    // Registers the open dataset with its database (closed with it).
    void Attach(TDatabase* database);

private:
    // Changed values of a record; the record of an unchanged row is only its result row.
    struct Overlay {
        std::vector<Variant> current;
        std::vector<Variant> old;  // empty: the result row is the value as read
        std::vector<bool> blobModified;
        TUpdateStatus status = usUnmodified;
    };
    struct Record {
        int src = -1;  // row of the result, -1 for an inserted row
        std::uint64_t id = 0;
        std::unique_ptr<Overlay> overlay;
    };
    void CheckActive() const;
    void CheckEditing() const;
    int RowCount() const { return static_cast<int>(records_.size()); }
    const Record& Rec(int row) const;
    Variant StoredValue(const Record& rec, int field) const;
    Variant OriginalValue(const Record& rec, int field) const;
    Variant ReadResult(int srcRow, int field) const;
    void BuildFields();
    void SetCurrent(int row, bool notify);
    void ScrollTo(int row);
    void StartEditing(TDataSetState newState, int row);
    void InsertRow(int row);
    void ApplyRecord(const Record& rec, TUpdateKind kind);
    void MarkApplied(Record& rec);
    void Notify(void (TDataSet::*signal)());
    void SetState(TDataSetState state);

    TDataSetState state_ = dsInactive;
    std::vector<std::unique_ptr<TField>> fields_;
    PgResult result_;
    TServerDateStyle dateStyle_;  // of the connection when the rows were read
    std::vector<Record> records_;
    std::vector<Record> deleted_;  // cached deletes awaiting apply
    std::vector<Variant> editBuffer_;
    std::vector<bool> editBlobModified_;
    int current_ = -1;
    int editRow_ = -1;  // row being edited or inserted
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    bool cachedUpdates_ = false;
    TUpdateSQL* updateObject_ = nullptr;
    int disableCount_ = 0;
    bool refreshPending_ = false;
    std::uint64_t nextId_ = 1;
    TDatabase* attached_ = nullptr;
    friend class TDatabase;
    void DetachFromDatabase();
};

// Keeps a dataset's controls still while a loop walks its rows; they refresh once at the end.
class TControlsDisabled {
public:
    explicit TControlsDisabled(TDataSet& DataSet) : dataSet_(DataSet) { dataSet_.DisableControls(); }
    ~TControlsDisabled() { dataSet_.EnableControls(); }
    TControlsDisabled(const TControlsDisabled&) = delete;
    TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
    TDataSet& dataSet_;
};
