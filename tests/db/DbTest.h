// What the database test files share: GoogleTest, a fresh database each, statements as text.
#pragma once

#include <gtest/gtest.h>

#include "Sql.h"
#include "support/TestDatabase.h"

using talix::test::asUser;
using talix::test::ok;
using talix::test::Param;
using talix::test::run;
using talix::test::TestDatabase;
using talix::test::value;
