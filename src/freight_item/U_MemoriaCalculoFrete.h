// The calculation breakdown ("Memória de Cálculo") of one receipt's freight: the mode, table,
// band, value type, prices, km, head factors, sector, toll, additions and total that the pricing
// gives for the receipt as it stands, in the clerk's terms. Read-only; printed or saved as PDF.
// Each save keeps the breakdown; a closed order's receipt shows the one kept by its last save
// beside today's recomputation, the lines that differ marked.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/C_Form5.h"
#include "freight_item/RelatorioMemoriaCalculo.h"
#include "platform/ui/Controls.h"
#include "receipt/MemoriaCalculo.h"

class QTableWidget;
class TDataSet;

class TF_MemoriaCalculoFrete : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_MemoriaCalculoFrete(QWidget* Owner);

    TSpeedButton* B_Imprime;
    TSpeedButton* B_Pdf;
    TMenuItem* Imprime1;
    TMenuItem* Pdf1;
    TLabel* Label1;  // company, order, receipt, carrier and document
    TLabel* Label2;  // a closed order's receipt: which breakdown is kept, and whether today's differs
    TLabel* LabelConsulta;  // how far behind the standby read is
    QTableWidget* Grade;
    TRelatorioMemoriaCalculo* Relatorio;

    // What the printed breakdown names besides the working.
    struct Cabecalho {
        std::string Empresa, Transportadora, Documento;
        double OrdemCompra = 0, Recebimento = 0;
    };
    // The breakdown kept by a save.
    struct Gravacao {
        std::string Data, Usuario;
        std::vector<memoria_calculo::Linha> Linhas;
    };

    // Prices the receipt as the record holds it now and shows the working; for a closed order,
    // beside the breakdown its last save kept.
    void AbreMemoria(const TDataSet& Registro, double OrdemCompra);

    const preco_frete::Memoria& Memoria() const { return memoria_; }
    const std::vector<memoria_calculo::Linha>& Linhas() const { return linhas_; }
    const Cabecalho& Dados() const { return cabecalho_; }
    const std::optional<Gravacao>& Gravada() const { return gravada_; }
    bool Difere() const;  // the kept breakdown and today's differ

    void B_ImprimeClick(QObject* Sender);
    void B_PdfClick(QObject* Sender);
    void SalvaPdf(const QString& Arquivo);

private:
    void LeGravada(const std::string& Banco, const memoria_calculo::Nomes& Nomes);
    void Mostra();
    void AjustaLargura();  // the window as wide as its columns, within the screen it opens on
    void AjustaRotulos();  // the header's labels as high as their lines at the window's width
    void resizeEvent(QResizeEvent* Event) override;
    void PreparaRelatorio();
    QString Transportadora() const;  // code and name, empty without a carrier

    Cabecalho cabecalho_;
    preco_frete::Memoria memoria_;
    std::vector<memoria_calculo::Linha> linhas_;
    bool fechado_ = false;
    std::optional<Gravacao> gravada_;
    QStringList colunas_;
    std::vector<TRelatorioMemoriaCalculo::Linha> grade_;  // what the grid shows and the report prints
};

// Opens the breakdown of the record's current receipt over Owner, modal, until the user leaves it.
void MostraMemoriaCalculo(QWidget* Owner, const TDataSet& Registro, double OrdemCompra);
