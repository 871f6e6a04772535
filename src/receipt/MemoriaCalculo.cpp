/*
 * Turns a receipt's freight pricing into labelled lines for reading and into JSON for keeping, and
 * sets a kept working beside today's. DoRegistro and NomesDoRegistro read the open record into
 * plain values; Linhas takes a priced Memoria with those names and builds the lines in display
 * order. Json writes the Memoria together with its lines, and LinhasDoJson gets the lines back
 * from such a text or rebuilds them through Linhas when the text has none. Compara then pairs two
 * lists by label, so the label texts act as keys between a saved working and a new one. No state
 * is held between calls.
 */
#include "receipt/MemoriaCalculo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/sys/SysUtils.h"

namespace memoria_calculo {
namespace {

// Two decimals even for whole amounts. Compara works on these texts, so two amounts that round to
// the same cents count as equal.
std::string Dinheiro(double v) { return FormatFloat("#,##0.00", v); }
// At most three decimals, and none for a whole number, which suits both km and head counts.
std::string Numero(double v) { return FormatFloat("#,##0.###", v); }

// A null column leaves Destino as it was, so callers pass a fresh, empty optional. A stored 0
// still counts as present, which AsFloat alone could not tell from null.
void Opcional(const TDataSet& R, const char* Nome, std::optional<double>& Destino) {
    const TField* f = R.FieldByName(Nome);
    if (!f->IsNull()) Destino = f->AsFloat();
}

std::string TipoValor(const std::string& Tipo) {
    if (Tipo == "I") return "I - valor fixo da faixa";
    if (Tipo == "U") return "U - por km";
    if (Tipo == "C") return "C - por km e cabeças negociadas";
    if (Tipo.empty()) return "sem tipo (vale 0)";
    return Tipo + " - tipo desconhecido (vale 0)";
}

// Both limits belong to the band, as the price query selects it with "between".
std::string FaixaTexto(const std::optional<preco_frete::Faixa>& F) {
    if (!F) return "nenhuma";
    return Numero(F->KmInicial) + " a " + Numero(F->KmFinal) + " km";
}

// A part with the reason it is 0, when there is one.
std::string ComMotivo(double Valor, preco_frete::Motivo M, const preco_frete::Recebimento& R) {
    // The reason is added to an exact 0 alone; an amount other than 0 is shown bare even when M
    // holds a reason. An empty text from Motivo also leaves the amount bare.
    const std::string porQue = Valor == 0 ? Motivo(M, R) : std::string();
    return porQue.empty() ? Dinheiro(Valor) : Dinheiro(Valor) + " (" + porQue + ")";
}

using preco_frete::NomeMotivo;

// A code with its name, where the name is the code's own.
std::string ComNome(double Codigo, const std::optional<double>& CodigoDoNome, const std::string& Nome) {
    // The "0" format writes a code without thousands separators or decimals.
    const std::string codigo = FormatFloat("0", Codigo);
    // The name comes from the record and the code from the working, and the two may be of
    // different carriers or fleets. Code 12 with a name that belongs to 15 is shown as "12" alone.
    // An empty CodigoDoNome equals no code, so the name is dropped then too.
    return CodigoDoNome == Codigo && !Nome.empty() ? codigo + " - " + Nome : codigo;
}

// An empty value is written as JSON null, which MemoriaDoJson reads back as empty and not as 0.
QJsonValue Opcao(const std::optional<double>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
QString Texto(const std::string& s) { return QString::fromStdString(s); }

// No band is written as null; FaixaDoJson takes whatever is not an object as no band.
QJsonValue FaixaJson(const std::optional<preco_frete::Faixa>& F) {
    if (!F) return {};
    return QJsonObject{
        {"item", F->Item}, {"km_inicial", F->KmInicial}, {"km_final", F->KmFinal}, {"tipo_valor", Texto(F->TipoValor)}};
}

// The road is not among the keys: it is told by the key the part is stored under, "asfalto" or
// "terra", and ParteDoJson receives it from there.
QJsonValue ParteJson(const std::optional<preco_frete::ParteKm>& P) {
    if (!P) return {};
    return QJsonObject{{"km", P->Km},
                       {"km_total", P->KmTotal},
                       {"faixa", FaixaJson(P->FaixaKm)},
                       {"preco_unitario", P->PrecoUnitario},
                       {"fator_negociadas", P->FatorNegociadas},
                       {"cabecas_negociadas", P->CabecasNegociadas},
                       {"cabecas_transportadas", P->CabecasTransportadas},
                       {"bruto", P->Bruto},
                       {"cabecas_pesadas", P->CabecasPesadas},
                       {"cabecas_curral", P->CabecasCurral},
                       {"escala_curral", P->EscalaCurral},
                       {"valor", P->Valor},
                       {"motivo", NomeMotivo(P->PorQue)}};
}

// The keys must match, letter for letter, those that MemoriaDoJson looks up: a number under
// another name would be read back as 0 without an error.
QJsonObject MemoriaJson(const preco_frete::Memoria& M) {
    const preco_frete::Recebimento& r = M.Entradas;
    const QJsonObject entradas{{"ordem_compra", r.OrdemCompra},
                               {"recebimento", r.Id},
                               {"pesagem", r.Pesagem},
                               {"propriedade", r.Propriedade},
                               {"transportadora", Opcao(r.Transportadora)},
                               {"tipo_frota", Opcao(r.TipoFrota)},
                               {"principal", Opcao(r.Principal)},
                               {"combinado", r.Combinado},
                               {"tipo_tabela_preco_gado", r.TipoTabelaPrecoGado},
                               {"tabela_km", r.TabelaKm},
                               {"tabela_coleta", r.TabelaColeta},
                               {"km_asfalto", r.KmAsfalto},
                               {"km_terra", r.KmTerra},
                               {"cabecas_transportadas", r.CabecasTransportadas},
                               {"cabecas_negociadas", r.CabecasNegociadas},
                               {"pedagio", r.Pedagio},
                               {"adicional", r.Adicional},
                               {"desconto", r.Desconto},
                               {"valor_frete", r.ValorFrete}};
    using preco_frete::Modo;
    // MemoriaDoJson compares these same names and rejects an object without "modo", so the key is
    // written in every mode.
    const char* modo = M.ModoCalculo == Modo::PorKm       ? "PorKm"
                       : M.ModoCalculo == Modo::Setor     ? "Setor"
                       : M.ModoCalculo == Modo::Combinado ? "Combinado"
                                                          : "SemTransportadora";
    // Both stay null when the working lacks them. For the sector, the reader tests for an object
    // to decide whether the working has one.
    QJsonValue saida, setor;
    if (M.Saida) {
        saida = QJsonObject{{"km_total", M.Saida->KmTotal},
                            {"faixa", FaixaJson(M.Saida->FaixaKm)},
                            {"valor", M.Saida->Valor},
                            {"motivo", NomeMotivo(M.Saida->PorQue)}};
    }
    if (M.Setor) {
        const preco_frete::PrecoSetor& s = *M.Setor;
        setor = QJsonObject{{"setor", s.Setor},
                            {"descricao", Texto(s.DescricaoSetor)},
                            {"cidade", s.Cidade},
                            {"nome_cidade", Texto(s.NomeCidade)},
                            {"tabela_coleta", s.TabelaColeta},
                            {"valor_tabela", s.ValorTabela},
                            {"pedagio_tabela", s.PedagioTabela},
                            {"valor", s.Valor},
                            {"pedagio", s.Pedagio},
                            {"pedagio_digitado", s.PedagioDigitado},
                            {"motivo", NomeMotivo(s.PorQue)}};
    }
    // An empty array when the city has no other sector, which reads back as an empty list.
    QJsonArray outros;
    for (const preco_frete::SetorColeta& o : M.OutrosSetores)
        outros.append(QJsonObject{{"id", o.Id}, {"descricao", Texto(o.Descricao)}});
    return QJsonObject{{"entradas", entradas},
                       {"modo", modo},
                       {"asfalto", ParteJson(M.Asfalto)},
                       {"terra", ParteJson(M.Terra)},
                       {"saida", saida},
                       {"setor", setor},
                       {"outros_setores", outros},
                       {"pedagio", M.Pedagio},
                       {"pedagio_da_tabela", M.PedagioDaTabela},
                       {"adicional", M.Adicional},
                       {"desconto", M.Desconto},
                       {"soma", M.Soma},
                       {"total", M.Total},
                       {"motivo_total", NomeMotivo(M.PorQueTotal)}};
}

}  // namespace

// Copies the record's columns as they are and prices nothing. The purchase order is passed in by
// the caller instead of being read from R.
preco_frete::Recebimento DoRegistro(const TDataSet& R, double OrdemCompra) {
    preco_frete::Recebimento r;
    // For columns where empty and 0 mean the same to the pricing; those where the difference
    // counts go through Opcional.
    const auto num = [&R](const char* Nome) { return R.FieldByName(Nome)->AsFloat(); };
    r.OrdemCompra = OrdemCompra;
    r.Id = num("id_recebimento_gado");
    r.Pesagem = num("id_pesagem_gado");
    r.Propriedade = num("id_propriedade_rural");
    // Whether a carrier, fleet type or principal exists decides how the receipt is priced, so a
    // null must stay empty here.
    Opcional(R, "sequencial_transportadora", r.Transportadora);
    Opcional(R, "codigo_tipo_frota", r.TipoFrota);
    Opcional(R, "id_recebimento_gado_principal", r.Principal);
    r.Combinado = R.FieldByName("combinado")->AsInteger();
    r.TipoTabelaPrecoGado = R.FieldByName("tipo_tabela_preco_gado")->AsInteger();
    r.TabelaKm = num("id_preco_frete_km");
    r.TabelaColeta = num("id_preco_frete_coleta");
    // This column is the asphalt distance alone; the band is chosen by its sum with the dirt km of
    // the next column.
    r.KmAsfalto = num("km_negociado");
    r.KmTerra = num("km_negociado_terra");
    r.CabecasTransportadas = num("quantidade_bovino");
    r.CabecasNegociadas = num("cabecas_negociada");
    r.Pedagio = num("valor_pedagio");
    r.Adicional = num("valor_adicional_frete");
    r.Desconto = num("valor_desconto_frete");
    r.ValorFrete = num("valor_frete");
    return r;
}

// Each name travels with the code it was read beside, so that ComNome can refuse it for a working
// priced with another carrier or fleet type.
Nomes NomesDoRegistro(const TDataSet& R) {
    Nomes n;
    Opcional(R, "sequencial_transportadora", n.Transportadora);
    Opcional(R, "codigo_tipo_frota", n.Frota);
    n.NomeTransportadora = R.FieldByName("razao_social_transportadora")->AsString();
    n.NomeFrota = R.FieldByName("descricao_frota")->AsString();
    return n;
}

// Gives the reason as the user reads it, while NomeMotivo gives the fixed name kept in the JSON. R
// serves only the linked case, to name the principal receipt. The function has the enum's name, so
// the using declaration inside the body makes Motivo mean the enum there.
std::string Motivo(preco_frete::Motivo M, const preco_frete::Recebimento& R) {
    using preco_frete::Motivo;
    // There is no default case: a value without a case falls to the empty text at the end, and
    // ComMotivo then shows the amount with no reason.
    switch (M) {
        case Motivo::Nenhum: return {};
        case Motivo::SemKm: return "sem km nesta estrada";
        case Motivo::SemPrecoKm: return "tabela de preço por km sem preço";
        case Motivo::TabelaNaoConfigurada: return "transportadora sem tabela de preço por km";
        case Motivo::TabelaInativa: return "tabela de preço por km inativa";
        case Motivo::SemFaixa: return "nenhuma faixa da tabela contém o km total";
        case Motivo::SemPrecoFrota: return "sem preço para o tipo de frota";
        case Motivo::TipoDesconhecido: return "tipo de valor desconhecido";
        case Motivo::NenhumaCabecaNoCurral: return "nenhuma cabeça pesada chegou ao curral";
        case Motivo::SemTransportadora: return "sem transportadora";
        case Motivo::SemFrota: return "sem tipo de frota";
        case Motivo::SemPrecoSetor: return "sem preço de setor para a propriedade, transportadora e frota";
        case Motivo::Vinculado:
            return "vinculado ao recebimento principal " + FormatFloat("0", R.Principal.value_or(0));
        case Motivo::Combinado: return "frete combinado com a transportadora";
    }
    return {};
}

// The lines present depend on what the working holds, not just on its mode. Renaming a label
// breaks the pairing with workings already saved: Compara would show the old label and the new one
// as two separate differing lines.
std::vector<Linha> Linhas(const preco_frete::Memoria& M, const Nomes& N) {
    using preco_frete::Modo;
    const preco_frete::Recebimento& R = M.Entradas;
    std::vector<Linha> l;
    const char* modo = M.ModoCalculo == Modo::PorKm       ? "Tabela de preço por km"
                       : M.ModoCalculo == Modo::Setor     ? "Setor de coleta"
                       : M.ModoCalculo == Modo::Combinado ? "Valor combinado"
                                                          : "Sem transportadora";
    l.push_back({"Cálculo do frete", modo});
    if (R.Transportadora)
        l.push_back({"Transportadora", ComNome(*R.Transportadora, N.Transportadora, N.NomeTransportadora)});
    // the fleet type picks the prices of the band and of the sector
    if (R.TipoFrota) l.push_back({"Tipo de frota", ComNome(*R.TipoFrota, N.Frota, N.NomeFrota)});
    // The three are dereferenced below, so the block needs them all; MemoriaDoJson likewise fills
    // the three together or none.
    if (M.Asfalto && M.Terra && M.Saida) {
        const preco_frete::ParteKm& a = *M.Asfalto;
        const preco_frete::ParteKm& t = *M.Terra;
        // The table's name comes with the working itself, so the code is passed on both sides and
        // the name is shown whenever it is not empty.
        l.push_back({"Tabela de preço por km", ComNome(R.TabelaKm, R.TabelaKm, M.NomeTabelaKm)});
        // Either part would do: Parte gives both the sum of the two distances.
        l.push_back({"Km total", Numero(a.KmTotal)});
        // Parte leaves a road without km of its own with no band. With 0 km of asphalt and 80 of
        // dirt, the band is found in the dirt part alone.
        const std::optional<preco_frete::Faixa>& faixa = a.FaixaKm ? a.FaixaKm : t.FaixaKm;
        l.push_back({"Faixa do km total", FaixaTexto(faixa)});
        if (faixa) l.push_back({"Tipo de valor", TipoValor(faixa->TipoValor)});
        l.push_back({"Km asfalto", Numero(a.Km)});
        l.push_back({"Preço asfalto", Dinheiro(a.PrecoUnitario)});
        l.push_back({"Km terra", Numero(t.Km)});
        l.push_back({"Preço terra", Dinheiro(t.PrecoUnitario)});
        // Parte sets this flag only for type C with transported head above 0, so the division
        // shown has no zero divisor.
        if (a.FatorNegociadas || t.FatorNegociadas) {
            l.push_back({"Fator de cabeças", "negociadas " + Numero(R.CabecasNegociadas) + " ÷ transportadas " +
                                                 Numero(R.CabecasTransportadas)});
        }
        if (a.EscalaCurral || t.EscalaCurral) {
            // The head counts are taken from a part that was really scaled. For example, 90 head
            // penned of 100 weighed turn a part of 500.00 into 450.00.
            const preco_frete::ParteKm& e = a.EscalaCurral ? a : t;
            l.push_back({"Escala do curral",
                         "no curral " + Numero(e.CabecasCurral) + " ÷ pesadas " + Numero(e.CabecasPesadas)});
        }
        l.push_back({"Frete asfalto", ComMotivo(a.Valor, a.PorQue, R), true});
        l.push_back({"Frete terra", ComMotivo(t.Valor, t.PorQue, R), true});
        // The exit value has its own band line because it does not depend on the km of one road:
        // PrecificaSaida looks up the total even when it is 0, while the parts then have no band.
        l.push_back({"Faixa do valor de saída", FaixaTexto(M.Saida->FaixaKm)});
        l.push_back({"Valor de saída", ComMotivo(M.Saida->Valor, M.Saida->PorQue, R), true});
    }
    if (M.Setor) {
        const preco_frete::PrecoSetor& s = *M.Setor;
        // A code of 0 is the record's empty column, so there is no table to show.
        if (R.TabelaColeta != 0)
            l.push_back({"Tabela de preço por setor", ComNome(R.TabelaColeta, R.TabelaColeta, M.NomeTabelaColeta)});
        // When no sector price is found, PrecificaSetor leaves the city's name empty and the
        // sector at 0; these two lines are then skipped and the reason appears beside the sector's
        // value.
        if (!s.NomeCidade.empty()) l.push_back({"Cidade da propriedade", s.NomeCidade});
        if (s.Setor != 0) l.push_back({"Setor", FormatFloat("0", s.Setor) + " - " + s.DescricaoSetor});
        // The same label may repeat here, the one case that makes Compara track which saved lines
        // are already paired.
        for (const preco_frete::SetorColeta& o : M.OutrosSetores) {
            l.push_back({"Outro setor da cidade", FormatFloat("0", o.Id) + " - " + o.Descricao});
        }
        // On a linked receipt this is 0 with the principal's number, even if the table has a
        // price, since the principal carries the freight.
        l.push_back({"Valor do setor", ComMotivo(s.Valor, s.PorQue, R), true});
    }
    if (M.ModoCalculo != Modo::SemTransportadora) {
        // The toll's origin is told only in the sector mode, where it can come from the table or
        // be typed.
        const std::string origem = M.ModoCalculo != Modo::Setor ? ""
                                   : M.PedagioDaTabela          ? " (da tabela)"
                                                                : " (digitado)";
        l.push_back({"Pedágio", Dinheiro(M.Pedagio) + origem, true});
    }
    l.push_back({"Valor adicional", Dinheiro(M.Adicional), true});
    // The discount is shown as stored, without a minus sign, though the sum subtracts it.
    l.push_back({"Desconto", Dinheiro(M.Desconto), true});
    // Shown when a reason is attached to the total, so that the reader sees what the parts add up
    // to beside the freight actually saved.
    if (M.PorQueTotal != preco_frete::Motivo::Nenhum) l.push_back({"Soma das partes", Dinheiro(M.Soma)});
    // ComMotivo explains only a 0, so an agreed freight other than 0 gets its reason added here.
    // The test for a non-zero total keeps the reason from appearing twice when the agreed value is
    // 0.
    l.push_back({"Valor do frete",
                 ComMotivo(M.Total, M.PorQueTotal, R) + (M.Total != 0 && M.PorQueTotal == preco_frete::Motivo::Combinado
                                                             ? " (" + Motivo(M.PorQueTotal, R) + ")"
                                                             : ""),
                 true});
    return l;
}

// The lines are kept as displayed, beside the figures, so a later change to labels or formats does
// not alter how a saved working reads.
std::string Json(const preco_frete::Memoria& M, const std::vector<Linha>& L) {
    QJsonArray linhas;
    for (const Linha& l : L)
        linhas.append(QJsonObject{{"item", Texto(l.Item)}, {"valor", Texto(l.Valor)}, {"destaque", l.Destaque}});
    const QJsonObject raiz{{"memoria", MemoriaJson(M)}, {"linhas", linhas}};
    return QJsonDocument(raiz).toJson(QJsonDocument::Compact).toStdString();
}

// N is used only when the lines have to be rebuilt; kept lines already hold their names. A text
// that is not valid JSON gives an empty document, so it ends in an empty list and not in an error.
std::vector<Linha> LinhasDoJson(const std::string& Json, const Nomes& N) {
    std::vector<Linha> linhas;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(Json));
    // the server keeps the working alone: its lines are read as today's are
    if (!doc.object().contains(QStringLiteral("linhas"))) {
        // MemoriaDoJson takes a text with "modo" at its top level, so the inner object is taken
        // out and written as a text of its own.
        const QJsonDocument memoria(doc.object().value(QStringLiteral("memoria")).toObject());
        const std::optional<preco_frete::Memoria> m = preco_frete::MemoriaDoJson(memoria.toJson().toStdString());
        return m ? Linhas(*m, N) : linhas;
    }
    // A "linhas" array that is present but empty gives no lines; the rebuilding above depends on
    // the key being absent.
    for (const auto& v : doc.object().value(QStringLiteral("linhas")).toArray()) {
        const QJsonObject o = v.toObject();
        linhas.push_back({o.value(QStringLiteral("item")).toString().toStdString(),
                          o.value(QStringLiteral("valor")).toString().toStdString(),
                          o.value(QStringLiteral("destaque")).toBool()});
    }
    return linhas;
}

// Follows today's order and puts the lines found only in the saved list at the end. If the saved
// list has Pedágio and Setor, and today's has Pedágio and Desconto, the result is Pedágio with
// both values, Desconto with no saved value, and Setor with none for today.
std::vector<Comparacao> Compara(const std::vector<Linha>& Gravadas, const std::vector<Linha>& Hoje) {
    std::vector<Comparacao> c;
    // Marks the saved lines already paired, so that each is used once: with a repeated label, the
    // first of today's goes with the first saved, the second with the second.
    std::vector<bool> usada(Gravadas.size(), false);
    for (const Linha& h : Hoje) {
        Comparacao linha{h.Item, std::nullopt, h.Valor, h.Destaque};
        for (size_t i = 0; i < Gravadas.size(); ++i) {
            if (usada[i] || Gravadas[i].Item != h.Item) continue;
            usada[i] = true;
            linha.Gravado = Gravadas[i].Valor;
            break;
        }
        // An empty saved value is unequal to any text, even an empty one, so a line that is new
        // today is marked as differing.
        linha.Difere = linha.Gravado != linha.Hoje;
        c.push_back(std::move(linha));
    }
    for (size_t i = 0; i < Gravadas.size(); ++i) {
        // What is still unpaired no longer appears today, so it has no value for today and is
        // marked as differing without a comparison.
        if (!usada[i]) c.push_back({Gravadas[i].Item, Gravadas[i].Valor, std::nullopt, Gravadas[i].Destaque, true});
    }
    return c;
}

}  // namespace memoria_calculo
