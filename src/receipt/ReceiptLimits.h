// How far a receipt's freight values plausibly go: the km of one truck trip, beyond which a typed
// km is a slip and refused, and the additional value or discount beyond which the clerk confirms it.
#pragma once

#include <string>

namespace receipt_limits {

// One trip of a cattle truck, on asphalt or on dirt road.
constexpr double kKmPorViagem = 5000;
// The refusal of a km beyond a trip, for the field named ("KM_NEGOCIADO" or "KM_NEGOCIADO_TERRA").
std::string MensagemKm(const std::string& Campo);

// The installation's limit (talix/fechamento-frete.ini, [Frete] LimiteAdicionalDesconto); 5.000,00
// when it is not set or not a positive number.
double LimiteAdicionalDesconto();

}  // namespace receipt_limits
