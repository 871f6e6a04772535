// The freight item editor's pricing: the server's working for the editor's record, and the
// pricing operations, with the messages, the silent abort and the toll controls that the editor shows.
#include <optional>

#include "receipt/MemoriaCalculo.h"
#include "freight_item/U_FechamentoFreteDetalheItem.h"
#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/Exceptions.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Dialogs.h"
#include "pricing/PrecoFrete.h"

namespace {

// Both texts serve the single-part operations as well as AvisaSemPreco, so a missing price reads
// the same on either path.
const char* const kMsgTabelaKm = "Cálculo de frete ou Tabela de preço de Km não configurados!";
const char* const kMsgTabelaSetor = "Cálculo de frete ou Tabela de preço por Setor não configurados!";

// A per-km part of the editor: a missing price is told and ends the step, unless the carrier's
// freight is combined.
double ParteKm(preco_frete::Estrada Via, int nCombinado, const preco_frete::EntradaKm& Entrada) {
    const preco_frete::ParteKm parte = preco_frete::PrecificaParte(Via, Entrada);
    // The reason decides, not the amount: a part that is 0 for some other reason is returned
    // without a message.
    if (preco_frete::SemPreco(parte.PorQue) && nCombinado == 0) {
        MessageDlg(QString::fromUtf8(kMsgTabelaKm), mtInformation, mbOK);
        Abort();
    }
    return parte.Valor;
}

}  // namespace

// Asphalt km comes before the head counts and earth km last, the reverse of Valor_Frete_Terra. All
// arguments are doubles, so the compiler does not notice a swap.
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
    // The distances are put back into the structure's order, asphalt first: a call with 30 earth
    // and 120 asphalt passes on 120, 30. Both go along because the total distance selects the
    // price band.
    return ParteKm(preco_frete::Estrada::Terra, nCombinado,
                   {nId_Ordem_Compra_Gado, nId_Recebimento_Gado, nId_Pesagem_Gado, nTipo_Frota, nId_Preco_Frete_Km,
                    nKm_Asfalto, nKm_Terra, n_qtd_transp, n_qtd_negociada});
}

// Common base of Valor_Frete_Setor and Valor_Pedagio. A missing price aborts here, so neither
// caller has to check for it.
preco_frete::PrecoSetor TF_FechamentoFreteDetalheItem::PrecoSetor(double nId_Propriedade_Rural,
                                                                  double nId_Transportadora, double nId_Tipo_Frota) {
    preco_frete::EntradaSetor e;
    e.Propriedade = nId_Propriedade_Rural;
    e.Transportadora = nId_Transportadora;
    e.TipoFrota = nId_Tipo_Frota;
    // the record decides whether to price, the arguments what
    e.ComTransportadora = !MainTable->FieldByName("sequencial_transportadora")->IsNull();
    e.ComFrota = !MainTable->FieldByName("CODIGO_TIPO_FROTA")->IsNull();
    // Principal is set only for a linked receipt; otherwise it keeps its initial state.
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

// Besides returning the toll it switches the toll controls, so it is not a pure query. It prices
// the sector again by itself and does not depend on an earlier call to Valor_Frete_Setor.
double TF_FechamentoFreteDetalheItem::Valor_Pedagio(double nId_Propriedade_Rural, double nId_Transportadora,
                                                    double nId_Tipo_Frota) {
    const preco_frete::PrecoSetor setor = PrecoSetor(nId_Propriedade_Rural, nId_Transportadora, nId_Tipo_Frota);
    MostraPedagio(setor);
    return setor.Pedagio;
}

void TF_FechamentoFreteDetalheItem::MostraPedagio(const preco_frete::PrecoSetor& Setor) {
    // nothing priced, or a linked receipt: the toll controls stay as they are
    if (Setor.PorQue != preco_frete::Motivo::Nenhum) return;
    // The same answer goes to both panels: a typed toll shows the edit boxes, a toll from the
    // table shows the texts, so one of each pair is visible.
    edtValorPedagioSetor->setVisible(Setor.PedagioDigitado);
    edtValorPedagioKM->setVisible(Setor.PedagioDigitado);
    txtValorPedagioSetor->setVisible(!Setor.PedagioDigitado);
    txtValorPedagioKM->setVisible(!Setor.PedagioDigitado);
}

// Returns the amount alone; unlike the km parts, a missing exit price is not told here.
double TF_FechamentoFreteDetalheItem::Valor_Saida_Frete(double nTipo_Frota, double nId_Preco_Frete_Km, double nKm_Terra,
                                                        double nKm_Asfalto) {
    return preco_frete::PrecificaSaida(nTipo_Frota, nId_Preco_Frete_Km, nKm_Terra, nKm_Asfalto).Valor;
}

// Keeps the inputs beside the result so that Reprecifica can tell later whether the result still
// fits the record. The record itself is not changed.
TF_FechamentoFreteDetalheItem::Calculo TF_FechamentoFreteDetalheItem::Calcula() const {
    Calculo c;
    c.Enviado = memoria_calculo::DoRegistro(*MainTable, OrdemCompra());
    c.Memoria = preco_frete::Calcula(c.Enviado);
    return c;
}

// Each mode writes its own parts and leaves the other mode's fields alone. A per-km or combined
// receipt's toll is not written either, so what was typed there stays.
void TF_FechamentoFreteDetalheItem::EscreveMemoria(const preco_frete::Memoria& M) {
    using preco_frete::Modo;
    if (M.ModoCalculo == Modo::PorKm || M.ModoCalculo == Modo::Combinado) {
        // A part missing from the working counts as 0, and EscreveValor then leaves a blank field
        // blank.
        EscreveValor("Valor_Frete_Asfalto", M.Asfalto ? M.Asfalto->Valor : 0);
        EscreveValor("Valor_Frete_Terra", M.Terra ? M.Terra->Valor : 0);
        EscreveValor("Valor_Saida", M.Saida ? M.Saida->Valor : 0);
    } else if (M.ModoCalculo == Modo::Setor) {
        EscreveValor("Valor_Frete_Setor", M.Setor ? M.Setor->Valor : 0);
        EscreveValor("Valor_Pedagio", M.Pedagio);
        // Without a sector part there is nothing to tell typed from table toll, so the controls
        // stay as they are.
        if (M.Setor) MostraPedagio(*M.Setor);
    } else {
        // without a carrier no table prices any part
        for (const char* parte :
             {"Valor_Frete_Asfalto", "Valor_Frete_Terra", "Valor_Saida", "Valor_Frete_Setor", "Valor_Pedagio"}) {
            EscreveValor(parte, 0);
        }
    }
    // a combined receipt's freight is the value agreed with the carrier, never the parts' sum
    if (M.ModoCalculo != Modo::Combinado) EscreveValor("Valor_Frete", M.Total);
}

// Runs after the values are in the record: the abort ends the caller's step but does not take back
// what was written.
void TF_FechamentoFreteDetalheItem::AvisaSemPreco(const preco_frete::Memoria& M) {
    using preco_frete::SemPreco;
    // A part that was not calculated at all is not a missing price, so an empty optional gives
    // false.
    const auto semPreco = [](const std::optional<preco_frete::ParteKm>& Parte) {
        return Parte && SemPreco(Parte->PorQue);
    };
    // a combined carrier's parts are 0 without a word
    if (M.ModoCalculo == preco_frete::Modo::PorKm && (semPreco(M.Asfalto) || semPreco(M.Terra))) {
        MessageDlg(QString::fromUtf8(kMsgTabelaKm), mtInformation, mbOK);
        Abort();
    }
    if (M.ModoCalculo == preco_frete::Modo::Setor && M.Setor && SemPreco(M.Setor->PorQue)) {
        MessageDlg(QString::fromUtf8(kMsgTabelaSetor), mtInformation, mbOK);
        Abort();
    }
}
