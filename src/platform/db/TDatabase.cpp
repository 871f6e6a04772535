#include "platform/db/TDatabase.h"

#include <cctype>
#include <map>
#include <thread>

#include "platform/db/EDatabaseError.h"
#include "platform/db/PreparedStatements.h"
#include "platform/db/StatementObserver.h"
#include "platform/db/TDataSet.h"

namespace {

std::map<std::string, TDatabase*>& Registry() {
    static std::map<std::string, TDatabase*> registry;
    return registry;
}

const char* const kSemConexao = "Sem conexão com o servidor de banco de dados.";
const char* const kLoginRecusado = "Usuário ou senha inválidos.";
const char* const kReconectado =
    "A conexão com o servidor de banco de dados foi perdida e restabelecida. Repita a operação.";
const char* const kGravacaoIncerta =
    "A conexão com o servidor de banco de dados foi perdida antes de ele confirmar a gravação, que pode não ter "
    "sido feita. Confira os dados gravados antes de repetir a operação.";

// A statement that commits what it wrote on its own: COMMIT, or a write outside a transaction.
bool Confirma(const std::string& sql, bool inTransaction) {
    size_t start = 0;
    while (start < sql.size() && std::isspace(static_cast<unsigned char>(sql[start]))) ++start;
    size_t end = start;
    while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end]))) ++end;
    const std::string verb = LowerCase(sql.substr(start, end - start));
    if (verb == "commit" || verb == "end") return true;
    return !inTransaction &&
           (verb == "insert" || verb == "update" || verb == "delete" || verb == "call" || verb == "merge");
}

// Server notices (RAISE NOTICE in routines) are not errors; they are not shown anywhere.
void IgnoreNotice(void*, const char*) {}

}  // namespace

TDatabase::TDatabase(QObject* parent) : QObject(parent) {}

TDatabase::~TDatabase() {
    try {
        Close();
    } catch (...) {
        // a connection that fails while closing is gone either way
    }
    SetDatabaseName("");
}

void TDatabase::SetDatabaseName(const std::string& name) {
    if (LowerCase(name) == LowerCase(databaseName_)) {
        databaseName_ = name;
        return;
    }
    if (!name.empty() && Find(name)) throw EDatabaseError("Duplicate database name '" + name + "'");
    if (!databaseName_.empty()) Registry().erase(LowerCase(databaseName_));
    databaseName_ = name;
    if (!name.empty()) Registry()[LowerCase(name)] = this;
}

TDatabase* TDatabase::Find(const std::string& name) {
    auto it = Registry().find(LowerCase(name));
    return it == Registry().end() ? nullptr : it->second;
}

TDatabase& TDatabase::ByName(const std::string& name) {
    TDatabase* db = Find(name);
    if (!db)
        throw EDatabaseError::Local("Unknown database: '" + name + "'", "Banco de dados desconhecido: '" + name + "'.");
    return *db;
}

void TDatabase::AdoptHandle(PGconn* handle) {
    if (handle == handle_) return;
    Close();
    handle_ = handle;
    owned_ = false;
}

void TDatabase::ReleaseHandle() {
    if (!owned_) {
        CloseDataSets();
        handle_ = nullptr;
    }
}

void TDatabase::Open() {
    if (handle_) return;
    // Parameter names of the connection component and the libpq keywords they stand for; a
    // connection string comes first, so that the named parameters after it take precedence.
    static const std::pair<const char*, const char*> kMap[] = {
        {"CONNINFO", "dbname"},      {"SERVER NAME", "host"}, {"PORT", "port"},
        {"DATABASE NAME", "dbname"}, {"USER NAME", "user"},   {"PASSWORD", "password"},
    };
    std::vector<std::string> values;
    std::vector<const char*> keys;
    for (const auto& [param, keyword] : kMap) {
        if (params_.IndexOfName(param) < 0) continue;
        keys.push_back(keyword);
        values.push_back(params_.Values(param));
    }
    std::vector<const char*> vals;
    for (const auto& v : values) vals.push_back(v.c_str());
    keys.push_back(nullptr);
    vals.push_back(nullptr);
    PgConnOwner conn(PQconnectdbParams(keys.data(), vals.data(), params_.IndexOfName("CONNINFO") >= 0 ? 1 : 0));
    if (!conn) throw EDatabaseError::Local("Out of memory while connecting", kSemConexao);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        const std::string message = Trim(PQerrorMessage(conn.get()));
        // The server says why only in English; a refused password and an unreachable server read apart.
        const bool refused = message.find("password authentication failed") != std::string::npos ||
                             message.find("no password supplied") != std::string::npos ||
                             (message.find("role \"") != std::string::npos &&
                              message.find("does not exist") != std::string::npos);
        throw EDatabaseError::Local(message, refused ? kLoginRecusado : kSemConexao, "08001");
    }
    PQsetNoticeProcessor(conn.get(), IgnoreNotice, nullptr);
    handle_ = conn.release();
    owned_ = true;
    if (AfterConnect) {
        try {
            AfterConnect(this);
        } catch (...) {
            // a connection without its role and company must not serve later statements
            Close();
            throw;
        }
    }
}

void TDatabase::Close() {
    CloseDataSets();
    if (owned_ && handle_) {
        prepared::Forget(handle_);
        PQfinish(handle_);
    }
    handle_ = nullptr;
    owned_ = false;
}

bool TDatabase::InTransaction() const {
    if (!handle_) return false;
    const auto status = PQtransactionStatus(handle_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void TDatabase::StartTransaction() {
    if (!Connected()) Open();
    if (InTransaction())
        throw EDatabaseError::Local("Transaction already active", "Já existe uma transação ativa.", "25001", "BEGIN");
    ExecuteDirect("BEGIN");
}

void TDatabase::Commit() {
    if (!InTransaction()) return;
    const bool failed = PQtransactionStatus(handle_) == PQTRANS_INERROR;
    ExecuteDirect("COMMIT");
    // The server answers COMMIT of a failed transaction with a rollback, not an error.
    if (failed)
        throw EDatabaseError::Local("The transaction was rolled back after an error",
                                    "A transação foi desfeita por causa de um erro anterior.", "25P02", "COMMIT");
}

void TDatabase::Rollback() {
    if (!InTransaction()) return;
    ExecuteDirect("ROLLBACK");
}

void TDatabase::CloseDataSets() {
    // Closing unregisters, so take them from the back.
    while (!dataSets_.empty()) {
        TDataSet* ds = dataSets_.back();
        ds->Close();
        if (!dataSets_.empty() && dataSets_.back() == ds) dataSets_.pop_back();
    }
}

void TDatabase::RegisterDataSet(TDataSet* dataSet) {
    for (auto* d : dataSets_)
        if (d == dataSet) return;
    dataSets_.push_back(dataSet);
}

void TDatabase::UnregisterDataSet(TDataSet* dataSet) { std::erase(dataSets_, dataSet); }

void TDatabase::Reconnect(const std::string& sql, bool commitLost) {
    // The server's prepared statements, role and settings went with the old session.
    prepared::Forget(handle_);
    // A standby being promoted takes a few seconds to accept writes.
    const auto deadline = std::chrono::steady_clock::now() + reconnectWait_;
    PQreset(handle_);
    while (PQstatus(handle_) != CONNECTION_OK && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        PQreset(handle_);
    }
    const bool back = PQstatus(handle_) == CONNECTION_OK;
    if (back) {
        ++reconnections_;
        if (AfterReconnect)
            AfterReconnect(this);
        else if (AfterConnect)
            AfterConnect(this);
    }
    // Whether the server kept a commit whose answer was lost only the server can tell now.
    if (commitLost)
        throw EDatabaseError::Local(back ? "The connection was lost during a commit and made again"
                                         : "The connection was lost during a commit: " + Trim(PQerrorMessage(handle_)),
                                    kGravacaoIncerta, kResolutionUnknown, sql);
    if (!back) throw EDatabaseError::Local(Trim(PQerrorMessage(handle_)), kSemConexao, "08006", sql);
    // What the action did before the loss is unknown here: it is not carried on half-way.
    throw EDatabaseError::Local("The connection was lost and made again", kReconectado, "08003", sql);
}

PgResult TDatabase::Execute(const std::string& sql, const std::vector<TBoundValue>& params, bool KeepPlan) {
    if (!Connected()) Open();
    if (PQstatus(handle_) == CONNECTION_BAD) Reconnect(sql, false);
    const bool commits = Confirma(sql, PQtransactionStatus(handle_) != PQTRANS_IDLE);
    std::vector<Oid> types;
    std::vector<const char*> values;
    types.reserve(params.size());
    values.reserve(params.size());
    for (const auto& p : params) {
        types.push_back(p.oid);
        values.push_back(p.isNull ? nullptr : p.text.c_str());
    }
    PgResult result(prepared::Execute(handle_, sql, static_cast<int>(params.size()),
                                      types.empty() ? nullptr : types.data(), values.empty() ? nullptr : values.data(),
                                      KeepPlan));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY) {
        NotifyStatement(sql, params);
        return result;
    }
    std::string message = result ? PQresultErrorMessage(result.get()) : "";
    if (message.empty()) message = PQerrorMessage(handle_);
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    std::string sqlState = state ? state : "";
    if (message.empty()) message = "The statement failed";
    // The server went away (a restart): connect again at once, so that the user's next try works;
    // what the action had done is gone with the old session, and the message says to repeat it.
    if (PQstatus(handle_) == CONNECTION_BAD) Reconnect(sql, commits);
    throw EDatabaseError(Trim(message), sqlState, sql);
}

void TDatabase::ExecuteDirect(const std::string& sql) { Execute(sql); }
