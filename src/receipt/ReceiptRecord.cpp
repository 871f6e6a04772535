/*
 * Supplies the SELECT that loads a purchase order's receipts, the UPDATE that writes one back, and
 * the display formats. The SELECT is written by hand, while the other two are generated from the
 * column table, so a column added there must also be added to the SELECT under the same name.
 * Loading and saving work as a pair: the UPDATE compares the row with the values as the SELECT
 * read them. Each list is built on the first call and the same one is returned afterwards.
 */
#include "receipt/ReceiptRecord.h"

#include "platform/sys/SysUtils.h"
#include "receipt/ReceiptColumns.h"

namespace receipt_record {

// Three nested levels, because an alias can be used only by the level outside it. The innermost
// reads the tables, the middle one adds the two distances into km_propriedade and fetches
// situacao_km, and the outermost puts that code into words. A status other than 'P' or 'R', or
// none, leaves aprovacao_km null. km_propriedade is null when either distance is, whereas
// km_negociado_total counts a missing part as 0.
const std::vector<std::string>& SelectLines() {
    // The LEFT JOINs keep a receipt that has no carrier, weighing or GTA yet. The GROUP BY is
    // there for sum(i.quantidade), so a plain column added to the inner list has to be added to it
    // as well. valor_frete_setor works back from the saved total: a freight of 1500 with toll 100,
    // addition 50 and discount 20 gives 1500 - 100 - 50 + 20 = 1370. It is 0 for a combined
    // carrier, one without a table type, or a receipt that has a principal one.
    static const std::vector<std::string> lines = {
        "SELECT X.*,",
        "CASE X.situacao_km WHEN 'P' THEN 'Pendente' WHEN 'R' THEN 'Rejeitada' END aprovacao_km",
        "FROM (",
        "SELECT V.*, V.distancia_asfalto + V.distancia_terra km_propriedade,",
        // the manager's decision on the receipt's last negotiated-km change, if it has one
        "(SELECT a.situacao FROM talix_pec.aprovacao_km_negociado a",
        "WHERE a.id_recebimento_gado = V.id_recebimento_gado",
        "ORDER BY a.id_aprovacao_km_negociado DESC LIMIT 1) situacao_km",
        "FROM (",
        "SELECT /*PRG# 6759*/ r.id_recebimento_gado,",
        "r.id_recebimento_gado_principal,",
        "g.numero_gta,",
        "oc.codigo_empresa,",
        "ne.numero_nota_fiscal_produtor,",
        "r.sequencial_transportadora,",
        "r.codigo_tipo_frota,",
        "f.descricao descricao_frota,",
        "coalesce(f.capacidade_un,0) capacidade_frota,",
        "t.razao_social razao_social_transportadora,",
        "p.id_propriedade_rural,",
        "p.id_propriedade_rural||'-'||p.descricao propriedade_rural,",
        "ci.id_cidade,",
        "ci.descricao ||' - '||ci.uf cidade_propriedade_rural,",
        "pkg_propriedade_rural_distanc.distancia_propriedade_rural(P.ID_PROPRIEDADE_RURAL, oc.codigo_empresa,'A') distancia_asfalto,",
        "pkg_propriedade_rural_distanc.distancia_propriedade_rural(P.ID_PROPRIEDADE_RURAL, oc.codigo_empresa,'T') distancia_terra,",
        "pg.id_pesagem_gado,",
        "pg.balanceiro,",
        "pg.peso_liquido,",
        "pg.placa_caminhao,",
        "coalesce(r.data_embarque, pg.data_embarque) data_embarque,",
        "coalesce(r.data_chegada, pg.data_chegada) data_chegada,",
        "coalesce(r.km_recebimento,coalesce(pg.km_rodado,0)) km_recebimento,",
        "r.km_negociado,",
        "r.km_negociado_terra,",
        "r.cabecas_negociada,",
        "coalesce(r.km_negociado,0)+coalesce(r.km_negociado_terra,0) km_negociado_total,",
        "r.valor_frete,",
        "r.valor_frete_asfalto,",
        "r.valor_frete_terra,",
        "r.valor_saida,",
        // the sector value the receipt was saved with, so that pricing it again changes nothing
        // while the tables are unchanged; with decimals, never an integer 0
        "CASE WHEN coalesce(c.combinado,0) <> 1 AND coalesce(c.tipo_tabela_preco_gado,0) <> 0",
        "AND r.id_recebimento_gado_principal IS NULL",
        "THEN coalesce(r.valor_frete,0) - coalesce(r.valor_pedagio,0) - coalesce(r.valor_adicional_frete,0)",
        "+ coalesce(r.valor_desconto_frete,0)",
        "ELSE cast(0 as numeric) END valor_frete_setor,",
        "r.ctrc,",
        "c.combinado,",
        "c.tipo_tabela_preco_gado,",
        "coalesce(c.id_preco_frete_km,0) id_preco_frete_km,",
        "coalesce(c.id_preco_frete_coleta,0) id_preco_frete_coleta,",
        "oc.data_fechamento_frete,",
        "sum(i.quantidade) quantidade_bovino,",
        "r.observacao2,",
        "r.serie,",
        "r.data_emissao_ctrc,",
        "r.data_entrada_ctrc,",
        "r.data_vencimento_titulo,",
        "r.valor_adicional_frete,",
        "r.valor_desconto_frete,",
        "(SELECT sc.id_setor_coleta ||' - '|| sc.descricao setor_coleta",
        "FROM talix_pec.setor_coleta sc,",
        "talix_pec.setor_coleta_cidade scc,",
        "talix_pec.preco_frete_coleta_setor ps",
        "WHERE sc.id_setor_coleta       = scc.id_setor_coleta",
        "AND scc.id_cidade            = ci.id_cidade",
        "AND ps.id_preco_frete_coleta = c.id_preco_frete_coleta",
        "AND ps.id_setor_coleta       = sc.id_setor_coleta",
        "ORDER BY sc.id_setor_coleta LIMIT 1) setor_coleta,",
        "coalesce(r.valor_pedagio,0) valor_pedagio,",
        "r.justificativa_km_negociado,",
        "r.usuario_alteracao_km,",
        "r.data_alteracao_km,",
        "t.gera_ctrc",
        "FROM talix_pec.recebimento_gado r",
        "JOIN talix_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = r.id_ordem_compra_gado",
        "LEFT JOIN talix_ven.transportadora t ON t.sequencial_transportadora = r.sequencial_transportadora",
        "LEFT JOIN talix_fro.tipo_frota f ON f.codigo_tipo = r.codigo_tipo_frota",
        "LEFT JOIN talix_ven.calculo_frete c ON c.id_calculo_frete = t.id_calculo_frete_compra",
        "LEFT JOIN talix_pec.propriedade_rural p ON p.id_propriedade_rural = r.id_propriedade_rural",
        "LEFT JOIN talix_fin.cep cep ON cep.cep = p.cep",
        "LEFT JOIN talix_fin.cidade ci ON ci.id_cidade = cep.codigo_cidade",
        "LEFT JOIN talix_pec.pesagem_gado pg ON pg.id_pesagem_gado = r.id_pesagem_gado",
        "LEFT JOIN talix_pec.item_recebimento_gado i ON i.id_recebimento_gado = r.id_recebimento_gado",
        "LEFT JOIN talix_pec.gta g ON g.id_recebimento_gado = r.id_recebimento_gado",
        "LEFT JOIN talix_pec.nota_fiscal_produtor ne ON ne.id_nota_fiscal_produtor = g.id_nota_fiscal_produtor",
        "WHERE r.id_ordem_compra_gado          = :id_ordem_compra_gado",
        "GROUP BY r.id_recebimento_gado,",
        "r.id_recebimento_gado_principal,",
        "g.numero_gta,",
        "oc.codigo_empresa,",
        "ne.numero_nota_fiscal_produtor,",
        "r.sequencial_transportadora,",
        "r.codigo_tipo_frota,",
        "f.descricao,",
        "f.capacidade_un,",
        "t.razao_social,",
        "p.id_propriedade_rural,",
        "ci.id_cidade,",
        "ci.descricao,",
        "ci.uf,",
        "p.descricao,",
        "pg.id_pesagem_gado,",
        "pg.balanceiro,",
        "pg.peso_liquido,",
        "pg.placa_caminhao,",
        "coalesce(r.data_embarque, pg.data_embarque),",
        "coalesce(r.data_chegada, pg.data_chegada),",
        "coalesce(r.km_recebimento,coalesce(pg.km_rodado,0)),",
        "r.km_negociado,",
        "r.km_negociado_terra,",
        "r.cabecas_negociada,",
        "r.valor_frete,",
        "r.observacao2,",
        "r.ctrc,",
        "c.combinado,",
        "c.tipo_tabela_preco_gado,",
        "c.id_preco_frete_km,",
        "c.id_preco_frete_coleta,",
        "oc.data_fechamento_frete,",
        "r.serie,",
        "r.data_emissao_ctrc,",
        "r.data_entrada_ctrc,",
        "r.data_vencimento_titulo,",
        "r.valor_adicional_frete,",
        "r.valor_desconto_frete,",
        "r.valor_pedagio,",
        "r.justificativa_km_negociado,",
        "r.usuario_alteracao_km,",
        "r.data_alteracao_km,",
        "r.valor_frete_asfalto,",
        "r.valor_frete_terra,",
        "r.valor_saida,",
        "t.gera_ctrc",
        ")V  ORDER BY v.placa_caminhao,v.numero_gta",
        ")X",
    };
    return lines;
}

// Wording for an update that matched no row. A change by someone else raises no SQL error, it only
// makes the WHERE of ModifyLines fail, so the number of affected rows has to be looked at.
const char* const kRecebimentoAlterado = "O recebimento foi alterado por outro usuário. Feche a tela e abra novamente.";

// SET and WHERE name the stored columns of the declaration: each set from its parameter, and
// found unchanged since it was read.
const std::vector<std::string>& ModifyLines() {
    // Run once, on the first call; the column table is constant, so the text cannot go out of
    // date.
    static const std::vector<std::string> lines = [] {
        using receipt_columns::Nulo;
        const std::vector<const receipt_columns::Coluna*> gravadas = receipt_columns::Gravadas();
        std::vector<std::string> l = {"update /*PRG# 6759*/ talix_pec.recebimento_gado", "set"};
        for (const receipt_columns::Coluna* c : gravadas) {
            const std::string nome = UpperCase(c->Nome);
            // GravaZero acts on the SET side only: a cleared km_negociado is written as
            // "KM_NEGOCIADO = coalesce(:KM_NEGOCIADO,0)". Its old value is still compared as read,
            // null included.
            const std::string valor = c->Nulos == Nulo::GravaZero ? "coalesce(:" + nome + ",0)" : ":" + nome;
            // The last column takes no comma. Comparing pointers is enough to spot it, as each
            // column is in the list once.
            l.push_back("  " + nome + " = " + valor + (c == gravadas.back() ? "" : ","));
        }
        const std::string chave = UpperCase(receipt_columns::Chave().Nome);
        // The :OLD_ parameters carry the values as loaded, the plain ones the values to write. The
        // key comes first so that each condition after it can begin with AND.
        l.insert(l.end(), {"where", "  " + chave + " = :OLD_" + chave});
        // Two nulls must count as unchanged, but "=" between them yields null and the row would
        // not be found; IS NOT DISTINCT FROM treats them as equal. valor_pedagio needs the other
        // form: a stored null was loaded as 0, so null against 0 would look like a change, while
        // coalesce(VALOR_PEDAGIO,0) = 0 matches.
        for (const receipt_columns::Coluna* c : gravadas) {
            const std::string nome = UpperCase(c->Nome);
            // a column the record reads as 0 is compared as it was read
            l.push_back(c->Nulos == Nulo::LidoZero ? "  AND coalesce(" + nome + ",0) = :OLD_" + nome
                                                   : "  AND " + nome + " IS NOT DISTINCT FROM :OLD_" + nome);
        }
        return l;
    }();
    return lines;
}

// Pairs a column's name with its format and leaves out those with an empty one: km_negociado has
// an entry, ctrc and the date columns have none.
const std::vector<DisplayFormat>& DisplayFormats() {
    static const std::vector<DisplayFormat> formats = [] {
        std::vector<DisplayFormat> f;
        // Goes over the whole table, not just the stored columns, since read-only figures such as
        // peso_liquido have a format too.
        for (const receipt_columns::Coluna& c : receipt_columns::Colunas())
            if (*c.Formato) f.push_back({c.Nome, c.Formato});
        return f;
    }();
    return formats;
}

}  // namespace receipt_record
