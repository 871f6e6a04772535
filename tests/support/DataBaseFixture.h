// A fresh database adopted as the logical database "Data_Base", the name every query of the
// windows uses, for one test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/db/TDatabase.h"
#include "support/TestDatabase.h"

namespace talix::test {

// "Data_Base" on a connection it adopts, released again before the connection goes.
class AdoptedDataBase : public TDatabase {
public:
    explicit AdoptedDataBase(PGconn* Conn) {
        SetDatabaseName("Data_Base");
        AdoptHandle(Conn);
    }
    ~AdoptedDataBase() override { ReleaseHandle(); }
};

class DataBaseFixture : public ::testing::Test {
protected:
    explicit DataBaseFixture(TestDatabase::Template From = TestDatabase::Template::Schema)
        : db_(From), conn_(db_.connect()) {}
    // Connected as a login role of the database, as a desk is.
    DataBaseFixture(TestDatabase::Template From, const std::string& User, const std::string& Password)
        : db_(From), conn_(db_.connect(User, Password)) {}

    TestDatabase db_;
    PgConn conn_;
    AdoptedDataBase database_{conn_.get()};
};

}  // namespace talix::test
