#include "platform/db/PreparedStatements.h"

#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <string_view>
#include <unordered_map>

namespace prepared {
namespace {

// A connection keeps a bounded number, so that statements built from typed text cannot grow it forever.
constexpr size_t kMaxPerConnection = 256;

using Names = std::unordered_map<std::string, std::string>;

std::map<PGconn*, Names>& Cache() {
    static std::map<PGconn*, Names> cache;
    return cache;
}

// Names unique to this copy of the library, which may share the host's connection with another.
std::string NextName() {
    static const std::string prefix = [] {
        std::random_device random;
        return "talix_" + std::to_string(random()) + "_";
    }();
    static unsigned long long counter = 0;
    return prefix + std::to_string(++counter);
}

// Queries and data changes have plans worth keeping; commands and procedure calls do not.
bool Plannable(std::string_view sql) {
    size_t i = 0;
    for (;;) {
        while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
        if (sql.substr(i, 2) != "/*") break;
        const size_t end = sql.find("*/", i + 2);
        if (end == std::string_view::npos) return false;
        i = end + 2;
    }
    size_t j = i;
    while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
    std::string word(sql.substr(i, j - i));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "select" || word == "with" || word == "update" || word == "insert" || word == "delete";
}

bool Stale(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    // 26000: no such prepared statement; 0A000: a cached "select *" whose table changed.
    return state && (std::strcmp(state, "26000") == 0 || std::strcmp(state, "0A000") == 0);
}

}  // namespace

PGresult* Execute(PGconn* c, const std::string& sql, int count, const Oid* types, const char* const* values,
                  bool KeepPlan) {
    if (!KeepPlan || PQtransactionStatus(c) != PQTRANS_IDLE || !Plannable(sql))
        return PQexecParams(c, sql.c_str(), count, types, values, nullptr, nullptr, 0);
    Names& names = Cache()[c];
    std::string key = sql + '\0';
    if (count > 0) key.append(reinterpret_cast<const char*>(types), sizeof(Oid) * static_cast<size_t>(count));
    if (auto found = names.find(key); found != names.end()) {
        PGresult* r = PQexecPrepared(c, found->second.c_str(), count, values, nullptr, nullptr, 0);
        if (!Stale(r)) return r;
        PQclear(r);
        PQclear(PQexec(c, ("deallocate " + found->second).c_str()));  // fails harmlessly when already gone
        names.erase(found);
    }
    if (names.size() >= kMaxPerConnection)
        return PQexecParams(c, sql.c_str(), count, types, values, nullptr, nullptr, 0);
    const std::string name = NextName();
    PGresult* prepared = PQprepare(c, name.c_str(), sql.c_str(), count, types);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) return prepared;  // the statement's own error
    PQclear(prepared);
    names.emplace(key, name);
    return PQexecPrepared(c, name.c_str(), count, values, nullptr, nullptr, 0);
}

void Forget(PGconn* c) { Cache().erase(c); }

}  // namespace prepared
