// A desk as the library sees it after DBSync: the clerk ANA connected to a fresh demo database
// under the logical name Data_Base, the error window created and installed as the handler,
// and a dialog script that answers every box and modal window of the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QWidget>

#include "errors/U_Erro.h"
#include "platform/db/TQuery.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TApplication.h"
#include "platform_ui/ScriptedUi.h"
#include "support/DataBaseFixture.h"

namespace talix::test {

class ErrorsFixture : public DataBaseFixture {
protected:
    ErrorsFixture() : DataBaseFixture(TestDatabase::Template::Demo, "ANA", "ana") {
        erro_ = std::make_unique<TF_Erro>(nullptr);
        F_Erro = erro_.get();
        Application->OnException = [](QObject* Sender, const Exception& E) { F_Erro->Translate(Sender, E); };
        script_.OnUnscripted = [](const QString& What) { ADD_FAILURE() << What.toStdString(); };
    }

    ~ErrorsFixture() override {
        Application->OnException = nullptr;
        F_Erro = nullptr;
        erro_.reset();
    }

    // Runs a statement on the desk's connection, as a window's statement would.
    void Execute(const std::string& Sql) {
        TQuery q("Data_Base");
        q.SQL().SetText(Sql);
        q.ExecSQL();
    }

    // Runs Handler at an event boundary: what escapes it goes to the installed handler.
    template <class F>
    void AsAnEventHandler(F&& Handler) {
        Guard(nullptr, std::forward<F>(Handler));
    }

    // Rows of this desk's inconsistency table (the administrator sees every session's).
    int RecordedInconsistencies() const {
        return std::stoi(db_.scalar("select count(*) from talix_fis.inconsistencia_contabilizacao"));
    }

    std::unique_ptr<TF_Erro> erro_;
    TDialogScript script_;
};

}  // namespace talix::test
