// A fresh database adopted as the logical database "Data_Base" for one test.
#pragma once

#include <gtest/gtest.h>

#include "platform/db/TDatabase.h"
#include "support/TestDatabase.h"

namespace talix::test {

class DataBaseFixture : public ::testing::Test {
protected:
    DataBaseFixture() : conn_(db_.connect()) {
        database_.SetDatabaseName("Data_Base");
        database_.AdoptHandle(conn_.get());
    }
    ~DataBaseFixture() override { database_.ReleaseHandle(); }

    TestDatabase db_{TestDatabase::Template::Schema};
    PgConn conn_;
    TDatabase database_;
};

}  // namespace talix::test
