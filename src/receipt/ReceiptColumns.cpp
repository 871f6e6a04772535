/*
 * Answers what the record's columns are like from one constant table, in the order its rows are
 * written. The filtered lists hold pointers to rows of that table, and the update statement, the
 * display formats and the history kinds are all derived from those rows. Names in the table are
 * lower case and its first row is the key; lookups and the update rest on both.
 */
#include "receipt/ReceiptColumns.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/sys/SysUtils.h"

namespace receipt_columns {

namespace {

// Short names keep each row of the table on one line; M is the ordinary null handling, so the rows
// that write or read 0 stand out.
constexpr auto N = Tipo::Numero;
constexpr auto T = Tipo::Texto;
constexpr auto D = Tipo::Data;
constexpr auto H = Tipo::DataHora;
constexpr auto Dig = Figura::Digitada;
constexpr auto Cal = Figura::Calculada;
constexpr auto M = Nulo::Mantem;

const char* const kDinheiro = "##,###,##0.00";
const char* const kAjuste = "###,##0.00";
// FormatoHistorico recognises a km column by this text, so a column that takes this format is a
// "K" there, whatever its caption says.
const char* const kKm = "###,##0.000";

// Name, type, caption, format, stored, figure, pricing input, history, nulls.
const std::vector<Coluna> kColunas = {
    {"id_recebimento_gado", N, "Recebimento", "", false, Dig, false, false, M},
    {"id_recebimento_gado_principal", N, "Recebimento Principal", "", true, Dig, true, true, M},
    {"numero_gta", T, "GTA", "", false, Dig, false, false, M},
    {"codigo_empresa", N, "Empresa", "", false, Dig, false, false, M},
    {"numero_nota_fiscal_produtor", T, "N. Fiscal", "", false, Dig, false, false, M},
    {"sequencial_transportadora", N, "Transportadora", "", true, Dig, true, true, M},
    {"codigo_tipo_frota", N, "Tipo Frota", "", true, Dig, true, true, M},
    {"descricao_frota", T, "", "", false, Dig, false, false, M},
    {"capacidade_frota", N, "Capacidade Frota", "", false, Dig, false, false, M},
    {"razao_social_transportadora", T, "", "", false, Dig, false, false, M},
    {"id_propriedade_rural", N, "", "", false, Dig, false, false, M},
    {"propriedade_rural", T, "Propriedade Rural", "", false, Dig, false, false, M},
    {"id_cidade", N, "", "", false, Dig, false, false, M},
    {"cidade_propriedade_rural", T, "Cidade", "", false, Dig, false, false, M},
    {"distancia_asfalto", N, "", kKm, false, Dig, false, false, M},
    {"distancia_terra", N, "", kKm, false, Dig, false, false, M},
    {"id_pesagem_gado", N, "", "", false, Dig, false, false, M},
    {"balanceiro", T, "Balanceiro", "", false, Dig, false, false, M},
    {"peso_liquido", N, "Peso Liquido", kKm, false, Dig, false, false, M},
    {"placa_caminhao", T, "Placa Caminhão", "", false, Dig, false, false, M},
    {"data_embarque", H, "Embarque", "", false, Dig, false, false, M},
    {"data_chegada", H, "Recebimento", "", false, Dig, false, false, M},
    {"km_recebimento", N, "Km Recebimento", kKm, false, Dig, false, false, M},
    {"km_negociado", N, "Km Negociado Asfalto", kKm, true, Dig, true, true, Nulo::GravaZero},
    {"km_negociado_terra", N, "Km Negociado Terra", kKm, true, Dig, true, true, M},
    {"cabecas_negociada", N, "Cabeças Negociadas", "", true, Dig, true, true, M},
    {"km_negociado_total", N, "Km Negociado", kKm, false, Dig, false, false, M},
    // a combined carrier's freight is typed; the pricing's figure for every other mode
    {"valor_frete", N, "Valor Frete", kDinheiro, true, Cal, true, true, Nulo::GravaZero},
    {"valor_frete_asfalto", N, "Valor Frete Asfalto", kDinheiro, true, Cal, false, true, M},
    {"valor_frete_terra", N, "Valor Frete Terra", kDinheiro, true, Cal, false, true, M},
    {"valor_saida", N, "Valor Saída", kDinheiro, true, Cal, false, true, M},
    {"valor_frete_setor", N, "Valor Frete Setor", kDinheiro, false, Dig, false, false, M},
    {"ctrc", T, "CTe", "", true, Dig, false, true, M},
    {"combinado", N, "", "", false, Dig, false, false, M},
    {"tipo_tabela_preco_gado", N, "", "", false, Dig, false, false, M},
    {"id_preco_frete_km", N, "", "", false, Dig, false, false, M},
    {"id_preco_frete_coleta", N, "", "", false, Dig, false, false, M},
    {"data_fechamento_frete", H, "Fechamento do Frete", "", false, Dig, false, false, M},
    {"quantidade_bovino", N, "Qtde Cabeças", "", false, Dig, false, false, M},
    {"observacao2", T, "Observação", "", true, Dig, false, true, M},
    {"serie", T, "Série", "", true, Dig, false, true, M},
    {"data_emissao_ctrc", D, "Data Emissão", "", true, Dig, false, true, M},
    {"data_entrada_ctrc", D, "Data Entrada", "", true, Dig, false, true, M},
    {"data_vencimento_titulo", D, "Data Vencimento", "", true, Dig, false, true, M},
    {"valor_adicional_frete", N, "Adicional", kAjuste, true, Dig, true, true, M},
    {"valor_desconto_frete", N, "Desconto", kAjuste, true, Dig, true, true, M},
    {"setor_coleta", T, "Setor Coleta", "", false, Dig, false, false, M},
    // the sector table's toll where it has one, else typed
    {"valor_pedagio", N, "Valor Pedágio", kAjuste, true, Cal, true, true, Nulo::LidoZero},
    {"justificativa_km_negociado", T, "Justificativa Alteração KM Negociado", "", true, Dig, false, true, M},
    {"usuario_alteracao_km", T, "Usuário Alteração KM", "", true, Dig, false, true, M},
    {"data_alteracao_km", H, "Data Alteração KM", "", true, Dig, false, true, M},
    {"gera_ctrc", N, "", "", false, Dig, false, false, M},
    {"km_propriedade", N, "Km Propriedade", kKm, false, Dig, false, false, M},
    {"situacao_km", T, "", "", false, Dig, false, false, M},
    {"aprovacao_km", T, "Aprovação KM", "", false, Dig, false, false, M},
};

// Keeps the table's order and returns addresses of its own rows, which stay valid because kColunas
// is const and never grows. The table is filled during program start, so another file's static
// initialiser must not call this; a function-local static built on first use may.
std::vector<const Coluna*> Filtra(const std::function<bool(const Coluna&)>& Pertence) {
    std::vector<const Coluna*> colunas;
    for (const Coluna& c : kColunas)
        if (Pertence(c)) colunas.push_back(&c);
    return colunas;
}

}  // namespace

const std::vector<Coluna>& Colunas() { return kColunas; }

// The key is found by position, so id_recebimento_gado must stay the first row. It is not marked
// as stored, which keeps it out of the update's SET.
const Coluna& Chave() { return kColunas.front(); }

// Only the name asked for is lowered, so "KM_NEGOCIADO" finds "km_negociado", while a table name
// with a capital in it would never be found. The pointer is null for an unknown name.
const Coluna* Busca(const std::string& Nome) {
    const std::string nome = LowerCase(Nome);
    const auto c = std::find_if(kColunas.begin(), kColunas.end(), [&](const Coluna& C) { return nome == C.Nome; });
    return c == kColunas.end() ? nullptr : &*c;
}

std::vector<const Coluna*> Gravadas() {
    return Filtra([](const Coluna& C) { return C.Gravada; });
}

// The table now marks the same columns here as in Gravadas, but by a flag of its own, so a new
// stored column needs both set.
std::vector<const Coluna*> DoHistorico() {
    return Filtra([](const Coluna& C) { return C.NoHistorico; });
}

// valor_frete and valor_pedagio are in this list although their origin is Calculada, since each is
// typed in some cases; the origin alone does not tell an input from a result.
std::vector<const Coluna*> EntradasPreco() {
    return Filtra([](const Coluna& C) { return C.EntradaPreco; });
}

// Test for a value before reading it: a number or date column gives an optional holding false,
// which is not the same as the empty one for an unknown name.
std::optional<bool> ExportaComoTexto(const std::string& Nome) {
    const Coluna* c = Busca(Nome);
    if (!c) return std::nullopt;
    return c->TipoValor == Tipo::Texto;
}

// The type is tested first because the date columns have an empty format and would otherwise end
// as "". Any format other than kKm then counts as money: km_negociado gives "K", valor_frete "V"
// and ctrc "". Formato may be empty but not null, as it is read without a check.
const char* FormatoHistorico(const Coluna& C) {
    if (C.TipoValor == Tipo::Data) return "D";
    if (C.TipoValor == Tipo::DataHora) return "H";
    if (std::strcmp(C.Formato, kKm) == 0) return "K";
    if (*C.Formato) return "V";
    return "";
}

}  // namespace receipt_columns
