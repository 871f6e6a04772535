/*
 * Reads the installation's settings by key, opening the file through Configuracao on each request
 * and replacing absent values with defaults.
 */
#include "session/Instalacao.h"

namespace instalacao {

std::unique_ptr<QSettings> Configuracao() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("talix"),
                                       QStringLiteral("fechamento-frete"));
}

QString ProdutoRelatorio() {
    return Configuracao()->value(QStringLiteral("Relatorio/Produto"), QStringLiteral("Talix")).toString();
}

std::chrono::milliseconds EsperaReconexao() {
    bool lido = false;
    const double segundos = Configuracao()->value(QStringLiteral("Conexao/EsperaReconexao")).toDouble(&lido);
    // A missing, non-numeric or negative value gives 15000 ms. Zero is accepted as no wait, and
    // fractions count: 2.5 becomes 2500 ms.
    return std::chrono::milliseconds(lido && segundos >= 0 ? static_cast<long long>(segundos * 1000) : 15000);
}

std::string ConsultaEmReplica() {
    const QVariant valor = Configuracao()->value(QStringLiteral("Conexao/ConsultaEmReplica"));
    // Unquoted, the INI format reads the commas between hosts as a list.
    const QString texto = valor.typeId() == QMetaType::QStringList ? valor.toStringList().join(QLatin1Char(','))
                                                                   : valor.toString();
    // A value of blanks alone becomes empty here, which BancoConsulta takes as no standby
    // configured.
    return texto.trimmed().toStdString();
}

}  // namespace instalacao
