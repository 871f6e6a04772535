// The statement lines of the receipt freight record and of its modify statement: the record's
// statement as written, the modify statement and the display formats made from the declared
// columns (receipt/ReceiptColumns.h).
#pragma once

#include <string>
#include <vector>

namespace receipt_record {

// One row per receipt (and per GTA) of :id_ordem_compra_gado, wrapped for title-click ordering.
const std::vector<std::string>& SelectLines();
// Writes back the saved columns of one receipt, keyed by :OLD_ID_RECEBIMENTO_GADO, only while
// every saved column still holds its value as read: another desk's save is never overwritten.
const std::vector<std::string>& ModifyLines();
// What the clerk is told when that other desk's save made the statement find no row.
extern const char* const kRecebimentoAlterado;

// Display formats set at every opening, by field: those the declared columns have.
struct DisplayFormat {
    const char* Field;
    const char* Format;
};
const std::vector<DisplayFormat>& DisplayFormats();

}  // namespace receipt_record
