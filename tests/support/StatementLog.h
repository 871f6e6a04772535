// What the data layer ran during the tests, written where the plan check finds it: with
// TALIX_STATEMENT_LOG naming a folder, each test process appends every distinct statement and
// its parameters, one JSON object a line, to a file of its own there.
#pragma once

#include <string>
#include <vector>

namespace talix::test {

struct RecordedParam {
    unsigned int oid = 0;
    std::string text;
    bool isNull = true;
};

struct RecordedStatement {
    std::string sql;
    std::vector<RecordedParam> params;
};

// Starts recording when TALIX_STATEMENT_LOG is set; does nothing otherwise.
void RecordStatementsFromEnvironment();
// Every statement recorded in `folder`, as written (duplicates across processes included).
std::vector<RecordedStatement> ReadStatementLog(const std::string& folder);

}  // namespace talix::test
