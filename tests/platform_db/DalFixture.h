// A fresh database adopted under the logical name every query uses, with a small table.
#pragma once

#include <gtest/gtest.h>

#include "platform/db/EDatabaseError.h"
#include "platform/db/TQuery.h"
#include "platform/db/TUpdateSQL.h"
#include "support/DataBaseFixture.h"

class DalFixture : public talix::test::DataBaseFixture {
protected:
    // Runs a statement on the shared connection.
    void Exec(const std::string& sql) {
        TQuery q("Data_Base");
        q.SQL().SetText(sql);
        q.ExecSQL();
    }

    // Receipts: id, km (numeric), name (text), weighed (timestamp), note (bytea large object).
    void CreateReceipts() {
        Exec("create table receipt (id integer primary key, km numeric, name text, weighed timestamp, note bytea)");
        Exec(
            "insert into receipt values (1, 10.5, 'Fazenda Boa Vista', '2024-03-05 08:30:00', null),"
            " (2, null, 'São João d''Oeste', null, null), (3, 200, 'Sítio \"3\"', '2024-03-06', 'x')");
    }
};
