// Drawing a printed page in millimetres from the top left corner of its printable area: texts
// cut to their box, column captions never cut, rules. The reports lay out their bands with it.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QSettings>
#include <QString>

class TReportPage {
public:
    TReportPage(QPainter& Painter, double PointsPerMm) : p_(Painter), k_(PointsPerMm) {}
    double Px(double Mm) const { return Mm * k_; }
    double Mm(double Px) const { return Px / k_; }
    void Text(double X, double Y, double Width, double Height, const QFont& Font, Qt::Alignment Alignment,
              const QString& Text) {
        p_.setFont(Font);
        const QRectF r(Px(X), Px(Y), Px(Width), Px(Height));
        const QString fits = QFontMetricsF(Font, p_.device()).elidedText(Text, Qt::ElideRight, r.width());
        p_.drawText(r, int(Alignment | Qt::AlignTop | Qt::TextSingleLine), fits);
    }
    // A column caption wider than its column starts at the column's left edge.
    void Caption(double X, double Y, double Width, double Height, const QFont& Font, Qt::Alignment Alignment,
                 const QString& Text) {
        p_.setFont(Font);
        const QRectF r(Px(X), Px(Y), Px(Width), Px(Height));
        if (QFontMetricsF(Font, p_.device()).horizontalAdvance(Text) > r.width()) Alignment = Qt::AlignLeft;
        p_.drawText(r, int(Alignment | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), Text);
    }
    void Rule(double X1, double Y, double X2) {
        p_.setPen(QPen(Qt::black, Px(0.25)));
        p_.drawLine(QPointF(Px(X1), Px(Y)), QPointF(Px(X2), Px(Y)));
    }
    void Fill(double X, double Y, double Width, double Height, const QColor& Colour) {
        p_.fillRect(QRectF(Px(X), Px(Y), Px(Width), Px(Height)), Colour);
    }

private:
    QPainter& p_;
    double k_;
};

// The reports' typeface at a point size.
inline QFont ReportFont(double Points, bool Bold = false, bool Italic = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(Points);
    f.setBold(Bold);
    f.setItalic(Italic);
    return f;
}

// The product named in report footers: a setting of the installation (talix/fechamento-frete.conf,
// [Relatorio] Produto), "Talix" by default.
inline QString ReportProduct() {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("talix"),
                             QStringLiteral("fechamento-frete"));
    return settings.value(QStringLiteral("Relatorio/Produto"), QStringLiteral("Talix")).toString();
}
