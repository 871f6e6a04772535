/*
 * Builds a small dialog whose two buttons end it with mrOk or mrCancel for the opener to read.
 * Both first take the focus off the active control, and the key handler sees Enter before that
 * control does because the constructor turns key preview on.
 */
#include "framework/C_Filter5.h"

#include "framework/C_Global_Form5.h"
#include "platform/ui/TDBGrid.h"

TFilter5::TFilter5(QWidget* Owner) : TForm(Owner) {
    setObjectName(QStringLiteral("Filter5"));
    resize(405, 187);
    SetDesktopFont(this);
    SetKeyPreview(true);
    const TToolBarStrip s = BuildToolBarStrip(this);
    Panel_ToolBar = s.Panel_ToolBar;
    Bevel_Panel = s.Bevel_Panel;
    Panel_TopToolBar = s.Panel_TopToolBar;
    ToolBar1 = s.ToolBar1;

    SpeedButton2 = new TSpeedButton(ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("&OK"));
    SpeedButton2->setFixedHeight(25);
    ToolBar1->Add(SpeedButton2);
    SpeedButton1 = new TSpeedButton(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"));
    SpeedButton1->setFixedHeight(25);
    ToolBar1->Add(SpeedButton1);

    Connect(SpeedButton2, &QToolButton::clicked, this, &TFilter5::SpeedButton2Click);
    Connect(SpeedButton1, &QToolButton::clicked, this, &TFilter5::SpeedButton1Click);
}

void TFilter5::SpeedButton2Click(QObject*) {
    SetActiveControl(nullptr);  // a value still being typed is taken
    SetModalResult(mrOk);
}

void TFilter5::SpeedButton1Click(QObject*) {
    SetActiveControl(nullptr);
    SetModalResult(mrCancel);
}

void TFilter5::FormKeyPress(QObject*, QChar& Key) {
    if (Key != QChar('\r')) return;
    // Key is left set for a grid. A multi-line text has no exception here, so Enter moves on from
    // it as well.
    if (auto* grid = qobject_cast<TDBGrid*>(ActiveControl())) {
        grid->SelectNextColumn();
        return;
    }
    // An empty Key marks the press as used, so the control does not act on it too.
    Key = QChar();
    SelectNext();
}
