// The settings an installation gives the product's desks: the INI file talix/fechamento-frete.ini
// in the user's configuration folder, or the system's (/etc/xdg). Read here only, where asked.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <QSettings>
#include <QString>

namespace instalacao {

// The installation's settings file.
std::unique_ptr<QSettings> Configuracao();
// The product named in report footers ([Relatorio] Produto), "Talix" when not set.
QString ProdutoRelatorio();
// How long a lost connection is tried again ([Conexao] EsperaReconexao, in seconds; 15 when not
// set, the time a standby takes to be promoted).
std::chrono::milliseconds EsperaReconexao();
// The libpq connection string of a standby the read-only windows may read from ([Conexao]
// ConsultaEmReplica, for example "host=a,b target_session_attrs=prefer-standby"); empty when not set.
std::string ConsultaEmReplica();

}  // namespace instalacao
