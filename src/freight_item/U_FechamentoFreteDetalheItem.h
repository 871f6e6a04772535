// The freight item editor: edits the freight of the current receipt of the receipts window
// that opened it (carrier, fleet type, document, negotiated km and head, toll, additional
// value, discount) and prices it from the carrier's tables. It holds no copy of the record:
// every control is bound to the record the opener hands it and every step works on MainTable.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QStringList>

#include "framework/C_DetailGrid5.h"
#include "platform/db/Variant.h"
#include "pricing/PrecoFrete.h"

class TDataSource;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TDBText;
class TField;
class TQuery;

// What the receipts window hands the editor it opens, the window itself staying above it: the
// record its controls are bound to, the purchase order it shows, and the reading of its receipts
// again after a save.
struct TRecebimentoAberto {
    TDataSource* Registro = nullptr;
    std::function<double()> OrdemCompra;
    std::function<void()> RecarregaRecebimentos;
};

class TF_FechamentoFreteDetalheItem : public TF_DetailGrid5 {
    Q_OBJECT
public:
    // Owner is the receipts window whose current receipt is edited.
    explicit TF_FechamentoFreteDetalheItem(QWidget* Owner, TRecebimentoAberto Aberto = {});

    // Receipt area.
    TPanel* Panel37;
    TLabel* Label1;
    TDBText* DBText5;  // farm
    TLabel* Label2;
    TDBText* DBText22;  // farm's city
    TCheckBox* check_recebimento;
    TGroupBox* GroupBox1;
    TLabel* Label3;
    TDBLookupComboBox* DBLookupComboBox1;  // principal receipt
    TDBText* DBText14;                     // the principal's description
    TLabel* Label4;
    TDBEdit* DBEdit1;  // carrier
    TSpeedButton* b_transportadora;
    TDBText* DBText6;
    TLabel* Label5;
    TDBEdit* DBEdit6;  // fleet type
    TSpeedButton* b_frota;
    TDBText* DBText15;
    TLabel* Label6;
    TDBEdit* DBEdit4;  // freight document number
    TLabel* Label7;
    TDBEdit* DBEdit8;  // series
    TLabel* Label8;
    TDBDateEdit* AdrockDBDateTimeEdit1;  // document issue date
    TLabel* Label9;
    TDBDateEdit* cxDBDateEdit1;  // document entry date
    TLabel* Label10;
    TDBDateEdit* AdrockDBDateTimeEdit2;  // due date
    TLabel* Label11;
    TDBEdit* DBEdit13;  // remark
    TLabel* Label12;
    TDBText* DBText7;
    TLabel* Label13;
    TDBText* DBText8;
    TLabel* Label14;
    TDBText* DBText1;
    TLabel* Label15;
    TDBText* DBText9;
    TLabel* Label16;
    TDBText* DBText10;

    // Per-km panel.
    TPanel* PnlKM;
    TDBText* DBText2;   // fleet capacity
    TDBText* DBText3;   // transported head
    TDBEdit* DBEdit9;   // negotiated head
    TDBText* DBText11;  // asphalt distance of the farm
    TDBEdit* EdtKM_NEGOCIADO;
    TDBText* DBText12;  // asphalt part
    TDBText* DBText13;  // dirt distance of the farm
    TDBEdit* EdtKM_NEGOCIADO_TERRA;
    TDBText* DBText16;  // dirt part
    TDBText* txtValorSaida;
    TDBText* txtValorPedagioKM;
    TDBEdit* edtValorPedagioKM;
    TDBEdit* DBEdit7;   // additional value
    TDBEdit* DBEdit10;  // discount
    TDBText* DBText17;  // km of the farm
    TDBText* DBText18;  // km at receipt
    TDBText* DBText19;  // total negotiated km
    TDBEdit* DBEdit3;   // freight value

    // Sector panel.
    TPanel* PnlSetor;
    TDBText* DBText20;  // sector
    TDBText* DBText21;  // sector value
    TDBText* txtValorPedagioSetor;
    TDBEdit* edtValorPedagioSetor;
    TDBEdit* DBEdit11;  // additional value
    TDBEdit* DBEdit12;  // discount
    TDBText* DBText23;  // freight value

    TSpeedButton* b_memoria;     // the calculation breakdown of the receipt as priced now
    TLabel* LblSomenteConsulta;  // "Frete fechado em …" on a closed order's receipt
    TMenuItem* Memoria1;         // the same from the keyboard (F9)

    TQuery* Q_BuscaRecebimento;  // receipts that may be the principal of this one
    TDataSource* DS_BuscaRecebimento;
    TQuery* Q_DescRecebimento;  // description of the chosen principal
    TDataSource* DS_DescRecebimento;

    // Editor state, shared by the steps and read by the save rules; zero on creation.
    double nId_Preco_Frete_Km = 0;
    double nId_Preco_Frete_Coleta = 0;
    int nGera_CTRC = 0;
    int nCombinado = 0;
    int nTipo_Tabela_Preco_Gado = 0;
    double VerificaKM_NEGOCIADO = 0;
    double VerificaKM_NEGOCIADO_TERRA = 0;
    double PERMITE_ALTERAR_KM_NEGOCIADO = 0;
    double kmNegociado = 0;
    double KmNegociadoTerra = 0;
    bool inserindo = false;

    // Pricing.
    double Valor_Frete_Asfalto(double nId_Ordem_Compra_Gado, double nId_Recebimento_Gado, double nId_Pesagem_Gado,
                               double nTipo_Frota, double nId_Preco_Frete_Km, double nKm_Asfalto, double n_qtd_transp,
                               double n_qtd_negociada, double nKm_Terra);
    double Valor_Frete_Terra(double nId_Ordem_Compra_Gado, double nId_Recebimento_Gado, double nId_Pesagem_Gado,
                             double nTipo_Frota, double nId_Preco_Frete_Km, double nKm_Terra, double n_qtd_transp,
                             double n_qtd_negociada, double nKm_Asfalto);
    double Valor_Frete_Setor(double nId_Propriedade_Rural, double nId_Transportadora, double nId_Tipo_Frota);
    double Valor_Pedagio(double nId_Propriedade_Rural, double nId_Transportadora, double nId_Tipo_Frota);
    double Valor_Saida_Frete(double nTipo_Frota, double nId_Preco_Frete_Km, double nKm_Terra, double nKm_Asfalto);

    // Window.
    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    // After the framework's read-only set-up: the breakdown stays readable, and the cue says why
    // nothing can be saved.
    void FormActivate(QObject* Sender) override;
    void FormClose(QObject* Sender, TCloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;
    // The save prices a receipt whose inputs changed behind its steps, and again after the save
    // rules refused it and set inputs back.
    void Grava() override;
    void AjustaTela();

    // Carrier, fleet type and document.
    void DBEdit1Exit(QObject* Sender);
    // The carrier step; Precifica prices from the current tables even when no input changed, as the
    // opening does.
    void PassoTransportadora(bool Precifica);
    void DBEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void b_transportadoraClick(QObject* Sender);
    void DBEdit6Exit(QObject* Sender);
    void DBEdit6KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void b_frotaClick(QObject* Sender);
    void DBEdit4Exit(QObject* Sender);
    void AdrockDBDateTimeEdit2Exit(QObject* Sender);

    // Negotiated km, head count and totals.
    void EdtKM_NEGOCIADOEnter(QObject* Sender);
    void EdtKM_NEGOCIADOExit(QObject* Sender);
    void EdtKM_NEGOCIADO_TERRAEnter(QObject* Sender);
    void EdtKM_NEGOCIADO_TERRAExit(QObject* Sender);
    void DBEdit9Exit(QObject* Sender);
    void DBEdit7Exit(QObject* Sender);
    void DBEdit10Exit(QObject* Sender);
    void edtValorPedagioKMExit(QObject* Sender);
    void DBEdit11Exit(QObject* Sender);
    void DBEdit12Exit(QObject* Sender);
    void edtValorPedagioSetorExit(QObject* Sender);

    void b_memoriaClick(QObject* Sender);

    // Principal receipt.
    void check_recebimentoClick(QObject* Sender);
    // A linked receipt's dates and values are its principal's to carry: none can be typed.
    void FechaValoresDoVinculado();
    void DBLookupComboBox1CloseUp(QObject* Sender);

private:
    // A field of the edited receipt.
    TField* Campo(const char* Nome) const;
    // A number of the edited receipt; empty reads as 0.
    double Valor(const char* Nome) const;
    // The field holds its value as loaded.
    bool Inalterado(const char* Nome) const;
    void Edita();
    void Escreve(const char* Nome, double Valor);
    // The word search of a code field (F3 or its button), then the field's step.
    void Pesquisa(TDBEdit* Codigo, const char* Sql, const char* Nome,
                  void (TF_FechamentoFreteDetalheItem::*Passo)(QObject*));
    // An amount: an empty one already reads as 0, so 0 leaves it as it is.
    void EscreveValor(const char* Nome, double Valor);
    // The receipts window's current purchase order.
    double OrdemCompra() const;

    // The sector price of the record's farm, carrier and fleet type; a missing price is told and ends the step.
    preco_frete::PrecoSetor PrecoSetor(double nId_Propriedade_Rural, double nId_Transportadora, double nId_Tipo_Frota);

    // What prices the receipt: the parts are those of the inputs last priced.
    struct Entradas {
        Variant transportadora, frota;
        double km = 0, kmTerra = 0, cabecas = 0;
        bool vinculado = false;
        bool operator==(const Entradas& Outra) const;
    };
    Entradas EntradasAtuais() const;
    // The receipt has a carrier whose calculation was read and a fleet type: its tables price it.
    bool TemTabelas() const;
    // The server's working for the inputs the editor holds, with the inputs sent.
    struct Calculo {
        preco_frete::Recebimento Enviado;
        preco_frete::Memoria Memoria;
    };
    Calculo Calcula() const;
    // Takes the parts and the total of the receipt's mode from the server's working for its current
    // inputs (Pronto, when those are still the inputs it was worked for); a combined receipt keeps its
    // agreed value. With Avisa, a missing price is told and ends the step, after the figures.
    void Reprecifica(bool Avisa = true, std::optional<Calculo> Pronto = std::nullopt);
    // Reprices when an input changed since the last pricing: changed and changed back is no change.
    void PrecificaSeMudou();
    // The inputs the mode of a working asks for (km and head cleared for a sector, the toll typed
    // only while carrier and fleet type stay); true when the total has to be worked again.
    bool AjustaAoModo(const preco_frete::Memoria& M);
    // The working's figures of its mode into the record.
    void EscreveMemoria(const preco_frete::Memoria& M);
    // What the pricing's adapters tell when the tables give no price: the message, then the silent abort.
    void AvisaSemPreco(const preco_frete::Memoria& M);
    // A sector table's toll is shown; without one the clerk types it. Nothing priced: as they are.
    void MostraPedagio(const preco_frete::PrecoSetor& Setor);
    // The opening's km and head: the received km, else the farm's distances; the weighed head.
    void PadroesKmCabecas();
    // Km and head to 0 for a sector carrier or none, kept to be given back.
    void ZeraKmCabecas();
    // A per-km carrier chosen after a sector one (or none) gets back the km and head it cleared.
    void KmCabecasDeVolta();
    // Opens the fields the mode's panel lets the clerk type and disables those of the other panel.
    void AbreCamposDoModo(preco_frete::Modo Modo);
    // Shows the pricing panel given (PnlKM, PnlSetor, or none), hides the other, fits the window.
    void MostraPainel(QWidget* Painel);
    // Km as the permission allows: a change beyond hundredths needs it, else back to Anterior.
    void VerificaPermissaoKm(const char* Nome, double Anterior);
    // A km typed beyond one truck trip is a slip: refused, back to Anterior, the focus on Campo.
    // What the field held on entering (Anterior) or at the opening (Abertura) was not typed.
    void VerificaKmViagem(const char* Nome, double Anterior, double Abertura, QWidget* Campo);
    // Checks or unchecks the link box; its step runs when the state changes, and a silent
    // abort in it ends the caller.
    void MarcaVinculo(bool Marcado);

    // Every field of the receipt holds what the opening left in it.
    bool ComoAberto() const;

    TRecebimentoAberto aberto_;  // the opener's record, order and reload
    std::vector<Variant> abertos_;  // the receipt's fields as the opening left them
    bool calculoLido_ = false;   // the carrier step has loaded the carrier's freight calculation
    Entradas precificado_;       // the inputs the receipt's parts were last priced for
    preco_frete::Modo modo_ = preco_frete::Modo::SemTransportadora;  // the mode they were priced in
    // Km and head a sector carrier (or none) cleared, given back when a per-km carrier is chosen again.
    struct KmCabecas {
        double km = 0, kmTerra = 0, cabecas = 0;
    };
    std::optional<KmCabecas> antesDoSetor_;
    // The freight agreed with a combined carrier, given back when a combined carrier is chosen again.
    std::optional<Variant> acordado_;
    // Additional value and discount the link cleared, given back when the link is undone.
    std::optional<std::pair<Variant, Variant>> antesDoVinculo_;
};
extern TF_FechamentoFreteDetalheItem* F_FechamentoFreteDetalheItem;
