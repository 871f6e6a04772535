// Owners for libpq's handles, so that results and connections are freed on every path.
#pragma once

#include <libpq-fe.h>

#include <memory>

struct PgResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

struct PgConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConnOwner = std::unique_ptr<PGconn, PgConnDeleter>;
