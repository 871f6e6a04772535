// One column of a dataset: reads and writes the current record's value, keeps the value as
// read (OldValue) beside the current one (NewValue), and formats it for controls.
#pragma once

#include <functional>
#include <string>

#include "platform/db/Variant.h"

class TDataSet;

enum TFieldType {
    ftUnknown,
    ftString,
    ftInteger,
    ftLargeint,
    ftFloat,
    ftBoolean,
    ftDate,
    ftDateTime,
    ftMemo,  // large text
    ftBlob,  // large binary
};

class TField {
public:
    TField(TDataSet* dataSet, std::string fieldName, TFieldType dataType, int index);

    TDataSet* DataSet() const { return dataSet_; }
    const std::string& FieldName() const { return fieldName_; }
    TFieldType DataType() const { return dataType_; }
    int Index() const { return index_; }  // position in the dataset, from 0
    bool IsBlob() const { return dataType_ == ftMemo || dataType_ == ftBlob; }
    bool IsNumeric() const;

    // A null value reads as 0, as "" and as date 0; AsVariant keeps the null.
    Variant AsVariant() const;
    Variant Value() const { return AsVariant(); }
    double AsFloat() const;
    int AsInteger() const;
    std::string AsString() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    bool IsNull() const;

    // Writes need the edit or insert state (EDatabaseError otherwise) and a writable field.
    void SetAsVariant(const Variant& value);
    void SetValue(const Variant& value) { SetAsVariant(value); }
    void SetAsFloat(double value);
    void SetAsInteger(int value);
    void SetAsString(const std::string& value);
    void SetAsDateTime(TDateTime value);
    void SetAsBoolean(bool value);
    void Clear();  // null

    // The value as read from the server, and the current one (same as AsVariant).
    Variant OldValue() const;
    Variant NewValue() const;

    // The modified flag of a large-object field; set by any write, cleared by post of a
    // cached row being committed or cancelled.
    bool Modified() const;
    void SetModified(bool value);

    // Characters a text column holds, bytes of an integer column (2, 4, 8); 0 when unlimited.
    int Size() const { return size_; }
    void SetSize(int value) { size_ = value; }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { visible_ = value; }
    const std::string& DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const std::string& value) { displayLabel_ = value; }

    // Numeric fields: a FormatFloat format; date fields: a FormatDateTime format.
    const std::string& DisplayFormat() const { return displayFormat_; }
    // Controls showing the field measure its values again.
    void SetDisplayFormat(const std::string& format);
    // What a grid or read-only control shows; null shows as "".
    std::string DisplayText() const;
    // What an edit control shows and types: numbers without grouping, dates "dd/mm/yyyy".
    std::string Text() const;
    // Parses per the field's type (decimal comma accepted); "" makes the field null.
    // EConvertError for a text that is not a value of the field's type or that the column cannot
    // hold: a text beyond Size, an integer beyond its bytes, a number of more than 15 digits
    // before the decimal comma.
    void SetText(const std::string& text);

    // Another row of the dataset, from 0, without moving the current record (for grids).
    Variant ValueAt(int row) const;
    std::string DisplayTextAt(int row) const;

    // OnValidate runs before a write is stored (may raise to refuse it), OnChange after.
    std::function<void(TField*)> OnValidate;
    std::function<void(TField*)> OnChange;

    // Formatting of a given value with this field's type and display format.
    std::string FormatDisplay(const Variant& value) const;
    std::string FormatText(const Variant& value) const;
    Variant ParseText(const std::string& text) const;

private:
    TDataSet* dataSet_;
    std::string fieldName_;
    TFieldType dataType_;
    int index_;
    int size_ = 0;
    bool readOnly_ = false;
    bool visible_ = true;
    std::string displayLabel_;
    std::string displayFormat_;
};
