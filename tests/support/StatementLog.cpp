/*
 * Appends each distinct statement this process runs to a file of JSON lines, and reads a folder of
 * such files back. The recorder hands the data layer a callback, which builds a line with Line and
 * writes it unless this process already has. The reader looks up the same keys that Line writes,
 * so both must change together.
 */
#include "support/StatementLog.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <memory>
#include <set>

#include "platform/db/StatementObserver.h"
#include "platform/db/TDatabase.h"

namespace talix::test {
namespace {

// Compact JSON escapes line breaks inside the SQL, so a record stays on one line. A null parameter
// gets a JSON null, which keeps it apart from an empty string.
QByteArray Line(const std::string& sql, const std::vector<TBoundValue>& params) {
    QJsonArray values;
    for (const auto& p : params) {
        QJsonObject v{{"oid", static_cast<int>(p.oid)}};
        v["value"] = p.isNull ? QJsonValue() : QJsonValue(QString::fromStdString(p.text));
        values.append(v);
    }
    QJsonObject line{{"sql", QString::fromStdString(sql)}, {"params", values}};
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace

// Needs the Qt application to exist, since the file is named after its executable.
void RecordStatementsFromEnvironment() {
    const char* folder = std::getenv("TALIX_STATEMENT_LOG");
    if (!folder || !*folder) return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    // The process id keeps test processes running side by side out of each other's files.
    const QString name = QStringLiteral("%1/%2-%3.jsonl")
                             .arg(QString::fromLocal8Bit(folder),
                                  QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                             .arg(getpid());
    auto file = std::make_shared<QFile>(name);
    if (!file->open(QIODevice::Append)) return;
    // The callback outlives this function, so it shares ownership of the file and the set.
    auto seen = std::make_shared<std::set<QByteArray>>();
    SetStatementObserver([file, seen](const std::string& sql, const std::vector<TBoundValue>& params) {
        QByteArray line = Line(sql, params);
        if (!seen->insert(line).second) return;
        file->write(line);
        file->flush();  // a test that crashes later still leaves what it ran
    });
}

std::vector<RecordedStatement> ReadStatementLog(const std::string& folder) {
    std::vector<RecordedStatement> statements;
    const QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        while (!file.atEnd()) {
            const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
            // A line that does not parse, such as one cut short by a crash, gives an empty object
            // and is skipped.
            if (line.isEmpty()) continue;
            RecordedStatement s{line["sql"].toString().toStdString(), {}};
            for (const QJsonValue& v : line["params"].toArray()) {
                const QJsonObject p = v.toObject();
                s.params.push_back({static_cast<unsigned int>(p["oid"].toInt()), p["value"].toString().toStdString(),
                                    p["value"].isNull()});
            }
            statements.push_back(std::move(s));
        }
    }
    return statements;
}

}  // namespace talix::test
