#include "plugin/Library.h"

#include <climits>
#include <cmath>
#include <memory>

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>

#include "errors/U_Erro.h"
#include "freight/U_FechamentoFrete.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/sys/SysUtils.h"
#include "platform/sys/TStrings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyDispatch.h"
#include "platform/ui/TApplication.h"
#include "session/U_Datamodule_Library.h"
#include "session/U_TALIX.h"

namespace library {
namespace {

QWidget* applicationWindow = nullptr;
// The application object made for a host that has none (a host written without Qt).
std::unique_ptr<QApplication> ownApplication;

// Clears the global reference first, then destroys what it held.
template <class T>
void Release(T*& global) {
    std::unique_ptr<T> held(global);
    global = nullptr;
}

// Compared in whole milliseconds so that exactly three hours is never lost to rounding.
bool RelogiosProximos(TDateTime servidor, TDateTime local) {
    const double diferenca = std::llround((servidor - local) * 86400000.0);
    return std::fabs(diferenca) <= 0.125 * 86400000.0;
}

}  // namespace

QWidget* ApplicationWindow() {
    if (!applicationWindow) {
        applicationWindow = new QWidget;
        applicationWindow->setObjectName(QStringLiteral("TalixLibraryApplication"));
    }
    return applicationWindow;
}

void Startup() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "talix";
        static char* argv[] = {name, nullptr};
        ownApplication = std::make_unique<QApplication>(argc, argv);
    }
    Application->SetTitle(QString::fromUtf8("Fechamento de Fretes de Compra de Matéria-Prima"));
    QWidget* owner = ApplicationWindow();
    F_PesquisaGlobal = TForm::Create<TF_PesquisaGlobal>(owner);
    F_PesquisaGlobal2 = TForm::Create<TF_PesquisaGlobal2>(owner);
    F_PesquisaGlobal5 = TForm::Create<TF_PesquisaGlobal5>(owner);
    F_PesquisaGlobal5Report = TForm::Create<TF_PesquisaGlobal5Report>(owner);
    F_Erro = TForm::Create<TF_Erro>(owner);
    DataModule_Library = new TDataModule_Library(owner);
    DataModule_Library->DataModuleCreate(DataModule_Library);
    // Dates always read and print as dd/mm/yyyy here, whatever the host's locale.
}

void Unload() {
    Application->OnException = nullptr;
    delete applicationWindow;
    applicationWindow = nullptr;
    RemoveKeyDispatch();
    F_PesquisaGlobal5Report = nullptr;
    F_FechamentoFrete = nullptr;
    ownApplication.reset();
}

}  // namespace library

void DBSync(void*, PGconn* connection, void*) {
    library::ApplicationWindow();
    Application->OnException = [](QObject* Sender, const Exception& E) { F_Erro->Translate(Sender, E); };
    TDatabase* database = DataModule_Library->Database1;
    database->CloseDataSets();
    database->Close();
    database->AdoptHandle(connection);
    const std::string parametros = LeParametrosSessao();
    database->ReleaseHandle();
    database->Params().SetText(parametros);
    database->AdoptHandle(connection);
    long long idioma = StrToIntDef(database->Params().Values("LANGUAGE"), 1);
    if (idioma < INT_MIN || idioma > INT_MAX) idioma = 1;  // beyond an integer it is not a number either
    DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(static_cast<int>(idioma));
}

void Ex_F_FechamentoFrete(void*, int modal) {
    F_FechamentoFrete = TForm::Create<TF_FechamentoFrete>(library::ApplicationWindow());
    if (!modal) {
        F_FechamentoFrete->Show();  // lives on, hidden when closed, until the library unloads
        return;
    }
    std::unique_ptr<TF_FechamentoFrete> janela(F_FechamentoFrete);
    // the global forgets the window before it goes, also when the clock cannot be read
    const auto esquece = qScopeGuard([janela = janela.get()] {
        if (F_FechamentoFrete == janela) F_FechamentoFrete = nullptr;
    });
    const TDateTime servidor = DataServidor();
    const TDateTime local = Now();
    if (!library::RelogiosProximos(servidor, local))
        MessageDlg(QString::fromUtf8("Data/hora do servidor é muito diferente do computador local."), mtWarning, mbOK);
    else
        janela->ShowModal();
}

void LibExit() {
    // The error window goes now; errors of windows that outlive it get the plain box.
    Application->OnException = nullptr;
    library::Release(F_PesquisaGlobal);
    library::Release(F_PesquisaGlobal2);
    library::Release(F_PesquisaGlobal5);
    library::Release(F_Erro);
    library::Release(DataModule_Library);
}
