// The master-detail editing window on a real table: saving through the server, the closing
// question, the read-only set-up and its undoing, deleting, exit steps, languages.
#include <gtest/gtest.h>

#include "framework/C_DetailGrid5.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TDBGrid.h"
#include "platform_ui/ScriptedUi.h"
#include "support/DataBaseFixture.h"

using namespace talix::test;

namespace {

// An editor of one row of the opener's query, as the later editing windows are built.
class TF_ItemProbe : public TF_DetailGrid5 {
public:
    // Both edits and the grid share one data source, so all three show the same current row of the
    // opener's query.
    TF_ItemProbe(QWidget* owner, TDataSource* ds) : TF_DetailGrid5(owner) {
        DBEdit1 = new TDBEdit(this, "DBEdit1");
        DBEdit1->setGeometry(10, 50, 150, 20);
        DBEdit1->SetDataSource(ds);
        DBEdit1->SetDataField("nome");
        DBEdit2 = new TDBEdit(this, "DBEdit2");
        DBEdit2->setGeometry(10, 80, 150, 20);
        DBEdit2->SetDataSource(ds);
        DBEdit2->SetDataField("km");
        DBGrid1 = new TDBGrid(this, "DBGrid1");
        DBGrid1->setGeometry(170, 50, 300, 250);
        DBGrid1->SetDataSource(ds);
        // The grid carries the window's own popup menu, so the state of its items (Adiciona1,
        // Modifica1, Exclui1) decides what can be done from the grid.
        PopupMenu2->AttachTo(DBGrid1);
        DesignActiveControl = DBEdit1;
    }
    TDBEdit* DBEdit1;
    TDBEdit* DBEdit2;
    TDBGrid* DBGrid1;
};

// Keeps a real table behind a query with cached updates, so that a test can tell three things
// apart: what is typed in the window, what is posted but only cached, and what the server holds.
// Each test calls MakeForm itself.
class DetailGrid5 : public DataBaseFixture {
protected:
    DetailGrid5() {
        // The named check constraint lets a test provoke a refusal by the server just by typing
        // "Proibido", and recognise it by the constraint's name.
        db_.exec(
            "create table item (id integer primary key,"
            " nome text not null constraint ck_item_nome check (nome <> 'Proibido'), km numeric);"
            "insert into item values (1, 'Alfa', 10), (2, 'Beta', 20);");
        // Collects the messages of unhandled exceptions, so that a test can read a failed save
        // from errors.
        Application->OnException = [this](QObject*, const Exception& e) { errors.push_back(e.Message()); };
        // The row is found by :OLD_id, the key as it was read, while :nome and :km carry the new
        // values.
        update.ModifySQL().SetText("update item set nome = :nome, km = :km where id = :OLD_id");
        update.InsertSQL().SetText("insert into item (id, nome, km) values (:id, :nome, :km)");
        update.DeleteSQL().SetText("delete from item where id = :OLD_id");
        query.SQL().SetText("select id, nome, km from item order by id");
        // With cached updates a Post stays on the client; the three statements of the update
        // object write the change when the updates are applied.
        query.SetCachedUpdates(true);
        query.SetUpdateObject(&update);
        source.SetDataSet(&query);
        query.Open();
    }
    ~DetailGrid5() override {
        // The window goes first, while the source its controls are attached to still exists. Where
        // no window was made, form is null and delete does nothing.
        delete form;
        // The handler captures this fixture, so it must not stay on the application object once
        // the fixture is gone.
        Application->OnException = nullptr;
    }
    // Left out of the constructor so that a test can first set up what the window should find,
    // such as a restriction row or another language.
    TF_ItemProbe* MakeForm() {
        form = TForm::Create<TF_ItemProbe>(nullptr, &source);
        return form;
    }
    // Asks the table itself and not the query, so a change that is typed or only cached does not
    // show here. A row that no longer exists gives an empty string, which the delete test relies
    // on.
    std::string Stored(int id, const char* column) {
        return db_.scalar("select " + std::string(column) + " from item where id = " + std::to_string(id));
    }
    // Selecting everything first makes the typed text replace the old value instead of being added
    // to it.
    static void Retype(TDBEdit* edit, const QString& text) {
        FocusOn(edit);
        edit->selectAll();
        Type(text);
    }

    ScriptedUi ui;
    TUpdateSQL update;
    TQuery query{"Data_Base"};
    TDataSource source;
    TF_ItemProbe* form = nullptr;
    std::vector<std::string> errors;
};

}  // namespace

// The check constraint turns the save down. The window must then be as it was before the click:
// open, the row in editing with the typed value, and no transaction left over.
TEST_F(DetailGrid5, SaveRefusedByTheServerRollsBackKeepsTypedValuesAndStaysOpen) {
    MakeForm();
    // The script is handed over before AlteraRegistro is called, because that call shows the
    // window modally and comes back only when it has closed.
    ui.OnModal([&](QDialog&) {
        Retype(form->DBEdit1, "Proibido");
        QTest::mouseClick(form->B_Grava, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible()) << "a refused save closed the window";
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("ck_item_nome"), std::string::npos) << errors[0];
        EXPECT_EQ(query.State(), dsEdit) << "the row must be back in editing";
        EXPECT_EQ(query.FieldByName("nome")->AsString(), "Proibido");
        EXPECT_FALSE(database_.InTransaction()) << "the failed save was not rolled back";
        // The answer is queued before the key press, since Escape brings up the closing question
        // at once. No drops "Proibido", so the table keeps "Alfa".
        ui.Answer(mrNo);
        Press(Qt::Key_Escape);
    });
    query.First();
    form->AlteraRegistro(&query);
    EXPECT_EQ(Stored(1, "nome"), "Alfa");
    EXPECT_EQ(ui.Last().Text, "Dados alterados. Deseja gravar o registro?");
    EXPECT_EQ(ui.Last().Buttons, TMsgDlgButtons(mbYesNoCancel));
}

// Runs the same window four times on the same row, so each part starts from what the one before it
// stored: "Alfa2" is saved by Yes and must outlast the discarded "Alfa3".
TEST_F(DetailGrid5, ClosingQuestionYesSavesNoDiscardsCancelStays) {
    MakeForm();
    // Yes
    ui.OnModal([&](QDialog&) {
        Retype(form->DBEdit1, "Alfa2");
        ui.Answer(mrYes);
        Press(Qt::Key_Escape);
    });
    query.First();
    form->AlteraRegistro(&query);
    EXPECT_EQ(Stored(1, "nome"), "Alfa2");
    // Cancel, then No
    ui.OnModal([&](QDialog&) {
        Retype(form->DBEdit1, "Alfa3");
        // Two answers for two attempts to leave: the first click is cancelled and the window
        // stays, the second discards the value and closes it.
        ui.Answer(mrCancel);
        QTest::mouseClick(form->B_Sair, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible()) << "Cancel must keep the window open";
        ui.Answer(mrNo);
        QTest::mouseClick(form->B_Sair, Qt::LeftButton);
    });
    form->AlteraRegistro(&query);
    EXPECT_EQ(Stored(1, "nome"), "Alfa2");
    EXPECT_EQ(query.FieldByName("nome")->AsString(), "Alfa2") << "No must discard the typed value";
    EXPECT_EQ(query.State(), dsBrowse);
    // saving with the button closes without a question
    ui.OnModal([&](QDialog&) {
        Retype(form->DBEdit2, "99");
        Press(Qt::Key_S, Qt::ControlModifier);
    });
    // The earlier parts have already shown questions, so the count is noted here and must be the
    // same after the save by Ctrl+S.
    const size_t boxes = ui.Shown().size();
    form->AlteraRegistro(&query);
    EXPECT_EQ(Stored(1, "km"), "99");
    EXPECT_EQ(ui.Shown().size(), boxes) << "a saved row must close without a question";
}

// The row is in browse state while the window is open, so nothing is being edited. The question
// must still come up because of the cached change, and Yes must write it to the table.
TEST_F(DetailGrid5, YesOnClosingAConsultedRowSavesTheChangesAlreadyPending) {
    MakeForm();
    query.First();
    query.Edit();
    query.FieldByName("nome")->SetAsString("Alfa pendente");
    query.Post();  // cached: not yet written
    ui.OnModal([&](QDialog&) {
        ui.Answer(mrYes);
        Press(Qt::Key_Escape);
    });
    form->ConsultaRegistro(&query);
    EXPECT_EQ(ui.Last().Text, "Dados alterados. Deseja gravar o registro?");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Stored(1, "nome"), "Alfa pendente") << "Yes saved nothing";
    EXPECT_FALSE(query.UpdatesPending());
    EXPECT_EQ(query.State(), dsBrowse);
}

// Opens the window twice: first with updates restricted, then without any restriction. What the
// first opening switched off must be back in the second, and B_Novo, disabled beforehand, must be
// disabled still.
TEST_F(DetailGrid5, NoUpdateMakesTheWindowReadOnlyAndNovoRegistroGivesEverythingBack) {
    // The 0 leaves inserting allowed while the two values of 1 take away updating and deleting;
    // the states of the three menu items below show the effect.
    db_.exec("insert into talix.usuario_restricao values (current_user, 0, 1, 1)");
    MakeForm();
    form->B_Novo->setEnabled(false);  // a state of its own that must come back as it was
    ui.OnModal([&](QDialog&) {
        EXPECT_FALSE(form->B_Novo->isEnabled());
        EXPECT_FALSE(form->B_Grava->isEnabled());
        EXPECT_TRUE(form->B_Sair->isEnabled());
        EXPECT_FALSE(form->Novo1->isEnabled());
        EXPECT_FALSE(form->Grava1->isEnabled());
        EXPECT_TRUE(form->Sair1->isEnabled());
        EXPECT_TRUE(form->Adiciona1->isEnabled()) << "insert is allowed";
        EXPECT_FALSE(form->Modifica1->isEnabled());
        EXPECT_FALSE(form->Exclui1->isEnabled()) << "delete is restricted";
        EXPECT_TRUE(form->DBGrid1->ReadOnly());
        EXPECT_FALSE(form->OnShow) << "the show handler is kept aside";
        Retype(form->DBEdit1, "Mudado");
        Press(Qt::Key_S, Qt::ControlModifier);  // Grava1 is disabled: nothing is saved
        Press(Qt::Key_Escape);                  // no question when the user may not update
    });
    query.First();
    form->AlteraRegistro(&query);
    // Neither the shortcut nor Escape may have shown a box, although the text in the edit had been
    // changed.
    EXPECT_TRUE(ui.Shown().empty());
    EXPECT_EQ(query.State(), dsBrowse);
    EXPECT_EQ(query.FieldByName("nome")->AsString(), "Alfa") << "the typed change must be cancelled";
    EXPECT_EQ(Stored(1, "nome"), "Alfa");
    EXPECT_FALSE(query.UpdatesPending());

    // Lifts the restriction between the two openings; the same window object is used again, so its
    // states must really be restored.
    db_.exec("delete from talix.usuario_restricao");
    ui.OnModal([&](QDialog&) {
        EXPECT_FALSE(form->B_Novo->isEnabled()) << "B_Novo must get its own earlier state back";
        EXPECT_TRUE(form->B_Grava->isEnabled());
        EXPECT_TRUE(form->Grava1->isEnabled());
        EXPECT_TRUE(form->Modifica1->isEnabled());
        EXPECT_TRUE(form->Exclui1->isEnabled());
        EXPECT_FALSE(form->DBGrid1->ReadOnly());
        EXPECT_TRUE(form->OnShow) << "the show handler must be attached again";
        // NovoRegistro has already put the query on a new row by the time the window shows.
        EXPECT_EQ(query.State(), dsInsert);
        ui.Answer(mrNo);  // whether a fresh row asks is checked on its own below
        Press(Qt::Key_Escape);
    });
    form->NovoRegistro(&query);
    // A count of zero means that no control state is still kept aside after the window was given
    // everything back.
    EXPECT_EQ(form->SavedObjectsCount, 0);
    EXPECT_EQ(query.State(), dsBrowse);
}

// Only a stored 1 restricts. Other numbers and a null must leave the window fully usable, and its
// user must be asked before a change is lost.
TEST_F(DetailGrid5, OnlyARestrictionOfOneMakesTheWindowReadOnly) {
    MakeForm();
    for (const char* value : {"2", "null", "-1"}) {
        SCOPED_TRACE(value);
        db_.exec("delete from talix.usuario_restricao");
        // The same value fills all three restriction columns, for example "values (current_user,
        // 2, 2, 2)".
        db_.exec(std::string("insert into talix.usuario_restricao values (current_user, ") + value + ", " + value +
                 ", " + value + ")");
        // Each flag starts at the value that fails its check below, so a script that never ran
        // cannot pass for a good result.
        bool grava = false, modifica = false, adiciona = false, exclui = false, grid = true;
        ui.OnModal([&](QDialog&) {
            grava = form->B_Grava->isEnabled() && form->Grava1->isEnabled();
            modifica = form->Modifica1->isEnabled();
            adiciona = form->Adiciona1->isEnabled();
            exclui = form->Exclui1->isEnabled();
            grid = form->DBGrid1->ReadOnly();
            Retype(form->DBEdit1, "Mudado");
            ui.Answer(mrNo);  // a user who may update is asked on closing
            Press(Qt::Key_Escape);
        });
        query.First();
        form->AlteraRegistro(&query);
        EXPECT_TRUE(grava && modifica && adiciona && exclui) << "no restriction: every button and item stays";
        EXPECT_FALSE(grid);
        ASSERT_FALSE(ui.Shown().empty()) << "the closing question was not asked";
        EXPECT_EQ(ui.Last().Text.toStdString(), "Dados alterados. Deseja gravar o registro?");
    }
}

// A new row that was not touched counts neither as a change nor as a pending update, so Escape
// closes without a question and the query is back to its two rows.
TEST_F(DetailGrid5, ClosingAFreshUntouchedRowAsksNothing) {
    MakeForm();
    ui.OnModal([&](QDialog&) {
        EXPECT_EQ(query.State(), dsInsert);
        EXPECT_FALSE(query.UpdatesPending()) << "an unposted new row is not a pending update";
        Press(Qt::Key_Escape);
    });
    form->NovoRegistro(&query);
    EXPECT_TRUE(ui.Shown().empty()) << "closing a new row nobody typed into asked a question";
    EXPECT_EQ(query.RecordCount(), 2);
}

// The second argument says whether to ask, the third is the answer to use when not asking. The
// calls set the two against each other: when the user is asked, the user's answer wins over the
// given one.
TEST_F(DetailGrid5, ExcluiRegistroAsksOrUsesTheGivenAnswer) {
    MakeForm();
    query.First();
    // The given mrYes must be ignored here, because the question is shown and answered with No.
    ui.Answer(mrNo);
    form->ExcluiRegistro(&query, true, mrYes);
    EXPECT_EQ(Stored(1, "nome"), "Alfa") << "No must keep the row";
    EXPECT_EQ(ui.Last().Text, "Deseja excluir registro?");
    EXPECT_EQ(ui.Last().Buttons, TMsgDlgButtons(mbYesNo));
    // Without the question the given mrNo decides, so the row stays.
    form->ExcluiRegistro(&query, false, mrNo);
    EXPECT_EQ(Stored(1, "nome"), "Alfa");
    int commits = 0;
    // Counts the two deletions that go through; the refused ones come before the handler is
    // attached.
    form->OnCommit = [&](bool afterDelete) {
        ++commits;
        EXPECT_TRUE(afterDelete);
    };
    form->ExcluiRegistro(&query, false, mrYes);
    EXPECT_EQ(Stored(1, "nome"), "") << "Retorno 6 without asking must delete";
    ui.Answer(mrYes);
    // The reverse of the first call: the given mrNo is ignored and the user's Yes deletes row 2,
    // now the only one left.
    form->ExcluiRegistro(&query, true, mrNo);
    EXPECT_EQ(Stored(2, "nome"), "");
    EXPECT_EQ(commits, 2);
    EXPECT_FALSE(query.UpdatesPending());
    EXPECT_FALSE(database_.InTransaction());
}

// Ctrl+S does not move the focus by itself, so the save has to run the exit step of the focused
// box, and must stop when that step aborts.
TEST_F(DetailGrid5, ExitStepRefusingItsValueOnSaveKeepsTheWindowOpenAndTheFocus) {
    MakeForm();
    form->DBEdit2->OnExit = [&](QObject*) {
        if (query.FieldByName("km")->AsFloat() < 0) {
            MessageDlg("Km negativo", mtWarning, mbOK);
            // Abort ends the operation with a silent exception, so the message above it is the
            // only box the user sees.
            Abort();
        }
    };
    ui.OnModal([&](QDialog&) {
        Retype(form->DBEdit2, "-5");
        ui.Answer(mrOk);
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2) << "the box must have the focus again";
        EXPECT_EQ(Stored(1, "km"), "10") << "a refused value was saved";
        // The corrected value passes the exit step, and this time Ctrl+S saves and closes the
        // window.
        Retype(form->DBEdit2, "15");
        Press(Qt::Key_S, Qt::ControlModifier);
    });
    query.First();
    form->AlteraRegistro(&query);
    // The one box is the warning; the successful save closed without the closing question.
    EXPECT_EQ(ui.Shown().size(), 1u);
    EXPECT_EQ(Stored(1, "km"), "15");
}

// Language 2 gives the Spanish captions and 3 the English ones. B_Grava and Modifica1 keep their
// Portuguese captions under Spanish.
TEST_F(DetailGrid5, SpanishShowsTheSpanishCaptionsAndKeepsPortugueseWhereTheCellIsEmpty) {
    TsiLangDispatcher dispatcher;
    // The global dispatcher is replaced only while the window is built, then put back so that
    // later tests find it unchanged.
    TsiLangDispatcher* previous = siLangDispatcher_Main;
    siLangDispatcher_Main = &dispatcher;
    dispatcher.SetActiveLanguage(2);
    MakeForm();
    siLangDispatcher_Main = previous;
    EXPECT_EQ(form->B_Novo->Caption(), "&Nuevo");
    EXPECT_EQ(form->B_Sair->Caption(), "&Salir");
    EXPECT_EQ(form->Sair1->Caption(), "&Salir");
    EXPECT_EQ(form->Adiciona1->Caption(), QString::fromUtf8("&Añade"));
    EXPECT_EQ(form->Exclui1->Caption(), "&Borra");
    EXPECT_EQ(form->B_Grava->Caption(), "&Grava");
    EXPECT_EQ(form->Modifica1->Caption(), "&Modifica");
    ui.Answer(mrNo);
    query.First();
    form->ExcluiRegistro(&query, true, mrNo);
    EXPECT_EQ(ui.Last().Text, "Desea borrar el registro?");
    // The window follows the dispatcher it was built with: a language change after construction
    // reaches its captions too, although the global one has been restored.
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(form->Sair1->Caption(), "E&xit");
}
