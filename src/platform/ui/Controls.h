// Plain controls of the windows, with the names and properties the windows use: panels and
// bevels aligned to their parent's edges, the tool bar with flat buttons (caption with
// accelerator, hint, navy bold text), context menus whose items carry shortcuts, labels,
// check boxes, multi-line text, the database-wait cursor, and the control operations
// open, close, enable, disable, grey, show and hide (namespace Ctl).
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

#include <vector>

#include "platform/ui/TApplication.h"

// Where a control sits in its parent: stuck to an edge, filling the rest, or placed by hand.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Aligns Control in its parent (the parent gets an aligning layout on first use).
void SetAlign(QWidget* Control, TAlign Align);

// The colours of the original desktop: text fields and the grey of buttons and closed fields.
inline const QColor clWindow{Qt::white};
inline const QColor clBtnFace{0xF0, 0xF0, 0xF0};
inline const QColor clNavy{0x00, 0x00, 0x80};

// The control operations used throughout the editor. Open: enable and paint in the window
// colour; Close: disable and paint in the button-face grey; Enable/Disable: only the enabled
// state; Grey: only the colour; Show/Hide: visibility.
namespace Ctl {
void Open(QWidget* Control);
void Close(QWidget* Control);
void Enable(QWidget* Control);
void Disable(QWidget* Control);
void Grey(QWidget* Control);
void Paint(QWidget* Control, const QColor& Color);
void Show(QWidget* Control);
void Hide(QWidget* Control);
// The background colour a text-like control is painted in.
QColor Color(const QWidget* Control);
}  // namespace Ctl

// Caption and hint of any component by its kind (window, button, menu item, label, group box).
void SetCaptionOf(QObject* Component, const QString& Caption);
QString CaptionOf(const QObject* Component);
void SetHintOf(QObject* Component, const QString& Hint);

// The style's standard icon, made once per style and kind: the style draws it anew on every call.
QIcon StandardIcon(const QWidget* Control, QStyle::StandardPixmap Kind);

// Shows the database-wait cursor while alive.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

class TPanel : public QFrame {
    Q_OBJECT
public:
    TPanel(QWidget* Parent, const QString& Name);
    void SetColor(const QColor& Color);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& Caption);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString caption_;
};

// A line drawn along the bottom of its parent.
class TBevel : public QFrame {
    Q_OBJECT
public:
    TBevel(QWidget* Parent, const QString& Name);
};

// A horizontal strip of buttons laid out left to right in the order they were added.
class TToolBar : public QWidget {
    Q_OBJECT
public:
    TToolBar(QWidget* Parent, const QString& Name);
    void Add(QWidget* Control);
    int ButtonWidth = 70;
    int ButtonHeight = 26;
};

// A divider or separator of a tool bar.
class TToolButton : public QWidget {
    Q_OBJECT
public:
    TToolButton(TToolBar* Parent, const QString& Name, int Width);
};

// The flat tool bar button: navy bold caption under its picture, hint as tool tip.
// Click() runs the click handlers even when the button is hidden or disabled, as the
// original's programmatic click did; a user's click needs it visible and enabled.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    TSpeedButton(QWidget* Parent, const QString& Name, const QString& Caption = {}, const QString& Hint = {});
    QString Caption() const { return text(); }
    void SetCaption(const QString& Caption) { setText(Caption); }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Hint) { setToolTip(Hint); }
    void Click();
};

class TMenuItem;

// Writes again the key names shown beside every menu item, after Qt's language changed.
void RefreshMenuShortcutTexts();

// A context menu. Attached to a carrier (a window or a control), it pops up there and its
// items' shortcuts work while the focus is inside the carrier. Several menus on one carrier pop
// up as one; a supplementary menu (a control's own facility) adds its items after the carrier's
// menus, or after those of the nearest ancestor that has one, which the carrier would show.
class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    TPopupMenu(QWidget* Owner, const QString& Name);
    ~TPopupMenu() override;
    // Every menu attached to Carrier.
    static std::vector<TPopupMenu*> AttachedTo(const QWidget* Carrier);
    TMenuItem* Add(const QString& Name, const QString& Caption, const QKeySequence& ShortCut = {});
    void AddSeparator(const QString& Name);
    void AttachTo(QWidget* Carrier);
    void Detach();
    bool Supplementary() const { return supplementary_; }
    void SetSupplementary(bool On) { supplementary_ = On; }
    QWidget* Carrier() const { return carrier_; }
    const std::vector<TMenuItem*>& Items() const { return items_; }

private:
    void PopupAt(const QPoint& At);

    QWidget* carrier_ = nullptr;
    bool supplementary_ = false;
    std::vector<TMenuItem*> items_;
    QMetaObject::Connection popupConnection_;
    QPointer<QMenu> together_;  // this menu's items with the others of its carrier
};

// A menu item. Its shortcut acts while the focus is inside its menu's carrier; an inner
// carrier's menu wins over an outer one for the same key, and menu keys come before the
// window's key preview.
class TMenuItem : public QAction {
    Q_OBJECT
public:
    TMenuItem(TPopupMenu* Menu, const QString& Name, const QString& Caption, const QKeySequence& ShortCut);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& Caption);
    QKeySequence ShortCut() const { return shortCut_; }
    void SetShortCut(const QKeySequence& ShortCut);
    TPopupMenu* Menu() const { return menu_; }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool On) { setEnabled(On); }
    // Runs the click handlers whatever the item's state.
    void Click();
    void ShowText();

private:
    TPopupMenu* menu_;
    QString caption_;
    QKeySequence shortCut_;
};

class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(QWidget* Parent, const QString& Name, const QString& Caption = {});
    QString Caption() const { return text(); }
    void SetCaption(const QString& Caption) { setText(Caption); }
};

class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TCheckBox(QWidget* Parent, const QString& Name, const QString& Caption = {});
    bool Checked() const { return isChecked(); }
    void SetChecked(bool On) { setChecked(On); }
};

class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    TRadioButton(QWidget* Parent, const QString& Name, const QString& Caption = {});
    bool Checked() const { return isChecked(); }
    void SetChecked(bool On) { setChecked(On); }
};

class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    TGroupBox(QWidget* Parent, const QString& Name, const QString& Caption = {});
};

// Multi-line text: Enter inserts a line break here. MaxLength (0: none) counts every character,
// line breaks included; what is typed or pasted beyond it is dropped.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    TMemo(QWidget* Parent, const QString& Name);
    QStringList Lines() const;
    void SetLines(const QStringList& Lines);
    QString Text() const { return toPlainText(); }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int Length);

private:
    void CutToMaxLength();
    int maxLength_ = 0;
    bool cutting_ = false;
};
