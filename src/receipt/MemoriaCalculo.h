// The calculation breakdown of a receipt's freight in the clerk's terms: the pricing unit's
// working as captioned lines in Brazilian formats, read from the receipt record. Shown by the
// breakdown window, printed, and kept with each save; it never prices on its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pricing/PrecoFrete.h"

class TDataSet;

namespace memoria_calculo {

struct Linha {
    std::string Item;       // the caption, as the clerk says it
    std::string Valor;      // the figure or text, in Brazilian formats
    bool Destaque = false;  // a part of the freight, or its total
};

// The names of what the working names by code, as a receipt record holds them; a name is shown
// only beside the code it belongs to, so that a kept working never takes another carrier's name.
struct Nomes {
    std::optional<double> Transportadora, Frota;
    std::string NomeTransportadora, NomeFrota;
};

// The pricing inputs of the record's current receipt in the purchase order.
preco_frete::Recebimento DoRegistro(const TDataSet& Registro, double OrdemCompra);
// The carrier's and the fleet type's names of the record's current receipt.
Nomes NomesDoRegistro(const TDataSet& Registro);
// The working as lines, in the order a clerk reads it: mode, carrier, fleet type, tables, parts,
// toll, additions, total.
std::vector<Linha> Linhas(const preco_frete::Memoria& M, const Nomes& N = {});
// Why a figure is 0, in words; empty when nothing needs saying.
std::string Motivo(preco_frete::Motivo M, const preco_frete::Recebimento& R);

// The breakdown kept with a save, as JSON: the pricing's whole working ("memoria") and the lines
// the clerk was shown ("linhas").
std::string Json(const preco_frete::Memoria& M, const std::vector<Linha>& L);
// The lines of a kept breakdown: those a desk kept, or the server's working read as today's is;
// none for a text without either.
std::vector<Linha> LinhasDoJson(const std::string& Json, const Nomes& N = {});

// A line of a kept breakdown beside today's: either may be missing; the item's occurrences are
// paired in order, so that a repeated caption (the city's other sectors) meets its own.
struct Comparacao {
    std::string Item;
    std::optional<std::string> Gravado, Hoje;
    bool Destaque = false;
    bool Difere = false;
};
std::vector<Comparacao> Compara(const std::vector<Linha>& Gravadas, const std::vector<Linha>& Hoje);

}  // namespace memoria_calculo
