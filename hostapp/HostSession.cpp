#include "HostSession.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace host {

namespace {

// A server that does not answer must not keep the desk waiting: unless the connection string or
// PGCONNECT_TIMEOUT says otherwise, the login gives up after this many seconds.
const char* const kConnectTimeout = "10";

PGconn* Connect(const std::string& conninfo) {
    const char* timeout = std::getenv("PGCONNECT_TIMEOUT");
    // The conninfo comes last, so its own settings win over the default timeout.
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {timeout && *timeout ? timeout : kConnectTimeout, conninfo.c_str(), nullptr};
    return PQconnectdbParams(keywords, values, 1);
}

}  // namespace

HostSession::HostSession(const std::string& conninfo) : conn_(Connect(conninfo)) {
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK)
        throw HostError(std::string("Não foi possível conectar ao banco de dados: ") +
                        (conn_ ? PQerrorMessage(conn_.get()) : "sem memória"));
}

void HostSession::WriteSessionRows(int language, int company) {
    const char* host = PQhost(conn_.get());
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"LANGUAGE", std::to_string(language)}, {"DEFAULT COMPANY", std::to_string(company)},
        {"SERVER NAME", host ? host : ""},      {"PORT", PQport(conn_.get())},
        {"DATABASE NAME", PQdb(conn_.get())},   {"USER NAME", PQuser(conn_.get())},
    };
    int n = 0;
    for (const auto& [name, value] : rows) {
        const std::string fullName = "*BDE*" + name;
        const std::string order = std::to_string(++n);
        const char* values[] = {fullName.c_str(), value.c_str(), order.c_str()};
        PGresult* r = PQexecParams(conn_.get(),
                                   "insert into talix.talix_session (name, c_value, n_value) values ($1, $2, $3)", 3,
                                   nullptr, values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw HostError("Não foi possível gravar os parâmetros da sessão: " + error);
    }
}

void HostSession::SelectCompany(int company) {
    const std::string value = std::to_string(company);
    const char* values[] = {value.c_str()};
    PGresult* r = PQexecParams(conn_.get(), "call pkg_talix.set_empresa($1::double precision)", 1, nullptr, values,
                               nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) throw HostError("Não foi possível selecionar a empresa: " + error);
}

}  // namespace host
