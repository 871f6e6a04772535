// A desk of the freight closing: the demo database, a host connection logged in as a demo
// user with its session rows, and the library started and synchronised on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <QLineEdit>
#include <QTest>

#include "HostSession.h"
#include "freight/U_FechamentoFrete.h"
#include "freight/U_FechamentoFreteDetalhe.h"
#include "freight/U_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/TDBGrid.h"
#include "platform_ui/ScriptedUi.h"
#include "plugin/Library.h"
#include "session/U_TALIX.h"
#include "support/TestDatabase.h"

namespace talix::test {

class FreightSession : public ::testing::Test {
protected:
    FreightSession() { library::Startup(); }
    ~FreightSession() override {
        CloseList();
        LibExit();
        library::Unload();
        SetNowProvider({});
    }

    // Logs in as a demo user, writes the session rows and hands the connection to the library.
    host::HostSession& Login(const std::string& user, const std::string& password, int language = 1, int company = 1) {
        return LoginOn(db.conninfo(user, password), user, language, company);
    }
    // The same on a server of the test's own, named by its conninfo.
    host::HostSession& LoginOn(const std::string& conninfo, const std::string& user, int language = 1,
                               int company = 1) {
        loggedIn_ = {user, company};
        host_ = std::make_unique<host::HostSession>(conninfo);
        host_->SelectCompany(company);
        host_->WriteSessionRows(language, company);
        DBSync(nullptr, host_->Handle(), nullptr);
        return *host_;
    }

    // Opens a freight closing list on the session, as Ex_F_FechamentoFrete would, and shows it.
    TF_FechamentoFrete* OpenList() {
        F_FechamentoFrete = TForm::Create<TF_FechamentoFrete>(library::ApplicationWindow());
        list.reset(F_FechamentoFrete);
        ShowActive(list.get());
        return list.get();
    }
    // Opens the list as the user of the company (a desk logged in so already stays) with the
    // closed orders of the last month too, selects the order and shows its receipts.
    TF_FechamentoFreteDetalhe* OpenOrder(int order, const std::string& user = "ANA",
                                         const std::string& password = "ana", int company = 1) {
        if (!host_ || loggedIn_ != std::pair{user, company}) Login(user, password, 1, company);
        OpenList();
        list->CheckBox3->SetChecked(true);
        list->AdrockDateTimeEdit1->SetDate(Date() - 30);
        list->B_Localiza->Click();
        EXPECT_TRUE(list->Q_Ordem_Compra->Locate("ordem_compra", Variant(double(order)))) << "order " << order;
        details = F_FechamentoFreteDetalhe;
        details->show();
        return details;
    }
    void CloseList() {
        if (details) details->hide();
        details = nullptr;
        list.reset();
        F_FechamentoFrete = nullptr;
    }

    // Makes the receipt current in the open receipts window.
    void Goto(int receipt) {
        TQuery* q = details->Q_Recebimento;
        for (q->First(); !q->Eof(); q->Next())
            if (q->FieldByName("id_recebimento_gado")->AsFloat() == receipt) return;
        FAIL() << "receipt " << receipt << " not loaded";
    }
    // Opens the current receipt in the editor, types into the fields and saves.
    void EditAndSave(std::initializer_list<std::pair<const char*, QString>> typed, const QString& justification = {}) {
        ui.OnModal([&](QDialog& Window) {
            auto& editor = dynamic_cast<TF_FechamentoFreteDetalheItem&>(Window);
            ShowActive(&editor);
            for (const auto& [control, text] : typed) {
                auto* field = editor.findChild<QLineEdit*>(QString::fromLatin1(control));
                ASSERT_NE(field, nullptr) << control;
                if (QApplication::activeWindow() != &editor) ShowActive(&editor);
                FocusOn(field);
                field->selectAll();
                QTest::keyClicks(field, text);
                QTest::keyClick(field, Qt::Key_Tab);
            }
            if (!justification.isEmpty()) {
                ui.OnModal([justification](QDialog& Dialog) {
                    auto& d = dynamic_cast<TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado&>(Dialog);
                    QTest::keyClicks(d.Memo1, justification);
                    d.B_Sair->click();
                });
            }
            editor.B_Grava->click();
            EXPECT_FALSE(editor.isVisible()) << "the save was refused";
        });
        details->b_altera->click();
    }
    // The grid's rows as the user reads them, the columns from First on joined by " | ".
    static std::vector<std::string> GridRows(const TDBGrid* grid, int First = 0) {
        std::vector<std::string> rows;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            std::string row;
            for (int c = First; c < grid->model()->columnCount(); ++c) {
                if (c > First) row += " | ";
                row += grid->model()->index(r, c).data().toString().toStdString();
            }
            rows.push_back(row);
        }
        return rows;
    }

    // The order numbers of the list's rows, in grid order.
    static std::vector<int> Orders(TQuery* query) {
        std::vector<int> orders;
        for (int row = 0; row < query->RecordCount(); ++row)
            orders.push_back(static_cast<int>(query->FieldByName("ordem_compra")->ValueAt(row).AsFloat()));
        return orders;
    }
    static std::vector<int> Sorted(std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    TestDatabase db{TestDatabase::Template::Demo};
    ScriptedUi ui;
    std::unique_ptr<host::HostSession> host_;
    std::pair<std::string, int> loggedIn_;  // the user and company of the last login
    std::unique_ptr<TF_FechamentoFrete> list;
    TF_FechamentoFreteDetalhe* details = nullptr;
};

}  // namespace talix::test
