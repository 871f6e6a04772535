// The pricing of a receipt's freight: per-km parts, exit value, sector value and toll, and the
// whole working of a receipt. Every statement runs in a query made for the call; nothing is kept.
#include "pricing/PrecoFrete.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"

namespace preco_frete {
namespace {

// The head of the receipt's weighing in the order, and of its items in closed slaughter-pen lots
// (items without a lot are kept by the outer join and add 0), read together.
const char* const kSqlCabecas[] = {
    "SELECT /*PRG# 6795*/",
    "  (SELECT sum(coalesce(p.quantidade_bovino,0))",
    "     FROM talix_pec.pesagem_gado p ",
    "    WHERE p.id_pesagem_gado = :id_pesagem_gado ",
    "      AND p.id_ordem_compra_gado = :id_ordem_compra_gado) pesadas,",
    "  (SELECT sum(coalesce(l.quantidade,0))",
    "     FROM talix_pec.item_recebimento_gado i ",
    "     LEFT JOIN talix_pec.lote_abate_curral l ON i.id_item_recebimento_gado = l.Id_Item_Recebimento_Gado",
    "    WHERE i.id_recebimento_gado = :id_recebimento_gado ",
    "      AND coalesce(l.situacao,'C') = 'C') curral",
};

// The band of the total distance with its prices for the fleet type, both roads and the exit
// value; where two bands meet, the lower prices. The band's limits ride along for the working.
const char* const kSqlFaixaKm[] = {
    "select /*PRG# 6795*/ f.valor_asfalto, f.valor_terra, f.valor_saida, i.tipo_valor",
    "     , i.id_preco_frete_km_item, i.km_inicial, i.km_final ",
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

// Why a per-km table gave no price: the table, its state and the band of the total, if any.
const char* const kSqlFaixaSemPreco[] = {
    "select /*PRG# 6795*/ p.ativo, i.id_preco_frete_km_item, i.km_inicial, i.km_final, i.tipo_valor",
    "  from talix_ven.preco_frete_km p",
    "  left join talix_ven.preco_frete_km_item i on i.id_preco_frete_km = p.id_preco_frete_km",
    "                                           and :km between i.km_inicial and i.km_final",
    " where p.id_preco_frete_km = :preco_frete_km",
    " order by i.km_inicial, i.id_preco_frete_km_item",
};

// The sector of the farm's city in the carrier's active collection table, with its value and toll
// for the fleet type; a city in two sectors is priced in the one the receipt record names (the lowest).
const char* const kSqlPrecoSetor[] = {
    "SELECT /*PRG# 6795*/ pf.valor, pf.valor_pedagio",
    "     , sc.id_setor_coleta, sc.descricao, c.id_cidade, c.descricao cidade, pc.id_preco_frete_coleta",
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

// The keys come typed as the columns, so that the city's and the table's indexes are read.
const char* const kSqlSetoresDaCidade[] = {
    "SELECT /*PRG# 6795*/ sc.id_setor_coleta, sc.descricao",
    "  FROM talix_pec.setor_coleta sc,",
    "       talix_pec.setor_coleta_cidade scc,",
    "       talix_pec.preco_frete_coleta_setor ps",
    " WHERE sc.id_setor_coleta       = scc.id_setor_coleta",
    "   AND scc.id_cidade            = cast(:cidade as integer)",
    "   AND ps.id_preco_frete_coleta = cast(:preco_frete_coleta as integer)",
    "   AND ps.id_setor_coleta       = sc.id_setor_coleta",
    " ORDER BY sc.id_setor_coleta",
};

template <std::size_t N>
std::vector<std::string> Texto(const char* const (&Linhas)[N]) {
    return {std::begin(Linhas), std::end(Linhas)};
}

Faixa FaixaDe(const TQuery& q) {
    return {q.FieldByName("id_preco_frete_km_item")->AsFloat(), q.FieldByName("km_inicial")->AsFloat(),
            q.FieldByName("km_final")->AsFloat(), q.FieldByName("tipo_valor")->AsString()};
}

// Without a price row: which link of the chain is missing, and the band of the total if there is one.
Motivo PorQueSemPreco(double TabelaKm, double KmTotal, std::optional<Faixa>& Encontrada) {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlFaixaSemPreco);
    q.ParamByName("preco_frete_km").SetAsFloat(TabelaKm);
    q.ParamByName("km").SetAsFloat(KmTotal);
    q.Open();
    if (q.IsEmpty()) return Motivo::TabelaNaoConfigurada;
    if (q.FieldByName("ativo")->AsInteger() != 1) return Motivo::TabelaInativa;
    if (q.FieldByName("id_preco_frete_km_item")->IsNull()) return Motivo::SemFaixa;
    Encontrada = FaixaDe(q);
    return Motivo::SemPrecoFrota;
}

// The band of the total distance in a per-km table with its prices for a fleet type; empty when
// the table prices no band of that distance for the fleet type.
struct PrecosFaixa {
    Faixa FaixaKm;
    double Asfalto = 0, Terra = 0, Saida = 0;  // a price the band leaves empty is 0
};
std::optional<PrecosFaixa> LeFaixa(double TabelaKm, double TipoFrota, double KmTotal) {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlFaixaKm);
    q.ParamByName("preco_frete_km").SetAsFloat(TabelaKm);
    q.ParamByName("tipo_frota").SetAsFloat(TipoFrota);
    q.ParamByName("km").SetAsFloat(KmTotal);
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    // a null price reads as 0
    return PrecosFaixa{FaixaDe(q), q.FieldByName("valor_asfalto")->AsFloat(), q.FieldByName("valor_terra")->AsFloat(),
                       q.FieldByName("valor_saida")->AsFloat()};
}

// The head weighed for the receipt and the head of its items in closed slaughter-pen lots; no
// weighing, or no item in a closed lot, gives 0.
struct Cabecas {
    double Pesadas = 0, Curral = 0;
};
Cabecas LeCabecas(const EntradaKm& E) {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlCabecas);
    q.ParamByName("id_pesagem_gado").SetAsFloat(E.Pesagem);
    q.ParamByName("id_ordem_compra_gado").SetAsFloat(E.OrdemCompra);
    q.ParamByName("id_recebimento_gado").SetAsFloat(E.Recebimento);
    q.Open();
    return {q.FieldByName("pesadas")->AsFloat(), q.FieldByName("curral")->AsFloat()};
}

// One per-km part from the receipt's head and the band of the total distance as read (the band
// is read only for a part with km): its own km priced in the band, then scaled by the head that
// reached the pens. The asphalt and dirt parts differ only in the road they read.
ParteKm Parte(Estrada Via, const EntradaKm& E, const Cabecas& Lidas, const std::optional<PrecosFaixa>& FaixaLida,
              bool Explica) {
    ParteKm p;
    p.Via = Via;
    p.Km = Via == Estrada::Asfalto ? E.KmAsfalto : E.KmTerra;
    p.KmTotal = E.KmAsfalto + E.KmTerra;
    p.CabecasNegociadas = E.CabecasNegociadas;
    p.CabecasTransportadas = E.CabecasTransportadas;
    p.CabecasPesadas = Lidas.Pesadas;
    p.CabecasCurral = Lidas.Curral;
    double Result = 0;
    if (p.Km > 0) {
        if (FaixaLida) {
            p.FaixaKm = FaixaLida->FaixaKm;
            const std::string& Tipo = p.FaixaKm->TipoValor;
            const double Valor = Via == Estrada::Asfalto ? FaixaLida->Asfalto : FaixaLida->Terra;
            p.PrecoUnitario = Valor;
            if (Tipo == "I") {
                Result = Valor;
            } else if (Tipo == "U") {
                Result = p.Km * Valor;
            } else if (Tipo == "C") {
                p.FatorNegociadas = E.CabecasTransportadas > 0;
                Result = p.FatorNegociadas ? p.Km * Valor * E.CabecasNegociadas / E.CabecasTransportadas : p.Km * Valor;
            } else {
                p.PorQue = Motivo::TipoDesconhecido;
            }
        } else {
            p.PorQue = Explica ? PorQueSemPreco(E.TabelaKm, p.KmTotal, p.FaixaKm) : Motivo::SemPrecoKm;
        }
    } else {
        p.PorQue = Motivo::SemKm;
    }
    p.Bruto = Result;
    if (p.CabecasPesadas > 0 && p.CabecasPesadas != p.CabecasCurral) {
        p.EscalaCurral = true;
        Result = Result / p.CabecasPesadas * p.CabecasCurral;  // divided first, then multiplied
        if (p.CabecasCurral == 0 && p.PorQue == Motivo::Nenhum && p.Bruto != 0)
            p.PorQue = Motivo::NenhumaCabecaNoCurral;
    }
    p.Valor = Result;
    return p;
}

// The exit value of the band of the total distance as read.
ValorSaida Saida(double TabelaKm, double KmTotal, const std::optional<PrecosFaixa>& FaixaLida, bool Explica) {
    ValorSaida s;
    s.KmTotal = KmTotal;
    if (!FaixaLida) {
        s.PorQue = Explica ? PorQueSemPreco(TabelaKm, s.KmTotal, s.FaixaKm) : Motivo::SemPrecoKm;
        return s;
    }
    s.FaixaKm = FaixaLida->FaixaKm;
    s.Valor = FaixaLida->Saida;
    return s;
}

// The working's pricing as the server composes it, with the columns it computes in the mode.
const char* const kSqlCalcula[] = {
    "select /*PRG# 6795*/ m::text memoria,",
    "       coalesce((select jsonb_object_agg(c.coluna, c.valor)",
    "                   from pkg_preco_frete.colunas_calculadas(m) c), '{}')::text colunas",
    "  from pkg_preco_frete.calcula(:recebimento, :transportadora, :tipo_frota, :principal, :km_asfalto,",
    "                               :km_terra, :cabecas, :pedagio, :adicional, :desconto, :valor_frete) m",
};

// A number of the working; a null or a missing one is 0.
double Num(const QJsonObject& o, const char* Nome) { return o.value(QLatin1String(Nome)).toDouble(); }
std::optional<double> Opcional(const QJsonObject& o, const char* Nome) {
    const QJsonValue v = o.value(QLatin1String(Nome));
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}
std::string Texto(const QJsonObject& o, const char* Nome) {
    return o.value(QLatin1String(Nome)).toString().toStdString();
}

std::optional<Faixa> FaixaDoJson(const QJsonValue& v) {
    if (!v.isObject()) return std::nullopt;
    const QJsonObject f = v.toObject();
    return Faixa{Num(f, "item"), Num(f, "km_inicial"), Num(f, "km_final"), Texto(f, "tipo_valor")};
}

ParteKm ParteDoJson(Estrada Via, const QJsonObject& o) {
    ParteKm p;
    p.Via = Via;
    p.Km = Num(o, "km");
    p.KmTotal = Num(o, "km_total");
    p.FaixaKm = FaixaDoJson(o.value(QStringLiteral("faixa")));
    p.PrecoUnitario = Num(o, "preco_unitario");
    p.FatorNegociadas = o.value(QStringLiteral("fator_negociadas")).toBool();
    p.CabecasNegociadas = Num(o, "cabecas_negociadas");
    p.CabecasTransportadas = Num(o, "cabecas_transportadas");
    p.Bruto = Num(o, "bruto");
    p.CabecasPesadas = Num(o, "cabecas_pesadas");
    p.CabecasCurral = Num(o, "cabecas_curral");
    p.EscalaCurral = o.value(QStringLiteral("escala_curral")).toBool();
    p.Valor = Num(o, "valor");
    p.PorQue = MotivoDoNome(Texto(o, "motivo"));
    return p;
}

struct NomeDoMotivo {
    Motivo M;
    const char* Nome;
};
const NomeDoMotivo kMotivos[] = {
    {Motivo::Nenhum, "Nenhum"},
    {Motivo::SemKm, "SemKm"},
    {Motivo::SemPrecoKm, "SemPrecoKm"},
    {Motivo::TabelaNaoConfigurada, "TabelaNaoConfigurada"},
    {Motivo::TabelaInativa, "TabelaInativa"},
    {Motivo::SemFaixa, "SemFaixa"},
    {Motivo::SemPrecoFrota, "SemPrecoFrota"},
    {Motivo::TipoDesconhecido, "TipoDesconhecido"},
    {Motivo::NenhumaCabecaNoCurral, "NenhumaCabecaNoCurral"},
    {Motivo::SemTransportadora, "SemTransportadora"},
    {Motivo::SemFrota, "SemFrota"},
    {Motivo::SemPrecoSetor, "SemPrecoSetor"},
    {Motivo::Vinculado, "Vinculado"},
    {Motivo::Combinado, "Combinado"},
};

}  // namespace

const char* NomeMotivo(Motivo m) {
    for (const NomeDoMotivo& n : kMotivos) {
        if (n.M == m) return n.Nome;
    }
    return "";
}

Motivo MotivoDoNome(const std::string& Nome) {
    for (const NomeDoMotivo& n : kMotivos) {
        if (Nome == n.Nome) return n.M;
    }
    return Motivo::Nenhum;
}

bool SemPreco(Motivo m) {
    return m == Motivo::SemPrecoKm || m == Motivo::TabelaNaoConfigurada || m == Motivo::TabelaInativa ||
           m == Motivo::SemFaixa || m == Motivo::SemPrecoFrota || m == Motivo::SemPrecoSetor;
}

ParteKm PrecificaParte(Estrada Via, const EntradaKm& E, bool Explica) {
    const Cabecas cabecas = LeCabecas(E);
    const double km = Via == Estrada::Asfalto ? E.KmAsfalto : E.KmTerra;
    const std::optional<PrecosFaixa> faixa = km > 0 ? LeFaixa(E.TabelaKm, E.TipoFrota, E.KmAsfalto + E.KmTerra)
                                                    : std::nullopt;
    return Parte(Via, E, cabecas, faixa, Explica);
}

ValorSaida PrecificaSaida(double TipoFrota, double TabelaKm, double KmTerra, double KmAsfalto, bool Explica) {
    const double kmTotal = KmAsfalto + KmTerra;
    return Saida(TabelaKm, kmTotal, LeFaixa(TabelaKm, TipoFrota, kmTotal), Explica);
}

PrecoSetor PrecificaSetor(const EntradaSetor& E) {
    PrecoSetor s;
    // the record decides whether to price, not the arguments
    if (!E.ComTransportadora) {
        s.PorQue = Motivo::SemTransportadora;
        return s;
    }
    if (!E.ComFrota) {
        s.PorQue = Motivo::SemFrota;
        return s;
    }
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlPrecoSetor);
    q.ParamByName("propriedade_rural").SetAsFloat(E.Propriedade);
    q.ParamByName("sequencial_transportadora").SetAsFloat(E.Transportadora);
    q.ParamByName("codigo_tipo").SetAsFloat(E.TipoFrota);
    q.Open();
    if (q.IsEmpty()) {
        s.PorQue = Motivo::SemPrecoSetor;
        return s;
    }
    s.Setor = q.FieldByName("id_setor_coleta")->AsFloat();
    s.DescricaoSetor = q.FieldByName("descricao")->AsString();
    s.Cidade = q.FieldByName("id_cidade")->AsFloat();
    s.NomeCidade = q.FieldByName("cidade")->AsString();
    s.TabelaColeta = q.FieldByName("id_preco_frete_coleta")->AsFloat();
    s.ValorTabela = q.FieldByName("valor")->AsFloat();
    s.PedagioTabela = q.FieldByName("valor_pedagio")->AsFloat();  // a null toll reads as 0
    s.PedagioDigitado = s.PedagioTabela <= 0;
    if (E.Principal) {
        s.PorQue = Motivo::Vinculado;  // the principal carries it
        return s;
    }
    s.Valor = s.ValorTabela;
    s.Pedagio = s.PedagioTabela;
    return s;
}

std::vector<SetorColeta> SetoresDaCidade(double Cidade, double TabelaColeta) {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlSetoresDaCidade);
    q.ParamByName("cidade").SetAsFloat(Cidade);
    q.ParamByName("preco_frete_coleta").SetAsFloat(TabelaColeta);
    q.Open();
    std::vector<SetorColeta> setores;
    for (q.First(); !q.Eof(); q.Next()) {
        setores.push_back(
            SetorColeta{q.FieldByName("id_setor_coleta")->AsFloat(), q.FieldByName("descricao")->AsString()});
    }
    return setores;
}

Memoria Calcula(const Recebimento& R) {
    TQuery q("Data_Base");
    q.SQL().AddStrings(kSqlCalcula);
    q.ParamByName("recebimento").SetAsFloat(R.Id);
    const auto opcional = [&q](const char* Nome, const std::optional<double>& Valor) {
        if (Valor)
            q.ParamByName(Nome).SetAsFloat(*Valor);
        else
            q.ParamByName(Nome).SetValue(Variant());
    };
    opcional("transportadora", R.Transportadora);
    opcional("tipo_frota", R.TipoFrota);
    opcional("principal", R.Principal);
    q.ParamByName("km_asfalto").SetAsFloat(R.KmAsfalto);
    q.ParamByName("km_terra").SetAsFloat(R.KmTerra);
    q.ParamByName("cabecas").SetAsFloat(R.CabecasNegociadas);
    q.ParamByName("pedagio").SetAsFloat(R.Pedagio);
    q.ParamByName("adicional").SetAsFloat(R.Adicional);
    q.ParamByName("desconto").SetAsFloat(R.Desconto);
    q.ParamByName("valor_frete").SetAsFloat(R.ValorFrete);
    q.Open();
    std::optional<Memoria> m = MemoriaDoJson(q.FieldByName("memoria")->AsString());
    if (!m) return {};
    const QJsonObject colunas =
        QJsonDocument::fromJson(QByteArray::fromStdString(q.FieldByName("colunas")->AsString())).object();
    for (auto c = colunas.begin(); c != colunas.end(); ++c)
        m->Calculadas.push_back({c.key().toStdString(), c.value().toDouble()});
    // the record's order, which the working of a receipt under edit keeps
    m->Entradas.OrdemCompra = R.OrdemCompra;
    return *m;
}

std::optional<Memoria> MemoriaDoJson(const std::string& Json) {
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(Json)).object();
    if (!o.contains(QStringLiteral("modo"))) return std::nullopt;
    Memoria m;
    const QJsonObject e = o.value(QStringLiteral("entradas")).toObject();
    Recebimento& r = m.Entradas;
    r.OrdemCompra = Num(e, "ordem_compra");
    r.Id = Num(e, "recebimento");
    r.Pesagem = Num(e, "pesagem");
    r.Propriedade = Num(e, "propriedade");
    r.Transportadora = Opcional(e, "transportadora");
    r.TipoFrota = Opcional(e, "tipo_frota");
    r.Principal = Opcional(e, "principal");
    r.Combinado = int(Num(e, "combinado"));
    r.TipoTabelaPrecoGado = int(Num(e, "tipo_tabela_preco_gado"));
    r.TabelaKm = Num(e, "tabela_km");
    r.TabelaColeta = Num(e, "tabela_coleta");
    r.KmAsfalto = Num(e, "km_asfalto");
    r.KmTerra = Num(e, "km_terra");
    r.CabecasTransportadas = Num(e, "cabecas_transportadas");
    r.CabecasNegociadas = Num(e, "cabecas_negociadas");
    r.Pedagio = Num(e, "pedagio");
    r.Adicional = Num(e, "adicional");
    r.Desconto = Num(e, "desconto");
    r.ValorFrete = Num(e, "valor_frete");
    m.NomeTabelaKm = Texto(e, "nome_tabela_km");
    m.NomeTabelaColeta = Texto(e, "nome_tabela_coleta");

    const std::string modo = Texto(o, "modo");
    m.ModoCalculo = modo == "PorKm"       ? Modo::PorKm
                    : modo == "Setor"     ? Modo::Setor
                    : modo == "Combinado" ? Modo::Combinado
                                          : Modo::SemTransportadora;
    if (o.value(QStringLiteral("asfalto")).isObject()) {
        m.Asfalto = ParteDoJson(Estrada::Asfalto, o.value(QStringLiteral("asfalto")).toObject());
        m.Terra = ParteDoJson(Estrada::Terra, o.value(QStringLiteral("terra")).toObject());
        const QJsonObject s = o.value(QStringLiteral("saida")).toObject();
        ValorSaida& saida = m.Saida.emplace();
        saida.KmTotal = Num(s, "km_total");
        saida.FaixaKm = FaixaDoJson(s.value(QStringLiteral("faixa")));
        saida.Valor = Num(s, "valor");
        saida.PorQue = MotivoDoNome(Texto(s, "motivo"));
    }
    if (o.value(QStringLiteral("setor")).isObject()) {
        const QJsonObject s = o.value(QStringLiteral("setor")).toObject();
        PrecoSetor& setor = m.Setor.emplace();
        setor.Setor = Num(s, "setor");
        setor.DescricaoSetor = Texto(s, "descricao");
        setor.Cidade = Num(s, "cidade");
        setor.NomeCidade = Texto(s, "nome_cidade");
        setor.TabelaColeta = Num(s, "tabela_coleta");
        setor.ValorTabela = Num(s, "valor_tabela");
        setor.PedagioTabela = Num(s, "pedagio_tabela");
        setor.Valor = Num(s, "valor");
        setor.Pedagio = Num(s, "pedagio");
        setor.PedagioDigitado = s.value(QStringLiteral("pedagio_digitado")).toBool();
        setor.PorQue = MotivoDoNome(Texto(s, "motivo"));
    }
    for (const auto& v : o.value(QStringLiteral("outros_setores")).toArray()) {
        const QJsonObject s = v.toObject();
        m.OutrosSetores.push_back({Num(s, "id"), Texto(s, "descricao")});
    }
    m.Pedagio = Num(o, "pedagio");
    m.PedagioDaTabela = o.value(QStringLiteral("pedagio_da_tabela")).toBool();
    m.Adicional = Num(o, "adicional");
    m.Desconto = Num(o, "desconto");
    m.Soma = Num(o, "soma");
    m.Total = Num(o, "total");
    m.PorQueTotal = MotivoDoNome(Texto(o, "motivo_total"));
    return m;
}

std::vector<Instrucao> Instrucoes() {
    return {
        {"cabeças pesadas e no curral", Texto(kSqlCabecas)}, {"faixa por km e seus preços", Texto(kSqlFaixaKm)},
        {"faixa sem preço", Texto(kSqlFaixaSemPreco)},       {"preço do setor", Texto(kSqlPrecoSetor)},
        {"setores da cidade", Texto(kSqlSetoresDaCidade)},
    };
}

}  // namespace preco_frete
