// The statement rewriting shared by the lookup dialogs: the wrapped statement with its two
// marker lines, the filter line built from a column, an operator and a typed value, the ordering
// line of a title click, and the free-text rewrite of the bound-parameter lookup.
// Pure text work: no database, no window. The typed value never enters the statement; it is
// bound to the parameter kParametroValor, so no quote or backslash can change what the SQL does.
#pragma once

#include <string>

#include "platform/sys/TStrings.h"

namespace lookup {

inline const std::string kMarcadorWhere = "/* Clausula WHERE */";
inline const std::string kMarcadorOrderBy = "/* Clausula ORDER BY */";
// Name of the parameter that carries the typed value of a filter line.
inline const std::string kParametroValor = "ValorPesquisa";

// The server's immutable form of unaccent: the column and the typed value are compared without
// accents in the two case modes ("sao joao" finds "São João"), and expression indexes can use it.
inline const std::string kSemAcento = "talix.sem_acento";

// Case handling of a search: the three radio buttons of the search panel; the upper and lower
// case modes also ignore accents.
enum class CaseMode { Maiusculas, Minusculas, Identico };

// A column name as a quoted identifier, inner double quotes doubled.
std::string QuoteIdentifier(const std::string& name);
// Doubles the backslashes of a typed value: the server's LIKE would take them as escapes,
// while percent and underscore keep their pattern meaning.
std::string LikeLiteral(const std::string& text);

// The comparison part of a filter line: text naming the parameter, and the value to bind to it.
struct Comparacao {
    std::string texto;  // e.g. "LIKE :ValorPesquisa "
    std::string valor;  // e.g. "%D'AVILA%"
    bool operator==(const Comparacao&) const = default;
};
// operador: "Contendo", "Iniciado", "Finalizado" or a comparison of the operator list; any other
// text is refused (Exception).
Comparacao Predicado(const std::string& operador, const std::string& valor);

// How the grid shows a column: a search compares the text the user sees, not the server's own.
struct Exibicao {
    enum class Tipo { Texto, Numero, Data, DataHora };
    Tipo tipo = Tipo::Texto;
    std::string formato;  // the column's display format; empty for the default text
};
// A server expression giving the column's text as the grid displays it: dates as dd/mm/yyyy
// (with the time when there is one), numbers with the Brazilian separators and the display format.
std::string TextoExibido(const std::string& coluna, const Exibicao& exibicao);

// A whole filter line ("WHERE <column expression> <comparison>") and the value it binds.
struct LinhaFiltro {
    std::string linha;
    std::string valor;
    // The column is compared in its own type ("Idêntico" with a comparison): the value is to be
    // bound read as the grid writes numbers and dates.
    bool valorNoTipoDaColuna = false;
    bool operator==(const LinhaFiltro&) const = default;
};
LinhaFiltro MontaLinhaFiltro(const std::string& coluna, const std::string& operador, CaseMode modo,
                             const std::string& digitado, const Exibicao& exibicao = {});

// Lines of the word-search lookup's statement: the caller's statement nested in an outer select,
// the two markers, and an initial ordering line when orderField is not blank.
void EnvolveConsulta(TStringList& lines, const std::string& sql, const std::string& orderField = {});
// Lines of the multi-select lookup's statement (outer select aliased T, no initial ordering).
void EnvolveConsultaReport(TStringList& lines, const std::string& sql);

// Replaces the filter marker and any earlier filter line by the marker and the new filter line;
// the ordering marker and what follows it stay.
void AplicaFiltro(TStringList& lines, const std::string& linhaFiltro);
// Replaces everything from the ordering marker on by the marker and an ordering line: ascending,
// or descending when the statement was ordered ascending by the same column. True: descending.
bool AplicaOrdem(TStringList& lines, const std::string& coluna);

// The bound-parameter lookup's search pattern for its three matching modes.
enum class ModoPesquisa { Conteudo, IniciadoPor, FinalizadoPor };
std::string PadraoPesquisa(const std::string& digitado, ModoPesquisa modo);

// The bound-parameter lookup's title click: the statement text (lines joined, each ending with a
// line break) rewritten to head, filter part and an ordering alternating ascending and descending.
std::string OrdenaPorTitulo(const std::string& statement, const std::string& coluna);

}  // namespace lookup
