// The receipt freight record's columns, declared once: what each is, how it is shown, stored,
// priced, recorded in the history and exported. The update's column lists, the history's
// captions, the grids' formats and the spreadsheet kinds are made from this table; the record's
// statement and the server's lists are checked against it by tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace receipt_columns {

enum class Tipo { Numero, Texto, Data, DataHora };

// Who gives a stored column its figure: the clerk, or the server's pricing.
enum class Figura { Digitada, Calculada };

// How a stored column meets a null: kept, written as 0, or read as 0 (the record loads it so).
enum class Nulo { Mantem, GravaZero, LidoZero };

struct Coluna {
    const char* Nome;     // as the record's statement names it
    Tipo TipoValor;       //
    const char* Legenda;  // as the editor and the history caption it; empty when neither shows it
    const char* Formato;  // display format; empty for none
    bool Gravada;         // the update writes it back; the others are read-only working values
    Figura Origem;        // for a stored column: typed by the clerk, or priced
    bool EntradaPreco;    // the pricing reads it
    bool NoHistorico;     // the server records each change of it
    Nulo Nulos;
};

// Every column of the record, in the order of its statement.
const std::vector<Coluna>& Colunas();
// The receipt's key, which the update finds the row by.
const Coluna& Chave();
// The column of that name (any case); none for a name the record does not hold.
const Coluna* Busca(const std::string& Nome);

// The columns the update writes back, in the record's order.
std::vector<const Coluna*> Gravadas();
// The columns whose changes the server's history records, in the record's order.
std::vector<const Coluna*> DoHistorico();
// The columns the pricing reads, in the record's order.
std::vector<const Coluna*> EntradasPreco();

// A spreadsheet takes the column as text (kept as written) rather than as a number or a date;
// none for a name the record does not hold.
std::optional<bool> ExportaComoTexto(const std::string& Nome);
// How the history shows a column's values: V money, K km, D date, H date and time, or empty for
// the value as recorded.
const char* FormatoHistorico(const Coluna& C);

}  // namespace receipt_columns
