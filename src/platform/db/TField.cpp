/*
 * Converts between the values a dataset holds and the types and texts its users work with. A field
 * stores no value: reads ask the dataset for the cell at index_, in the current record or in a
 * given row, and value writes go through SetAsVariant to the dataset's SetFieldValue. Typed text
 * takes the path SetText, ParseText, SetAsVariant; shown text takes the way back through
 * FormatText or FormatDisplay.
 */
#include "platform/db/TField.h"

#include <cmath>

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSet.h"
#include "platform/sys/SysUtils.h"

TField::TField(TDataSet* dataSet, std::string fieldName, TFieldType dataType, int index)
    : dataSet_(dataSet), fieldName_(std::move(fieldName)), dataType_(dataType), index_(index) {}

bool TField::IsNumeric() const { return dataType_ == ftInteger || dataType_ == ftLargeint || dataType_ == ftFloat; }

Variant TField::AsVariant() const { return dataSet_->CurrentValue(index_); }

// RecNo counts from 1 and rows from 0, hence the minus 1: record 1 is row 0.
double TField::AsFloat() const { return dataSet_->FloatAt(dataSet_->RecNo() - 1, index_); }

int TField::AsInteger() const { return static_cast<int>(AsVariant().AsInteger()); }

std::string TField::AsString() const { return dataSet_->StringAt(dataSet_->RecNo() - 1, index_); }

TDateTime TField::AsDateTime() const { return AsVariant().AsDateTime(); }

bool TField::AsBoolean() const { return AsVariant().AsBoolean(); }

bool TField::IsNull() const { return AsVariant().IsNull(); }

void TField::SetAsVariant(const Variant& value) { dataSet_->SetFieldValue(this, value); }
void TField::SetAsFloat(double value) { SetAsVariant(Variant(value)); }
void TField::SetAsInteger(int value) { SetAsVariant(Variant(value)); }
void TField::SetAsString(const std::string& value) {
    // An empty text clears a field that holds no text.
    if (value.empty() && dataType_ != ftString && dataType_ != ftMemo && dataType_ != ftBlob)
        SetAsVariant(Variant());
    else
        SetAsVariant(Variant(value));
}
void TField::SetAsDateTime(TDateTime value) { SetAsVariant(Variant::FromDateTime(value)); }
// Stored as the integer 1 or 0, the same form ParseText gives a boolean.
void TField::SetAsBoolean(bool value) { SetAsVariant(Variant(value ? 1 : 0)); }
void TField::Clear() { SetAsVariant(Variant()); }

Variant TField::OldValue() const { return dataSet_->OldValueOf(index_); }
Variant TField::NewValue() const { return AsVariant(); }

bool TField::Modified() const { return IsBlob() && dataSet_->BlobModified(index_); }
void TField::SetModified(bool value) {
    if (IsBlob()) dataSet_->SetBlobModified(index_, value);
}

std::string TField::FormatText(const Variant& value) const {
    if (value.IsNull()) return {};
    switch (dataType_) {
        case ftFloat: return FloatToStr(value.AsFloat());
        case ftInteger:
        case ftLargeint: return std::to_string(value.AsInteger());
        case ftDate: return DateToStr(value.AsDateTime());
        case ftDateTime: return DateTimeToStr(value.AsDateTime());
        case ftBoolean: return value.AsBoolean() ? "True" : "False";
        default: return value.AsString();
    }
}

// The display format applies to numbers and dates only; a text or boolean field with a format set
// still shows its plain FormatText form.
std::string TField::FormatDisplay(const Variant& value) const {
    if (value.IsNull()) return {};
    if (!displayFormat_.empty()) {
        if (IsNumeric()) return FormatFloat(displayFormat_, value.AsFloat());
        if (dataType_ == ftDate || dataType_ == ftDateTime) return FormatDateTime(displayFormat_, value.AsDateTime());
    }
    return FormatText(value);
}

std::string TField::DisplayText() const { return FormatDisplay(AsVariant()); }

std::string TField::Text() const { return FormatText(AsVariant()); }

namespace {

[[noreturn]] void ForaDoIntervalo(const std::string& text) {
    throw EConvertError("'" + text + "' está fora do intervalo permitido");
}

// Characters of a UTF-8 text (continuation bytes do not count).
size_t Caracteres(const std::string& text) {
    size_t n = 0;
    // Continuation bytes have the bits 10xxxxxx, so masking with 0xC0 leaves 0x80. In "ção" the
    // bytes C3 A7 C3 A3 6F count as 3 characters, since A7 and A3 are passed over.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

Variant TField::ParseText(const std::string& text) const {
    // Blanks alone mean null for numbers, dates and booleans, but are kept as typed in text and
    // blob fields, where only a wholly empty text becomes null.
    if (Trim(text).empty() && dataType_ != ftString && dataType_ != ftMemo && dataType_ != ftBlob) return Variant();
    if (text.empty()) return Variant();
    switch (dataType_) {
        case ftFloat: {
            const double v = StrToFloat(text);
            // 999999999999999 still passes; 1000000000000000, of either sign, is refused.
            if (std::fabs(v) >= 1e15) ForaDoIntervalo(text);  // beyond what a double keeps to the unit
            return Variant(v);
        }
        case ftInteger:
        case ftLargeint: {
            const long long v = StrToInt(text);
            // With a size of 2, 32767 passes and 32768 is refused. A size of 8 or 0 gets no check
            // here beyond what StrToInt does.
            if (size_ == 2 && (v < -32768 || v > 32767)) ForaDoIntervalo(text);
            if (size_ == 4 && (v < -2147483648LL || v > 2147483647LL)) ForaDoIntervalo(text);
            return Variant(static_cast<std::int64_t>(v));
        }
        case ftString:
        case ftMemo:
            // The limit counts characters, not bytes, so accented text may fill the column; a size
            // of 0 sets no limit.
            if (size_ > 0 && Caracteres(text) > static_cast<size_t>(size_))
                throw EConvertError("O texto informado passa de " + std::to_string(size_) + " caracteres");
            return Variant(text);
        case ftDate:
        case ftDateTime: return Variant::FromDateTime(StrToDateTime(text));
        case ftBoolean: return Variant(Variant(text).AsBoolean() ? 1 : 0);
        default: return Variant(text);
    }
}

// Parsing comes first, so a text that cannot be converted raises before the dataset is touched and
// the old value stays.
void TField::SetText(const std::string& text) { SetAsVariant(ParseText(text)); }

Variant TField::ValueAt(int row) const { return dataSet_->ValueAt(row, index_); }

std::string TField::DisplayTextAt(int row) const { return FormatDisplay(ValueAt(row)); }

void TField::SetDisplayFormat(const std::string& format) {
    if (format == displayFormat_) return;
    displayFormat_ = format;
    // A closed dataset is not told; the new format is simply used the next time a value is
    // formatted.
    if (dataSet_ && dataSet_->Active()) dataSet_->FieldLayoutChanged();
}
