// Receipts of the purchase order selected in the freight closing list, with the owner's
// previous purchases; holds the receipt freight record that the item editor edits.
#pragma once

#include <string>

#include "framework/C_DetailGrid5.h"

class QStatusBar;
class QTabWidget;
class QWidget;
class TDataSet;
class TDataSource;
class TDBGrid;
class TDBText;
class TF_FechamentoFrete;
class TF_FechamentoFreteDetalheItem;
struct TRecebimentoAberto;
class TF_VerificaSenha;
class TLabel;
class TQuery;
class TUpdateSQL;
struct TCellStyle;

class TF_FechamentoFreteDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_FechamentoFreteDetalhe(QWidget* Owner);

    TSpeedButton* SpeedButton1;  // closes or reopens the order's freight
    TSpeedButton* b_historico;   // the order's freight history
    TMenuItem* Historico1;       // the same from the receipts grid (Ctrl+H)
    TSpeedButton* b_memoria;     // the selected receipt's calculation breakdown
    TSpeedButton* b_cte;         // the carriers' CT-e files checked against the order's receipts
    TMenuItem* Memoria1;         // the same from the receipts grid (F9)
    TLabel* Label1;
    TDBText* DBText1;
    TLabel* Label2;
    TDBText* DBText2;
    TLabel* Label3;
    TDBText* DBText3;
    TLabel* Label4;
    TDBText* DBText4;
    QTabWidget* PageControl2;
    QWidget* tbEscala;
    TDBGrid* DBGrid2;
    TSpeedButton* b_altera;
    QWidget* tbRastreabilidade;
    TDBGrid* DBGrid1;
    QStatusBar* StatusBar1;       // says what became of the order's freight
    TLabel* Legenda_KmPendente;   // the colours of receipts whose km change waits for the manager
    TLabel* Legenda_KmRejeitado;  // or was rejected

    TQuery* Q_Recebimento;  // the receipt freight record
    TUpdateSQL* Upd_Recebimento;
    TDataSource* DS_Recebimento;
    TQuery* Q_Ultima_Compra;
    TDataSource* DS_Ultima_Compra;
    TQuery* Q_VerificaFechamento;  // receipts still lacking a carrier or a freight value

    void FormShow(QObject* Sender) override;
    void B_SairClick(QObject* Sender) override;
    void Q_Ultima_CompraAfterOpen(TDataSet* DataSet);
    void Q_RecebimentoAfterOpen(TDataSet* DataSet);
    void b_alteraClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void b_historicoClick(QObject* Sender);
    void b_memoriaClick(QObject* Sender);
    void b_cteClick(QObject* Sender);
    void Q_RecebimentoBeforePost(TDataSet* DataSet);
    // True when the carrier is neither the company nor one of its non-affiliated branches;
    // false also when the statement fails.
    bool VerificaFreteTerceiro(double P_SequencialTransportadora, double P_CodigoEmpresa);
    void DBGrid1TitleClick(int Column);
    void DBGrid2TitleClick(int Column);
    // Colours a receipt whose last km change is pending or rejected.
    void DBGrid2DrawColumnCell(int Row, int Column, TCellStyle& Style);
    // The list's current purchase order.
    double OrdemCompra() const;
    // Reads the receipts again and stands on the row the clerk stood on (receipt and GTA).
    void RecarregaRecebimentos();
    // What the item editor opened from here works on: this window's record, order and reload.
    TRecebimentoAberto RecebimentoAberto();

private:
    // The list window that opened these receipts.
    TF_FechamentoFrete* Lista() const;
    // Refuses, and reloads the receipts, when another desk already changed the order's freight
    // state from the loaded one (Fechado).
    void VerificaFechamentoAtual(bool Fechado);
    void FechaFrete();
    // True when the freight was reopened.
    bool DesfazFechamentoFrete();
    // Refuses the closing when a receipt's carrier has no price table of the kind it uses.
    void VerificaTabelasFrete();
    // Km changes the manager has not approved, where the company does not require the approval:
    // the clerk confirms closing all the same (elsewhere the server refuses the closing).
    void ConfirmaKmSemAprovacao();
    // The authoriser who logged in approves, on their own connection, the reopening of the order
    // by this desk's session; the server's reopening uses that approval up.
    void AutorizaDesfazerFechamento(TF_VerificaSenha& Dialogo);
    // Runs a freight procedure on the order and commits it.
    void ExecutaProcedimentoFrete(const char* Procedimento);
    bool VerificaPermissaoValorAdicional(const std::string& Usuario);
    bool VerificaPermissaoDesfazerFechamento(const std::string& Usuario);
    // Takes the server's figures for the record; when its tables price another freight than the
    // one shown, shows both and refuses the save, which the clerk repeats on the new figures.
    void ConfereFrete(TDataSet* DataSet, TF_FechamentoFreteDetalheItem* editor);

    bool recebimentoAlteradoPorOutro_ = false;  // a save of the open editor met another desk's save
};
