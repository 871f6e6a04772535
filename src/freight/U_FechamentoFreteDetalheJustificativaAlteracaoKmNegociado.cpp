/*
 * Takes a short typed text in a small window and leaves it in vObservacao for the caller.
 * FormCreate empties that field, the inherited B_Sair, relabelled as the confirming button, copies
 * the memo into it, and b_Cancelar empties it again. The caller therefore reads it after the
 * window has closed, while the object still exists.
 */
#include "freight/U_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado.h"

#include <QVBoxLayout>

TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado::TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado(
    QWidget* Owner)
    : TF_Single_Form5(Owner) {
    setObjectName(QStringLiteral("F_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado"));
    SetCaption(QString::fromUtf8("Justificativa Alteração KM Negociado"));
    resize(400, height());

    B_Sair->SetCaption(QStringLiteral("&Ok"));
    b_Cancelar = new TSpeedButton(ToolBar1, QStringLiteral("b_Cancelar"), QStringLiteral("&Cancelar"),
                                  QStringLiteral("Fechar a tela"));

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Panel_Corpo"));
    auto* coluna = new QVBoxLayout(corpo);
    Label1 = new TLabel(corpo, QStringLiteral("Label1"), QString::fromUtf8("Justifique a alteração do KM Negociado"));
    Memo1 = new TMemo(corpo, QStringLiteral("Memo1"));
    Memo1->setFixedSize(318, 89);
    Memo1->SetMaxLength(100);
    Label1->setBuddy(Memo1);
    coluna->addStretch(1);
    coluna->addWidget(Label1, 0, Qt::AlignHCenter);
    coluna->addWidget(Memo1, 0, Qt::AlignHCenter);
    coluna->addStretch(1);
    SetAlign(corpo, alClient);

    Connect(b_Cancelar, &QToolButton::clicked, this,
            &TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado::b_CancelarClick);
}

void TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    vObservacao.clear();
}

void TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado::FormShow(QObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    Memo1->setFocus(Qt::OtherFocusReason);  // the justification is typed at once
}

void TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado::B_SairClick(QObject* Sender) {
    // The base handler runs first; if it throws, vObservacao keeps the value it had. Confirming an
    // empty memo gives the same empty string as cancelling.
    TF_Single_Form5::B_SairClick(Sender);
    // The text is stored as UTF-8, where an accented letter takes two bytes: 100 letters "ç" pass
    // the memo's limit and make 200 bytes.
    vObservacao = Memo1->Text().toStdString();
}

void TF_FechamentoFreteDetalheJustificativaAlteracaoKmNegociado::b_CancelarClick(QObject*) {
    vObservacao.clear();
    Close();
}
