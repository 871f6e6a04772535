/*
 * Checks that a TestDatabase connects to the database it names and that destroying it removes that
 * database from the server.
 */
#include <gtest/gtest.h>

#include "support/TestDatabase.h"

using talix::test::TestDatabase;

TEST(TestDatabase, ClonesTheTemplateAndDropsItAfterwards) {
    std::string name;
    {
        TestDatabase db;
        name = db.name();
        EXPECT_EQ(db.scalar("select current_database()"), name);
    }
    TestDatabase other;
    EXPECT_EQ(other.scalar("select count(*) from pg_database where datname = '" + name + "'"), "0");
}
