#include "lookup/StatementFilter.h"

#include "platform/sys/Exceptions.h"
#include "platform/sys/SysUtils.h"

namespace lookup {

namespace {

const std::string kAscendente = " ASC /* ORDER ASC */";
const std::string kDescendente = " DESC /* ORDER DESC */";

bool IsLikeOperator(const std::string& operador) {
    return operador == "Contendo" || operador == "Iniciado" || operador == "Finalizado";
}

// Index of the last line that contains the marker, or -1.
int LastLineWith(const TStringList& lines, const std::string& marker) {
    for (int i = lines.Count() - 1; i >= 0; --i)
        if (lines[i].find(marker) != std::string::npos) return i;
    return -1;
}

[[noreturn]] void MissingMarkers() {
    throw Exception("A consulta da pesquisa não tem as linhas de marcação.");
}

std::string ReplaceAll(std::string text, char what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, 1, with);
    return text;
}

}  // namespace

std::string QuoteIdentifier(const std::string& name) { return '"' + ReplaceAll(name, '"', "\"\"") + '"'; }

std::string LikeLiteral(const std::string& text) { return ReplaceAll(text, '\\', "\\\\"); }

Comparacao Predicado(const std::string& operador, const std::string& valor) {
    const std::string v = Trim(valor);
    const std::string parametro = ':' + kParametroValor + ' ';
    if (operador == "Contendo") return {"LIKE " + parametro, '%' + LikeLiteral(v) + '%'};
    if (operador == "Iniciado") return {"LIKE " + parametro, LikeLiteral(v) + '%'};
    if (operador == "Finalizado") return {"LIKE " + parametro, '%' + LikeLiteral(v)};
    // Only the comparison operators of the operator box reach the statement; none selected
    // leaves a line the server rejects.
    static const char* const kComparacoes[] = {"=", "<", "<=", ">", ">=", "<>", ""};
    for (const char* c : kComparacoes)
        if (operador == c) return {operador + ' ' + parametro, v};
    throw Exception("Operador de pesquisa desconhecido: " + operador);
}

LinhaFiltro MontaLinhaFiltro(const std::string& coluna, const std::string& operador, CaseMode modo,
                             const std::string& digitado) {
    const std::string nome = QuoteIdentifier(coluna);
    // The column is read as text where text functions or patterns apply, so numbers and dates
    // can be searched as the user sees them.
    const std::string comoTexto = "CAST(" + nome + " AS text)";
    std::string expressao, valor;
    switch (modo) {
    case CaseMode::Maiusculas:
        expressao = "Upper(" + comoTexto + ')';
        valor = UpperCase(digitado);
        break;
    case CaseMode::Minusculas:
        expressao = "Lower(" + comoTexto + ')';
        valor = LowerCase(digitado);
        break;
    case CaseMode::Identico:
        expressao = IsLikeOperator(operador) ? comoTexto : nome;
        valor = digitado;
        break;
    }
    const Comparacao comparacao = Predicado(operador, valor);
    return {"WHERE " + expressao + ' ' + comparacao.texto, comparacao.valor};
}

void EnvolveConsulta(TStringList& lines, const std::string& sql, const std::string& orderField) {
    lines.Clear();
    lines.Add("SELECT * FROM (");
    lines.Add(sql);
    lines.Add(") T");  // the server wants every nested select named
    lines.Add(kMarcadorWhere);
    lines.Add(kMarcadorOrderBy);
    const std::string ordem = Trim(orderField);
    if (!ordem.empty()) lines.Add("ORDER BY " + QuoteIdentifier(ordem));
}

void EnvolveConsultaReport(TStringList& lines, const std::string& sql) {
    lines.Clear();
    lines.Add("SELECT T.*  FROM (");
    lines.Add(sql);
    lines.Add(") T ");
    lines.Add(kMarcadorWhere);
    lines.Add(kMarcadorOrderBy);
}

void AplicaFiltro(TStringList& lines, const std::string& linhaFiltro) {
    const int f = LastLineWith(lines, kMarcadorWhere);
    const int g = LastLineWith(lines, kMarcadorOrderBy);
    if (f < 0 || g < f) MissingMarkers();
    for (int i = f; i < g; ++i) lines.Delete(f);
    lines.Insert(f, kMarcadorWhere);
    lines.Insert(f + 1, linhaFiltro);
}

void AplicaOrdem(TStringList& lines, const std::string& coluna) {
    const int g = LastLineWith(lines, kMarcadorOrderBy);
    if (g < 0) MissingMarkers();
    while (lines.Count() > g) lines.Delete(g);
    lines.Add(kMarcadorOrderBy);
    lines.Add("ORDER BY " + QuoteIdentifier(coluna));
}

std::string PadraoPesquisa(const std::string& digitado, ModoPesquisa modo) {
    const std::string w = LikeLiteral(Trim(UpperCase(digitado)));
    switch (modo) {
    case ModoPesquisa::Conteudo: return '%' + w + '%';
    case ModoPesquisa::IniciadoPor: return w + '%';
    case ModoPesquisa::FinalizadoPor: break;
    }
    return '%' + w;
}

std::string OrdenaPorTitulo(const std::string& statement, const std::string& coluna) {
    const std::string& s = statement;
    // Only a to z are lowered, so positions stay aligned with s.
    const std::string lower = LowerCase(s);
    const size_t w = lower.find("where");
    const size_t o = lower.find("order by");
    const bool temWhere = w != std::string::npos, temOrder = o != std::string::npos;
    const size_t end = s.size() - (!s.empty() && s.back() == '\n' ? 1 : 0);
    // Each keyword is skipped with the one character that follows it.
    auto part = [&](size_t from, size_t to) { return to > from ? s.substr(from, to - from) : std::string(); };

    std::string head = s, filtro, ordem;
    if (temWhere && !temOrder) {
        head = s.substr(0, w);
        filtro = part(w + 6, end);
    } else if (!temWhere && temOrder) {
        head = s.substr(0, o);
        ordem = part(o + 9, end);
    } else if (temWhere && temOrder) {
        head = s.substr(0, w);
        filtro = part(w + 6, o);
        ordem = part(o + 9, end);
    }

    std::string novo = head;
    if (!filtro.empty()) novo += " where " + Trim(filtro);
    const std::string q = QuoteIdentifier(coluna);
    const std::string direcao =
        s.find(" order by " + q + kAscendente) != std::string::npos ? kDescendente : kAscendente;
    if (ordem != q) novo += " order by " + q + direcao;
    return novo;
}

}  // namespace lookup
