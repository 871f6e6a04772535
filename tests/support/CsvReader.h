// Reads back a spreadsheet file as the export writes it: a UTF-8 byte-order mark, ';' between
// fields, CRLF between records, quoted fields with doubled quotes and line breaks inside.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace talix::test {

struct CsvFile {
    bool bom = false;
    std::vector<QStringList> records;
};

inline CsvFile ParseCsv(const QByteArray& bytes) {
    CsvFile csv;
    csv.bom = bytes.startsWith("\xEF\xBB\xBF");
    const QString text = QString::fromUtf8(csv.bom ? bytes.mid(3) : bytes);
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            field.clear();
            csv.records.push_back(record);
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty()) csv.records.push_back(record << field);
    return csv;
}

inline CsvFile ReadCsv(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ParseCsv(f.readAll());
}

// The titles and display texts of a grid's shown columns, in the order shown: what its export holds.
inline std::vector<QStringList> ShownTexts(const QTableView& grid) {
    const QHeaderView* h = grid.horizontalHeader();
    const QAbstractItemModel* m = grid.model();
    std::vector<int> columns;
    for (int v = 0; v < h->count(); ++v)
        if (!grid.isColumnHidden(h->logicalIndex(v))) columns.push_back(h->logicalIndex(v));
    std::vector<QStringList> rows(1);
    for (int c : columns) rows[0] << m->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c : columns) row << m->index(r, c).data().toString();
        rows.push_back(row);
    }
    return rows;
}

}  // namespace talix::test
