// What a grid shows, written for spreadsheets: CSV with the visible columns in their order and
// their titles, each value as the grid displays it, ';' between values (the decimal comma is the
// Brazilian one the display formats use), UTF-8 with a byte-order mark so that accents read.
// It reads the grid's model only: the current record never moves.
#pragma once

#include <functional>

#include <QString>

class QTableView;
class QIODevice;

// A value as a CSV field, without the padding a grid shows: quoted when it holds ';', '"' or a
// line break, quotes doubled. A text that a spreadsheet would run as a formula (=, +, -, @) gets a
// leading apostrophe; a text it would read as a number or a date (a document's "000123", an
// invoice's "000.112") goes as the text formula ="000123", so that it stays as written.
QString CsvField(const QString& Value, bool IsText);

// Whether the grid's column holds text (for the formula guard); numbers and dates never need it.
using TColumnIsText = std::function<bool(int Column)>;
// Called between blocks of rows with the rows written so far; false stops the export.
using TExportProgress = std::function<bool(int Done, int Total)>;

// Whether a row of the grid's model is a subtotal or total among the data rows.
using TRowIsTotal = std::function<bool(int Row)>;

// Writes the grid's visible columns and every row of its model to Out, but the rows IsTotal names
// (none when it is empty). Returns false when Progress stopped it.
bool WriteGridCsv(const QTableView& Grid, QIODevice& Out, const TColumnIsText& IsText,
                  const TExportProgress& Progress = {}, const TRowIsTotal& IsTotal = {});

// Asks where to save (the save dialog of the seam) and exports there: the file is replaced
// only when the export is complete; over a second a progress dialog shows, and cancelling it
// leaves any earlier file as it was. Returns the file written, or empty when nothing was.
QString ExportGridToFile(QTableView& Grid, const TColumnIsText& IsText, const QString& SuggestedName,
                         const TRowIsTotal& IsTotal = {});
