// The clerk's CT-e files matched to the company's receipts: by the issuing carrier (its registry
// number) and the farmer's invoice each receipt carries (the number inside the referenced keys),
// then by the truck's plate and the date; the CT-e's value compared once with the stored freight
// of its receipts. An ambiguous or missing match is a state, never a guess. Reads only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "cte/LeituraCte.h"

namespace cte {

enum class SituacaoCte {
    Confere,           // matched, value within the company's tolerance
    Diverge,           // matched, value beyond the tolerance
    SemRecebimento,    // an invoice or the truck names no receipt of the carrier
    Ambiguo,           // an invoice names more receipts than plate and date can tell apart
    OutroCte,          // a receipt matched has another CT-e already
    FreteFechado,      // a receipt matched belongs to an order whose freight is closed
    JaLancado,         // the key is stored in the company
    Cancelado,         // a cancellation event came with it
    NaoAutorizado,     // no authorisation (cStat 100) came with it
    TomadorDiferente,  // the payer is not the company
    ChaveInvalida,     // the key's check digit is wrong
    Duplicado,         // the same key in an earlier file of the selection
    ArquivoInvalido,   // no CT-e: the reader said why
};

// The state in the clerk's words: "confere", "diverge", "sem recebimento", ...
const char* TextoSituacao(SituacaoCte s);
// Only these are applied by "Lançar".
inline bool PodeLancar(SituacaoCte s) { return s == SituacaoCte::Confere || s == SituacaoCte::Diverge; }

struct RecebimentoCte {
    int Recebimento = 0, Ordem = 0;
    double Frete = 0;  // stored freight, in cents as stored
    std::string Transportadora;
};

struct LinhaConferencia {
    QString Arquivo;
    LeituraCte Leitura;
    SituacaoCte Situacao = SituacaoCte::ArquivoInvalido;
    std::string Detalhe;  // why, in the clerk's words: the reader's refusal, the invoice without receipt, ...
    std::vector<RecebimentoCte> Recebimentos;
    double FreteRecebimentos = 0;  // each receipt once
    double Diferenca = 0;          // the CT-e's value less that freight
};

// Reads each file (a folder's *.xml files when a path is a folder) and matches them for the company.
std::vector<LinhaConferencia> ConfereArquivos(const std::vector<QString>& Caminhos, double CodigoEmpresa);
// The same on files already read, in the order given.
std::vector<LinhaConferencia> ConfereLeituras(const std::vector<std::pair<QString, LeituraCte>>& Lidos,
                                              double CodigoEmpresa);

// A text array literal for a statement's parameter: every element quoted, its quotes and
// backslashes escaped, so no element changes what the statement does.
std::string ArrayTexto(const std::vector<std::string>& Itens);

}  // namespace cte
