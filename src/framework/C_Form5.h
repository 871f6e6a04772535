// The single window: an exit button, Escape to leave (menu Sair1), and Enter moving to the
// next field (except in a data-aware grid, where it selects the next column, and in a
// multi-line text or the grid toolkit's grid, which keep it).
#pragma once

#include "framework/C_Global_Form5.h"

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* Owner);

    TSpeedButton* B_Sair;
    TPopupMenu* PopupMenu3;
    TMenuItem* Sair1;

    void FormCreate(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    void FormDestroy(QObject* Sender) override;
    void FormKeyPress(QObject* Sender, QChar& Key) override;
    virtual void B_SairClick(QObject* Sender);
    virtual void Sair1Click(QObject* Sender);
};
