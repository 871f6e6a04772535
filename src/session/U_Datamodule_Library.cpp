/*
 * Sets up the connection named Data_Base and the sessions opened beside it, and loads the grid
 * translation. The constructor fills Database1's parameters and hooks before anything opens it; on
 * a fresh connection the hooks run PrepareConnection, which sets the role, the NLS parameters and
 * the company. SetEmpresa changes the company later and records it in empresaSessao_, from which
 * the standby session takes its company when BancoConsulta opens it. TcxLocalizer parses the
 * translation file and answers lookups by name.
 */
#include "session/U_Datamodule_Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

#include "platform/db/EDatabaseError.h"
#include "platform/db/TQuery.h"
#include "session/Instalacao.h"

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// The parameters stored with the module; connection details come from the settings.
const char* const kDriverDefaults[] = {
    "NET PROTOCOL=TNS",      "OPEN MODE=READ/WRITE",
    "SCHEMA CACHE SIZE=8",   "LANGDRIVER=",
    "SQLQRYMODE=SERVER",     "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
    "SCHEMA CACHE TIME=-1",  "MAX ROWS=-1",
    "BATCH COUNT=200",       "ENABLE SCHEMA CACHE=FALSE",
    "SCHEMA CACHE DIR=",     "ENABLE BCD=FALSE",
    "ENABLE INTEGERS=FALSE", "LIST SYNONYMS=NONE",
    "ROWSET SIZE=20",        "BLOBS TO CACHE=6144",
    "BLOB SIZE=8192",
};
// Each name serves twice: as the key under Database/ in the settings file and as the connection
// parameter it fills.
const char* const kConnectionSettings[] = {"SERVER NAME", "PORT", "DATABASE NAME", "USER NAME", "PASSWORD"};

// Returns null when the variable is unset or empty, so callers test the pointer before reading a
// value.
std::unique_ptr<QSettings> DeploymentSettings() {
    const QByteArray file = qgetenv("TALIX_SETTINGS");
    if (file.isEmpty()) return nullptr;
    return std::make_unique<QSettings>(QString::fromLocal8Bit(file), QSettings::IniFormat);
}

}  // namespace

// ---- grid toolkit localiser -----------------------------------------------------------------

bool TcxLocalizer::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    // The open is tried before anything is cleared, so a failed load keeps the earlier file name
    // and texts.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    fileName_ = fileName;
    languages_.clear();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            // Sections are appended without merging equal names, because SetLanguageIndex selects
            // by position in the file.
            languages_.emplace_back(line.mid(1, line.size() - 2), std::map<QString, QString>{});
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // Drops lines without "=", lines with nothing before it, and entries ahead of the first
        // section, where back() would have no element. The split is at the first "=", so "a = b=c"
        // stores "b=c" under "a"; a repeated name keeps its last value.
        if (eq <= 0 || languages_.empty()) continue;
        languages_.back().second[line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return true;
}

QString TcxLocalizer::Translate(const QString& name, const QString& builtIn) const {
    // The index is checked here, not when it is set, so a selection outside the loaded sections
    // falls back to the built-in text.
    if (!active_ || languageIndex_ < 0 || languageIndex_ >= LanguageCount()) return builtIn;
    const auto& texts = languages_[static_cast<size_t>(languageIndex_)].second;
    auto it = texts.find(name);
    return it == texts.end() || it->second.isEmpty() ? builtIn : it->second;
}

// ---- the data module --------------------------------------------------------------------------

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner),
      Database1(new TDatabase(this)),
      siLangDispatcher_Main(new TsiLangDispatcher(this)),
      cxLocalizer(new TcxLocalizer(this)) {
    setObjectName("DataModule_Library");
    Database1->setObjectName("Database1");
    Database1->SetDatabaseName("Data_Base");
    Database1->SetDriverName("ORACLE");
    Database1->SetLoginPrompt(false);
    Database1->SetHandleShared(true);
    Database1->SetSessionName("Default");
    for (const char* line : kDriverDefaults) Database1->Params().Add(line);
    if (auto settings = DeploymentSettings()) {
        for (const char* name : kConnectionSettings) {
            const QVariant v = settings->value(QString("Database/") + name);
            // Present keys alone are written, so a key missing from the file leaves the parameter
            // as it was.
            if (v.isValid()) Database1->Params().SetValues(name, v.toString().toStdString());
        }
    }
    // Read back by Database1AfterConnect for a fresh session, and by EmpresaSessao until
    // SetEmpresa has recorded a company.
    Database1->Params().Add("DEFAULT COMPANY=1");
    Database1->SetReconnectWait(instalacao::EsperaReconexao());
    Database1->AfterConnect = [this](TDatabase* sender) { Database1AfterConnect(sender); };
    Database1->AfterReconnect = [this](TDatabase* sender) {
        // An adopted handle belongs to the host, so its role must not be changed; a connection of
        // our own starts as a new session and needs the full preparation, SET ROLE included.
        if (sender->HandleAdopted())
            RestoreHostSession(sender);
        else
            Database1AfterConnect(sender);
    };
    ::siLangDispatcher_Main = siLangDispatcher_Main;
    DataModuleCreate(this);
}

TDataModule_Library::~TDataModule_Library() {
    // Cleared only while it still points to this module's dispatcher, so one installed since by
    // another owner stays in place.
    if (::siLangDispatcher_Main == siLangDispatcher_Main) ::siLangDispatcher_Main = nullptr;
    // An adopted connection is only let go; one of our own is closed.
    Database1->Close();
}

QString TDataModule_Library::HostExecutableDir() {
    // On Linux this link leads to the binary of the running process, even when this code sits in a
    // shared library. Without it, Qt's application directory is used.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    if (exe.exists()) return QFileInfo(exe.symLinkTarget()).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void TDataModule_Library::DataModuleCreate(QObject* /*Sender*/) {
    // Never fails: a missing or unreadable file leaves the built-in texts.
    const QString path = QDir(HostExecutableDir()).filePath("traducaodevexpress.ini");
    if (!QFileInfo::exists(path) || !cxLocalizer->LoadFromFile(path)) return;
    // Index 1 is the second section of the file. With a single section it is out of range, and
    // Translate keeps returning the built-in texts.
    cxLocalizer->SetLanguageIndex(1);
    cxLocalizer->SetActive(true);
}

std::string TDataModule_Library::RolePassword() {
    const QByteArray env = qgetenv("TALIX_ROLE_PASSWORD");
    if (!env.isEmpty()) return env.toStdString();
    if (auto settings = DeploymentSettings()) return settings->value("Database/ROLE PASSWORD").toString().toStdString();
    return {};
}

void TDataModule_Library::PrepareConnection(TDatabase* Sender, const std::string& companyParam) {
    // A company parameter that is missing or not a number falls back to company 1.
    PrepareConnection(Sender, StrToFloatDef(Sender->Params().Values(companyParam), 1));
}

void TDataModule_Library::PrepareConnection(TDatabase* Sender, double empresa) {
    TQuery q(Sender->DatabaseName());
    // The application role is enabled through membership; its password stays a setting.
    q.SQL().Add("SET ROLE talix_user");
    q.ExecSQL();
    q.SQL().Clear();
    q.SQL().Add("CALL talix.set_nls_parameters()");
    q.ExecSQL();
    q.SQL().Clear();
    q.SQL().Add("CALL pkg_talix.set_empresa(:empresa)");
    q.ParamByName("empresa").SetAsFloat(empresa);
    q.ExecSQL();
}

void TDataModule_Library::Database1AfterConnect(TDatabase* Sender) { PrepareConnection(Sender, "DEFAULT COMPANY"); }

// The constructor puts no EMPRESA among the parameters that CreateAndPrepareDatabase passes on, so
// the caller adds it before opening the connection; otherwise the company is 1.
void TDataModule_Library::LocalAfterConnect(TDatabase* Sender) { PrepareConnection(Sender, "EMPRESA"); }

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    TQuery q("Data_Base");
    q.SQL().Add("CALL pkg_talix.set_empresa(:empresa)");
    q.ParamByName("empresa").SetAsFloat(codigo_empresa);
    q.ExecSQL();
    // Recorded after the call has returned, so an exception leaves the former company in effect
    // for later sessions.
    empresaSessao_ = codigo_empresa;
    // the standby's session reads the same company's rows
    if (consulta_ && consulta_->Connected()) {
        // A standby that is not connected needs no call here: its AfterConnect asks EmpresaSessao
        // when it opens.
        TQuery c(consulta_->DatabaseName());
        c.SQL().Add("CALL pkg_talix.set_empresa(:empresa)");
        c.ParamByName("empresa").SetAsFloat(codigo_empresa);
        c.ExecSQL();
    }
}

double TDataModule_Library::EmpresaSessao() const {
    // Zero means not set yet: before any SetEmpresa the default of 1 applies, and after
    // SetEmpresa(7) the result is 7.
    return empresaSessao_ != 0 ? empresaSessao_ : StrToFloatDef(Database1->Params().Values("DEFAULT COMPANY"), 1);
}

void TDataModule_Library::RestoreHostSession(TDatabase* Sender) {
    TQuery q(Sender->DatabaseName());
    q.SQL().Add("CALL talix.set_nls_parameters()");
    q.ExecSQL();
    q.SQL().Clear();
    q.SQL().Add("CALL pkg_talix.set_empresa(:empresa)");
    q.ParamByName("empresa").SetAsFloat(EmpresaSessao());
    q.ExecSQL();
}

std::unique_ptr<TDatabase> TDataModule_Library::CreateAndPrepareDatabase(const std::string& pNameDatabaseName) {
    auto db = std::make_unique<TDatabase>();
    db->SetDatabaseName(pNameDatabaseName);
    db->SetDriverName("ORACLE");
    db->SetHandleShared(true);
    db->SetLoginPrompt(false);
    db->SetSessionName("Default");
    db->Params().Assign(Database1->Params());
    // The hook captures this module, so the returned connection must not be opened after the
    // module is destroyed.
    db->AfterConnect = [this](TDatabase* sender) { LocalAfterConnect(sender); };
    return db;
}

std::string TDataModule_Library::BancoConsulta() {
    // An open standby is reused without reading the setting again. After a failed attempt the next
    // call goes through the steps below once more, so a standby that has come back is picked up.
    if (consulta_ && consulta_->Connected()) return consulta_->DatabaseName();
    const std::string conninfo = instalacao::ConsultaEmReplica();
    if (conninfo.empty()) return Database1->DatabaseName();
    if (!consulta_) {
        consulta_ = std::make_unique<TDatabase>();
        consulta_->SetDatabaseName("Data_Base_Consulta");
        consulta_->SetReconnectWait(instalacao::EsperaReconexao());
        // The company is looked up when the connection opens, not when this hook is set, so a
        // change made in between is respected.
        consulta_->AfterConnect = [this](TDatabase* sender) { PrepareConnection(sender, EmpresaSessao()); };
    }
    // The desk's own login, whose rights the server applies; the setting names only the servers.
    TStringList& p = consulta_->Params();
    // The object outlives a failed attempt, so its parameters are rebuilt from nothing; otherwise
    // each retry would add them a second time.
    p.Clear();
    p.Add("CONNINFO=" + conninfo);
    if (PGconn* principal = Database1->Handle()) {
        p.Add(std::string("USER NAME=") + PQuser(principal));
        // PQpass can give null or an empty text when the login used no password; the parameter is
        // then left out.
        if (const char* senha = PQpass(principal); senha && *senha) p.Add(std::string("PASSWORD=") + senha);
        bool temBanco = false;
        if (PQconninfoOption* opcoes = PQconninfoParse(conninfo.c_str(), nullptr)) {
            // The option array ends at a null keyword and belongs to libpq, hence PQconninfoFree.
            // A string that cannot be parsed gives null and counts as naming no database.
            for (PQconninfoOption* o = opcoes; o->keyword; ++o)
                if (std::string(o->keyword) == "dbname" && o->val && *o->val) temBanco = true;
            PQconninfoFree(opcoes);
        }
        // A dbname in the setting takes precedence: "host=a,b" gets the primary's database name,
        // while "host=a dbname=x" gets none added.
        if (!temBanco) p.Add(std::string("DATABASE NAME=") + PQdb(principal));
    }
    try {
        consulta_->Open();
        // Resets the mark of an earlier failure, so Aviso stops reporting the standby as
        // unreachable.
        consultaIndisponivel_ = false;
        return consulta_->DatabaseName();
    } catch (const EDatabaseError&) {
        // the reading goes on on the primary, and the window says so
        consultaIndisponivel_ = true;
        return Database1->DatabaseName();
    }
}
