/*
 * Exports a grid as CSV in two layers: ExportGridToFile deals with the file name, the file and the
 * progress dialog, while WriteGridCsv sends the lines to an open device, passing each value
 * through CsvField. Events run inside the progress callback, so that is both the chance to cancel
 * and the moment when the model may change under the loop. A stopped export returns false and a
 * failed one throws; either way the target file is not replaced.
 */
#include "platform/ui/GridExport.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTableView>

#include "platform/sys/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kBlockRows = 1000;  // rows written between two looks at the window's events

bool NeedsQuotes(const QString& v) {
    for (const QChar c : v) {
        if (c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

// Digits with the separators of numbers and dates: a spreadsheet would turn it into a number.
bool ReadAsNumber(const QString& v) {
    if (v.isEmpty() || !v.front().isDigit()) return false;
    for (const QChar c : v) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('/')) return false;
    }
    return true;
}

}  // namespace

QString CsvField(const QString& Value, bool IsText) {
    QString v = Value.trimmed();
    // 000123 becomes ="000123", and the quoting below turns that into "=""000123""". The else
    // keeps the = added here from getting an apostrophe, which goes to texts like -5 or @x.
    if (IsText && ReadAsNumber(v)) v = QStringLiteral("=\"") + v + QLatin1Char('"');
    else if (IsText && !v.isEmpty() && QStringLiteral("=+-@").contains(v.front())) v.prepend(QLatin1Char('\''));
    if (!NeedsQuotes(v)) return v;
    // Doubled before the outer quotes go on, or those would be doubled too.
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

bool WriteGridCsv(const QTableView& Grid, QIODevice& Out, const TColumnIsText& IsText,
                  const TExportProgress& Progress, const TRowIsTotal& IsTotal) {
    const QAbstractItemModel* model = Grid.model();
    const QHeaderView* header = Grid.horizontalHeader();
    std::vector<int> columns;  // logical columns in the order shown
    // Walks the positions on screen, since columns may have been moved, but keeps logical indexes,
    // which are what the model is asked by.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!Grid.isColumnHidden(logical)) columns.push_back(logical);
    }
    std::vector<bool> text(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) text[i] = IsText && IsText(columns[i]);

    bool changed = false;  // the rows went away under the export
    QMetaObject::Connection watch = QObject::connect(model, &QAbstractItemModel::modelReset, [&] { changed = true; });
    // The lambda above refers to a local, so the connection must go on every way out, a throw
    // included.
    const auto unwatch = qScopeGuard([&] { QObject::disconnect(watch); });

    auto writeLine = [&](const QStringList& fields) {
        const QByteArray line = (fields.join(QLatin1Char(';')) + QStringLiteral("\r\n")).toUtf8();
        if (Out.write(line) != line.size())
            throw Exception("Falha ao gravar o arquivo: " + Out.errorString().toStdString());
    };
    Out.write("\xEF\xBB\xBF");
    QStringList fields;
    for (const int c : columns)
        fields << CsvField(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), true);
    writeLine(fields);

    const int total = model->rowCount();
    for (int row = 0; row < total; ++row) {
        fields.clear();
        for (size_t i = 0; i < columns.size(); ++i)
            fields << CsvField(model->index(row, columns[i]).data(Qt::DisplayRole).toString(), text[i]);
        if (!IsTotal || !IsTotal(row)) writeLine(fields);
        // Skipped total rows count here as well. With 2500 rows the callback runs at 1000 and
        // 2000, and the call at 2500 is the one after the loop.
        if ((row + 1) % kBlockRows == 0 && row + 1 < total) {
            if (Progress && !Progress(row + 1, total)) return false;
            // The callback may have let events run. The flag catches a reset that leaves the same
            // number of rows; the count catches rows added or removed without a reset.
            if (changed || model->rowCount() != total)
                throw Exception("Os dados da grade mudaram durante a exportação; o arquivo não foi gravado.");
        }
    }
    return !Progress || Progress(total, total);
}

QString ExportGridToFile(QTableView& Grid, const TColumnIsText& IsText, const QString& SuggestedName,
                         const TRowIsTotal& IsTotal) {
    QString file = SaveFileName(QStringLiteral("Exportar para planilha"), SuggestedName,
                                QStringLiteral("Planilha CSV (*.csv);;Todos os arquivos (*)"));
    if (file.isEmpty()) return {};
    QSaveFile out(file);  // the earlier file stays until the export is complete
    if (!out.open(QIODevice::WriteOnly)) {
        throw Exception("Não foi possível criar o arquivo " + file.toStdString() + ": " +
                        out.errorString().toStdString());
    }
    QProgressDialog progress(QStringLiteral("Exportando %1 linhas...").arg(Grid.model()->rowCount()),
                             QStringLiteral("Cancelar"), 0, Grid.model()->rowCount(), Grid.window());
    progress.setObjectName(QStringLiteral("ProgressoExportacao"));
    progress.setWindowTitle(QStringLiteral("Exportar para planilha"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    // Otherwise the dialog would reset itself as soon as the value reached the maximum.
    progress.setAutoReset(false);
    progress.setValue(0);
    const bool complete = WriteGridCsv(Grid, out, IsText, [&](int done, int) {
        progress.setValue(done);
        QApplication::processEvents();  // the window repaints and the cancel button answers
        return !progress.wasCanceled();
    }, IsTotal);
    if (!complete) {
        // Neither this path nor an exception from WriteGridCsv reaches commit(), and without it
        // the earlier file stays.
        out.cancelWriting();
        return {};
    }
    if (!out.commit()) {
        throw Exception("Não foi possível gravar o arquivo " + file.toStdString() + ": " +
                        out.errorString().toStdString());
    }
    return file;
}
