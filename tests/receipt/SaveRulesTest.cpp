// The save rules of a receipt without a window: each case gives the record's values, the editor's
// state, what the server says of the carrier and what the clerk answered, and names the next step.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "receipt/SaveRules.h"

namespace {

using save_rules::Campo;
using save_rules::Decisao;
using save_rules::Editor;
using save_rules::Numero;
using save_rules::Recebimento;
using save_rules::Respostas;
using Acao = Decisao::Tipo;

// The texts are compared in full, so the space at the end of the two carrier messages below
// counts.
const char* const kSemTipoFrota = "Atenção! Tipo Frota não informado";
const char* const kSemJustificativa =
    "Atenção! Para alterar o KM Negociado ou KM Negociado Terra é necessário informar a justificativa para o "
    "Gestor aprovar";
const char* const kInativa =
    "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ";
const char* const kTerceiro =
    "Atenção! Para Fretes por conta de Terceiro, os campos CTe, Série e Placa Veículo são de preenchimento "
    "obrigatórios! Por favor, preencha esses campos para prosseguir com o Fechamento! ";
// Handed to the rules as their last argument; the questions about money print it as "5.000,00".
constexpr double kLimite = 5000;

// Receipt 7001 of the demo as the editor leaves it: carrier 1, truck, 120/15 km, every document.
Recebimento Base() {
    // In each pair the first number is the value now and the second the one saved before. Equal
    // pairs mean an untouched field, so a case that overwrites only the first plays the part of
    // typing.
    Recebimento r;
    r.TipoFrota = 1;
    r.Transportadora = 1;
    r.Empresa = 1;
    r.KmAsfalto = {120, 120};
    r.KmTerra = {15, 15};
    r.Cabecas = {20, 20};
    r.Pedagio = {0, 0};
    r.Adicional = {0, 0};
    r.Desconto = {0, 0};
    r.Frete = {813, 813};
    r.Placa = "KLM5678";
    r.Ctrc = "123";
    r.Serie = "1";
    return r;
}
// In order: the km permission, whether the receipt was opened without a carrier, and the asphalt
// and dirt km at opening. The km match those of the base receipt, so only a case that changes them
// counts as a change.
const Editor kSupervisor{1, false, 120, 15};
const Editor kClerk{0, false, 120, 15};

// What the server says of the carrier, and which questions reached it.
struct Carrier {
    // The defaults describe a registered, active carrier of the house, which passes the carrier
    // checks; a case with empty braces here is not about the carrier.
    bool Cadastrada = true, Ativa = true, Terceiro = false;
};

struct Case {
    const char* Name;
    // A plain function pointer, so the lambdas in the table can capture nothing and work only on
    // the record they are given.
    void (*Change)(Recebimento&);
    // Empty means a save made without the editor, in which case a km change is not asked about.
    std::optional<Editor> State;
    Carrier Server;
    // First the columns whose amount the clerk confirmed, then the justification. No justification
    // leads to the question, while an empty or blank one counts as a refusal to give it.
    Respostas Answers;
    Acao Expected;
    std::string Message;
    // The fields to try for the focus, in order. Values shown in two panels name both fields.
    std::vector<Campo> Focus;
    // True for the refusals that rest on the carrier's data; the refusals from the record alone
    // are warnings.
    bool Error = false;
    // Set where the justification was left blank, so that the km go back to what they were.
    bool RestoresKm = false;
};

// Each case starts from the base receipt and changes as little as its rule needs. Some show which
// rule speaks first: a discount of 900 against a freight of 813 leaves -87, and the message is
// about the discount, not the negative freight. The dirt km going from 15 to 20 is asked of a
// supervisor but passes for a clerk. The cases without a carrier give server answers that would
// refuse the save, so they pass only if those answers are not used.
const Case kCases[] = {
    {"nothing_to_refuse_goes_on", [](Recebimento&) {}, kClerk, {}, {}, Acao::Segue, "", {}},
    {"no_fleet_type_is_refused_at_the_fleet_type",
     [](Recebimento& r) { r.TipoFrota.reset(); },
     kClerk,
     {},
     {},
     Acao::Recusa,
     kSemTipoFrota,
     {Campo::TipoFrota}},
    {"a_typed_negative_km",
     [](Recebimento& r) { r.KmAsfalto.Agora = -5; },
     kSupervisor,
     {},
     {},
     Acao::Recusa,
     "Atenção! O KM Negociado não pode ser negativo.",
     {Campo::KmAsfalto}},
    {"a_negative_head_count",
     [](Recebimento& r) { r.Cabecas.Agora = -3; },
     kClerk,
     {},
     {},
     Acao::Recusa,
     "Atenção! A quantidade de cabeças negociadas não pode ser negativa.",
     {Campo::Cabecas}},
    {"a_negative_toll_in_either_panel",
     [](Recebimento& r) { r.Pedagio.Agora = -1; },
     kClerk,
     {},
     {},
     Acao::Recusa,
     "Atenção! O Valor Pedágio não pode ser negativo.",
     {Campo::PedagioKm, Campo::PedagioSetor}},
    {"a_typed_negative_additional_value",
     [](Recebimento& r) { r.Adicional.Agora = -50; },
     kClerk,
     {},
     {},
     Acao::Recusa,
     "Atenção! O Valor Adicional não pode ser negativo.",
     {Campo::AdicionalKm, Campo::AdicionalSetor}},
    {"a_negative_discount",
     [](Recebimento& r) { r.Desconto.Agora = -10; },
     kClerk,
     {},
     {},
     Acao::Recusa,
     "Atenção! O Valor Desconto não pode ser negativo.",
     {Campo::DescontoKm, Campo::DescontoSetor}},
    {"a_negative_value_stored_before_stays_while_untouched",
     [](Recebimento& r) {
         // The same number twice: a negative value from an earlier save does not block this one,
         // while the typed -50 above, over a saved 0, is refused.
         r.Adicional = {-50, -50};
     },
     kClerk,
     {},
     {},
     Acao::Segue,
     "",
     {}},
    {"a_discount_beyond_the_freight",
     [](Recebimento& r) { r.Desconto.Agora = 900, r.Frete.Agora = -87; },
     kClerk,
     {},
     {},
     Acao::Recusa,
     "Atenção! O Valor Desconto não pode ser maior que o valor do frete.",
     {Campo::DescontoKm, Campo::DescontoSetor}},
    {"a_typed_negative_freight",
     [](Recebimento& r) { r.Frete.Agora = -1; },
     kClerk,
     {},
     {},
     Acao::Recusa,
     "Atenção! O Valor Frete não pode ser negativo.",
     {Campo::Frete}},
    {"a_km_beyond_one_trip",
     [](Recebimento& r) { r.KmTerra.Agora = 5001; },
     kSupervisor,
     {},
     {},
     Acao::Recusa,
     "Atenção! O KM Negociado Terra não pode passar de 5.000 km numa viagem.",
     {Campo::KmTerra}},
    {"a_km_beyond_one_trip_from_the_opening_stays",
     [](Recebimento& r) {
         // The saved value is 0, but the editor already opened with 6000, so the clerk typed
         // nothing and the limit for one trip does not apply.
         r.KmAsfalto = {6000, 0};
     },
     Editor{0, false, 6000, 15},
     {},
     {},
     Acao::Segue,
     "",
     {}},
    {"an_additional_value_beyond_the_limit_is_asked",
     [](Recebimento& r) { r.Adicional.Agora = 8000; },
     kClerk,
     {},
     {},
     Acao::Confirma,
     "Atenção! O Valor Adicional de 8.000,00 passa do limite de 5.000,00. Confirma o valor?",
     {Campo::AdicionalKm, Campo::AdicionalSetor}},
    {"an_additional_value_beyond_the_limit_confirmed_goes_on",
     [](Recebimento& r) { r.Adicional.Agora = 8000; },
     kClerk,
     {},
     Respostas{{"VALOR_ADICIONAL_FRETE"}, {}},
     Acao::Segue,
     "",
     {}},
    {"a_discount_beyond_the_limit_saved_before_is_not_asked_again",
     [](Recebimento& r) {
         // 6000 is over the limit of 5000 but equals the saved value, so it is not asked about.
         // The freight is what remains after the discount; at 100 it is not negative, so no
         // freight rule steps in.
         r.Desconto = {6000, 6000}, r.Frete = {100, 100};
     },
     kClerk,
     {},
     {},
     Acao::Segue,
     "",
     {}},
    {"a_supervisors_km_change_asks_why",
     [](Recebimento& r) { r.KmTerra.Agora = 20; },
     kSupervisor,
     {},
     {},
     Acao::Justifica,
     "",
     {}},
    {"a_km_permission_other_than_1_asks_too",
     [](Recebimento& r) { r.KmAsfalto.Agora = 130; },
     Editor{2, false, 120, 15},
     {},
     {},
     Acao::Justifica,
     "",
     {}},
    {"a_justified_km_change_goes_on",
     [](Recebimento& r) { r.KmTerra.Agora = 20; },
     kSupervisor,
     {},
     Respostas{{}, "Desvio pela ponte nova"},
     Acao::Segue,
     "",
     {}},
    {"a_blank_justification_restores_the_km_and_refuses_at_the_dirt_km",
     [](Recebimento& r) { r.KmTerra.Agora = 20; },
     kSupervisor,
     {},
     Respostas{{}, " \n "},
     Acao::Recusa,
     kSemJustificativa,
     {Campo::KmTerra, Campo::KmAsfalto},
     false,
     true},
    {"a_blank_justification_of_the_asphalt_km_refuses_there",
     [](Recebimento& r) { r.KmAsfalto.Agora = 130; },
     kSupervisor,
     {},
     Respostas{{}, ""},
     Acao::Recusa,
     kSemJustificativa,
     {Campo::KmAsfalto, Campo::KmAsfalto},
     false,
     true},
    {"a_clerk_without_the_permission_is_never_asked",
     [](Recebimento& r) { r.KmTerra.Agora = 20; },
     kClerk,
     {},
     {},
     Acao::Segue,
     "",
     {}},
    {"a_receipt_without_carrier_at_opening_is_never_asked",
     [](Recebimento& r) { r.KmTerra.Agora = 20; },
     Editor{1, true, 120, 15},
     {},
     {},
     Acao::Segue,
     "",
     {}},
    {"a_save_without_the_editor_is_never_asked",
     [](Recebimento& r) { r.KmTerra.Agora = 20; },
     std::nullopt,
     {},
     {},
     Acao::Segue,
     "",
     {}},
    {"an_inactive_carrier",
     [](Recebimento&) {},
     kClerk,
     Carrier{true, false, false},
     {},
     Acao::Recusa,
     kInativa,
     {Campo::Transportadora},
     true},
    {"a_carrier_deleted_meanwhile",
     [](Recebimento&) {},
     kClerk,
     Carrier{false, false, false},
     {},
     Acao::Recusa,
     "Transportadora não cadastrada!",
     {Campo::Transportadora},
     true},
    {"an_outside_carrier_without_series",
     [](Recebimento& r) { r.Serie.clear(); },
     kClerk,
     Carrier{true, true, true},
     {},
     Acao::Recusa,
     kTerceiro,
     {Campo::Serie},
     true},
    {"an_outside_carrier_without_document",
     [](Recebimento& r) { r.Ctrc.clear(), r.Serie.clear(); },
     kClerk,
     Carrier{true, true, true},
     {},
     Acao::Recusa,
     kTerceiro,
     {Campo::Cte},
     true},
    {"an_outside_carrier_of_a_truck_without_plate",
     [](Recebimento& r) { r.Placa.clear(); },
     kClerk,
     Carrier{true, true, true},
     {},
     Acao::Recusa,
     kTerceiro,
     {Campo::Transportadora},
     true},
    {"an_outside_carrier_with_every_document_goes_on",
     [](Recebimento&) {},
     kClerk,
     Carrier{true, true, true},
     {},
     Acao::Segue,
     "",
     {}},
    {"the_company_or_its_branch_needs_no_document",
     [](Recebimento& r) { r.Ctrc.clear(), r.Placa.clear(); },
     kClerk,
     Carrier{true, true, false},
     {},
     Acao::Segue,
     "",
     {}},
    {"carrier_0_skips_the_carrier_checks",
     [](Recebimento& r) { r.Transportadora = 0, r.Serie.clear(); },
     kClerk,
     Carrier{false, false, true},
     {},
     Acao::Segue,
     "",
     {}},
    {"no_carrier_skips_the_carrier_checks",
     [](Recebimento& r) { r.Transportadora.reset(); },
     kClerk,
     Carrier{false, false, true},
     {},
     Acao::Segue,
     "",
     {}},
};

// GoogleTest finds this through the type's namespace and prints the case's name in place of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

// Adds nothing to the base; TEST_P needs a named fixture that carries the parameter type.
class ReceiptSaveRules : public ::testing::TestWithParam<Case> {};

TEST_P(ReceiptSaveRules, NameTheNextStepOfTheSave) {
    const Case& c = GetParam();
    // A fresh record for each case, so no change leaks into the next.
    Recebimento r = Base();
    c.Change(r);
    std::vector<std::string> asked;
    // The questions go in the order registered, active, outside carrier. Each answer notes its
    // name before returning the case's value, so the test can tell afterwards whether the server
    // was asked.
    const save_rules::Consultas server{
        [&](double) { return asked.push_back("cadastrada"), c.Server.Cadastrada; },
        [&](double) { return asked.push_back("ativa"), c.Server.Ativa; },
        [&](double, double empresa) {
            // The third question must carry the company of the record, which the base sets to 1.
            EXPECT_EQ(empresa, 1) << "the order's company";
            return asked.push_back("terceiro"), c.Server.Terceiro;
        },
    };
    const Decisao d = save_rules::Avalia(r, c.State, server, c.Answers, kLimite);
    EXPECT_EQ(d.Acao, c.Expected);
    EXPECT_EQ(d.Mensagem, c.Message);
    // Compared as a list, so the order of the fields to focus counts.
    EXPECT_EQ(d.Foco, c.Focus);
    EXPECT_EQ(d.Erro, c.Error) << "an error box, not a warning";
    EXPECT_EQ(d.RestauraKm, c.RestoresKm);
    // Every outcome that stops the save without an error box, whether a refusal, a confirmation or
    // a justification, has to be reached from the record and the answers alone. Refusals with an
    // error box are left out because they depend on what the server said.
    if (c.Expected != Acao::Segue && d.Erro == false) {
        EXPECT_TRUE(asked.empty()) << "the server is asked nothing before the rules before it pass";
    }
}

// The names become parts of test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiptSaveRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.Name); });

// Shares its suite name with the cases without a clash, because those are registered under the
// prefix "Cases/".
TEST(ReceiptSaveRules, AConfirmationNamesItsColumnAndALinkedReceiptsFreightIsThePrincipals) {
    Recebimento r = Base();
    // One cent over the limit is enough to be asked. The freight stays positive, so the refusal
    // for a discount beyond the freight does not come first.
    r.Desconto.Agora = 5000.01;
    r.Frete.Agora = 100;
    const Decisao d = save_rules::Avalia(
        r, kClerk, {[](double) { return true; }, [](double) { return true; }, [](double, double) { return false; }}, {},
        kLimite);
    EXPECT_EQ(d.Acao, Acao::Confirma);
    // The caller needs this name to record the clerk's yes: the confirmed case in the table passes
    // its column back in the answers in the same form.
    EXPECT_EQ(d.Coluna, "VALOR_DESCONTO_FRETE");
    EXPECT_EQ(d.Mensagem, "Atenção! O Valor Desconto de 5.000,01 passa do limite de 5.000,00. Confirma o valor?");

    EXPECT_FALSE(save_rules::FreteDoPrincipal(r));
    // The link to a principal receipt is the only change between the two checks, so it alone
    // decides.
    r.Principal = 7006;
    EXPECT_TRUE(save_rules::FreteDoPrincipal(r)) << "a linked receipt is saved with freight 0";
}

}  // namespace
