#include "lookup/StatementFilter.h"

#include <vector>

#include "platform/db/TParam.h"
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

[[noreturn]] void MissingMarkers() { throw Exception("A consulta da pesquisa não tem as linhas de marcação."); }

std::string ReplaceAll(std::string text, char what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, 1, with);
    return text;
}

std::string Literal(const std::string& text) { return '\'' + ReplaceAll(text, '\'', "''") + '\''; }

// A date display format ("dd/mm/yyyy hh:nn:ss") in the server's to_char terms; empty: dd/mm/yyyy.
std::string FormatoDataServidor(const std::string& formato) {
    if (formato.empty()) return "DD/MM/YYYY";
    static const std::pair<const char*, const char*> kTermos[] = {
        {"yyyy", "YYYY"}, {"yy", "YY"}, {"dd", "DD"}, {"mm", "MM"}, {"hh", "HH24"}, {"nn", "MI"}, {"ss", "SS"}};
    std::string out;
    for (size_t i = 0; i < formato.size();) {
        bool achou = false;
        for (const auto& [de, para] : kTermos) {
            const size_t n = std::char_traits<char>::length(de);
            if (formato.compare(i, n, de) == 0) {
                out += para;
                i += n;
                achou = true;
                break;
            }
        }
        if (achou) continue;
        // Anything else is written as it stands.
        out += '"';
        out += formato[i++];
        out += '"';
    }
    return out;
}

// A number as the grid shows it: without a format, as many digits as it has and a decimal comma;
// with a format of 0, #, the thousands comma and the decimal point, that format's digits.
std::string NumeroExibido(const std::string& nome, const std::string& formato) {
    if (formato.empty()) return "replace(CAST(trim_scale(CAST(" + nome + " AS numeric)) AS text), '.', ',')";
    int minInteiros = 0, decimais = 0, minDecimais = 0;
    bool milhar = false, aposPonto = false;
    for (char c : formato.substr(0, formato.find(';'))) {
        if (c == '.')
            aposPonto = true;
        else if (c == ',' && !aposPonto)
            milhar = true;
        else if (c == '0' && aposPonto)
            minDecimais = ++decimais;
        else if (c == '#' && aposPonto)
            ++decimais;
        else if (c == '0')
            ++minInteiros;
    }
    std::string mascara;
    constexpr int kPosicoes = 18;
    for (int i = kPosicoes; i >= 1; --i) {
        mascara += i <= minInteiros ? '0' : '9';
        if (milhar && i > 1 && (i - 1) % 3 == 0) mascara += ',';
    }
    if (decimais > 0) mascara += '.' + std::string(minDecimais, '0') + std::string(decimais - minDecimais, '9');
    std::string texto = "to_char(round(CAST(" + nome + " AS numeric), " + std::to_string(decimais) + "), 'FM" +
                        mascara + "')";
    if (minDecimais == 0 && decimais > 0) texto = "rtrim(" + texto + ", '.')";
    texto = "translate(" + texto + ", ',.', '.,')";
    // A format without a fixed digit shows nothing for zero.
    if (minInteiros == 0 && minDecimais == 0)
        texto = "CASE WHEN round(CAST(" + nome + " AS numeric), " + std::to_string(decimais) + ") = 0 THEN '' ELSE " +
                texto + " END";
    return texto;
}

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Where a lower-case keyword stands as a clause of the statement itself: a whole word outside
// literals, comments and parentheses, so a window's ORDER BY or a subquery's WHERE is passed over.
// Literals are found in the statement as written, since dollar-quote tags keep their case.
std::vector<size_t> ClausePositions(const std::string& statement, const std::string& lower,
                                    const std::string& keyword) {
    std::vector<size_t> found;
    int depth = 0;
    for (size_t i = 0; i < lower.size();) {
        const size_t skipped = SkipQuotedOrComment(statement, i);
        if (skipped > i) {
            i = skipped;
            continue;
        }
        if (lower[i] == '(') ++depth;
        if (lower[i] == ')' && depth > 0) --depth;
        const size_t after = i + keyword.size();
        if (depth == 0 && lower.compare(i, keyword.size(), keyword) == 0 && (i == 0 || !IsWordChar(lower[i - 1])) &&
            (after >= lower.size() || !IsWordChar(lower[after])))
            found.push_back(i);
        ++i;
    }
    return found;
}

// Whether the text ends inside a "--" comment, which would swallow whatever is appended to its line.
bool EndsInLineComment(const std::string& sql) {
    for (size_t i = 0; i < sql.size();) {
        const size_t skipped = SkipQuotedOrComment(sql, i);
        if (skipped == sql.size() && sql.compare(i, 2, "--") == 0) return true;
        i = skipped > i ? skipped : i + 1;
    }
    return false;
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

std::string TextoExibido(const std::string& coluna, const Exibicao& exibicao) {
    const std::string nome = QuoteIdentifier(coluna);
    switch (exibicao.tipo) {
        case Exibicao::Tipo::Texto: break;
        case Exibicao::Tipo::Numero: return NumeroExibido(nome, exibicao.formato);
        case Exibicao::Tipo::Data:
            return "to_char(" + nome + ", " + Literal(FormatoDataServidor(exibicao.formato)) + ')';
        case Exibicao::Tipo::DataHora:
            if (!exibicao.formato.empty())
                return "to_char(" + nome + ", " + Literal(FormatoDataServidor(exibicao.formato)) + ')';
            // The time shows only when there is one.
            return "CASE WHEN " + nome + " = date_trunc('day', " + nome + ") THEN to_char(" + nome +
                   ", 'DD/MM/YYYY') ELSE to_char(" + nome + ", 'DD/MM/YYYY HH24:MI:SS') END";
    }
    return "CAST(" + nome + " AS text)";
}

LinhaFiltro MontaLinhaFiltro(const std::string& coluna, const std::string& operador, CaseMode modo,
                             const std::string& digitado, const Exibicao& exibicao) {
    const std::string nome = QuoteIdentifier(coluna);
    // The column is read as the grid shows it where text functions or patterns apply.
    const std::string comoTexto = TextoExibido(coluna, exibicao);
    Comparacao comparacao = Predicado(operador, digitado);
    if (modo == CaseMode::Identico) {
        const std::string expressao = IsLikeOperator(operador) ? comoTexto : nome;
        const bool noTipo = expressao == nome && exibicao.tipo != Exibicao::Tipo::Texto;
        return {"WHERE " + expressao + ' ' + comparacao.texto, comparacao.valor, noTipo};
    }
    // Both sides lose their accents and change case on the server, which knows every letter.
    const std::string caixa = modo == CaseMode::Maiusculas ? "upper" : "lower";
    const auto normalizado = [&caixa](const std::string& texto) {
        return caixa + '(' + kSemAcento + '(' + texto + "))";
    };
    const std::string parametro = ':' + kParametroValor;
    comparacao.texto.replace(comparacao.texto.find(parametro), parametro.size(), normalizado(parametro));
    return {"WHERE " + normalizado(comoTexto) + ' ' + comparacao.texto, comparacao.valor, false};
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

bool AplicaOrdem(TStringList& lines, const std::string& coluna) {
    const int g = LastLineWith(lines, kMarcadorOrderBy);
    if (g < 0) MissingMarkers();
    const std::string ascendente = "ORDER BY " + QuoteIdentifier(coluna);
    const bool descendente = g + 1 < lines.Count() && lines[g + 1] == ascendente;
    while (lines.Count() > g) lines.Delete(g);
    lines.Add(kMarcadorOrderBy);
    lines.Add(descendente ? ascendente + " DESC" : ascendente);
    return descendente;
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
    const std::vector<size_t> wheres = ClausePositions(s, lower, "where");
    const std::vector<size_t> orders = ClausePositions(s, lower, "order by");
    const size_t w = wheres.empty() ? std::string::npos : wheres.front();
    // The statement's own ordering is its last one, and it follows the filter.
    const size_t o = orders.empty() || (!wheres.empty() && orders.back() < w) ? std::string::npos : orders.back();
    const bool temWhere = w != std::string::npos, temOrder = o != std::string::npos;
    const size_t end = s.size() - (!s.empty() && s.back() == '\n' ? 1 : 0);
    // Each keyword is skipped with the blank that follows it; a quote or parenthesis there is kept.
    auto after = [&](size_t at, size_t length) {
        at += length;
        return at < s.size() && static_cast<unsigned char>(s[at]) <= ' ' ? at + 1 : at;
    };
    auto part = [&](size_t from, size_t to) { return to > from ? s.substr(from, to - from) : std::string(); };

    std::string head = s, filtro, ordem;
    if (temWhere && !temOrder) {
        head = s.substr(0, w);
        filtro = part(after(w, 5), end);
    } else if (!temWhere && temOrder) {
        head = s.substr(0, o);
        ordem = part(after(o, 8), end);
    } else if (temWhere && temOrder) {
        head = s.substr(0, w);
        filtro = part(after(w, 5), o);
        ordem = part(after(o, 8), end);
    }

    std::string novo = head;
    if (!filtro.empty()) novo += " where " + Trim(filtro);
    if (EndsInLineComment(novo)) novo += '\n';
    const std::string q = QuoteIdentifier(coluna);
    const std::string direcao = s.find(" order by " + q + kAscendente) != std::string::npos ? kDescendente
                                                                                            : kAscendente;
    if (ordem != q) novo += " order by " + q + direcao;
    return novo;
}

}  // namespace lookup
