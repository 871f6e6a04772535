// The session data module on a fresh copy of the Talix schema, adopted as the host's
// connection, and application users made for a test.
#pragma once

#include <gtest/gtest.h>

#include "platform/db/EDatabaseError.h"
#include "platform/db/TQuery.h"
#include "session/U_Datamodule_Library.h"
#include "support/TestDatabase.h"

class HostFixture : public ::testing::Test {
protected:
    HostFixture() : hostConn(db.connect()) { module.Database1->AdoptHandle(hostConn.get()); }

    // A login role of the application (upper-case name, lower-case password), unique to this test.
    std::string MakeUser(const std::string& suffix) {
        std::string role = "U_" + db.name() + "_" + suffix;
        db.exec("create role \"" + role + "\" login password 'senha' in role talix_user");
        return role;
    }

    void Exec(const std::string& sql) {
        TQuery q("Data_Base");
        q.SQL().SetText(sql);
        q.ExecSQL();
    }

    talix::test::TestDatabase db;
    talix::test::PgConn hostConn;
    TDataModule_Library module;
};
