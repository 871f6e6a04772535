// The text of a PDF file as poppler's pdftotext reads it; pages are separated by a form feed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <QProcess>
#include <QString>

namespace talix::test {

inline std::string PdfText(const QString& Path) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), Path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << Path.toStdString() << ": "
                      << pdftotext.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).toStdString();
}

}  // namespace talix::test
