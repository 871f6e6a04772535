/*
 * Words the refusal of a km beyond one trip, and reads the amount above which an addition or
 * discount needs confirming.
 */
#include "receipt/ReceiptLimits.h"

#include <QStringList>

#include "platform/sys/SysUtils.h"
#include "session/Instalacao.h"

namespace receipt_limits {

namespace {
constexpr double kLimitePadrao = 5000;
}

std::string MensagemKm(const std::string& Campo) {
    // Any other field name gets the wording without " Terra".
    const bool terra = UpperCase(Campo) == "KM_NEGOCIADO_TERRA";
    return std::string("Atenção! O KM Negociado") + (terra ? " Terra" : "") + " não pode passar de " +
           FormatFloat("#,##0", kKmPorViagem) + " km numa viagem.";
}

double LimiteAdicionalDesconto() {
    const QVariant valor = instalacao::Configuracao()->value(QStringLiteral("Frete/LimiteAdicionalDesconto"));
    // an unquoted "5.000,00" reads as a list of two texts
    const QString texto = valor.typeId() == QMetaType::QStringList ? valor.toStringList().join(QLatin1Char(','))
                                                                   : valor.toString();
    const double limite = StrToFloatDef(texto.toStdString(), 0);
    // Missing or unreadable text has become 0 by here, so 0 or a negative value means the default,
    // not "no limit".
    return limite > 0 ? limite : kLimitePadrao;
}

}  // namespace receipt_limits
