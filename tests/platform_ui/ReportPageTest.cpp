// Texts on a report page, read back from the PDF with where each one lands: a text too long for
// its box is cut with "…" inside the box, numbers end at the box's right edge, a caption wider
// than its column starts at the column's left edge; the same text drawn again lands the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QTemporaryDir>

#include "platform/ui/ReportPage.h"
#include "support/PdfText.h"

namespace {

using talix::test::PdfWord;
using talix::test::PdfWords;

constexpr double kMargin = 10;  // mm, on every side
constexpr double kPointsPerMm = 72 / 25.4;

enum class TKind { Text, Caption };

struct TCase {
    const char* What;
    TKind Kind;
    Qt::Alignment Alignment;
    double X, Width;  // mm
    const char* Drawn;
    const char* Read;      // what the PDF shows
    bool EndsAtRightEdge;  // else starts at the left edge
    bool InsideBox;
};

const TCase kCases[] = {
    {"a long text is cut", TKind::Text, Qt::AlignLeft, 20, 15, "Agropecuaria_Tres_Irmaos_Reunidos", "…", false, true},
    {"a short text is whole", TKind::Text, Qt::AlignLeft, 40, 30, "Cuiaba", "Cuiaba", false, true},
    {"a number ends at the right edge", TKind::Caption, Qt::AlignRight, 80, 25, "1.234,56", "1.234,56", true, true},
    {"a right-aligned text ends at the right edge", TKind::Text, Qt::AlignRight, 110, 40, "Pagina_1_de_9",
     "Pagina_1_de_9", true, true},
    {"a caption wider than its column starts at its left", TKind::Caption, Qt::AlignRight, 160, 6, "Fr._Asfalto",
     "Fr._Asfalto", false, false},
};

class TTextsReport : public TPagedReport {
public:
    TTextsReport()
        : TPagedReport(nullptr, QStringLiteral("Textos"), QStringLiteral("Textos"), QPageLayout::Landscape,
                       QMarginsF(kMargin, kMargin, kMargin, kMargin), QStringLiteral("Talix")) {}

private:
    int Draw(QPagedPaintDevice&, TReportPage& Page, double, double) override {
        Page.Text(0, 0, 20, 5, ReportFont(8), Qt::AlignLeft, QStringLiteral("Origem"));  // where X = 0 lands
        // twice each, the second from what the first kept
        for (int row = 0; row < 2; ++row)
            for (const TCase& c : kCases) {
                const double y = 10 + row * 10;
                const QString text = QString::fromUtf8(c.Drawn);
                if (c.Kind == TKind::Text)
                    Page.Text(c.X, y, c.Width, 5, ReportFont(8), c.Alignment, text);
                else
                    Page.Caption(c.X, y, c.Width, 5, ReportFont(8), c.Alignment, text);
            }
        return 1;
    }
};

TEST(ReportPage, TextsAreCutAndAlignedInTheirBoxesTheSameEachTimeTheyAreDrawn) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("textos.pdf"));
    TTextsReport report;
    report.SavePdf(pdf);
    const std::vector<PdfWord> words = PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    ASSERT_EQ(words.front().Text, QStringLiteral("Origem"));
    const double origin = words.front().Left;  // the printable area starts at a whole device pixel
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.What);
        const double left = origin + c.X * kPointsPerMm, right = origin + (c.X + c.Width) * kPointsPerMm;
        std::vector<PdfWord> found;
        for (const PdfWord& w : words)
            if (std::abs(w.Left - left) < 60 * kPointsPerMm && QString::fromUtf8(c.Drawn).startsWith(w.Text.left(3)))
                found.push_back(w);
        ASSERT_EQ(found.size(), 2U) << "drawn twice";
        for (const PdfWord& w : found) {
            if (QString::fromUtf8(c.Read) == QStringLiteral("…")) {
                EXPECT_TRUE(w.Text.endsWith(QStringLiteral("…"))) << w.Text.toStdString();
                EXPECT_GT(w.Text.size(), 1) << "the cut keeps what fits";
            } else {
                EXPECT_EQ(w.Text, QString::fromUtf8(c.Read));
            }
            if (c.EndsAtRightEdge) {
                EXPECT_NEAR(w.Right, right, 0.1);
            } else {
                EXPECT_NEAR(w.Left, left, 0.1);
            }
            if (c.InsideBox) EXPECT_LE(w.Right, right + 0.05);
        }
        EXPECT_EQ(found[0].Text, found[1].Text);
        EXPECT_NEAR(found[0].Left, found[1].Left, 0.01) << "the second drawing from the kept glyphs";
        EXPECT_NEAR(found[0].Right, found[1].Right, 0.01);
    }
}

}  // namespace
