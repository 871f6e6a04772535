/*
 * Brings a receipt up for editing or for consultation. The stored inputs are recorded as the ones
 * already priced and the calculation mode is worked out from them; that mode and the freight's
 * closing date then decide which panel shows and which fields accept typing. An open freight gets
 * default km and head or a fresh pricing, while a closed one has its controls disabled and a
 * notice set. The link to a principal receipt is applied after the mode, so its restrictions
 * override the mode's. The carrier step comes near the end because it may abort the opening, and
 * the state it could change has to be captured before it.
 */
#include "freight_item/U_FechamentoFreteDetalheItem.h"

#include <initializer_list>

#include <QScopeGuard>

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/QtText.h"
#include "session/U_TALIX.h"

// ---- opening sequence -----------------------------------------------------------------------

void TF_FechamentoFreteDetalheItem::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    // the receipt as the opening leaves it, however it ends
    const auto abertos = qScopeGuard([this] {
        // Runs on every exit after this point, including an abort thrown by a step, so defaults
        // and prices written during the opening count as part of the opened state and not as the
        // clerk's changes. Values are kept by field position, and the list is emptied first so
        // that a second showing does not append to the previous one.
        abertos_.clear();
        for (int i = 0; i < MainTable->FieldCount(); ++i) abertos_.push_back(MainTable->Fields(i)->AsVariant());
    });

    // The parameters come from the current receipt, so the query is closed and opened again at
    // each showing; otherwise the list of possible principals would still be that of the receipt
    // shown before.
    Q_BuscaRecebimento->Close();
    Q_BuscaRecebimento->ParamByName("id_ordem_compra_gado").SetAsFloat(OrdemCompra());
    Q_BuscaRecebimento->ParamByName("placa_caminhao").SetAsString(Campo("placa_caminhao")->AsString());
    Q_BuscaRecebimento->ParamByName("id_propriedade_rural").SetAsFloat(Valor("id_propriedade_rural"));
    Q_BuscaRecebimento->ParamByName("id_recebimento_gado").SetAsFloat(Valor("id_recebimento_gado"));
    Q_BuscaRecebimento->Open();
    // the stored parts are those of the stored inputs, in the mode the carrier's calculation gives now
    precificado_ = EntradasAtuais();
    // Only the mode is taken from this working. Its figures are not written, so the stored parts
    // stay in the record until a later step reprices it.
    modo_ = Calcula().Memoria.ModoCalculo;
    // Kept before any step can replace the carrier or the value, so it is the stored agreement
    // that can be given back.
    if (modo_ == preco_frete::Modo::Combinado) acordado_ = Campo("Valor_Frete")->AsVariant();

    if (Campo("sequencial_transportadora")->IsNull()) {
        // Without a carrier there is no mode to show a panel for. On a closed freight this is
        // replaced further down, where every mode but the sector one shows PnlKM.
        MostraPainel(nullptr);
        inserindo = true;
    } else {
        inserindo = false;
    }

    const bool freteAberto = Campo("data_fechamento_frete")->IsNull();
    const bool temTransportadora = !Campo("sequencial_transportadora")->AsString().empty();
    if (freteAberto) {
        Ctl::Enable(B_Grava);
        Ctl::Open(DBEdit1);
        // Broad enabling comes first and the blocks below narrow it. Run after the link block,
        // this loop would enable again the km, value and head fields which that block disables for
        // a linked receipt.
        for (QWidget* c : std::initializer_list<QWidget*>{EdtKM_NEGOCIADO, EdtKM_NEGOCIADO_TERRA, b_transportadora,
                                                          DBEdit6, b_frota, DBEdit4, DBEdit7, DBEdit9, DBEdit10,
                                                          edtValorPedagioKM, check_recebimento}) {
            Ctl::Enable(c);
        }
        Ctl::Disable(DBLookupComboBox1);
        Ctl::Paint(DBEdit9, clWindow);
        Ctl::Open(DBEdit13);
        Ctl::Paint(DBEdit6, clWindow);
        Ctl::Paint(DBEdit4, clWindow);
        if (temTransportadora) {
            for (QWidget* c : std::initializer_list<QWidget*>{DBEdit4, DBEdit8, AdrockDBDateTimeEdit1, cxDBDateEdit1}) {
                nGera_CTRC == 1 ? Ctl::Open(c) : Ctl::Close(c);
            }
            Ctl::Open(AdrockDBDateTimeEdit2);
            // A combined freight is an agreed amount, so the freight value itself is opened for
            // typing, while the head, toll, additional value and discount that would otherwise
            // build it are closed.
            if (modo_ == preco_frete::Modo::Combinado) {
                MostraPainel(PnlKM);
                for (QWidget* c : std::initializer_list<QWidget*>{EdtKM_NEGOCIADO, EdtKM_NEGOCIADO_TERRA, DBEdit3}) {
                    Ctl::Open(c);
                }
                for (QWidget* c : std::initializer_list<QWidget*>{DBEdit7, DBEdit9, DBEdit10, edtValorPedagioKM}) {
                    Ctl::Close(c);
                }
            } else if (modo_ == preco_frete::Modo::Setor) {
                MostraPainel(PnlSetor);
                AbreCamposDoModo(preco_frete::Modo::Setor);
            } else {
                // Takes every remaining mode, not just the per-km one. The parts are typed here
                // and the freight value is their result, so DBEdit3 is closed, the reverse of the
                // combined case.
                MostraPainel(PnlKM);
                for (QWidget* c : std::initializer_list<QWidget*>{EdtKM_NEGOCIADO, EdtKM_NEGOCIADO_TERRA, DBEdit7,
                                                                  DBEdit9, DBEdit10, edtValorPedagioKM}) {
                    Ctl::Open(c);
                }
                Ctl::Close(DBEdit3);
            }
        } else {
            for (QWidget* c :
                 std::initializer_list<QWidget*>{EdtKM_NEGOCIADO, DBEdit3, EdtKM_NEGOCIADO_TERRA, DBEdit4, DBEdit8,
                                                 AdrockDBDateTimeEdit1, cxDBDateEdit1, AdrockDBDateTimeEdit2}) {
                Ctl::Close(c);
            }
        }
        // A sector price does not depend on km or head, so the defaults are skipped and the
        // carrier step prices the receipt at once.
        if (modo_ == preco_frete::Modo::Setor) {
            PassoTransportadora(true);
        } else {
            PadroesKmCabecas();
            // Tested after the defaults, so km they have just filled in count too. With 120 km of
            // asphalt, 0 of dirt and a freight of 0, the discount field's exit step runs; with a
            // freight of 500 it does not, and neither does it when both distances are 0. A
            // combined freight is left out because its value is agreed, not worked out.
            if (modo_ != preco_frete::Modo::Combinado && temTransportadora &&
                (Valor("Km_Negociado") > 0 || Valor("Km_Negociado_Terra") > 0) && Valor("Valor_Frete") == 0) {
                DBEdit10Exit(DBEdit10);
            }
        }
    } else {
        // Fields of both panels are listed, whichever one is shown. b_memoria is not among them,
        // since the breakdown has to stay readable on a closed freight.
        for (QWidget* c : std::initializer_list<QWidget*>{B_Grava,
                                                          DBEdit1,
                                                          b_transportadora,
                                                          DBEdit6,
                                                          b_frota,
                                                          DBEdit4,
                                                          EdtKM_NEGOCIADO,
                                                          DBEdit3,
                                                          EdtKM_NEGOCIADO_TERRA,
                                                          DBEdit7,
                                                          DBEdit8,
                                                          DBEdit9,
                                                          DBEdit10,
                                                          edtValorPedagioKM,
                                                          DBEdit11,
                                                          DBEdit12,
                                                          edtValorPedagioSetor,
                                                          AdrockDBDateTimeEdit1,
                                                          cxDBDateEdit1,
                                                          AdrockDBDateTimeEdit2,
                                                          check_recebimento,
                                                          DBLookupComboBox1,
                                                          DBEdit13}) {
            Ctl::Disable(c);
        }
        for (QWidget* c : std::initializer_list<QWidget*>{DBEdit1, EdtKM_NEGOCIADO, DBEdit3, EdtKM_NEGOCIADO_TERRA,
                                                          DBEdit9, DBEdit13, DBEdit6, DBEdit4, DBEdit8}) {
            Ctl::Grey(c);
        }
        // a closed order shows the receipt's own exit value, never another receipt's
        MostraPainel(modo_ == preco_frete::Modo::Setor ? PnlSetor : PnlKM);
        LblSomenteConsulta->setText(QString::fromUtf8("Frete fechado em %1 — somente consulta")
                                        .arg(Q(DateToStr(Campo("data_fechamento_frete")->AsDateTime()))));
        LblSomenteConsulta->setVisible(true);
    }

    // On a closed freight DBEdit1 was disabled above, so the focus is left where it is.
    if (DBEdit1->isEnabled()) DBEdit1->setFocus(Qt::OtherFocusReason);

    Q_DescRecebimento->Close();
    if (Campo("id_recebimento_gado_principal")->IsNull()) {
        // With no principal the parameter is set to 0 explicitly, replacing the id left by a
        // receipt shown earlier.
        Q_DescRecebimento->ParamByName("id_recebimento_gado").SetAsFloat(0);
        if (freteAberto) {
            // Changing the box runs its click step, and an abort in that step ends the opening
            // here: the description query stays closed and the km below are not taken. A closed
            // freight leaves the box alone, so consulting it does not trigger the step.
            MarcaVinculo(false);
            Ctl::Disable(DBLookupComboBox1);
        }
    } else {
        Q_DescRecebimento->ParamByName("id_recebimento_gado").SetAsFloat(Valor("id_recebimento_gado_principal"));
        if (freteAberto) {
            // The box is ticked before the fields are closed, so whatever its step does to them,
            // the state set below is the one that remains.
            MarcaVinculo(true);
            Ctl::Enable(DBLookupComboBox1);
            for (QWidget* c : std::initializer_list<QWidget*>{DBEdit1, DBEdit4, DBEdit6, DBEdit8, AdrockDBDateTimeEdit1,
                                                              cxDBDateEdit1, AdrockDBDateTimeEdit2}) {
                Ctl::Close(c);
            }
            for (QWidget* c : std::initializer_list<QWidget*>{EdtKM_NEGOCIADO, EdtKM_NEGOCIADO_TERRA, DBEdit7, DBEdit10,
                                                              edtValorPedagioKM, DBEdit9}) {
                Ctl::Disable(c);
            }
            for (QWidget* c : std::initializer_list<QWidget*>{EdtKM_NEGOCIADO, DBEdit3, EdtKM_NEGOCIADO_TERRA, DBEdit7,
                                                              DBEdit9, DBEdit10, edtValorPedagioKM}) {
                Ctl::Grey(c);
            }
        }
    }
    Q_DescRecebimento->Open();

    // Read after the defaults, so these hold the km the clerk finds on screen, which may differ
    // from what was stored.
    kmNegociado = Valor("km_negociado");
    KmNegociadoTerra = Valor("km_negociado_terra");

    // Closed freights are left out so that consulting one does not reprice it from today's tables.
    // An open receipt without a carrier has nothing to price, and its VerificaKM values stay as
    // they were.
    if (freteAberto && !Campo("sequencial_transportadora")->AsString().empty()) {
        // taken before the carrier step, which prices from the current tables and may end the opening
        VerificaKM_NEGOCIADO = Valor("KM_NEGOCIADO");
        VerificaKM_NEGOCIADO_TERRA = Valor("KM_NEGOCIADO_TERRA");
        // Any restriction on the fields has to follow this call, because the step works on the
        // same controls and may set them for the carrier's mode; that is why a linked receipt is
        // closed again right after it.
        PassoTransportadora(true);
        // a linked receipt shows the 0 it stores: its principal carries the freight
        if (check_recebimento->isChecked()) FechaValoresDoVinculado();
    }
}
