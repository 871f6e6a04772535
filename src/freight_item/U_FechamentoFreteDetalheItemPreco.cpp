// The freight item editor's pricing operations: the pricing unit's figures for the editor's
// record, with the messages, the silent abort and the toll controls that the editor shows.
#include <optional>

#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/Exceptions.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Dialogs.h"
#include "pricing/PrecoFrete.h"

namespace {

const char* const kMsgTabelaKm = "Cálculo de frete ou Tabela de preço de Km não configurados!";
const char* const kMsgTabelaSetor = "Cálculo de frete ou Tabela de preço por Setor não configurados!";

// A per-km part of the editor: a missing price is told and ends the step, unless the carrier's
// freight is combined.
double ParteKm(preco_frete::Estrada Via, int nCombinado, const preco_frete::EntradaKm& Entrada) {
    const preco_frete::ParteKm parte = preco_frete::PrecificaParte(Via, Entrada);
    if (preco_frete::SemPreco(parte.PorQue) && nCombinado == 0) {
        MessageDlg(QString::fromUtf8(kMsgTabelaKm), mtInformation, mbOK);
        Abort();
    }
    return parte.Valor;
}

}  // namespace

double TF_FechamentoFreteDetalheItem::Valor_Frete_Asfalto(double nId_Ordem_Compra_Gado, double nId_Recebimento_Gado,
                                                          double nId_Pesagem_Gado, double nTipo_Frota,
                                                          double nId_Preco_Frete_Km, double nKm_Asfalto,
                                                          double n_qtd_transp, double n_qtd_negociada,
                                                          double nKm_Terra) {
    return ParteKm(preco_frete::Estrada::Asfalto, nCombinado,
                   {nId_Ordem_Compra_Gado, nId_Recebimento_Gado, nId_Pesagem_Gado, nTipo_Frota, nId_Preco_Frete_Km,
                    nKm_Asfalto, nKm_Terra, n_qtd_transp, n_qtd_negociada});
}

double TF_FechamentoFreteDetalheItem::Valor_Frete_Terra(double nId_Ordem_Compra_Gado, double nId_Recebimento_Gado,
                                                        double nId_Pesagem_Gado, double nTipo_Frota,
                                                        double nId_Preco_Frete_Km, double nKm_Terra,
                                                        double n_qtd_transp, double n_qtd_negociada,
                                                        double nKm_Asfalto) {
    return ParteKm(preco_frete::Estrada::Terra, nCombinado,
                   {nId_Ordem_Compra_Gado, nId_Recebimento_Gado, nId_Pesagem_Gado, nTipo_Frota, nId_Preco_Frete_Km,
                    nKm_Asfalto, nKm_Terra, n_qtd_transp, n_qtd_negociada});
}

preco_frete::PrecoSetor TF_FechamentoFreteDetalheItem::PrecoSetor(double nId_Propriedade_Rural,
                                                                  double nId_Transportadora, double nId_Tipo_Frota) {
    preco_frete::EntradaSetor e;
    e.Propriedade = nId_Propriedade_Rural;
    e.Transportadora = nId_Transportadora;
    e.TipoFrota = nId_Tipo_Frota;
    // the record decides whether to price, the arguments what
    e.ComTransportadora = !MainTable->FieldByName("sequencial_transportadora")->IsNull();
    e.ComFrota = !MainTable->FieldByName("CODIGO_TIPO_FROTA")->IsNull();
    if (!MainTable->FieldByName("ID_RECEBIMENTO_GADO_PRINCIPAL")->IsNull()) {
        e.Principal = MainTable->FieldByName("ID_RECEBIMENTO_GADO_PRINCIPAL")->AsFloat();
    }
    preco_frete::PrecoSetor setor = preco_frete::PrecificaSetor(e);
    if (preco_frete::SemPreco(setor.PorQue)) {
        MessageDlg(QString::fromUtf8(kMsgTabelaSetor), mtInformation, mbOK);
        Abort();
    }
    return setor;
}

double TF_FechamentoFreteDetalheItem::Valor_Frete_Setor(double nId_Propriedade_Rural, double nId_Transportadora,
                                                        double nId_Tipo_Frota) {
    return PrecoSetor(nId_Propriedade_Rural, nId_Transportadora, nId_Tipo_Frota).Valor;
}

double TF_FechamentoFreteDetalheItem::Valor_Pedagio(double nId_Propriedade_Rural, double nId_Transportadora,
                                                    double nId_Tipo_Frota) {
    const preco_frete::PrecoSetor setor = PrecoSetor(nId_Propriedade_Rural, nId_Transportadora, nId_Tipo_Frota);
    // nothing priced, or a linked receipt: the toll controls stay as they are
    if (setor.PorQue != preco_frete::Motivo::Nenhum) return setor.Pedagio;
    // Without a toll in the table the user types it; with one, it is only shown.
    edtValorPedagioSetor->setVisible(setor.PedagioDigitado);
    edtValorPedagioKM->setVisible(setor.PedagioDigitado);
    txtValorPedagioSetor->setVisible(!setor.PedagioDigitado);
    txtValorPedagioKM->setVisible(!setor.PedagioDigitado);
    return setor.Pedagio;
}

double TF_FechamentoFreteDetalheItem::Valor_Saida_Frete(double nTipo_Frota, double nId_Preco_Frete_Km, double nKm_Terra,
                                                        double nKm_Asfalto) {
    return preco_frete::PrecificaSaida(nTipo_Frota, nId_Preco_Frete_Km, nKm_Terra, nKm_Asfalto).Valor;
}
