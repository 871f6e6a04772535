// The pricing of a receipt's freight from the carrier's tables, without windows: each operation
// takes plain values, reads the price tables and returns the figure with its working (table,
// band, value type, unit price, head factors, sector) and, for a 0, why. It shows nothing and
// aborts nothing: a missing price is a result that the caller tells the user.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace preco_frete {

// Why a figure is 0, or what decided it.
enum class Motivo {
    Nenhum,
    SemKm,                  // the part has no km of its own: no price is looked for
    SemPrecoKm,             // the per-km tables give no price (the working says which link is missing)
    TabelaNaoConfigurada,   // the carrier's calculation names no per-km table, or an unknown one
    TabelaInativa,          // the per-km table is no longer active
    SemFaixa,               // no band of the table holds the total km
    SemPrecoFrota,          // the band (or the sector) has no price for the fleet type
    TipoDesconhecido,       // the band's value type is none of I, U, C
    NenhumaCabecaNoCurral,  // head weighed but none penned yet: the part is scaled to 0
    SemTransportadora,      // the receipt has no carrier: nothing is priced
    SemFrota,               // the receipt has no fleet type: nothing is priced
    SemPrecoSetor,          // farm, carrier and fleet type meet no sector price
    Vinculado,              // linked to a principal receipt, which carries the freight
    Combinado,              // the carrier's freight is the value agreed, not the tables'
};

// A missing price: the per-km tables or the collection table do not price the receipt.
bool SemPreco(Motivo m);
// The reason's name in the pricing's working ("SemKm"), and back; an unknown name is Nenhum.
const char* NomeMotivo(Motivo m);
Motivo MotivoDoNome(const std::string& Nome);

enum class Estrada { Asfalto, Terra };

// A kilometre band of a per-km table.
struct Faixa {
    double Item = 0;
    double KmInicial = 0, KmFinal = 0;
    std::string TipoValor;  // I, U, C, another letter, or empty for none
};

// What prices a per-km part; every value as the record holds it, empty as 0.
struct EntradaKm {
    double OrdemCompra = 0, Recebimento = 0, Pesagem = 0;
    double TipoFrota = 0, TabelaKm = 0;
    double KmAsfalto = 0, KmTerra = 0;
    double CabecasTransportadas = 0, CabecasNegociadas = 0;
};

// One per-km part with its working.
struct ParteKm {
    Estrada Via = Estrada::Asfalto;
    double Km = 0;       // the part's own km
    double KmTotal = 0;  // the distance whose band prices the part
    std::optional<Faixa> FaixaKm;
    double PrecoUnitario = 0;      // the band's price for the road
    bool FatorNegociadas = false;  // type C with transported head: × negotiated ÷ transported
    double CabecasNegociadas = 0, CabecasTransportadas = 0;
    double Bruto = 0;  // the part before the pen scaling
    double CabecasPesadas = 0, CabecasCurral = 0;
    bool EscalaCurral = false;  // head weighed and not all penned: ÷ weighed × penned
    double Valor = 0;
    Motivo PorQue = Motivo::Nenhum;  // why the part is 0, or Nenhum
};
// Explica: a missing price is looked into, so that the working says which link of the chain is missing.
ParteKm PrecificaParte(Estrada Via, const EntradaKm& Entrada, bool Explica = false);

// The exit value of the band of the total km for the fleet type.
struct ValorSaida {
    double KmTotal = 0;
    std::optional<Faixa> FaixaKm;
    double Valor = 0;
    Motivo PorQue = Motivo::Nenhum;
};
ValorSaida PrecificaSaida(double TipoFrota, double TabelaKm, double KmTerra, double KmAsfalto, bool Explica = false);

// What prices a collection-sector receipt: the arguments, and what the record holds.
struct EntradaSetor {
    double Propriedade = 0, Transportadora = 0, TipoFrota = 0;
    bool ComTransportadora = true, ComFrota = true;  // the record has a carrier, a fleet type
    std::optional<double> Principal;                 // the principal receipt it is linked to
};

// The sector value and toll with their working.
struct PrecoSetor {
    double Setor = 0;
    std::string DescricaoSetor;
    double Cidade = 0;
    std::string NomeCidade;
    double TabelaColeta = 0;
    double ValorTabela = 0, PedagioTabela = 0;  // the table's row for the fleet type
    double Valor = 0, Pedagio = 0;              // what the receipt takes
    bool PedagioDigitado = false;               // the table has no toll: the user types it
    Motivo PorQue = Motivo::Nenhum;
};
PrecoSetor PrecificaSetor(const EntradaSetor& Entrada);
struct SetorColeta {
    double Id = 0;
    std::string Descricao;
};
// The sectors of a city in a collection table, lowest first.
std::vector<SetorColeta> SetoresDaCidade(double Cidade, double TabelaColeta);

// How the carrier's freight is priced.
enum class Modo { SemTransportadora, PorKm, Setor, Combinado };

// A receipt as its record holds it: what prices it and what is added to the parts.
struct Recebimento {
    double OrdemCompra = 0, Id = 0, Pesagem = 0, Propriedade = 0;
    std::optional<double> Transportadora, TipoFrota, Principal;
    int Combinado = 0, TipoTabelaPrecoGado = 0;
    double TabelaKm = 0, TabelaColeta = 0;
    double KmAsfalto = 0, KmTerra = 0;
    double CabecasTransportadas = 0, CabecasNegociadas = 0;
    double Pedagio = 0, Adicional = 0, Desconto = 0;
    double ValorFrete = 0;  // the agreed value of a combined carrier
    bool operator==(const Recebimento&) const = default;
};

// A stored column the pricing computes, with its figure in cents.
struct ColunaCalculada {
    std::string Coluna;
    double Valor = 0;
};

// The whole working of a receipt's freight: the parts of its mode, toll, additions and total.
struct Memoria {
    Recebimento Entradas;
    Modo ModoCalculo = Modo::SemTransportadora;
    std::optional<ParteKm> Asfalto, Terra;
    std::optional<ValorSaida> Saida;
    std::optional<PrecoSetor> Setor;
    std::vector<SetorColeta> OutrosSetores;  // the city's other sectors in the table
    double Pedagio = 0;
    bool PedagioDaTabela = false;  // the toll is the table's, not typed
    double Adicional = 0, Desconto = 0;
    double Soma = 0;                      // the parts, toll and additional value, less the discount
    double Total = 0;                     // the freight the receipt is saved with
    Motivo PorQueTotal = Motivo::Nenhum;  // Combinado or Vinculado when the total is not the sum
    std::string NomeTabelaKm, NomeTabelaColeta;
    std::vector<ColunaCalculada> Calculadas;  // the stored columns the pricing computes in its mode
};
// The server's pricing of the stored receipt with the record's inputs, in one round trip: the mode
// comes from the carrier's current calculation, every amount is in cents as stored.
Memoria Calcula(const Recebimento& R);
// A working as the server writes it (the object of "memoria"); empty for a text without one.
std::optional<Memoria> MemoriaDoJson(const std::string& Json);

// The statements of the pricing, as they run, so that their plans can be checked.
struct Instrucao {
    const char* Nome;
    std::vector<std::string> Linhas;
};
std::vector<Instrucao> Instrucoes();

}  // namespace preco_frete
