// The statement lines of the receipt freight record and of its modify statement.
#pragma once

#include <string>
#include <vector>

namespace receipt_record {

// One row per receipt (and per GTA) of :id_ordem_compra_gado, wrapped for title-click ordering.
const std::vector<std::string>& SelectLines();
// Writes back the saved columns of one receipt, keyed by :OLD_ID_RECEBIMENTO_GADO.
const std::vector<std::string>& ModifyLines();

// Display formats set at every opening, by field.
struct DisplayFormat {
    const char* Field;
    const char* Format;
};
const std::vector<DisplayFormat>& DisplayFormats();

}  // namespace receipt_record
