// The small dialog base: the white tool bar strip with "&OK" and "&Cancela", and Enter moving
// on to the next control (in a data grid, to the next column).
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/TForm.h"

class TFilter5 : public TForm {
    Q_OBJECT
public:
    explicit TFilter5(QWidget* Owner);

    TPanel* Panel_ToolBar;
    TBevel* Bevel_Panel;
    TPanel* Panel_TopToolBar;
    TToolBar* ToolBar1;
    TSpeedButton* SpeedButton2;  // accept
    TSpeedButton* SpeedButton1;  // cancel

    virtual void SpeedButton2Click(QObject* Sender);
    virtual void SpeedButton1Click(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key) override;
};
