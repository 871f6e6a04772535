// The calculation breakdown of a receipt's freight in the clerk's terms: the pricing unit's
// working as captioned lines in Brazilian formats, read from the receipt record. Shown by the
// breakdown window, printed, and kept with each save; it never prices on its own.
#pragma once

#include <string>
#include <vector>

#include "pricing/PrecoFrete.h"

class TDataSet;

namespace memoria_calculo {

struct Linha {
    std::string Item;   // the caption, as the clerk says it
    std::string Valor;  // the figure or text, in Brazilian formats
    bool Destaque = false;  // a part of the freight, or its total
};

// The pricing inputs of the record's current receipt in the purchase order.
preco_frete::Recebimento DoRegistro(const TDataSet& Registro, double OrdemCompra);
// The working as lines, in the order a clerk reads it: mode, parts, toll, additions, total.
std::vector<Linha> Linhas(const preco_frete::Memoria& M, const std::string& Transportadora);
// Why a figure is 0, in words; empty when nothing needs saying.
std::string Motivo(preco_frete::Motivo M, const preco_frete::Recebimento& R);

}  // namespace memoria_calculo
