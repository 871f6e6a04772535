// The freight item editor's pricing operations: per-km parts, sector value, toll, exit value.
// Every statement runs in a query made for the call; nothing is kept between calls.
#include "freight_item/U_FechamentoFreteDetalheItemPreco.h"

#include <string>

#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/Exceptions.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Dialogs.h"

namespace {

const char* const kSqlCabecasPesadas[] = {
    "SELECT /*PRG# 6795*/ sum(coalesce(p.quantidade_bovino,0)) quantidade_bovino",
    " FROM talix_pec.pesagem_gado p ",
    "WHERE p.id_pesagem_gado = :id_pesagem_gado ",
    "  AND p.id_ordem_compra_gado = :id_ordem_compra_gado ",
};

// Items without a lot are kept by the outer join and add 0.
const char* const kSqlCabecasCurral[] = {
    "SELECT /*PRG# 6795*/ sum(coalesce(l.quantidade,0)) quantidade_bovino",
    "  FROM talix_pec.item_recebimento_gado i ",
    "  LEFT JOIN talix_pec.lote_abate_curral l ON i.id_item_recebimento_gado = l.Id_Item_Recebimento_Gado",
    "WHERE i.id_recebimento_gado = :id_recebimento_gado ",
    "AND coalesce(l.situacao,'C') = 'C'",
};

// The band of the total distance, after the column of the road; where two bands meet, the lower prices.
const char* const kSqlPrecoKmAsfalto = "select /*PRG# 6795*/ f.valor_asfalto, i.tipo_valor";
const char* const kSqlPrecoKmTerra = "select /*PRG# 6795*/ f.valor_terra, i.tipo_valor";
const char* const kSqlPrecoKm[] = {
    "from talix_ven.preco_frete_km p, ",
    "talix_ven.preco_frete_km_item i, ",
    "talix_ven.preco_frete_km_frota f ",
    "where p.id_preco_frete_km = :preco_frete_km ",
    "and p.ativo = 1 ",
    "and p.id_preco_frete_km = i.id_preco_frete_km ",
    "and f.id_preco_frete_km_item = i.id_preco_frete_km_item ",
    "and f.codigo_tipo_frota = :tipo_frota ",
    "and :km between i.km_inicial and i.km_final ",
    "order by i.km_inicial, i.id_preco_frete_km_item ",
};

// The sector of the farm's city in the carrier's active collection table, after the column wanted;
// a city in two sectors is priced in the one the receipt record names (the lowest).
const char* const kSqlPrecoSetorValor = "SELECT /*PRG# 6795*/ pf.valor";
const char* const kSqlPrecoSetorPedagio = "SELECT /*PRG# 6795*/ pf.valor_pedagio";
const char* const kSqlPrecoSetor[] = {
    "  FROM talix_pec.propriedade_rural pr,",
    "       talix_ven.transportadora t,",
    "       talix_fro.tipo_frota tf,",
    "       talix_ven.calculo_frete cf,",
    "       talix_pec.preco_frete_coleta pc,",
    "       talix_pec.preco_frete_coleta_setor ps,",
    "       talix_pec.preco_frete_coleta_frota pf,",
    "       talix_pec.setor_coleta sc,",
    "       talix_pec.setor_coleta_cidade scc,",
    "       talix_fin.cep,",
    "       talix_fin.cidade c",
    "WHERE pr.cep                         = cep.cep",
    "  AND cep.codigo_cidade              = c.id_cidade",
    "  AND t.id_calculo_frete_compra      = cf.id_calculo_frete",
    "  AND cf.id_preco_frete_coleta       = pc.id_preco_frete_coleta",
    "  AND pc.ativo                       = 1",
    "  AND pc.id_preco_frete_coleta       = ps.id_preco_frete_coleta",
    "  AND ps.id_setor_coleta             = sc.id_setor_coleta",
    "  AND sc.id_setor_coleta             = scc.id_setor_coleta",
    "  AND scc.id_cidade                  = c.id_cidade",
    "  AND ps.id_preco_frete_coleta_setor = pf.id_preco_frete_coleta_setor",
    "  AND pf.tipo_frota                  = tf.codigo_tipo",
    "  AND pr.id_propriedade_rural        = :propriedade_rural",
    "  AND t.sequencial_transportadora    = :sequencial_transportadora",
    "  AND tf.codigo_tipo                 = :codigo_tipo",
    " ORDER BY sc.id_setor_coleta, ps.id_preco_frete_coleta_setor",
};

const char* const kSqlValorSaida[] = {
    "select f.valor_saida                                         ",
    "   from talix_ven.preco_frete_km p,                          ",
    "        talix_ven.preco_frete_km_item i,                     ",
    "        talix_ven.preco_frete_km_frota f                     ",
    "  where p.id_preco_frete_km = :preco_frete_km                ",
    "    and p.ativo = 1                                          ",
    "    and p.id_preco_frete_km = i.id_preco_frete_km            ",
    "    and f.id_preco_frete_km_item = i.id_preco_frete_km_item  ",
    "    and f.codigo_tipo_frota = :tipo_frota                    ",
    "    and :km between i.km_inicial and i.km_final              ",
    "  order by i.km_inicial, i.id_preco_frete_km_item           ",
};

const char* const kMsgTabelaKm = "Cálculo de frete ou Tabela de preço de Km não configurados!";
const char* const kMsgTabelaSetor = "Cálculo de frete ou Tabela de preço por Setor não configurados!";

template <std::size_t N>
void Linhas(TQuery& q, const char* const (&Linhas)[N]) {
    for (const char* linha : Linhas) q.SQL().Add(linha);
}

// Head of the receipt's weighing in the order; no weighing gives 0.
double CabecasPesadas(double nId_Ordem_Compra_Gado, double nId_Pesagem_Gado) {
    TQuery q("Data_Base");
    Linhas(q, kSqlCabecasPesadas);
    q.ParamByName("id_pesagem_gado").SetAsFloat(nId_Pesagem_Gado);
    q.ParamByName("id_ordem_compra_gado").SetAsFloat(nId_Ordem_Compra_Gado);
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldByName("quantidade_bovino")->AsFloat();
}

// Head of the receipt's items in closed slaughter-pen lots.
double CabecasCurral(double nId_Recebimento_Gado) {
    TQuery q("Data_Base");
    Linhas(q, kSqlCabecasCurral);
    q.ParamByName("id_recebimento_gado").SetAsFloat(nId_Recebimento_Gado);
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldByName("quantidade_bovino")->AsFloat();
}

// One per-km part: its own km priced in the band of the total distance, then scaled by the head
// that reached the pens. The asphalt and dirt parts differ only in the road they read.
struct Estrada {
    const char* Selecao;
    const char* Coluna;
};
const Estrada kAsfalto{kSqlPrecoKmAsfalto, "valor_asfalto"};
const Estrada kTerra{kSqlPrecoKmTerra, "valor_terra"};

double ValorFreteKm(const Estrada& Parte, int nCombinado, double nId_Ordem_Compra_Gado, double nId_Recebimento_Gado,
                    double nId_Pesagem_Gado, double nTipo_Frota, double nId_Preco_Frete_Km, double nKm_Parte,
                    double n_qtd_transp, double n_qtd_negociada, double nKm_Outra) {
    double Result = 0;
    const double Pesadas = CabecasPesadas(nId_Ordem_Compra_Gado, nId_Pesagem_Gado);
    const double Curral = CabecasCurral(nId_Recebimento_Gado);
    if (nKm_Parte > 0) {
        TQuery q("Data_Base");
        q.SQL().Add(Parte.Selecao);
        Linhas(q, kSqlPrecoKm);
        q.ParamByName("preco_frete_km").SetAsFloat(nId_Preco_Frete_Km);
        q.ParamByName("tipo_frota").SetAsFloat(nTipo_Frota);
        q.ParamByName("km").SetAsFloat(nKm_Parte + nKm_Outra);
        q.Open();
        if (!q.IsEmpty()) {
            const std::string Tipo = q.FieldByName("tipo_valor")->AsString();
            const double Valor = q.FieldByName(Parte.Coluna)->AsFloat();
            if (Tipo == "I") {
                Result = Valor;
            } else if (Tipo == "U") {
                Result = nKm_Parte * Valor;
            } else if (Tipo == "C") {
                Result = n_qtd_transp > 0 ? nKm_Parte * Valor * n_qtd_negociada / n_qtd_transp : nKm_Parte * Valor;
            }
        } else if (nCombinado == 0) {
            MessageDlg(QString::fromUtf8(kMsgTabelaKm), mtInformation, mbOK);
            Abort();
        }
    }
    if (Pesadas > 0 && Pesadas != Curral) Result = Result / Pesadas * Curral;  // divided first, then multiplied
    return Result;
}

// The sector price row's column for the farm, carrier and fleet type; no row ends the step.
double PrecoSetor(const char* Selecao, const char* Coluna, double nId_Propriedade_Rural, double nId_Transportadora,
                  double nId_Tipo_Frota) {
    TQuery q("Data_Base");
    q.SQL().Add(Selecao);
    Linhas(q, kSqlPrecoSetor);
    q.ParamByName("propriedade_rural").SetAsFloat(nId_Propriedade_Rural);
    q.ParamByName("sequencial_transportadora").SetAsFloat(nId_Transportadora);
    q.ParamByName("codigo_tipo").SetAsFloat(nId_Tipo_Frota);
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(QString::fromUtf8(kMsgTabelaSetor), mtInformation, mbOK);
        Abort();
    }
    return q.FieldByName(Coluna)->AsFloat();  // a null toll reads as 0
}

template <std::size_t N>
std::vector<std::string> Texto(const char* Primeira, const char* const (&Resto)[N]) {
    std::vector<std::string> linhas;
    if (Primeira) linhas.emplace_back(Primeira);
    for (const char* linha : Resto) linhas.emplace_back(linha);
    return linhas;
}

}  // namespace

double TF_FechamentoFreteDetalheItem::Valor_Frete_Asfalto(double nId_Ordem_Compra_Gado, double nId_Recebimento_Gado,
                                                          double nId_Pesagem_Gado, double nTipo_Frota,
                                                          double nId_Preco_Frete_Km, double nKm_Asfalto,
                                                          double n_qtd_transp, double n_qtd_negociada,
                                                          double nKm_Terra) {
    return ValorFreteKm(kAsfalto, nCombinado, nId_Ordem_Compra_Gado, nId_Recebimento_Gado, nId_Pesagem_Gado,
                        nTipo_Frota, nId_Preco_Frete_Km, nKm_Asfalto, n_qtd_transp, n_qtd_negociada, nKm_Terra);
}

double TF_FechamentoFreteDetalheItem::Valor_Frete_Terra(double nId_Ordem_Compra_Gado, double nId_Recebimento_Gado,
                                                        double nId_Pesagem_Gado, double nTipo_Frota,
                                                        double nId_Preco_Frete_Km, double nKm_Terra,
                                                        double n_qtd_transp, double n_qtd_negociada,
                                                        double nKm_Asfalto) {
    return ValorFreteKm(kTerra, nCombinado, nId_Ordem_Compra_Gado, nId_Recebimento_Gado, nId_Pesagem_Gado,
                        nTipo_Frota, nId_Preco_Frete_Km, nKm_Terra, n_qtd_transp, n_qtd_negociada, nKm_Asfalto);
}

double TF_FechamentoFreteDetalheItem::Valor_Frete_Setor(double nId_Propriedade_Rural, double nId_Transportadora,
                                                        double nId_Tipo_Frota) {
    // The record decides, not the arguments.
    if (MainTable->FieldByName("sequencial_transportadora")->IsNull()) return 0;
    if (MainTable->FieldByName("CODIGO_TIPO_FROTA")->IsNull()) return 0;
    const double Valor = PrecoSetor(kSqlPrecoSetorValor, "valor", nId_Propriedade_Rural, nId_Transportadora,
                                    nId_Tipo_Frota);
    if (!MainTable->FieldByName("ID_RECEBIMENTO_GADO_PRINCIPAL")->IsNull()) return 0;  // the principal carries it
    return Valor;
}

double TF_FechamentoFreteDetalheItem::Valor_Pedagio(double nId_Propriedade_Rural, double nId_Transportadora,
                                                    double nId_Tipo_Frota) {
    if (MainTable->FieldByName("sequencial_transportadora")->IsNull()) return 0;
    if (MainTable->FieldByName("CODIGO_TIPO_FROTA")->IsNull()) return 0;
    const double Pedagio = PrecoSetor(kSqlPrecoSetorPedagio, "valor_pedagio", nId_Propriedade_Rural,
                                      nId_Transportadora, nId_Tipo_Frota);
    if (!MainTable->FieldByName("ID_RECEBIMENTO_GADO_PRINCIPAL")->IsNull()) return 0;
    // Without a toll in the table the user types it; with one, it is only shown.
    const bool Digitado = Pedagio <= 0;
    edtValorPedagioSetor->setVisible(Digitado);
    edtValorPedagioKM->setVisible(Digitado);
    txtValorPedagioSetor->setVisible(!Digitado);
    txtValorPedagioKM->setVisible(!Digitado);
    return Pedagio;
}

double TF_FechamentoFreteDetalheItem::Valor_Saida_Frete(double nTipo_Frota, double nId_Preco_Frete_Km,
                                                        double nKm_Terra, double nKm_Asfalto) {
    TQuery q("Data_Base");
    Linhas(q, kSqlValorSaida);
    q.ParamByName("preco_frete_km").SetAsFloat(nId_Preco_Frete_Km);
    q.ParamByName("tipo_frota").SetAsFloat(nTipo_Frota);
    q.ParamByName("km").SetAsFloat(nKm_Asfalto + nKm_Terra);
    q.Open();
    return q.IsEmpty() ? 0 : q.FieldByName("valor_saida")->AsFloat();  // a null exit value reads as 0
}

namespace preco_frete {

std::vector<Instrucao> Instrucoes() {
    return {
        {"cabeças pesadas", Texto(nullptr, kSqlCabecasPesadas)},
        {"cabeças no curral", Texto(nullptr, kSqlCabecasCurral)},
        {"preço por km, asfalto", Texto(kSqlPrecoKmAsfalto, kSqlPrecoKm)},
        {"preço por km, terra", Texto(kSqlPrecoKmTerra, kSqlPrecoKm)},
        {"valor do setor", Texto(kSqlPrecoSetorValor, kSqlPrecoSetor)},
        {"pedágio do setor", Texto(kSqlPrecoSetorPedagio, kSqlPrecoSetor)},
        {"valor de saída", Texto(nullptr, kSqlValorSaida)},
    };
}

}  // namespace preco_frete
