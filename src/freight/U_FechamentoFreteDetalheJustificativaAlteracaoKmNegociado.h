// Asks for the justification of a change of a receipt's negotiated km, for the manager to
// approve; the caller reads vObservacao, which stays empty unless the user confirmed with "&Ok".
#pragma once

#include <string>

#include "framework/C_Form5.h"

class TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado(QWidget* Owner);

    TSpeedButton* b_Cancelar;
    TLabel* Label1;
    TMemo* Memo1;  // at most 100 characters, line breaks included

    std::string vObservacao;  // the confirmed text, as typed

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void B_SairClick(QObject* Sender) override;
    void b_CancelarClick(QObject* Sender);
};
