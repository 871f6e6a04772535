// The lookups' statement rewrites with arbitrary column names, operators, typed values and
// statements: the typed value never reaches the statement text, a column name never leaves its
// quotes, and a title click never loses the user's search.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "lookup/StatementFilter.h"
#include "platform/db/TParam.h"
#include "platform/sys/Exceptions.h"
#include "platform/sys/SysUtils.h"

using namespace lookup;

namespace {

const char* const kOperadores[] = {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>", ""};

bool ControlOrBlank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

// What is left of a bound value inside the pattern's percent signs starts and ends with text.
void CheckTrimmed(const std::string& core, const std::string& context) {
    fuzz::Check(core.empty() || (!ControlOrBlank(core.front()) && !ControlOrBlank(core.back())),
                "the typed value is trimmed of blanks and control characters", context);
}

std::vector<std::string> Names(const std::string& sql) { return ParseStatementParams(sql).names; }

// Every parenthesis outside literals and comments is closed, and none closes before it opened:
// the server refuses any other statement, so no caller gives one.
bool ParenthesesBalanced(const std::string& sql) {
    int depth = 0;
    for (size_t i = 0; i < sql.size();) {
        const size_t skipped = SkipQuotedOrComment(sql, i);
        if (skipped > i) {
            i = skipped;
            continue;
        }
        if (sql[i] == '(') ++depth;
        if (sql[i] == ')' && --depth < 0) return false;
        ++i;
    }
    return depth == 0;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); });
}

void CheckFilterLine(const std::string& coluna, const std::string& operador, CaseMode modo, const std::string& digitado,
                     const Exibicao& exibicao) {
    LinhaFiltro linha;
    try {
        linha = MontaLinhaFiltro(coluna, operador, modo, digitado, exibicao);
    } catch (const Exception&) {
        fuzz::Check(
            std::none_of(std::begin(kOperadores), std::end(kOperadores), [&](const char* o) { return operador == o; }),
            "an operator of the list is accepted", operador);
        return;
    }
    const std::string context = coluna + " | " + operador + " | " + digitado + " -> " + linha.linha;
    fuzz::Check(linha.linha == MontaLinhaFiltro(coluna, operador, modo, "x", exibicao).linha,
                "the typed value never enters the statement", context);
    fuzz::Check(linha.linha.find(QuoteIdentifier(coluna)) != std::string::npos, "the column stands quoted", context);
    fuzz::Check(Names("select * from t " + linha.linha) == std::vector<std::string>{kParametroValor},
                "the line's only parameter is the typed value, whatever the column's name and format", context);
    // The value bound: trimmed of blanks and control characters inside the pattern's percent signs.
    std::string core = linha.valor;
    if (operador == "Contendo" || operador == "Finalizado") core.erase(0, 1);
    if (operador == "Contendo" || operador == "Iniciado") core.pop_back();
    CheckTrimmed(core, context + " value " + linha.valor);
}

// Whether a parameter written after the statement is read as one: not when the statement leaves a
// literal, quoted identifier or comment open. The name is one the statement does not hold already.
bool EndsClosed(const std::string& statement) {
    const std::string lower = LowerCase(statement);
    std::string sentinela = "fim";
    while (lower.find(sentinela) != std::string::npos) sentinela += 'x';
    return Has(Names(statement + "\n:" + sentinela), sentinela);
}

void CheckTitleClick(const std::string& statement, const std::string& coluna) {
    // A statement that leaves a quote or comment open never opened, so no title was there to click.
    if (!EndsClosed(statement)) return;
    // Nor did one with a colon right after its WHERE: no operator of the server starts with one.
    if (LowerCase(statement).find("where:") != std::string::npos) return;
    const std::string novo = OrdenaPorTitulo(statement, coluna);
    const std::string context = statement + " | " + coluna + " -> " + novo;
    const std::vector<std::string> antes = Names(statement);
    for (const std::string& name : Names(novo))
        fuzz::Check(Has(antes, name), "a click adds no parameter, whatever the column's name", context);

    // A search statement as a caller writes it: whatever stands before its own WHERE, the filter stays.
    std::string lower = LowerCase(statement);
    if (lower.find("where") != std::string::npos || !ParenthesesBalanced(statement)) return;
    const std::string busca = statement + "\nwhere nome like :WordSearch\n";
    if (!Has(Names(busca), "WordSearch")) return;  // the head left a literal or comment open
    const std::string clicado = OrdenaPorTitulo(busca, coluna);
    fuzz::Check(Has(Names(clicado), "WordSearch"), "a title click keeps the search", busca + " -> " + clicado);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    const std::string coluna = input.Next();
    const std::string operador = input.Next();
    const std::string modo = input.Next();
    const std::string digitado = input.Next();
    const std::string statement = input.Next();
    // The column's display: its type in the mode byte's upper bits, its format in a field of its own.
    Exibicao exibicao;
    const unsigned byte = modo.empty() ? 0 : static_cast<unsigned char>(modo[0]);
    exibicao.tipo = static_cast<Exibicao::Tipo>(byte / 3 % 4);
    exibicao.formato = input.Next();
    const CaseMode modos[] = {CaseMode::Maiusculas, CaseMode::Minusculas, CaseMode::Identico};
    CheckFilterLine(coluna, operador, modos[byte % 3], digitado, exibicao);
    for (ModoPesquisa m : {ModoPesquisa::Conteudo, ModoPesquisa::IniciadoPor, ModoPesquisa::FinalizadoPor}) {
        std::string core = PadraoPesquisa(digitado, m);
        if (m != ModoPesquisa::IniciadoPor) core.erase(0, 1);
        if (m != ModoPesquisa::FinalizadoPor) core.pop_back();
        CheckTrimmed(core, digitado + " -> " + PadraoPesquisa(digitado, m));
    }
    CheckTitleClick(statement, coluna);
    return 0;
}
