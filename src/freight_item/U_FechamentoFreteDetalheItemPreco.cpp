// The freight item editor's pricing operations: per-km parts, sector value, toll, exit value.
#include "freight_item/U_FechamentoFreteDetalheItem.h"

double TF_FechamentoFreteDetalheItem::Valor_Frete_Asfalto(double, double, double, double, double, double, double,
                                                          double, double) {
    return 0;
}

double TF_FechamentoFreteDetalheItem::Valor_Frete_Terra(double, double, double, double, double, double, double,
                                                        double, double) {
    return 0;
}

double TF_FechamentoFreteDetalheItem::Valor_Frete_Setor(double, double, double) { return 0; }

double TF_FechamentoFreteDetalheItem::Valor_Pedagio(double, double, double) { return 0; }

double TF_FechamentoFreteDetalheItem::Valor_Saida_Frete(double, double, double, double) { return 0; }
