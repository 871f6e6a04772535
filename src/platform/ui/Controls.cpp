/*
 * Gives Qt widgets the behaviour the screens rely on: edge alignment, colours and captions set
 * through one call, popup menus that can share a carrier, and a memo with a length limit. SetAlign
 * puts a TAlignLayout on the parent, which then places the aligned children at each resize. Every
 * TPopupMenu registers itself in AllMenus() while it lives; PopupAt uses that list to find the
 * menus of a carrier, and RefreshMenuShortcutTexts uses it to rewrite the item texts. A menu item
 * keeps its caption and shortcut apart from the displayed text, which ShowText rebuilds from both.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <map>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextCursor>

#include "platform/ui/KeyDispatch.h"
#include "platform/ui/TsiLang.h"

namespace {

// Lays children out as the original toolkit's Align did: top and bottom strips first, then
// left and right, and the client control in what remains.
class TAlignLayout : public QLayout {
public:
    explicit TAlignLayout(QWidget* parent) : QLayout(parent) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
    }
    // Frees the layout items only; the widgets belong to their parent widget.
    ~TAlignLayout() override {
        for (auto& e : items_) delete e.item;
    }
    // An item that arrives through Qt's own interface gets alNone, which no pass of setGeometry
    // handles, so it stays where it is.
    void addItem(QLayoutItem* item) override { items_.push_back({item, alNone}); }
    // A widget already known only changes its alignment and keeps its place in the order, which
    // decides who sits nearer the edge among controls of the same side.
    void Add(QWidget* w, TAlign a) {
        for (auto& e : items_) {
            if (e.item->widget() == w) {
                e.align = a;
                invalidate();
                return;
            }
        }
        addChildWidget(w);
        items_.push_back({new QWidgetItem(w), a});
        invalidate();
    }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return i >= 0 && i < count() ? items_[i].item : nullptr; }
    // Ownership of the item passes to the caller, as QLayout requires; the destructor no longer
    // sees it.
    QLayoutItem* takeAt(int i) override {
        if (i < 0 || i >= count()) return nullptr;
        QLayoutItem* it = items_[i].item;
        items_.erase(items_.begin() + i);
        return it;
    }
    // The parent's present size is the hint and the minimum is zero, so the layout never pushes
    // the parent to another size.
    QSize sizeHint() const override { return parentWidget() ? parentWidget()->size() : QSize(); }
    QSize minimumSize() const override { return QSize(0, 0); }
    // Each placed strip shrinks rest, and the next control is placed in what is left. QRect's
    // bottom() and right() are the last pixel inside, hence the + 1: in rows 0 to 99, a top strip
    // of 20 leaves 20 to 99, then a bottom strip of 30 starts at 99 - 30 + 1 = 70 and leaves 20 to
    // 69. A strip keeps its own height or width and is stretched along the other direction.
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        QRect rest = r;
        for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
            for (auto& e : items_) {
                QWidget* w = e.item->widget();
                // A hidden control takes no room, so its neighbours close the gap.
                if (e.align != pass || !w || w->isHidden()) continue;
                switch (pass) {
                    case alTop:
                        w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
                        rest.setTop(rest.top() + w->height());
                        break;
                    case alBottom:
                        w->setGeometry(rest.left(), rest.bottom() - w->height() + 1, rest.width(), w->height());
                        rest.setBottom(rest.bottom() - w->height());
                        break;
                    case alLeft:
                        w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
                        rest.setLeft(rest.left() + w->width());
                        break;
                    case alRight:
                        w->setGeometry(rest.right() - w->width() + 1, rest.top(), w->width(), rest.height());
                        rest.setRight(rest.right() - w->width());
                        break;
                    // The client pass does not reduce rest, so several client controls would all
                    // receive the same rectangle.
                    case alClient: w->setGeometry(rest); break;
                    case alNone: break;
                }
            }
        }
    }

private:
    struct Entry {
        QLayoutItem* item;
        TAlign align;
    };
    std::vector<Entry> items_;
};

// Base is the background role of entry fields. All three groups are set so that the colour stays
// the same when the window loses focus or the control is disabled; Ctl::Color can therefore read
// the Active group alone.
void SetPaletteColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Base, c);
    }
    w->setPalette(p);
}

}  // namespace

void SetAlign(QWidget* Control, TAlign Align) {
    QWidget* parent = Control->parentWidget();
    if (!parent) return;
    // TAlignLayout declares no Q_OBJECT, so qobject_cast could not tell it from other layouts.
    auto* layout = dynamic_cast<TAlignLayout*>(parent->layout());
    if (!layout) {
        if (parent->layout()) return;  // the parent arranges its children itself
        layout = new TAlignLayout(parent);
    }
    layout->Add(Control, Align);
}

namespace Ctl {
// Enabled state and colour change together here and in Close; Enable, Disable and Grey change just
// one of the two.
void Open(QWidget* Control) {
    Control->setEnabled(true);
    Paint(Control, clWindow);
}
void Close(QWidget* Control) {
    Control->setEnabled(false);
    Paint(Control, clBtnFace);
}
void Enable(QWidget* Control) { Control->setEnabled(true); }
void Disable(QWidget* Control) { Control->setEnabled(false); }
void Grey(QWidget* Control) { Paint(Control, clBtnFace); }
void Paint(QWidget* Control, const QColor& Color) { SetPaletteColor(Control, Color); }
void Show(QWidget* Control) { Control->setVisible(true); }
void Hide(QWidget* Control) { Control->setVisible(false); }
QColor Color(const QWidget* Control) { return Control->palette().color(QPalette::Active, QPalette::Base); }
}  // namespace Ctl

// TMenuItem has to be tested before QAction, its base class: a plain setText would replace the
// shown text but leave caption_ old, and the next ShowText would bring the old caption back. A
// component of none of these kinds is ignored.
void SetCaptionOf(QObject* Component, const QString& Caption) {
    if (auto* w = qobject_cast<QDialog*>(Component))
        w->setWindowTitle(Caption);
    else if (auto* b = qobject_cast<QAbstractButton*>(Component))
        b->setText(Caption);
    else if (auto* m = qobject_cast<TMenuItem*>(Component))
        m->SetCaption(Caption);
    else if (auto* a = qobject_cast<QAction*>(Component))
        a->setText(Caption);
    else if (auto* l = qobject_cast<QLabel*>(Component))
        l->setText(Caption);
    else if (auto* g = qobject_cast<QGroupBox*>(Component))
        g->setTitle(Caption);
    else if (auto* p = qobject_cast<TPanel*>(Component))
        p->SetCaption(Caption);
}

// Tests in the same order as SetCaptionOf. For a menu item this returns the bare caption, whereas
// QAction::text() would also carry the tab and the shortcut.
QString CaptionOf(const QObject* Component) {
    if (auto* w = qobject_cast<const QDialog*>(Component)) return w->windowTitle();
    if (auto* b = qobject_cast<const QAbstractButton*>(Component)) return b->text();
    if (auto* m = qobject_cast<const TMenuItem*>(Component)) return m->Caption();
    if (auto* a = qobject_cast<const QAction*>(Component)) return a->text();
    if (auto* l = qobject_cast<const QLabel*>(Component)) return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(Component)) return g->title();
    if (auto* p = qobject_cast<const TPanel*>(Component)) return p->Caption();
    return {};
}

void SetHintOf(QObject* Component, const QString& Hint) {
    if (auto* w = qobject_cast<QWidget*>(Component))
        w->setToolTip(Hint);
    else if (auto* a = qobject_cast<QAction*>(Component))
        a->setToolTip(Hint);
}

// Qt stacks override cursors, so nested objects work: the normal cursor returns when the outermost
// one is destroyed, also when an exception leaves the scope.
TWaitCursor::TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
TWaitCursor::~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }

TPanel::TPanel(QWidget* Parent, const QString& Name) : QFrame(Parent) {
    setObjectName(Name);
    setAutoFillBackground(true);
}

// Window is the role that the automatic background fill paints with, so the colour shows because
// the constructor turned that fill on.
void TPanel::SetColor(const QColor& Color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, Color);
    setPalette(p);
}

void TPanel::SetCaption(const QString& Caption) {
    caption_ = Caption;
    update();
}

// The frame is drawn first and the caption over it, centred in the whole panel.
void TPanel::paintEvent(QPaintEvent* Event) {
    QFrame::paintEvent(Event);
    if (caption_.isEmpty()) return;
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignCenter, caption_);
}

TBevel::TBevel(QWidget* Parent, const QString& Name) : QFrame(Parent) {
    setObjectName(Name);
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    setLineWidth(1);
    setMidLineWidth(1);
}

TToolBar::TToolBar(QWidget* Parent, const QString& Name) : QWidget(Parent) {
    setObjectName(Name);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch stays the last entry of the row and pushes the controls to the left; Add counts
    // on it being there.
    row->addStretch(1);
}

void TToolBar::Add(QWidget* Control) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(row->count() - 1, Control);  // before the closing stretch
}

TToolButton::TToolButton(TToolBar* Parent, const QString& Name, int Width) : QWidget(Parent) {
    setObjectName(Name);
    setFixedWidth(Width);
    Parent->Add(this);
}

TSpeedButton::TSpeedButton(QWidget* Parent, const QString& Name, const QString& Caption, const QString& Hint)
    : QToolButton(Parent) {
    setObjectName(Name);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::NoFocus);  // a flat button never takes the focus from a field
    setFixedSize(65, 26);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // Navy while it can be clicked; a disabled button keeps the style's greyed text.
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::ButtonText, clNavy);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, clNavy);
    setPalette(p);
    setText(Caption);
    setToolTip(Hint);
    // On a toolbar the button joins the row by itself; on any other parent the caller places it.
    if (auto* bar = qobject_cast<TToolBar*>(Parent)) bar->Add(this);
}

// Emits the signal directly, so the handlers run without the button's enabled state being
// consulted.
void TSpeedButton::Click() { emit clicked(false); }

namespace {
// A static inside the function exists from the first call on, so the list is ready whenever the
// first menu is built.
std::vector<TPopupMenu*>& AllMenus() {
    static std::vector<TPopupMenu*> menus;
    return menus;
}
}  // namespace

void RefreshMenuShortcutTexts() {
    for (TPopupMenu* m : AllMenus())
        for (TMenuItem* item : m->Items()) item->ShowText();
}

TPopupMenu::TPopupMenu(QWidget* Owner, const QString& Name) : QMenu(Owner) {
    setObjectName(Name);
    AllMenus().push_back(this);
    InstallKeyDispatch();
}

// Leaving the list here keeps AttachedTo and RefreshMenuShortcutTexts from following a pointer to
// a dead menu.
TPopupMenu::~TPopupMenu() { std::erase(AllMenus(), this); }

// The result follows the order in which the menus were created, not the order in which they were
// attached; PopupAt takes the first one as the spokesman.
std::vector<TPopupMenu*> TPopupMenu::AttachedTo(const QWidget* Carrier) {
    std::vector<TPopupMenu*> found;
    for (TPopupMenu* m : AllMenus()) {
        if (m->carrier_ == Carrier) found.push_back(m);
    }
    return found;
}

// The item is a child of the menu, which deletes it. Separators never enter items_, so that list
// holds TMenuItem objects only.
TMenuItem* TPopupMenu::Add(const QString& Name, const QString& Caption, const QKeySequence& ShortCut) {
    auto* item = new TMenuItem(this, Name, Caption, ShortCut);
    addAction(item);
    items_.push_back(item);
    return item;
}

void TPopupMenu::AddSeparator(const QString& Name) {
    QAction* sep = addSeparator();
    sep->setObjectName(Name);
}

// Detaching first drops the old connection, so a menu answers to one carrier at a time. The custom
// policy is what makes Qt send the request signal.
void TPopupMenu::AttachTo(QWidget* Carrier) {
    Detach();
    carrier_ = Carrier;
    carrier_->setContextMenuPolicy(Qt::CustomContextMenu);
    popupConnection_ = connect(carrier_, &QWidget::customContextMenuRequested, this,
                               [this](const QPoint& at) { PopupAt(at); });
}

// Every menu attached to the carrier gets the same signal, so all but the first return at once.
// The carrier's ordinary menus come first; if it has none, the nearest ancestor that has some
// supplies them, searching no further than the window. The carrier's own supplementary menus go
// last. With ordinary menu A and supplementary menu B, the user sees A's items, a separator, then
// B's. The list cannot end up empty, since this menu itself is in one of the two groups.
void TPopupMenu::PopupAt(const QPoint& At) {
    const std::vector<TPopupMenu*> here = AttachedTo(carrier_);
    if (here.front() != this) return;  // the carrier's first menu pops up for all of them
    std::vector<TPopupMenu*> shown;
    for (TPopupMenu* m : here) {
        if (!m->supplementary_) shown.push_back(m);
    }
    for (QWidget* w = carrier_->isWindow() ? nullptr : carrier_->parentWidget(); w && shown.empty();
         w = w->isWindow() ? nullptr : w->parentWidget()) {
        for (TPopupMenu* m : AttachedTo(w)) {
            if (!m->supplementary_) shown.push_back(m);
        }
    }
    for (TPopupMenu* m : here) {
        if (m->supplementary_) shown.push_back(m);
    }
    const QPoint global = carrier_->mapToGlobal(At);
    // A single menu is shown as itself, with no need to gather.
    if (shown.size() == 1) {
        shown.front()->popup(global);
        return;
    }
    // One gathering menu per carrier, refilled at each popup and never deleted while shown: an
    // item's handler runs inside the menu's own mouse event, and may run the event loop.
    if (!together_ || together_->parentWidget() != carrier_) {
        together_ = new QMenu(carrier_);
        together_->setObjectName(QStringLiteral("MenuConjunto"));
    }
    together_->clear();  // the items belong to their own menus: clear only takes them away
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) together_->addSeparator();
        together_->addActions(shown[i]->actions());
    }
    together_->popup(global);
}

// Without a carrier nothing happens, so AttachTo can call this unconditionally.
void TPopupMenu::Detach() {
    if (!carrier_) return;
    disconnect(popupConnection_);
    carrier_->setContextMenuPolicy(Qt::DefaultContextMenu);
    carrier_ = nullptr;
}

TMenuItem::TMenuItem(TPopupMenu* Menu, const QString& Name, const QString& Caption, const QKeySequence& ShortCut)
    : QAction(Menu), menu_(Menu), caption_(Caption), shortCut_(ShortCut) {
    setObjectName(Name);
    ShowText();
}

void TMenuItem::SetCaption(const QString& Caption) {
    caption_ = Caption;
    ShowText();
}

void TMenuItem::SetShortCut(const QKeySequence& ShortCut) {
    shortCut_ = ShortCut;
    ShowText();
}

void TMenuItem::ShowText() {
    // The shortcut is only shown here; the key dispatch of the carrier runs it.
    QString tecla = shortCut_.toString(QKeySequence::NativeText);
    // Qt's translations leave the Enter key's name in English: the name its keyboards print
    if (siLangDispatcher_Main) {
        const char* const enter[] = {"Enter", "Intro", "Return"};
        // The clamp keeps the index within the three names: language 2 turns "Ctrl+Return" into
        // "Ctrl+Intro", and a language of 0 counts as 1.
        const int idioma = std::clamp(siLangDispatcher_Main->ActiveLanguage(), 1, 3);
        tecla.replace(QStringLiteral("Return"), QString::fromLatin1(enter[idioma - 1]));
    }
    // QMenu shows what follows the tab in its shortcut column. Building from caption_ each time
    // keeps shortcuts from piling up in the text.
    setText(shortCut_.isEmpty() ? caption_ : caption_ + QLatin1Char('\t') + tecla);
}

void TMenuItem::Click() { emit triggered(false); }

TLabel::TLabel(QWidget* Parent, const QString& Name, const QString& Caption) : QLabel(Caption, Parent) {
    setObjectName(Name);
}

TCheckBox::TCheckBox(QWidget* Parent, const QString& Name, const QString& Caption) : QCheckBox(Caption, Parent) {
    setObjectName(Name);
}

TRadioButton::TRadioButton(QWidget* Parent, const QString& Name, const QString& Caption)
    : QRadioButton(Caption, Parent) {
    setObjectName(Name);
}

TGroupBox::TGroupBox(QWidget* Parent, const QString& Name, const QString& Caption) : QGroupBox(Caption, Parent) {
    setObjectName(Name);
}

TMemo::TMemo(QWidget* Parent, const QString& Name) : QPlainTextEdit(Parent) {
    setObjectName(Name);
    setTabChangesFocus(true);
    // The limit is applied after each change, so typing, pasting and SetLines all pass through the
    // same cut.
    connect(this, &QPlainTextEdit::textChanged, this, &TMemo::CutToMaxLength);
}

// Text already too long is cut at once; zero or less means no limit.
void TMemo::SetMaxLength(int Length) {
    maxLength_ = Length;
    CutToMaxLength();
}

// Example with a limit of 10: pasting 5 characters at position 3 of an 8-character text gives 13,
// with the cursor at 8. The excess of 3 removes positions 5 to 8, which keeps two pasted
// characters and all the old text.
void TMemo::CutToMaxLength() {
    if (cutting_ || maxLength_ <= 0) return;
    const int excess = int(toPlainText().size()) - maxLength_;
    if (excess <= 0) return;
    // Removing text emits textChanged again, which would re-enter this method halfway through the
    // cut.
    cutting_ = true;
    // what was just typed or pasted ends at the cursor: drop its tail, keep what was there
    QTextCursor c = textCursor();
    const int end = c.position();
    const int start = std::max(0, end - excess);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // Text can still be over the limit when fewer than excess characters stand before the cursor,
    // as when the cursor is at the start.
    const int left = int(toPlainText().size()) - maxLength_;
    if (left > 0) {  // a text set by the program: keep its beginning
        c.setPosition(maxLength_);
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    setTextCursor(c);
    cutting_ = false;
}

// An empty memo gives one empty line, not an empty list.
QStringList TMemo::Lines() const { return toPlainText().split(QLatin1Char('\n')); }

void TMemo::SetLines(const QStringList& Lines) { setPlainText(Lines.join(QLatin1Char('\n'))); }

// Icons are cached by kind together with the style that made them. A control with another style
// replaces the entry, so the icon always matches the style asked for. The stored style pointer is
// only compared, never followed.
QIcon StandardIcon(const QWidget* Control, QStyle::StandardPixmap Kind) {
    // Plain values only: a Qt property would keep a type record of this library after it unloads.
    struct Made {
        const QStyle* style;
        QIcon icon;
    };
    static std::map<QStyle::StandardPixmap, Made> made;
    const QStyle* style = Control->style();
    auto [it, added] = made.try_emplace(Kind, Made{style, {}});
    if (added || it->second.style != style) it->second = {style, style->standardIcon(Kind)};
    return it->second.icon;
}
