#include "receipt/SaveRules.h"

#include "platform/sys/SysUtils.h"
#include "receipt/ReceiptLimits.h"

namespace save_rules {

namespace {

const char* const kSemTipoFrota = "Atenção! Tipo Frota não informado";
const char* const kSemJustificativa =
    "Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o "
    "Gestor aprovar";
const char* const kNaoCadastrada = "Transportadora não cadastrada!";
const char* const kInativa =
    "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ";
const char* const kTerceiro =
    "Atenção! Para Fretes por conta de Terceiro, os campos CTe, Série e Placa Veículo são de preenchimento "
    "obrigatórios! Por favor, preencha esses campos para prosseguir com o Fechamento! ";
const char* const kDescontoAcimaDoFrete = "Atenção! O Valor Desconto não pode ser maior que o valor do frete.";
const char* const kFreteNegativo = "Atenção! O Valor Frete não pode ser negativo.";

// A value the clerk types, the refusal of a negative one, and its fields (per-km panel, sector panel).
struct ValorDigitado {
    Numero Recebimento::*Valor;
    const char* Coluna;
    const char* Texto;
    std::vector<Campo> Campos;
};
const ValorDigitado kNaoNegativos[] = {
    {&Recebimento::KmAsfalto, "KM_NEGOCIADO", "Atenção! O KM Negociado não pode ser negativo.", {Campo::KmAsfalto}},
    {&Recebimento::KmTerra,
     "KM_NEGOCIADO_TERRA",
     "Atenção! O KM Negociado Terra não pode ser negativo.",
     {Campo::KmTerra}},
    {&Recebimento::Cabecas,
     "CABECAS_NEGOCIADA",
     "Atenção! A quantidade de cabeças negociadas não pode ser negativa.",
     {Campo::Cabecas}},
    {&Recebimento::Pedagio,
     "VALOR_PEDAGIO",
     "Atenção! O Valor Pedágio não pode ser negativo.",
     {Campo::PedagioKm, Campo::PedagioSetor}},
    {&Recebimento::Adicional,
     "VALOR_ADICIONAL_FRETE",
     "Atenção! O Valor Adicional não pode ser negativo.",
     {Campo::AdicionalKm, Campo::AdicionalSetor}},
    {&Recebimento::Desconto,
     "VALOR_DESCONTO_FRETE",
     "Atenção! O Valor Desconto não pode ser negativo.",
     {Campo::DescontoKm, Campo::DescontoSetor}},
};
// The adjustments the clerk confirms beyond the installation's limit, by their names.
const ValorDigitado kAjustes[] = {
    {&Recebimento::Adicional, "VALOR_ADICIONAL_FRETE", "Valor Adicional", {Campo::AdicionalKm, Campo::AdicionalSetor}},
    {&Recebimento::Desconto, "VALOR_DESCONTO_FRETE", "Valor Desconto", {Campo::DescontoKm, Campo::DescontoSetor}},
};

Decisao Recusa(std::string Mensagem, std::vector<Campo> Foco, bool Erro = false) {
    Decisao d;
    d.Acao = Decisao::Tipo::Recusa;
    d.Mensagem = std::move(Mensagem);
    d.Foco = std::move(Foco);
    d.Erro = Erro;
    return d;
}

// What the business never holds: negative km, head, toll, additional value or discount, a discount
// beyond the freight, a km beyond one truck trip; and adjustments beyond the limit, confirmed.
std::optional<Decisao> VerificaValores(const Recebimento& R, const std::optional<Editor>& E, const Respostas& Ditas,
                                       double Limite) {
    for (const ValorDigitado& v : kNaoNegativos) {
        // a value stored before the rule stays until it is changed
        const Numero& n = R.*v.Valor;
        if (n.Valor() < 0 && n.Alterado()) return Recusa(v.Texto, v.Campos);
    }
    if (R.Frete.Valor() < 0 && R.Frete.Alterado()) {
        if (R.Desconto.Valor() > 0) return Recusa(kDescontoAcimaDoFrete, {Campo::DescontoKm, Campo::DescontoSetor});
        return Recusa(kFreteNegativo, {Campo::Frete});
    }
    for (const bool terra : {false, true}) {
        const Numero& km = terra ? R.KmTerra : R.KmAsfalto;
        // only km typed in this edit: neither the stored ones nor the opening's defaults
        const bool daAbertura = E && km.Valor() == (terra ? E->KmNegociadoTerra : E->KmNegociado);
        if (km.Valor() <= receipt_limits::kKmPorViagem || !km.Alterado() || daAbertura) continue;
        return Recusa(receipt_limits::MensagemKm(terra ? "KM_NEGOCIADO_TERRA" : "KM_NEGOCIADO"),
                      {terra ? Campo::KmTerra : Campo::KmAsfalto});
    }
    for (const ValorDigitado& a : kAjustes) {
        // asked once for what was typed now; a value saved before was confirmed then
        const Numero& n = R.*a.Valor;
        if (n.Valor() <= Limite || !n.Alterado() || Ditas.Confirmados.count(a.Coluna)) continue;
        Decisao d;
        d.Acao = Decisao::Tipo::Confirma;
        d.Mensagem = std::string("Atenção! O ") + a.Texto + " de " + FormatFloat("###,##0.00", n.Valor()) +
                     " passa do limite de " + FormatFloat("###,##0.00", Limite) + ". Confirma o valor?";
        d.Coluna = a.Coluna;
        d.Foco = a.Campos;
        return d;
    }
    return std::nullopt;
}

}  // namespace

bool FreteDoPrincipal(const Recebimento& R) { return R.Principal.has_value(); }

Decisao Avalia(const Recebimento& R, const std::optional<Editor>& E, const Consultas& C, const Respostas& Ditas,
               double Limite) {
    if (!R.TipoFrota) return Recusa(kSemTipoFrota, {Campo::TipoFrota});

    if (std::optional<Decisao> d = VerificaValores(R, E, Ditas, Limite)) return *d;

    // every permission that lets the km change asks why, not only 1
    if (E && E->PermiteAlterarKm != 0 && !E->Inserindo &&
        (R.KmAsfalto.Valor() != E->KmNegociado || R.KmTerra.Valor() != E->KmNegociadoTerra)) {
        if (!Ditas.Justificativa) {
            Decisao d;
            d.Acao = Decisao::Tipo::Justifica;
            return d;
        }
        if (Trim(*Ditas.Justificativa).empty()) {
            const bool soTerra = R.KmAsfalto.Valor() == E->KmNegociado;
            Decisao d = Recusa(kSemJustificativa, {soTerra ? Campo::KmTerra : Campo::KmAsfalto, Campo::KmAsfalto});
            d.RestauraKm = true;
            return d;
        }
    }

    if (R.Transportadora && *R.Transportadora != 0) {
        const double transportadora = *R.Transportadora;
        // a carrier without entity counts as inactive, as in the editor's carrier step
        if (!C.Ativa(transportadora)) {
            if (!C.Cadastrada(transportadora)) return Recusa(kNaoCadastrada, {Campo::Transportadora}, true);
            return Recusa(kInativa, {Campo::Transportadora}, true);
        }
        const bool semCte = R.Ctrc.empty();
        const bool semSerie = R.Serie.empty();
        if ((R.Placa.empty() || semCte || semSerie) && C.Terceiro(transportadora, R.Empresa)) {
            // the plate comes from the weighing: without it only another carrier helps
            return Recusa(kTerceiro, {semCte ? Campo::Cte : semSerie ? Campo::Serie : Campo::Transportadora}, true);
        }
    }
    return {};
}

}  // namespace save_rules
