// Small routines shared by every window: one short statement each on Data_Base, plus the test
// for a changed row and the rounding of amounts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/TDataSet.h"
#include "platform/db/Variant.h"

// Company name in capitals (only a-z change), "<Todas>" for a code <= 0, "" when unknown.
std::string NomeEmpresa(double codigo_empresa);
// The login role of the session.
std::string UsuarioBanco();
// First column of the first row of "SELECT coluna FROM tabela WHERE chave = :1 [AND (condicao)]",
// the key bound as text; null without a row. Names must be plain, optionally schema-qualified
// identifiers (EDatabaseError otherwise).
Variant BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& coluna_chave,
                   const std::string& condicao, const Variant& valor_chave);
// The session's current company (a null company gives 0).
Variant EmpresaAtual();
// The server's date and time.
TDateTime DataServidor();
// Whether the current row of the dataset holds a change not yet posted or a written large object.
bool RegistroAlterado(const TDataSet* DataSet);
// The entity's active flag; 0 for an unknown entity.
int EntidadeAtiva(double id_entidade);
// The host's "*BDE*" session rows as name=value lines; the rows are consumed.
std::string LeParametrosSessao();
// Half away from zero to a multiple of 10^potencia (-2: hundredths), in extended precision.
double ArredondaValor(std::int8_t potencia, double valor);
