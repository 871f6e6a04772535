// The master-detail editing window: edits one row of a query owned by the opener (MainTable)
// in one of four modes, saves through Grava (transaction, post, apply, OnCommit, commit; on
// failure rollback and edit again), asks on closing whether pending changes are saved, and
// turns itself read-only for a user who may not update, keeping what it took away in
// SavedObjects so that NovoRegistro can give it back. Derived windows override the handlers
// (FormShow, B_GravaClick, ...) and call the base ones explicitly.
#pragma once

#include <array>
#include <functional>

#include "platform/ui/Controls.h"
#include "platform/ui/TForm.h"
#include "platform/ui/TsiLang.h"

class TQuery;
class TDBGrid;

// One entry of what the read-only set-up took away.
struct TSavedObject {
    QObject* SavedObject = nullptr;
    QString SavedClass;
    bool Enabled = false;
    bool ReadOnly = false;
    TNotifyEvent OnShow;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
};
// Entry 0 keeps the window's show handler, entries 1 to 512 the controls.
using TSavedObjects = std::array<TSavedObject, 513>;

class TF_DetailGrid5 : public TForm {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* Owner);

    TPanel* Panel_ToolBar;
    TBevel* Bevel_Panel;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TToolButton* Template_Separator1;
    TSpeedButton* B_Novo;
    TSpeedButton* B_Grava;
    TToolButton* Template_Separator2;
    TSpeedButton* B_Sair;
    TPopupMenu* PopupMenu1;
    TMenuItem* Novo1;
    TMenuItem* Grava1;
    TMenuItem* Sair1;
    TPopupMenu* PopupMenu2;
    TMenuItem* Adiciona1;
    TMenuItem* Modifica1;
    TMenuItem* Exclui1;
    TsiLang* siLang_F_DetailGrid5;

    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    bool SaveObjectsIns = false;
    bool SaveObjectsUpd = false;
    bool SaveObjectsDel = false;
    TQuery* MainTable = nullptr;  // the opener's query, not owned
    QWidget* FirstTabField = nullptr;
    std::function<void(bool AfterDelete)> OnCommit;
    std::function<void()> OnCancel;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // Mode operations; each takes the opener's query.
    void NovoRegistro(TQuery* MTable);
    void AlteraRegistro(TQuery* MTable);
    void ExcluiRegistro(TQuery* MTable, bool Pergunta, int Retorno);
    void ConsultaRegistro(TQuery* MTable);

    // Building blocks.
    void Novo();
    void Altera();
    virtual void Grava();
    void Cancela();
    void ExecutaOnExit();
    virtual void CliqueTitulo(TDBGrid* Grid, int Column);

    // Handlers.
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormActivate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    virtual void B_NovoClick(QObject* Sender);
    virtual void B_GravaClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
    virtual void Grava1Click(QObject* Sender);
    virtual void Novo1Click(QObject* Sender);

protected:
    // The control designed as the window's first active control; derived windows set it
    // before FormCreate runs.
    QWidget* DesignActiveControl = nullptr;
    // Reads the login's insert, update and delete restrictions into NO_Insert, NO_Update, NO_Delete.
    void LeRestricoes();

private:
    void DevolveObjetosSalvos();
};
