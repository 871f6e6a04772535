/*
 * Ties Qt widgets to one field of a dataset through a shared link that turns the data source's
 * notices into a single changed signal, on which a bound control shows the field again. In the
 * other direction a control asks the link to put the dataset into edit state and then writes: text
 * boxes keep typed text pending until the focus leaves, while the combo box and the check box
 * write at once. Both steps can send notices back to the control that caused them, so the
 * refreshing_ flags stop a refresh from overwriting work in progress. User actions that may throw
 * run inside Guard. The plain date box at the end has no link and keeps only its own text.
 */
#include "platform/ui/DBControls.h"

#include <algorithm>
#include <memory>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>

#include "platform/db/TField.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

namespace {
std::string S(const QString& s) { return s.toStdString(); }

// One line of text: line breaks and tabs become blanks, other control characters go.
QString UmaLinha(const QString& Text) {
    // The result is at most as long as the input. A CR followed by LF is skipped and the LF gives
    // the blank, so "a\r\nb" becomes "a b" with one blank, not two.
    QString r;
    r.reserve(Text.size());
    for (int i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text[i + 1] == QLatin1Char('\n')) continue;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar(0x2028) ||
            c == QChar(0x2029)) {
            r += QLatin1Char(' ');
        } else if (c.category() != QChar::Other_Control) {
            r += c;
        }
    }
    return r;
}

// The display text of a field; an empty number as 0 when the control asks for it.
std::string ShownText(const TField& Field, bool EmptyAsZero) {
    if (EmptyAsZero && Field.IsNull() && Field.IsNumeric()) return Field.FormatDisplay(Variant(0.0));
    return Field.DisplayText();
}
}  // namespace

bool SameValue(const Variant& A, const Variant& B) {
    // A null matches only another null, so it is told apart from 0 and from an empty text. Integer
    // 7 and Float 7.0 match by value; a number against a text is compared as text.
    if (A.IsNull() || B.IsNull()) return A.IsNull() && B.IsNull();
    const auto numeric = [](const Variant& v) {
        return v.VarType() == Variant::Type::Float || v.VarType() == Variant::Type::Integer;
    };
    if (numeric(A) && numeric(B)) return A.AsFloat() == B.AsFloat();
    return A.AsString() == B.AsString();
}

TFieldDataLink::TFieldDataLink(QObject* Control) : QObject(Control) {}

void TFieldDataLink::SetDataSource(TDataSource* Source) {
    // The old source must be let go first, or its notices would go on refreshing the control.
    // Entries that were never connected are harmless to disconnect.
    for (auto& c : connections_) disconnect(c);
    dataSource_ = Source;
    if (Source) {
        connections_[0] = connect(Source, &TDataSource::dataSetChanged, this, &TFieldDataLink::changed);
        connections_[1] = connect(Source, &TDataSource::activeChanged, this, &TFieldDataLink::changed);
        connections_[2] = connect(Source, &TDataSource::stateChanged, this, &TFieldDataLink::changed);
        connections_[3] = connect(Source, &TDataSource::dataChanged, this, &TFieldDataLink::changed);
        // A notice without a field counts as a change of any field; one for another column is
        // ignored. Field() is asked at each notice, so a later SetFieldName needs no new
        // connection.
        connections_[4] = connect(Source, &TDataSource::fieldChanged, this, [this](TField* f) {
            if (!f || f == Field()) emit changed();
        });
    }
    emit changed();
}

void TFieldDataLink::SetFieldName(const QString& Name) {
    fieldName_ = Name;
    emit changed();
}

// Looked up afresh on every call and not kept, because the field is to be had only while the
// dataset is open. Callers must expect null: no source, no name, a closed dataset or an unknown
// column.
TField* TFieldDataLink::Field() const {
    if (!dataSource_ || fieldName_.isEmpty()) return nullptr;
    TDataSet* ds = dataSource_->DataSet();
    if (!ds || !ds->Active()) return nullptr;
    return ds->FindField(S(fieldName_));
}

bool TFieldDataLink::Editing() const {
    const TDataSetState st = dataSource_ ? dataSource_->State() : dsInactive;
    return st == dsEdit || st == dsInsert;
}

bool TFieldDataLink::Edit() {
    TField* f = Field();
    // A field was found, so dataSource_ is not null below. The refusals come first, so a read-only
    // field does not put the dataset into edit state.
    if (!f || f->ReadOnly() || !f->DataSet()->CanModify()) return false;
    return dataSource_->Edit();
}

// ---- TDBEdit -----------------------------------------------------------------------------

TDBEdit::TDBEdit(QWidget* Parent, const QString& Name) : QLineEdit(Parent), link_(this) {
    setObjectName(Name);
    connect(&link_, &TFieldDataLink::changed, this, [this] { Refresh(); });
    // textEdited comes from the user's editing and not from setText, so neither Refresh nor the
    // setText below marks the box as modified or runs this handler again.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (const QString linha = UmaLinha(text()); linha != text()) {
            // setText moves the cursor to the end; it is put back, held within the text in case
            // that became shorter.
            const int cursor = cursorPosition();
            setText(linha.left(maxLength()));
            setCursorPosition(std::min(cursor, int(text().size())));
        }
        Guard(this, [this] {
            // entering edit state notifies the controls; the text being typed must survive it
            refreshing_ = true;
            bool editable = false;
            try {
                editable = link_.Edit();
            } catch (...) {
                // The flag must fall before Reset, since Refresh returns at once while it is set
                // and the typed text would stay in the box.
                refreshing_ = false;
                Reset();
                throw;
            }
            refreshing_ = false;
            if (!editable) {
                Reset();  // nothing to write into: the typing is undone
                return;
            }
            modified_ = true;
        });
    });
    Refresh();
}

// Clears modified_, so a change notice that arrives while refreshing_ is off drops pending typing.
// Code that must keep the typed text sets refreshing_ around the calls that notify.
void TDBEdit::Refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    modified_ = false;
    TField* f = link_.Field();
    const bool texto = f && (f->DataType() == ftString || f->DataType() == ftMemo);
    // Only text columns limit the length: a string field of size 30 takes 30 characters, a number
    // or a field without a size 32767. The limit is set before the text, or a smaller one left
    // from the previous field would cut it.
    if (const int limite = texto && f->Size() > 0 ? f->Size() : 32767; maxLength() != limite) setMaxLength(limite);
    // a focused box that can write shows the editable text, any other the formatted one
    const bool editable = f && !f->ReadOnly() && f->DataSet()->CanModify();
    const QString shown = !f ? QString() : focused_ && editable ? Q(f->Text()) : Q(ShownText(*f, emptyAsZero_));
    if (text() != shown) setText(shown);
    refreshing_ = false;
}

void TDBEdit::SetEmptyAsZero(bool On) {
    emptyAsZero_ = On;
    if (!modified_) Refresh();
}

void TDBEdit::Reset() {
    modified_ = false;
    Refresh();
}

// modified_ falls only after SetText has returned. If the write is refused the text stays pending,
// and a later focusInEvent leaves it in the box for correction.
void TDBEdit::UpdateRecord() {
    if (!modified_) return;
    TField* f = link_.Field();
    if (!f) return;
    if (!link_.Editing() && !link_.Edit()) return;
    const std::string typed = S(TypedText());
    refreshing_ = true;  // the field's change notice must not overwrite the text being written
    try {
        f->SetText(typed);
    } catch (...) {
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
    modified_ = false;
}

void TDBEdit::keyPressEvent(QKeyEvent* Event) {
    // Qt's own paste would cut the text at the limit without a word, so the key is taken over
    // here. Masked boxes keep Qt's paste, which fits the text into the mask.
    if (Event->matches(QKeySequence::Paste) && !isReadOnly() && inputMask().isEmpty()) {
        Event->accept();
        Cola();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

void TDBEdit::contextMenuEvent(QContextMenuEvent* Event) {
    // The caller owns the menu Qt creates; exec returns only once it is closed, so it can be freed
    // at the end of this method.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // The paste action is found by the object name Qt gives it. A read-only box has no such action
    // in its menu, hence the null check. Its own connection is cut first, otherwise the text would
    // be pasted twice.
    if (QAction* colar = menu->findChild<QAction*>(QStringLiteral("edit-paste")); colar && inputMask().isEmpty()) {
        colar->disconnect();
        connect(colar, &QAction::triggered, this, [this] { Cola(); });
    }
    menu->exec(Event->globalPos());
}

void TDBEdit::Cola() {
    const QString colado = UmaLinha(QGuiApplication::clipboard()->text());
    // Selected text is replaced and so counts as free room. With a limit of 10, 8 characters
    // present and 3 of them selected, 10 - (8 - 3) = 5 fit; a paste of 7 is cut to 5 and reported.
    const qsizetype cabe = std::max<qsizetype>(0, maxLength() - (text().size() - selectedText().size()));
    // insert raises textEdited, so a paste passes through the same edit-state check as typing and
    // becomes pending text.
    insert(colado.left(cabe));
    if (colado.size() <= cabe) return;
    Guard(this, [this] {
        MessageDlg(QString::fromUtf8("O texto colado foi cortado: o campo guarda até %1 caracteres.").arg(maxLength()),
                   mtInformation, mbOK);
    });
}

// A masked field entered from the keyboard takes the digits typed next: an empty mask from its
// start, a filled one replaced whole; a click keeps the cursor where it landed.
static void ReadyForTyping(QLineEdit* Edit, Qt::FocusReason Reason) {
    if (Edit->inputMask().isEmpty() || Reason == Qt::MouseFocusReason) return;
    const QString text = Edit->text();
    // Digits decide, because a masked text is not an empty string even when nothing is filled in:
    // the separators remain, as in "//".
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); })) {
        Edit->selectAll();
    } else {
        Edit->setCursorPosition(0);
    }
}

void TDBEdit::focusInEvent(QFocusEvent* Event) {
    QLineEdit::focusInEvent(Event);
    focused_ = true;
    // Coming back from another window or a popup is no new entry: the text, the cursor and OnEnter
    // are left alone.
    if (Event->reason() == Qt::ActiveWindowFocusReason || Event->reason() == Qt::PopupFocusReason) return;
    if (!modified_) Refresh();  // the editable text replaces the formatted one
    // Must follow Refresh, whose setText would undo the selection or cursor position made here.
    ReadyForTyping(this, Event->reason());
    Guard(this, [this] {
        if (OnEnter) OnEnter(this);
    });
}

void TDBEdit::focusOutEvent(QFocusEvent* Event) {
    QLineEdit::focusOutEvent(Event);
    const bool hadFocus = focused_;
    focused_ = false;
    // a box that the focus passed over without entering (an exit step sent it elsewhere) was never left
    if (!hadFocus) return;
    if (Event->reason() == Qt::ActiveWindowFocusReason || Event->reason() == Qt::PopupFocusReason) return;
    // Turns false only when all the guarded steps end without an exception. The order matters: the
    // text is written first, then shown formatted (focused_ is already false), so OnExit finds the
    // new value in the field.
    bool failed = true;
    // the window's own focus widget: while a modal refusal is up the application has none
    const QWidget* destino = window()->focusWidget();
    Guard(this, [&] {
        UpdateRecord();
        if (!modified_) Refresh();
        if (OnExit) OnExit(this);
        failed = false;
    });
    // a refusal that sent the focus to another control leaves it there
    if (failed && isVisible() && isEnabled() && window()->focusWidget() == destino) {
        setFocus(Qt::OtherFocusReason);  // a refused value keeps the focus in the box
        selectAll();
    }
}

TDBDateEdit::TDBDateEdit(QWidget* Parent, const QString& Name) : TDBEdit(Parent, Name) {
    // The nine demands a digit at its place and the underscore stands for an unfilled one. Having
    // a mask also turns off the base class's own paste handling.
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QString TDBDateEdit::TypedText() const {
    QString t = text();
    bool anyDigit = false;
    for (QChar c : t) anyDigit = anyDigit || c.isDigit();
    // Only a mask without any digit means null. A partly filled one such as "12/3/" is handed on
    // as it stands, and the field's SetText has to judge it.
    if (!anyDigit) return {};  // an empty mask clears the date
    return t;
}

// ---- TDBText -----------------------------------------------------------------------------

TDBText::TDBText(QWidget* Parent, const QString& Name) : QLabel(Parent), link_(this) {
    setObjectName(Name);
    connect(&link_, &TFieldDataLink::changed, this, [this] { Refresh(); });
}

void TDBText::SetEmptyAsZero(bool On) {
    emptyAsZero_ = On;
    Refresh();
}

void TDBText::Refresh() {
    TField* f = link_.Field();
    setText(f ? Q(ShownText(*f, emptyAsZero_)) : QString());
    if (elided_) setToolTip(text());
}

void TDBText::SetElided(bool On) {
    elided_ = On;
    QSizePolicy policy = sizePolicy();
    // Ignored makes the layout disregard the width of the text, so a long value cannot push the
    // neighbours aside; paintEvent then shortens it to the width given.
    policy.setHorizontalPolicy(On ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    setSizePolicy(policy);
    setToolTip(On ? text() : QString());
    update();
}

void TDBText::paintEvent(QPaintEvent* Event) {
    if (!elided_) {
        QLabel::paintEvent(Event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Only the painted text is shortened. text() stays whole, so Caption() and the tool tip still
    // give the full value.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

// ---- TDBLookupComboBox ---------------------------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(QWidget* Parent, const QString& Name) : QComboBox(Parent), link_(this) {
    setObjectName(Name);
    connect(&link_, &TFieldDataLink::changed, this, [this] { ShowCurrent(); });
    // activated is raised by the user's choice and not by setCurrentIndex, so showing a row in
    // ShowCurrent does not write to the field.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) { Guard(this, [&] { Chosen(i); }); });
}

void TDBLookupComboBox::SetListSource(TDataSource* Source) {
    for (auto& c : listConnections_) disconnect(c);
    listSource_ = Source;
    if (Source) {
        listConnections_[0] = connect(Source, &TDataSource::activeChanged, this, [this] { Reload(); });
        listConnections_[1] = connect(Source, &TDataSource::rowsChanged, this, [this] { Reload(); });
        listConnections_[2] = connect(Source, &TDataSource::dataSetChanged, this, [this] { Reload(); });
    }
    Reload();
}

void TDBLookupComboBox::SetKeyField(const QString& Name) {
    keyField_ = Name;
    Reload();
}

void TDBLookupComboBox::SetListField(const QString& Name) {
    listField_ = Name;
    Reload();
}

// Rebuilds the items and keys_ together: item i shows the row whose key is keys_[i], and the other
// methods rely on equal indexes. Without an open list, a key field name or a known column the list
// stays empty. With no list field the key itself is shown.
void TDBLookupComboBox::Reload() {
    refreshing_ = true;
    clear();
    keys_.clear();
    TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
    if (ds && ds->Active() && !keyField_.isEmpty()) {
        TField* key = ds->FindField(S(keyField_));
        TField* shown = ds->FindField(S(listField_.isEmpty() ? keyField_ : listField_));
        if (key && shown) {
            for (int r = 0; r < ds->RecordCount(); ++r) {
                keys_.push_back(key->ValueAt(r));
                addItem(Q(shown->DisplayTextAt(r)));
            }
        }
    }
    refreshing_ = false;
    // Needed even when nothing about the field changed: Qt makes the first item added to an empty
    // combo box the current one.
    ShowCurrent();
}

void TDBLookupComboBox::ShowCurrent() {
    if (refreshing_) return;
    refreshing_ = true;
    int index = -1;
    TField* f = link_.Field();
    // With a field name set but no field available, nothing is selected. Only without a name does
    // the remembered unbound key decide.
    if (f || link_.FieldName().isEmpty()) {
        const Variant v = f ? f->AsVariant() : unboundKey_;
        for (size_t i = 0; i < keys_.size(); ++i) {
            // The first matching row wins when keys repeat. A key missing from the list leaves
            // index -1, and KeyValue() then gives null although the field may hold a value.
            if (SameValue(keys_[i], v)) {
                index = int(i);
                break;
            }
        }
    }
    setCurrentIndex(index);
    refreshing_ = false;
}

Variant TDBLookupComboBox::KeyValue() const {
    const int i = currentIndex();
    return i >= 0 && size_t(i) < keys_.size() ? keys_[size_t(i)] : Variant::Null();
}

void TDBLookupComboBox::SetKeyValue(const Variant& Key) {
    // Remembered even if no row matches yet, so a list loaded later selects it through Reload.
    // While a data field is named, the field decides what is shown.
    unboundKey_ = Key;
    ShowCurrent();
}

void TDBLookupComboBox::Chosen(int Index) {
    if (refreshing_ || Index < 0 || size_t(Index) >= keys_.size()) return;
    if (link_.FieldName().isEmpty()) {
        unboundKey_ = keys_[size_t(Index)];
        emit closeUp();
        return;
    }
    TField* f = link_.Field();
    // Entering edit state can notify and set the shown row back to the field's old value; the
    // write below therefore uses Index and not currentIndex(). On refusal ShowCurrent undoes the
    // user's choice.
    if (!f || !link_.Edit()) {
        ShowCurrent();
        return;
    }
    f->SetAsVariant(keys_[size_t(Index)]);
    emit closeUp();
}

// ---- TDBCheckBox -------------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(QWidget* Parent, const QString& Name, const QString& Caption)
    : QCheckBox(Caption, Parent), link_(this) {
    setObjectName(Name);
    connect(&link_, &TFieldDataLink::changed, this, [this] { Refresh(); });
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        Guard(this, [&] {
            TField* f = link_.Field();
            if (!f || !link_.Edit()) {
                Refresh();
                return;
            }
            // Uses the state delivered with the click, not isChecked(): the notice from Edit may
            // already have set the box back to the old value.
            f->SetAsString(S(on ? ValueChecked : ValueUnchecked));
        });
    });
}

void TDBCheckBox::Refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    TField* f = link_.Field();
    // Anything other than ValueChecked, including no field at all, shows as unchecked. Case does
    // not matter: "s" ticks the box as "S" does.
    setChecked(f && Q(f->AsString()).compare(ValueChecked, Qt::CaseInsensitive) == 0);
    refreshing_ = false;
}

// ---- TDateEdit ---------------------------------------------------------------------------

TDateEdit::TDateEdit(QWidget* Parent, const QString& Name) : QLineEdit(Parent) {
    setObjectName(Name);
    setInputMask(QStringLiteral("99/99/9999;_"));
}

bool TDateEdit::IsEmpty() const {
    for (QChar c : text()) {
        if (c.isDigit()) return false;
    }
    return true;
}

// An empty mask is passed on as "//" like any other text, so where empty is allowed ask IsEmpty()
// first.
TDateTime TDateEdit::Date() const { return StrToDate(S(text())); }

// A date the program sets is no typing of the user's to take back.
void TDateEdit::SetDate(TDateTime Value) {
    setText(Q(DateToStr(Value)));
    enteredText_ = text();
}

void TDateEdit::Clear() {
    clear();
    // Read back from the box, since a cleared mask still holds its separators and would differ
    // from an empty string.
    enteredText_ = text();
}

void TDateEdit::focusInEvent(QFocusEvent* Event) {
    enteredText_ = text();
    QLineEdit::focusInEvent(Event);
    if (Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason) {
        ReadyForTyping(this, Event->reason());
    }
}

bool TDateEdit::event(QEvent* Event) {
    // Accepting the override makes Qt deliver Escape to this box as a key press instead of firing
    // a shortcut of the window. With nothing to take back it is not claimed.
    if (Event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape &&
        text() != enteredText_) {
        Event->accept();
        return true;
    }
    return QLineEdit::event(Event);
}

void TDateEdit::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape && text() != enteredText_) {
        setText(enteredText_);
        selectAll();
        // Returns without the base class, so the key press stays accepted and goes no further. The
        // texts are now equal, and the next Escape passes through.
        return;
    }
    QLineEdit::keyPressEvent(Event);
}
