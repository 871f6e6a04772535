// The text of a PDF file as poppler's pdftotext reads it; pages are separated by a form feed. Its
// words with where each lands, for checks of a page's layout.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QProcess>
#include <QRegularExpression>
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

struct PdfWord {
    double Left, Right, Top;  // points
    QString Text;
};

// The PDF's words with their boxes, as poppler's pdftotext reads them.
inline std::vector<PdfWord> PdfWords(const QString& Pdf) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0) << "pdftotext failed";
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (const QRegularExpressionMatch& m : word.globalMatch(html))
        words.push_back({m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble(),
                         m.captured(4).replace(QStringLiteral("&amp;"), QStringLiteral("&"))});
    return words;
}

}  // namespace talix::test
