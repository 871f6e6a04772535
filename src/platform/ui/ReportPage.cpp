#include "platform/ui/ReportPage.h"

#include <algorithm>

#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>

namespace {

// Texts kept per typeface; a report of many distinct values starts again past this many.
constexpr qsizetype kTextsKept = 8192;

}  // namespace

// A text measured and, once it comes again, shaped for good: its glyphs from the top left corner
// of its line.
struct TReportPage::TShaped {
    double Advance = 0;  // with trailing spaces, as when deciding whether it fits
    double Width = 0;    // without them, as when aligning it
    bool Seen = false;   // drawn before
    QList<QGlyphRun> Runs;
};

// A typeface on the page's device with the texts it has measured and shaped: a statement repeats
// its dates, places and amounts on every page, and measuring and shaping a text cost more than
// writing its glyphs to the page.
struct TReportPage::TFace {
    QFont Font;
    QFontMetricsF Metrics;
    QHash<QString, TShaped> Texts;
    QHash<QString, std::pair<double, QString>> Elided;  // by the whole text: the width and what fits it

    TShaped& Measure(const QString& Text) {
        const auto found = Texts.find(Text);
        if (found != Texts.end()) return *found;
        if (Texts.size() >= kTextsKept) Texts.clear();
        TShaped s;
        s.Advance = Metrics.horizontalAdvance(Text);
        qsizetype end = Text.size();
        while (end > 0 && Text[end - 1].isSpace()) --end;
        s.Width = end == Text.size() ? s.Advance : Metrics.horizontalAdvance(Text.left(end));
        return *Texts.insert(Text, s);
    }
    const QString& Fitting(const QString& Text, double Width) {
        auto found = Elided.find(Text);
        if (found == Elided.end()) {
            if (Elided.size() >= kTextsKept) Elided.clear();
            found = Elided.insert(Text, {-1, QString()});
        }
        if (found->first != Width) *found = {Width, Metrics.elidedText(Text, Qt::ElideRight, Width)};
        return found->second;
    }
};

TReportPage::TReportPage(QPainter& Painter, double PointsPerMm) : p_(Painter), k_(PointsPerMm) {}

TReportPage::~TReportPage() = default;

void TReportPage::Text(double X, double Y, double Width, double Height, const QFont& Font, Qt::Alignment Alignment,
                       const QString& Text) {
    if (Text.isEmpty()) return;
    TFace& face = Use(Font);
    const QString& shown = face.Measure(Text).Advance <= Px(Width) ? Text : face.Fitting(Text, Px(Width));
    // The ink leaves the box only below a box lower than the line, or past it in a slanted face.
    const bool clip = face.Metrics.height() > Px(Height) || Font.italic();
    if (clip) {
        p_.save();
        p_.setClipRect(QRectF(Px(X), Px(Y), Px(Width), Px(Height)), Qt::IntersectClip);
    }
    Put(face, X, Y, Width, Alignment, shown, face.Measure(shown));
    if (clip) p_.restore();
}

void TReportPage::Caption(double X, double Y, double Width, double, const QFont& Font, Qt::Alignment Alignment,
                          const QString& Text) {
    if (Text.isEmpty()) return;
    TFace& face = Use(Font);
    TShaped& shaped = face.Measure(Text);  // a reference until the next text is measured
    Put(face, X, Y, Width, shaped.Advance > Px(Width) ? Qt::AlignLeft : Alignment, Text, shaped);
}

TReportPage::TFace& TReportPage::Use(const QFont& Font) {
    if (current_ && current_->Font == Font) return *current_;
    const auto found = std::find_if(faces_.begin(), faces_.end(),
                                    [&](const std::unique_ptr<TFace>& f) { return f->Font == Font; });
    current_ =
        found != faces_.end()
            ? found->get()
            : faces_.emplace_back(std::make_unique<TFace>(TFace{Font, QFontMetricsF(Font, p_.device()), {}, {}})).get();
    return *current_;
}

// The text drawn from the box's top, at its left, right or middle: shaped where it is drawn the
// first time, from its kept glyphs after that.
void TReportPage::Put(TFace& Face, double X, double Y, double Width, Qt::Alignment Alignment, const QString& Text,
                      TShaped& Shaped) {
    double x = Px(X);
    if (Alignment & Qt::AlignRight)
        x += Px(Width) - Shaped.Width;
    else if (Alignment & Qt::AlignHCenter)
        x += (Px(Width) - Shaped.Width) / 2;
    if (!Shaped.Seen) {
        Shaped.Seen = true;
        if (p_.font() != Face.Font) p_.setFont(Face.Font);
        p_.drawText(QPointF(x, Px(Y) + Face.Metrics.ascent()), Text);
        return;
    }
    if (Shaped.Runs.isEmpty()) {
        QTextLayout layout(Text, Face.Font, p_.device());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        Shaped.Runs = layout.glyphRuns();
    }
    for (const QGlyphRun& run : Shaped.Runs) p_.drawGlyphRun(QPointF(x, Px(Y)), run);
}
