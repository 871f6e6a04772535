// A desk of the freight closing: the demo database, a host connection logged in as a demo
// user with its session rows, and the library started and synchronised on it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostSession.h"
#include "freight/U_FechamentoFrete.h"
#include "host/U_TALIX.h"
#include "host/Library.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform_ui/ScriptedUi.h"
#include "support/TestDatabase.h"

namespace talix::test {

class FreightSession : public ::testing::Test {
protected:
    FreightSession() { library::Startup(); }
    ~FreightSession() override {
        LibExit();
        library::Unload();
        SetNowProvider({});
    }

    // Logs in as a demo user, writes the session rows and hands the connection to the library.
    host::HostSession& Login(const std::string& user, const std::string& password, int language = 1,
                             int company = 1) {
        host_ = std::make_unique<host::HostSession>(db.conninfo(user, password));
        host_->SelectCompany(company);
        host_->WriteSessionRows(language, company);
        DBSync(nullptr, host_->Handle(), nullptr);
        return *host_;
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
};

}  // namespace talix::test
