// The settings an installation gives the product's desks: the INI file talix/fechamento-frete.ini
// in the user's configuration folder, or the system's (/etc/xdg). Read here only, where asked.
#pragma once

#include <memory>

#include <QSettings>
#include <QString>

namespace instalacao {

// The installation's settings file.
std::unique_ptr<QSettings> Configuracao();
// The product named in report footers ([Relatorio] Produto), "Talix" when not set.
QString ProdutoRelatorio();

}  // namespace instalacao
