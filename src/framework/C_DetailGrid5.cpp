/*
 * Shows a modal window over one row of the opener's query and carries its edits to the database.
 * The opener calls a mode operation, which sets MainTable, puts the row into insert or edit where
 * the mode needs it, and waits in ShowModal while the handlers work on that same query; deleting
 * shows no window. The save buttons run ExecutaOnExit first, so that the focused box has written
 * its value, and then Grava; closing passes through FormClose, which may ask and save the same
 * way. AlteraRegistro leaves a request in the SaveObjects flags that FormActivate carries out
 * once, and NovoRegistro undoes it through DevolveObjetosSalvos.
 */
#include "framework/C_DetailGrid5.h"

#include <memory>

#include <QPlainTextEdit>
#include <QScopeGuard>

#include "framework/C_Global_Form5.h"
#include "platform/db/EDatabaseError.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TQuery.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TDBGrid.h"
#include "session/U_TALIX.h"

namespace {

// coalesce turns a null answer into 0, so a restriction the package leaves unset counts as absent.
// The adjacent literals join into a single SQL line.
const TStringList kSqlRestricoes{
    "SELECT coalesce(pkg_talix.get_no_insert(),0) NO_INSERT, coalesce(pkg_talix.get_no_update(),0) NO_UPDATE, "
    "coalesce(pkg_talix.get_no_delete(),0) NO_DELETE",
};

// True while the row is in edit or insert, that is, while there is something to post or cancel. A
// null query gives false, so callers need no check of their own.
bool Editing(const TQuery* q) { return q && (q->State() == dsEdit || q->State() == dsInsert); }

using T3 = TsiLang::Texts;

}  // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* Owner) : TForm(Owner) {
    setObjectName(QStringLiteral("F_DetailGrid5"));
    SetCaption(QStringLiteral("F_DetailGrid5"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    SetPosition(poScreenCenter);
    resize(525, 347);
    SetDesktopFont(this);
    SetKeyPreview(true);

    const TToolBarStrip s = BuildToolBarStrip(this);
    Panel_ToolBar = s.Panel_ToolBar;
    Bevel_Panel = s.Bevel_Panel;
    Panel_TopToolBar = s.Panel_TopToolBar;
    ToolBar1 = s.ToolBar1;
    Template_Separator1 = new TToolButton(ToolBar1, QStringLiteral("Template_Separator1"), 5);
    B_Novo = new TSpeedButton(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                              QStringLiteral("Gravar e inserir um registro"));
    B_Grava = new TSpeedButton(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                               QStringLiteral("Gravar e fechar a tela"));
    Template_Separator2 = new TToolButton(ToolBar1, QStringLiteral("Template_Separator2"), 8);
    B_Sair = new TSpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a janela"));

    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    Novo1 = PopupMenu1->Add(QStringLiteral("Novo1"), QStringLiteral("&Novo"), QKeySequence(Qt::Key_Insert));
    Grava1 = PopupMenu1->Add(QStringLiteral("Grava1"), QStringLiteral("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->AddSeparator(QStringLiteral("N1"));
    Sair1 = PopupMenu1->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    PopupMenu1->AttachTo(this);

    // The grid menu of derived windows; they attach it to their grid and connect its items.
    PopupMenu2 = new TPopupMenu(this, QStringLiteral("PopupMenu2"));
    Adiciona1 = PopupMenu2->Add(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"), QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->Add(QStringLiteral("Modifica1"), QStringLiteral("&Modifica"), QKeySequence(Qt::Key_Return));
    Exclui1 = PopupMenu2->Add(QStringLiteral("Exclui1"), QStringLiteral("&Exclui"),
                              QKeySequence(Qt::CTRL | Qt::Key_Delete));

    siLang_F_DetailGrid5 = new TsiLang(this, QStringLiteral("siLang_F_DetailGrid5"));
    siLang_F_DetailGrid5->AddCaption(QStringLiteral("Adiciona1"),
                                     T3{"&Adiciona", QString::fromUtf8("&Añade"), "&Adds"});
    // A button and its menu item take their caption from the same entry, so the two cannot drift
    // apart. The texts stand in the order Portuguese, Spanish, English.
    for (const char* name : {"B_Novo", "Novo1"}) {
        siLang_F_DetailGrid5->AddCaption(QString::fromLatin1(name), T3{"&Novo", "&Nuevo", "&New"});
    }
    for (const char* name : {"B_Sair", "Sair1"}) {
        siLang_F_DetailGrid5->AddCaption(QString::fromLatin1(name), T3{"&Sair", "&Salir", "E&xit"});
    }
    siLang_F_DetailGrid5->AddCaption(QStringLiteral("Exclui1"), T3{"&Exclui", "&Borra", "&Delete"});
    for (const char* name : {"B_Grava", "Grava1"}) {
        siLang_F_DetailGrid5->AddCaption(QString::fromLatin1(name), T3{"&Grava", "", ""});
    }
    siLang_F_DetailGrid5->AddCaption(QStringLiteral("Modifica1"), T3{"&Modifica", "", ""});
    siLang_F_DetailGrid5->AddHint(QStringLiteral("B_Novo"), T3{"Gravar e inserir um registro", "", ""});
    siLang_F_DetailGrid5->AddHint(QStringLiteral("B_Grava"), T3{"Gravar e fechar a tela", "", ""});
    siLang_F_DetailGrid5->AddHint(QStringLiteral("B_Sair"), T3{"Fechar a janela", "", ""});
    siLang_F_DetailGrid5->AddString(
        QStringLiteral("IDS_0"), T3{"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
    siLang_F_DetailGrid5->AddString(QStringLiteral("IDS_1"), T3{"Dados alterados. Deseja gravar o registro?",
                                                                "Desea gravar el registro?", "Do you save record?"});
    siLang_F_DetailGrid5->SetLangDispatcher(siLangDispatcher_Main);

    // The connected handlers are virtual, so a derived window changes a button by overriding its
    // handler and must not connect it a second time, or the action would run twice.
    Connect(B_Novo, &QToolButton::clicked, this, &TF_DetailGrid5::B_NovoClick);
    Connect(B_Grava, &QToolButton::clicked, this, &TF_DetailGrid5::B_GravaClick);
    Connect(B_Sair, &QToolButton::clicked, this, &TF_DetailGrid5::B_SairClick);
    Connect(Novo1, &QAction::triggered, this, &TF_DetailGrid5::Novo1Click);
    Connect(Grava1, &QAction::triggered, this, &TF_DetailGrid5::Grava1Click);
    Connect(Sair1, &QAction::triggered, this, &TF_DetailGrid5::Sair1Click);
}

// ---- restrictions and saved objects -------------------------------------------------------

void TF_DetailGrid5::LeRestricoes() {
    // Runs before the window is shown, so an error here leaves the mode operation without opening
    // anything and the three flags keep their earlier values. Only the value 1 restricts; 0 or 2
    // both read as allowed.
    auto q = std::make_unique<TQuery>("Data_Base");
    q->SQL().Assign(kSqlRestricoes);
    q->Open();
    NO_Insert = q->FieldByName("NO_INSERT")->AsInteger() == 1;
    NO_Update = q->FieldByName("NO_UPDATE")->AsInteger() == 1;
    NO_Delete = q->FieldByName("NO_DELETE")->AsInteger() == 1;
}

// Puts back what FormActivate took away, entry by entry, up to SavedObjectsCount. Entry 0 carries
// the show handler and no control, hence its own branch; with a count of 0 nothing changes, not
// even OnShow. The class name saved with each entry decides which cast and which property apply.
void TF_DetailGrid5::DevolveObjetosSalvos() {
    for (int i = 0; i < SavedObjectsCount; ++i) {
        TSavedObject& e = SavedObjects[size_t(i)];
        if (i == 0) {
            OnShow = e.OnShow;
            continue;
        }
        if (e.SavedClass == QLatin1String("TSpeedButton")) {
            static_cast<QWidget*>(e.SavedObject)->setEnabled(e.Enabled);
        } else if (e.SavedClass == QLatin1String("TMenuItem")) {
            static_cast<QAction*>(e.SavedObject)->setEnabled(e.Enabled);
        } else if (e.SavedClass == QLatin1String("TDBGrid")) {
            static_cast<TDBGrid*>(e.SavedObject)->SetReadOnly(e.ReadOnly);
        }
    }
}

// ---- mode operations ----------------------------------------------------------------------

void TF_DetailGrid5::NovoRegistro(TQuery* MTable) {
    // The saved state must be given back before the count is cleared, because the count bounds the
    // restoring loop. Clearing SaveObjectsNow then keeps FormActivate from making the window
    // read-only, so a new row can be typed even after an earlier read-only visit.
    MainTable = MTable;
    LeRestricoes();
    DevolveObjetosSalvos();
    SavedObjectsCount = 0;
    SaveObjectsNow = SaveObjectsIns = SaveObjectsUpd = SaveObjectsDel = false;
    Novo();
    ShowModal();
    // A row still in editing after the window has closed was not saved; cancelling it keeps the
    // opener's query from staying in insert state.
    if (Editing(MainTable)) MainTable->Cancel();
}

void TF_DetailGrid5::AlteraRegistro(TQuery* MTable) {
    MainTable = MTable;
    LeRestricoes();
    // An earlier read-only visit left OnShow empty. It is put back first, so that FormActivate
    // saves the real handler again and does not overwrite entry 0 with an empty one.
    if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
    // The request is raised by the update restriction alone: with NO_Update 0 FormActivate returns
    // at once, whatever the other two flags say.
    SaveObjectsNow = NO_Update;
    SaveObjectsIns = NO_Insert;
    SaveObjectsUpd = NO_Update;
    SaveObjectsDel = NO_Delete;
    Altera();
    ShowModal();
    if (Editing(MainTable)) MainTable->Cancel();
}

// With Pergunta true the user's answer replaces Retorno; with false the caller's Retorno decides,
// so (query, false, mrYes) deletes without asking and any value but mrYes does nothing.
void TF_DetailGrid5::ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno) {
    if (Pergunta) {
        Retorno = MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault(QStringLiteral("IDS_0")), mtConfirmation, mbYesNo);
    }
    if (Retorno != mrYes) return;
    MainTable = MTable;
    TDatabase& db = MainTable->Database();
    // A transaction the opener has already begun is joined, not nested, and the commit or rollback
    // below then ends it too. Starting stands outside the try, since a failed start leaves nothing
    // to roll back.
    if (!db.InTransaction()) db.StartTransaction();
    try {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        // Called after the deletion is applied and before the commit, so what the handler writes
        // belongs to the same transaction, and an exception from it undoes the deletion too. The
        // handler may end the transaction itself, hence the check before Commit.
        if (OnCommit) OnCommit(true);
        if (db.InTransaction()) db.Commit();
    } catch (...) {
        if (db.InTransaction()) db.Rollback();
        // The rollback undoes the server's side; this drops the cached deletion, so the opener's
        // query shows the row again.
        Cancela();
        throw;
    }
    // Reached after the commit alone: the cached changes are let go once the server has them,
    // never while a rollback could still need them.
    MainTable->CommitUpdates();
}

// The query is not put into edit. The four enabled states are remembered and given back by the
// scope guard, also when ShowModal throws, because the same window object can later be opened in
// another mode.
void TF_DetailGrid5::ConsultaRegistro(TQuery* MTable) {
    MainTable = MTable;
    const bool grava = B_Grava->isEnabled(), novo = B_Novo->isEnabled();
    const bool grava1 = Grava1->isEnabled(), novo1 = Novo1->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    const auto restore = qScopeGuard([&] {
        B_Grava->setEnabled(grava);
        B_Novo->setEnabled(novo);
        Grava1->setEnabled(grava1);
        Novo1->setEnabled(novo1);
    });
    ShowModal();
}

// ---- building blocks ----------------------------------------------------------------------

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Altera() { MainTable->Edit(); }

// Order matters: Post moves the typed row into the cache, ApplyUpdates sends the cache, OnCommit
// adds the derived window's own writes, and Commit ends it all together. Any failure before
// CommitUpdates rolls back and is rethrown, so callers must not go on as if the row were saved.
void TF_DetailGrid5::Grava() {
    TDatabase& db = MainTable->Database();
    if (!db.InTransaction()) db.StartTransaction();
    try {
        // A row shown only for consulting has nothing to post; its pending changes still go.
        if (Editing(MainTable)) MainTable->Post();
        MainTable->ApplyUpdates();
        if (OnCommit) OnCommit(false);
        if (db.InTransaction()) db.Commit();
    } catch (...) {
        if (db.InTransaction()) db.Rollback();
        // the row goes back into editing with what the user typed; a row still in editing
        // (a refused post) stays as it is
        if (!Editing(MainTable)) Altera();
        throw;
    }
    MainTable->CommitUpdates();
}

void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }

// Makes the focused box write its value and run its exit step now, with errors reaching the caller
// instead of being lost in a focus change. The handler is detached while focus is taken away, then
// called directly, so it runs once. The guard reattaches it and returns the focus on every way
// out, Abort included. A focused control that is no TDBEdit just loses and regains focus.
void TF_DetailGrid5::ExecutaOnExit() {
    QWidget* focused = ActiveControl();
    auto* edit = qobject_cast<TDBEdit*>(focused);
    TNotifyEvent exitHandler;
    if (edit) {
        exitHandler = edit->OnExit;
        edit->OnExit = nullptr;
    }
    const auto reattach = qScopeGuard([&] {
        if (edit) edit->OnExit = exitHandler;
        if (focused && focused->isVisible() && focused->isEnabled() && focused->focusPolicy() != Qt::NoFocus) {
            focused->setFocus(Qt::OtherFocusReason);
        }
    });
    SetActiveControl(nullptr);
    // a value the box could not write (its error is shown already) stops here
    if (edit && edit->Modified()) Abort();
    if (edit && exitHandler) exitHandler(edit);
}

void TF_DetailGrid5::CliqueTitulo(TDBGrid* Grid, int Column) { OrdenaGridPorTitulo(Grid, Column); }

// ---- handlers ------------------------------------------------------------------------------

void TF_DetailGrid5::FormCreate(QObject*) {
    // Replaces both callbacks with empty ones, so a derived window must set its own after calling
    // this handler, or they are lost.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    FirstTabField = DesignActiveControl;
}

void TF_DetailGrid5::FormShow(QObject*) {
    if (FirstTabField && FirstTabField->isVisible() && FirstTabField->isEnabled()) {
        FirstTabField->setFocus(Qt::OtherFocusReason);
    }
}

// Runs at each activation but works only when AlteraRegistro has asked for it, and clears the
// request at the end; a second pass would save the already disabled states over the real ones.
void TF_DetailGrid5::FormActivate(QObject*) {
    if (!SaveObjectsNow) return;
    raise();
    SavedObjects[0] = TSavedObject{};
    SavedObjects[0].OnShow = OnShow;
    // Without OnShow the window's show step no longer runs; B_NovoClick checks for this before
    // calling it.
    OnShow = nullptr;
    SavedObjectsCount = 1;
    for (QObject* c : Components()) {
        if (SavedObjectsCount >= int(SavedObjects.size())) break;  // beyond the table: left as it is
        // className gives the object's exact class, so a subclass with its own Q_OBJECT is not
        // matched and stays as it is. B_Sair and Sair1 are passed over to leave the user a way
        // out.
        const QString cls = QString::fromLatin1(c->metaObject()->className());
        TSavedObject& e = SavedObjects[size_t(SavedObjectsCount)];
        if (cls == QLatin1String("TSpeedButton") && c != B_Sair) {
            auto* b = static_cast<TSpeedButton*>(c);
            e = TSavedObject{c, cls, b->isEnabled(), false, {}, {}, {}, {}};
            b->setEnabled(false);
            ++SavedObjectsCount;
        } else if (cls == QLatin1String("TMenuItem") && c != Sair1) {
            auto* m = static_cast<TMenuItem*>(c);
            e = TSavedObject{c, cls, m->isEnabled(), false, {}, {}, {}, {}};
            m->setEnabled(false);
            ++SavedObjectsCount;
        } else if (cls == QLatin1String("TDBGrid")) {
            auto* g = static_cast<TDBGrid*>(c);
            e = TSavedObject{c, cls, g->isEnabled(), g->ReadOnly(), {}, {}, {}, {}};
            g->SetReadOnly(true);
            ++SavedObjectsCount;
        }
    }
    // After the visit, so that every item's own earlier state is what gets saved.
    Adiciona1->setEnabled(!SaveObjectsIns);
    // With NO_Insert 0, NO_Update 1 and NO_Delete 0, Adiciona1 and Exclui1 end enabled and
    // Modifica1 disabled.
    Modifica1->setEnabled(!SaveObjectsUpd);
    Exclui1->setEnabled(!SaveObjectsDel);
    SaveObjectsNow = SaveObjectsIns = SaveObjectsUpd = SaveObjectsDel = false;
}

void TF_DetailGrid5::FormClose(QObject*, TCloseAction& Action) {
    if (!MainTable || NO_Update) return;
    // Leaving runs a box's exit step only for text typed and not yet written, and only once: a
    // refusal is told, yet never holds the window (No still discards and leaves).
    bool completado = false, recusado = false;
    if (Editing(MainTable)) {
        const auto* edit = qobject_cast<TDBEdit*>(ActiveControl());
        if (edit && edit->Modified()) {
            try {
                ExecutaOnExit();
                completado = true;
            } catch (const EAbort&) {
                recusado = true;
            }
        }
    }
    // UpdatesPending covers changes already in the cache. A query without cached updates is closed
    // with no question.
    if (MainTable->CachedUpdates() && (MainTable->UpdatesPending() || RegistroAlterado(MainTable))) {
        const int answer = MessageDlg(siLang_F_DetailGrid5->GetTextOrDefault(QStringLiteral("IDS_1")), mtConfirmation,
                                      mbYesNoCancel);
        if (answer == mrYes) {
            try {
                if (recusado) Abort();  // the value refused a moment ago is not saved; its message was shown
                // a save runs every rule, the focused box's step included, as the save button does
                if (!completado && Editing(MainTable)) ExecutaOnExit();
                Grava();
            } catch (...) {
                // A failed save keeps the window open, with the row as Grava left it, so the user
                // can correct it or leave with No.
                Action = caNone;
                throw;
            }
        } else if (answer == mrNo) {
            Cancela();
        } else {
            Action = caNone;
        }
    }
}

void TF_DetailGrid5::FormKeyPress(QObject*, QChar& Key) {
    if (Key != QChar('\r')) return;
    QWidget* active = ActiveControl();
    // In a data grid Enter moves a column on and Key stays set; in a multi-line text it stays a
    // line break. A TcxGrid falls through to the lines below, so here Enter leaves it, unlike in
    // TF_Single_Form5.
    if (auto* grid = qobject_cast<TDBGrid*>(active); grid && !qobject_cast<TcxGrid*>(active)) {
        grid->SelectNextColumn();
        return;
    }
    if (qobject_cast<QPlainTextEdit*>(active)) return;
    Key = QChar();
    SelectNext();
}

void TF_DetailGrid5::B_NovoClick(QObject* Sender) {
    // If the exit step or the save throws, no new row is begun and the user stays on the current
    // one. After a good save the show handler runs again, so the new row starts like a freshly
    // opened window.
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow(Sender);
}

void TF_DetailGrid5::B_GravaClick(QObject*) {
    ExecutaOnExit();
    try {
        Grava();
    } catch (const EDatabaseError& E) {
        // The server may have kept the save or not: what was typed is let go, and the window
        // that opened this one shows what the server holds.
        if (E.SQLState() == TDatabase::kResolutionUnknown) {
            Cancela();
            Close();
        }
        throw;
    }
    Close();
}

void TF_DetailGrid5::B_SairClick(QObject*) { Close(); }

// Goes through the button, so an override of B_SairClick serves Escape as well.
void TF_DetailGrid5::Sair1Click(QObject*) { B_Sair->Click(); }

// A shortcut does no more than its button: a disabled button is not clicked through it.
void TF_DetailGrid5::Grava1Click(QObject*) {
    if (B_Grava->isEnabled()) B_Grava->Click();
}

void TF_DetailGrid5::Novo1Click(QObject*) {
    if (B_Novo->isEnabled()) B_Novo->Click();
}
