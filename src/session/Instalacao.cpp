#include "session/Instalacao.h"

namespace instalacao {

std::unique_ptr<QSettings> Configuracao() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("talix"),
                                       QStringLiteral("fechamento-frete"));
}

QString ProdutoRelatorio() {
    return Configuracao()->value(QStringLiteral("Relatorio/Produto"), QStringLiteral("Talix")).toString();
}

}  // namespace instalacao
