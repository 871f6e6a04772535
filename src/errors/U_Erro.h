// The error window and the application-wide exception handler: every error that escapes a
// window's handler is shown here in the words the database chooses, or, for a failed on-line
// accounting, as the list of accounting inconsistencies.
#pragma once

#include <string>

#include <QWidget>

#include "platform/ui/Controls.h"
#include "platform/ui/TForm.h"

// The window's artwork, drawn rather than stored: the blue frame with the product band, or the
// exclamation disc. Transparent to the mouse so the controls under it keep working.
class TErroImagem : public QWidget {
    Q_OBJECT
public:
    enum TDesenho { dsMoldura, dsExclamacao };
    TErroImagem(QWidget* Parent, const QString& Name, TDesenho Desenho);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TDesenho desenho_;
};

class TF_Erro : public TForm {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* Owner);

    TErroImagem* Image1;  // white area framed in blue, product band at the left
    TSpeedButton* SpeedButton1;
    TErroImagem* Image2;  // dark blue disc with a white exclamation mark
    TMemo* Memo1;         // the text the database chose for the error
    TPopupMenu* PopupMenu1;
    TMenuItem* Copiarinformaestcnicas1;
    TMenuItem* Fechar1;

    // The raw message of the last error that went the ordinary path.
    std::string sMensagemTecnica;

    // The application-wide exception handler.
    void Translate(QObject* Sender, const Exception& E);
    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

    // The text Copiarinformaestcnicas1Click puts on the clipboard.
    QString InformacoesTecnicas() const;

    void FormShow(QObject* Sender) override;

private:
    void TrataErroComum(const Exception& E);
    void TrataInconsistenciaContabil();
};

extern TF_Erro* F_Erro;
