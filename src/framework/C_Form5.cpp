/*
 * Gives a window its exit button, its Escape shortcut and its Enter handling on top of the global
 * tool bar strip. Both ways out end in B_SairClick, and from there in Close, so a derived window
 * has one place to override.
 */
#include "framework/C_Form5.h"

#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/ui/TDBGrid.h"

TF_Single_Form5::TF_Single_Form5(QWidget* Owner) : TF_Global_Form5(Owner) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    SetKeyPreview(true);

    B_Sair = new TSpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                              QStringLiteral("Fechar a tela"));
    PopupMenu3 = new TPopupMenu(this, QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->Add(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    PopupMenu3->AttachTo(this);

    Connect(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);
    Connect(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);
}

void TF_Single_Form5::FormCreate(QObject*) {
    Application->ProcessMessages();  // the screen repaints before the new window is built
}

// Empty on purpose of use as a base: derived windows can override it or call it without effect.
void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) {
    if (Key != QChar('\r')) return;
    QWidget* active = ActiveControl();
    if (auto* grid = qobject_cast<TDBGrid*>(active); grid && !qobject_cast<TcxGrid*>(active)) {
        grid->SelectNextColumn();  // the key also reaches the grid
        return;
    }
    // These controls need Enter themselves, so Key stays set and the focus does not move. The
    // TcxGrid is tested here because the branch above leaves it out.
    if (qobject_cast<QPlainTextEdit*>(active) || qobject_cast<QTextEdit*>(active) || qobject_cast<TcxGrid*>(active)) {
        return;
    }
    Key = QChar();
    SelectNext();
}

void TF_Single_Form5::B_SairClick(QObject*) { Close(); }

void TF_Single_Form5::Sair1Click(QObject*) { B_Sair->Click(); }
