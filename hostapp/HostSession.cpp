#include "HostSession.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace host {

namespace {

// A server that does not answer must not keep the desk waiting: unless the connection string or
// PGCONNECT_TIMEOUT says otherwise, the login gives up after this many seconds.
const char* const kConnectTimeout = "10";

PGconn* Connect(const std::string& conninfo, const Credentials* typed) {
    const char* timeout = std::getenv("PGCONNECT_TIMEOUT");
    // The conninfo comes after the default timeout, so its own settings win; the typed user and
    // password come last and win over it. The password travels in memory only, never in argv.
    std::vector<const char*> keywords = {"connect_timeout", "dbname"};
    std::vector<const char*> values = {timeout && *timeout ? timeout : kConnectTimeout, conninfo.c_str()};
    if (typed) {
        keywords.insert(keywords.end(), {"user", "password"});
        values.insert(values.end(), {typed->user.c_str(), typed->password.c_str()});
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectdbParams(keywords.data(), values.data(), 1);
}

// Where the connection looked: a host and port, or a socket folder and port.
std::string Servidor(PGconn* conn) {
    const char* host = PQhost(conn);
    const char* port = PQport(conn);
    return std::string(host && *host ? host : "localhost") + ":" + (port && *port ? port : "5432");
}

}  // namespace

HostSession::HostSession(const std::string& conninfo, const Credentials* typed) : conn_(Connect(conninfo, typed)) {
    if (!conn_) throw HostError("Não foi possível conectar ao banco de dados: sem memória.");
    if (PQstatus(conn_.get()) != CONNECTION_OK) {
        PGconn* c = conn_.get();
        const std::string servidor = Servidor(c);
        throw ConnectionRefused(ClassificaFalha(PQerrorMessage(c), PQconnectionNeedsPassword(c) != 0, servidor),
                                PQuser(c) ? PQuser(c) : "",
                                "Banco de dados " + std::string(PQdb(c) ? PQdb(c) : "") + " em " + servidor);
    }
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
