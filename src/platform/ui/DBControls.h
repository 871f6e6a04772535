// Data-aware controls bound through a TDataSource to a field of its dataset: the text field
// (TDBEdit), the read-only text (TDBText), the date field with a "dd/mm/yyyy" mask
// (TDBDateEdit, empty allowed), the look-up combo box (TDBLookupComboBox) and the check box
// (TDBCheckBox). Each follows the dataset (moves, edits, open and close) and writes what the
// user typed into the field when the focus leaves it.
//
// A text field takes no more characters than its column holds, and a line break, tab or other
// control character typed or pasted into it becomes a blank or is dropped: one line is what the
// column keeps; a paste cut at the column's size says so. A value the field cannot hold is
// refused when the focus leaves it.
//
// TDBEdit's OnEnter and OnExit are replaceable handlers (a window may detach one and call it
// itself). A failure of writing the text or of OnExit keeps the focus in the box (unless OnExit
// sent it to another control) and goes to the event guard; the focus leaving because another window became active runs
// neither.
#pragma once

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "platform/db/TDataSource.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/TApplication.h"

// The binding shared by the controls: a data source and a field name.
class TFieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit TFieldDataLink(QObject* Control);
    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* Source);
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& Name);
    // The bound field of an open dataset, or none.
    TField* Field() const;
    bool Editing() const;  // the dataset is in edit or insert state
    // Puts the dataset into edit (AutoEdit); true when the field can be written now.
    bool Edit();

signals:
    void changed();  // the shown value may have changed

private:
    QPointer<TDataSource> dataSource_;
    QString fieldName_;
    QMetaObject::Connection connections_[5];
};

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    TDBEdit(QWidget* Parent, const QString& Name);

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* Source) { link_.SetDataSource(Source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& Name) { link_.SetFieldName(Name); }
    TField* Field() const { return link_.Field(); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool On) { setReadOnly(On); }
    QString Text() const { return text(); }

    // Writes a pending typed text into the field (EConvertError for a text that is no value).
    void UpdateRecord();
    // Shows the field's value again, dropping a pending typed text.
    void Reset();
    bool Modified() const { return modified_; }
    // An empty number shows as 0 in the field's display format while the box is not being typed in.
    void SetEmptyAsZero(bool On);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    // The text the user types as a field value ("" means null); subclasses may normalise it.
    virtual QString TypedText() const { return text(); }
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

    TFieldDataLink link_;
    bool modified_ = false;
    bool refreshing_ = false;
    bool focused_ = false;  // Qt still reports the focus while it is leaving
    bool emptyAsZero_ = false;

private:
    void Refresh();
    // Pastes the clipboard as one line, cut where the column ends, and says when it was cut.
    void Cola();
};

// A date field with the mask "dd/mm/yyyy"; an empty mask makes the field null.
class TDBDateEdit : public TDBEdit {
    Q_OBJECT
public:
    TDBDateEdit(QWidget* Parent, const QString& Name);

protected:
    QString TypedText() const override;
};

class TDBText : public QLabel {
    Q_OBJECT
public:
    TDBText(QWidget* Parent, const QString& Name);
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* Source) { link_.SetDataSource(Source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& Name) { link_.SetFieldName(Name); }
    TField* Field() const { return link_.Field(); }
    QString Caption() const { return text(); }
    // An empty number shows as 0 in the field's display format.
    void SetEmptyAsZero(bool On);
    // The text never widens the display: what does not fit ends in "…", whole in the tool tip.
    void SetElided(bool On);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void Refresh();
    TFieldDataLink link_;
    bool emptyAsZero_ = false;
    bool elided_ = false;
};

// A combo box whose items are the rows of a list source: it shows ListField and writes the
// chosen row's KeyField into DataField of its own data source.
class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    TDBLookupComboBox(QWidget* Parent, const QString& Name);
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* Source) { link_.SetDataSource(Source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& Name) { link_.SetFieldName(Name); }
    TField* Field() const { return link_.Field(); }
    TDataSource* ListSource() const { return listSource_; }
    void SetListSource(TDataSource* Source);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& Name);
    QString ListField() const { return listField_; }
    void SetListField(const QString& Name);
    // The key of the row shown, or null; without a data field the combo works unbound.
    Variant KeyValue() const;
    void SetKeyValue(const Variant& Key);

signals:
    void closeUp();  // the user chose a row (after it was written into the field)

private:
    void Reload();
    void ShowCurrent();
    void Chosen(int Index);

    TFieldDataLink link_;
    QPointer<TDataSource> listSource_;
    QMetaObject::Connection listConnections_[3];
    QString keyField_;
    QString listField_;
    std::vector<Variant> keys_;
    Variant unboundKey_;
    bool refreshing_ = false;
};

// An unbound date field with the mask "dd/mm/yyyy"; empty allowed.
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    TDateEdit(QWidget* Parent, const QString& Name);
    bool IsEmpty() const;
    // The typed date; EConvertError for an incomplete or impossible one.
    TDateTime Date() const;
    void SetDate(TDateTime Value);
    void Clear();

protected:
    // Escape first takes back what was typed since the field was entered; only then does it
    // reach the window (its Sair).
    bool event(QEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QString enteredText_;
};

// A check box writing ValueChecked or ValueUnchecked into its field.
class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TDBCheckBox(QWidget* Parent, const QString& Name, const QString& Caption = {});
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* Source) { link_.SetDataSource(Source); }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& Name) { link_.SetFieldName(Name); }
    TField* Field() const { return link_.Field(); }
    QString ValueChecked = QStringLiteral("S");
    QString ValueUnchecked = QStringLiteral("N");

private:
    void Refresh();
    TFieldDataLink link_;
    bool refreshing_ = false;
};

// Two values are the same key: numbers by value, anything else by text.
bool SameValue(const Variant& A, const Variant& B);
