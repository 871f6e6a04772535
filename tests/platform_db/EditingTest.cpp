// Editing rows in memory and writing them back through an update object.
#include <QSignalSpy>

#include "DalFixture.h"
#include "platform/db/TDataSource.h"

namespace {

// Each test starts with three receipts, an open query standing on receipt 1, and cached updates,
// so that posts stay in memory until ApplyUpdates.
class EditingTest : public DalFixture {
protected:
    EditingTest() {
        CreateReceipts();
        q.SQL().Add("select id, km, name, note from receipt order by id");
        q.SetCachedUpdates(true);
        q.SetUpdateObject(&upd);
        // A parameter with the OLD_ prefix gets the value as read, the others get the edited one.
        // The row is therefore still found by its old key when the key itself was edited. The
        // prefix and name match in any letter case, as OLD_ID and OLD_id show.
        upd.ModifySQL().Add("update receipt set km = :km, name = :name, note = :note where id = :OLD_ID");
        upd.InsertSQL().Add("insert into receipt (id, km, name) values (:id, :km, :name)");
        upd.DeleteSQL().Add("delete from receipt where id = :OLD_id");
        q.Open();
    }

    TQuery q{"Data_Base"};
    TUpdateSQL upd;
};

TEST_F(EditingTest, EditKeepsTheValueAsReadBesideTheNewOne) {
    q.Edit();
    EXPECT_EQ(q.State(), dsEdit);
    // SetText reads what a user would type, so the dot groups thousands and the comma marks
    // decimals: 1.234,5 becomes 1234.5.
    q.FieldByName("km")->SetText("1.234,5");
    EXPECT_EQ(q.FieldByName("km")->AsFloat(), 1234.5);
    EXPECT_EQ(q.FieldByName("km")->OldValue().AsFloat(), 10.5);
    EXPECT_EQ(q.FieldByName("km")->NewValue().AsFloat(), 1234.5);
    q.Cancel();
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_EQ(q.FieldByName("km")->AsFloat(), 10.5);
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(EditingTest, WritesNeedTheEditStateAndAValidText) {
    // Outside Edit or Insert a write throws, so a value cannot change unless Post or Cancel can
    // settle it.
    EXPECT_THROW(q.FieldByName("km")->SetAsFloat(1), EDatabaseError);
    q.Edit();
    EXPECT_THROW(q.FieldByName("km")->SetText("doze"), EConvertError);
    // Empty text clears a numeric field to null, not to zero. The refused text before it left the
    // row in editing, or this write would throw.
    q.FieldByName("km")->SetText("");
    EXPECT_TRUE(q.FieldByName("km")->IsNull());
}

TEST_F(EditingTest, BeforePostMayRefuseAndTheRowStaysInEditing) {
    q.BeforePost = [](TDataSet* ds) {
        // Abort throws EAbort, which passes through Post to the caller. The row keeps its edit
        // state, so a corrected value can be posted without calling Edit again.
        if (ds->FieldByName("km")->AsFloat() < 0) Abort();
    };
    q.Edit();
    q.FieldByName("km")->SetAsFloat(-1);
    EXPECT_THROW(q.Post(), EAbort);
    EXPECT_EQ(q.State(), dsEdit);
    q.FieldByName("km")->SetAsFloat(5);
    q.Post();
    EXPECT_EQ(q.State(), dsBrowse);
    EXPECT_TRUE(q.UpdatesPending());
}

TEST_F(EditingTest, InsertAddsARowThatCancelRemoves) {
    q.SetRecNo(2);
    q.Insert();
    EXPECT_EQ(q.State(), dsInsert);
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_TRUE(q.FieldByName("id")->IsNull());
    EXPECT_TRUE(q.FieldByName("id")->OldValue().IsNull());
    // Cancel takes the new row out, bringing the count from 4 back to 3, and returns to the row
    // that was current before Insert, here receipt 2.
    q.Cancel();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldByName("id")->AsInteger(), 2);
}

TEST_F(EditingTest, CachedChangesReachTheServerOnlyWhenApplied) {
    q.Edit();
    q.FieldByName("name")->SetAsString("Nova Esperança");
    q.Post();
    q.Append();
    q.FieldByName("id")->SetAsInteger(4);
    q.FieldByName("km")->SetAsFloat(7.25);
    q.FieldByName("name")->SetAsString("Quarta");
    q.Post();
    // The appended row is the fourth, so record 3 is still receipt 3.
    q.SetRecNo(3);
    q.Delete();
    // The cache now holds one change, one new row and one deletion, but the server has none of
    // them. After the apply the count would again be 3 + 1 - 1 = 3, so the checks below look at
    // the single rows.
    EXPECT_EQ(db_.scalar("select count(*) from receipt"), "3");
    q.ApplyUpdates();
    // CommitUpdates settles the cache: nothing is pending any more, and the written values become
    // the old ones for the next edit.
    q.CommitUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(db_.scalar("select name from receipt where id = 1"), "Nova Esperança");
    EXPECT_EQ(db_.scalar("select km from receipt where id = 4"), "7.25");
    EXPECT_EQ(db_.scalar("select count(*) from receipt where id = 3"), "0");
    // After the commit the written values are the values as read.
    q.First();
    EXPECT_EQ(q.FieldByName("name")->OldValue().AsString(), "Nova Esperança");
}

TEST_F(EditingTest, AFailedApplyLeavesTheCacheForARollbackAndASecondApply) {
    q.Edit();
    q.FieldByName("km")->SetAsFloat(99);
    q.Post();
    // The row is re-keyed behind the editor's back: the modify statement finds nothing.
    db_.exec("update receipt set id = 10 where id = 1");
    database_.StartTransaction();
    try {
        q.ApplyUpdates();
        FAIL() << "an update of no row was reported as saved";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find("the update failed"), std::string::npos);
        database_.Rollback();
    }
    EXPECT_TRUE(q.UpdatesPending());
    EXPECT_EQ(q.FieldByName("km")->AsFloat(), 99);
    db_.exec("update receipt set id = 1 where id = 10");
    database_.StartTransaction();
    q.ApplyUpdates();
    database_.Commit();
    // This comes after the database commit on purpose. Had the commit failed, the cache would
    // still hold the changes for another try.
    q.CommitUpdates();
    EXPECT_EQ(db_.scalar("select km from receipt where id = 1"), "99");
}

TEST_F(EditingTest, AnUpdateMatchingSeveralRowsFailsToo) {
    // With the old key 1 the condition matches all three receipts. An apply must change exactly
    // one row, so more than one counts as a failure just as none does.
    upd.ModifySQL().SetText("update receipt set km = :km where id >= :OLD_ID");
    q.Edit();
    q.FieldByName("km")->SetAsFloat(1);
    q.Post();
    EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
}

TEST_F(EditingTest, CancelUpdatesRestoresEveryRowAsRead) {
    q.Edit();
    q.FieldByName("km")->SetAsFloat(1);
    q.Post();
    q.SetRecNo(2);
    q.Delete();
    q.Append();
    q.FieldByName("id")->SetAsInteger(9);
    q.Post();
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    std::vector<std::string> rows;
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back(q.FieldByName("id")->AsString() + ":" + q.FieldByName("km")->AsString());
    // The edited km is 10,5 again, the deleted receipt 2 is back with its null km as empty text,
    // and the appended receipt 9 is gone.
    EXPECT_EQ(rows, (std::vector<std::string>{"1:10,5", "2:", "3:200"}));
}

TEST_F(EditingTest, ALargeObjectTellsWhetherItWasWritten) {
    q.Edit();
    EXPECT_FALSE(q.FieldByName("note")->Modified());
    q.FieldByName("note")->SetAsString("observação");
    EXPECT_TRUE(q.FieldByName("note")->Modified());
    q.Post();
    // Posting does not reset the flag, so it still tells at apply time whether the large object
    // was written. CommitUpdates resets it.
    EXPECT_TRUE(q.FieldByName("note")->Modified());
    q.ApplyUpdates();
    q.CommitUpdates();
    EXPECT_FALSE(q.FieldByName("note")->Modified());
    EXPECT_EQ(db_.scalar("select convert_from(note, 'UTF8') from receipt where id = 1"), "observação");
}

TEST_F(EditingTest, AQueryWithoutCacheOrUpdateObjectIsReadOnly) {
    TQuery plain("Data_Base");
    plain.SQL().Add("select id from receipt");
    plain.Open();
    EXPECT_THROW(plain.Edit(), EDatabaseError);
}

TEST_F(EditingTest, WithoutCacheAPostIsWrittenAtOnce) {
    q.Close();
    // The update object stays attached, so Post runs its modify statement at once and leaves
    // nothing pending.
    q.SetCachedUpdates(false);
    q.Open();
    q.Edit();
    q.FieldByName("km")->SetAsFloat(3);
    q.Post();
    EXPECT_EQ(db_.scalar("select km from receipt where id = 1"), "3");
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(EditingTest, ADataSourcePassesTheNotificationsOn) {
    TDataSource ds;
    ds.SetDataSet(&q);
    QSignalSpy state(&ds, &TDataSource::stateChanged);
    QSignalSpy data(&ds, &TDataSource::dataChanged);
    QSignalSpy field(&ds, &TDataSource::fieldChanged);
    QSignalSpy active(&ds, &TDataSource::activeChanged);
    q.Next();
    EXPECT_EQ(data.count(), 1);
    EXPECT_TRUE(ds.Edit());
    EXPECT_EQ(ds.State(), dsEdit);
    q.FieldByName("km")->SetAsFloat(2);
    EXPECT_EQ(field.count(), 1);
    // The signal carries the field itself, so a listener can refresh just that control.
    EXPECT_EQ(field.at(0).at(0).value<TField*>(), q.FieldByName("km"));
    q.Post();
    // Two changes are certain, from browse to edit and back again with the post.
    EXPECT_GE(state.count(), 2);
    q.DisableControls();
    q.First();
    q.Next();
    EXPECT_EQ(data.count(), 2);  // the post refreshed the record; scrolling stayed silent
    q.EnableControls();
    // EnableControls makes up for the silent scrolling with at least one dataChanged, so that
    // attached controls show the current row.
    EXPECT_GT(data.count(), 2);
    q.Close();
    EXPECT_GE(active.count(), 1);
}

}  // namespace

// A new row counts as a change only from Post on, even after a field has been filled in.
TEST_F(EditingTest, ARowBeingInsertedIsPendingOnlyOnceItIsPosted) {
    q.Insert();
    EXPECT_FALSE(q.UpdatesPending()) << "a fresh, unposted row would make closing ask about nothing";
    q.FieldByName("id")->SetAsFloat(50);
    EXPECT_FALSE(q.UpdatesPending());
    q.Post();
    EXPECT_TRUE(q.UpdatesPending());
}
