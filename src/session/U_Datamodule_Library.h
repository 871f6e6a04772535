// The library's session data module: the connection every query reaches under the name
// Data_Base, the language dispatcher, and the grid toolkit's text localiser.
//
// Deployment settings (never in code): an INI file named by the environment variable
// TALIX_SETTINGS, group [Database]:
//   SERVER NAME, PORT, DATABASE NAME, USER NAME, PASSWORD  -> Database1's default parameters
//   ROLE PASSWORD  -> the application role's password (also TALIX_ROLE_PASSWORD in the
//                     environment, which wins); no default.
#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <string>

#include "platform/db/TDatabase.h"
#include "platform/ui/TsiLang.h"

// The grid toolkit's built-in texts, replaced by one language of "traducaodevexpress.ini".
class TcxLocalizer : public QObject {
    Q_OBJECT
public:
    explicit TcxLocalizer(QObject* owner) : QObject(owner) {}

    // Reads the sections of the file in their order; false when it cannot be read.
    bool LoadFromFile(const QString& fileName);
    int LanguageCount() const { return static_cast<int>(languages_.size()); }
    // Position in the file, counted from 0.
    void SetLanguageIndex(int index) { languageIndex_ = index; }
    int LanguageIndex() const { return languageIndex_; }
    bool Active() const { return active_; }
    void SetActive(bool value) { active_ = value; }
    const QString& FileName() const { return fileName_; }
    // The text of a resource name in the selected language, or the built-in one.
    QString Translate(const QString& name, const QString& builtIn) const;

private:
    QString fileName_;
    std::vector<std::pair<QString, std::map<QString, QString>>> languages_;
    int languageIndex_ = 0;
    bool active_ = false;
};

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    TDatabase* Database1;
    TsiLangDispatcher* siLangDispatcher_Main;
    TcxLocalizer* cxLocalizer;

    // Creation step: the grid toolkit's translation beside the host executable, when there.
    void DataModuleCreate(QObject* Sender);
    void Database1AfterConnect(TDatabase* Sender);
    void LocalAfterConnect(TDatabase* Sender);
    void SetEmpresa(double codigo_empresa);
    // A new unconnected connection under the given name with Database1's parameters; the
    // caller owns it.
    std::unique_ptr<TDatabase> CreateAndPrepareDatabase(const std::string& pNameDatabaseName);

    // The logical database the read-only windows read through: "Data_Base_Consulta", on the
    // standby the installation names ([Conexao] ConsultaEmReplica), logged in as the desk's own
    // user on first use; "Data_Base" without that setting, or while that server cannot be reached.
    std::string BancoConsulta();
    // The installation names a standby that could not be reached: the primary serves the reading.
    bool ConsultaIndisponivel() const { return consultaIndisponivel_; }

    // The application role's password, from the deployment settings ("" when unset). The role
    // is enabled by membership here, so no statement carries it.
    static std::string RolePassword();
    // Folder of the running executable (the host's, not this library's).
    static QString HostExecutableDir();

private:
    void PrepareConnection(TDatabase* Sender, const std::string& companyParam);
    void PrepareConnection(TDatabase* Sender, double empresa);
    double EmpresaSessao() const;
    // The host's session made again after a loss: its settings and the session's company; the
    // login keeps its own role, as the host left it.
    void RestoreHostSession(TDatabase* Sender);
    double empresaSessao_ = 0;  // the company set last in this session; 0: the parameters' one
    std::unique_ptr<TDatabase> consulta_;  // on the standby, once a read-only window asked for it
    bool consultaIndisponivel_ = false;
};

extern TDataModule_Library* DataModule_Library;
