// Drawing a printed page in millimetres from the top left corner of its printable area: texts
// cut to their box, column captions never cut, rules. The reports lay out their bands with it,
// and go to the printer chosen in the print dialog or to a PDF file.
#pragma once

#include <memory>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>
#include <QRectF>
#include <QString>

#include "platform/sys/Exceptions.h"
#include "platform/sys/SysUtils.h"
#include "platform/ui/Dialogs.h"

// The reports' typeface at a point size.
inline QFont ReportFont(double Points, bool Bold = false, bool Italic = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(Points);
    f.setBold(Bold);
    f.setItalic(Italic);
    return f;
}

class TReportPage {
public:
    TReportPage(QPainter& Painter, double PointsPerMm);
    ~TReportPage();
    TReportPage(const TReportPage&) = delete;
    TReportPage& operator=(const TReportPage&) = delete;
    double Px(double Mm) const { return Mm * k_; }
    double Mm(double Px) const { return Px / k_; }
    // A text that does not fit its box ends in "…" and fits it.
    void Text(double X, double Y, double Width, double Height, const QFont& Font, Qt::Alignment Alignment,
              const QString& Text);
    // A column caption wider than its column starts at the column's left edge.
    void Caption(double X, double Y, double Width, double Height, const QFont& Font, Qt::Alignment Alignment,
                 const QString& Text);
    void Rule(double X1, double Y, double X2) {
        p_.setPen(QPen(Qt::black, Px(0.25)));
        p_.drawLine(QPointF(Px(X1), Px(Y)), QPointF(Px(X2), Px(Y)));
    }
    void Fill(double X, double Y, double Width, double Height, const QColor& Colour) {
        p_.fillRect(QRectF(Px(X), Px(Y), Px(Width), Px(Height)), Colour);
    }
    // The top of a page: the title at the left, the time of printing at the right, a rule below.
    void TitleBand(double Width, const QString& Title, const QString& Printed) {
        Text(0, 0, Width * 0.65, 7, ReportFont(13, true), Qt::AlignLeft, Title);
        Text(Width * 0.65, 1.5, Width * 0.35, 5, ReportFont(8), Qt::AlignRight, Printed);
        Rule(0, 8, Width);
    }
    // The foot of a page from Y down: a rule, the product at the left, "Página n de m" at the right.
    void FooterBand(double Y, double Width, const QString& Product, int Page, int Pages) {
        Rule(0, Y + 1, Width);
        Text(0, Y + 2, Width / 2, 4, ReportFont(7), Qt::AlignLeft, Product);
        Text(Width / 2, Y + 2, Width / 2, 4, ReportFont(7), Qt::AlignRight,
             QStringLiteral("Página %1 de %2").arg(Page).arg(Pages));
    }

private:
    struct TFace;
    struct TShaped;
    TFace& Use(const QFont& Font);
    void Put(TFace& Face, double X, double Y, double Width, Qt::Alignment Alignment, const QString& Text,
             TShaped& Shaped);

    QPainter& p_;
    double k_;
    std::vector<std::unique_ptr<TFace>> faces_;
    TFace* current_ = nullptr;
};

// "Impresso em dd/mm/aaaa hh:mm": when a report was printed, in the page's title band.
inline QString PrintedAt() {
    return QStringLiteral("Impresso em ") + QString::fromStdString(FormatDateTime("dd/mm/yyyy hh:nn", Now()));
}

// An A4 printer chosen by the user in the print dialog; false when they cancel it.
inline bool ChoosePrinter(QPrinter& Printer, QPageLayout::Orientation Orientation) {
    Printer.setPageSize(QPageSize(QPageSize::A4));
    Printer.setPageOrientation(Orientation);
    QPrintDialog dialog(&Printer);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    return RunModal(dialog) == QDialog::Accepted;
}

// A report of A4 pages that Draw lays out: printed through the print dialog (cancelling it prints
// nothing) or saved as a PDF file titled after the report.
class TPagedReport : public QObject {
public:
    QString Produto;  // the product label the report was given, in its footers and as the PDF's creator

    void Print() {
        QPrinter printer(QPrinter::HighResolution);
        if (ChoosePrinter(printer, orientation_)) Render(printer);
    }
    void SavePdf(const QString& FileName) {
        QPdfWriter pdf(FileName);
        pdf.setResolution(300);
        pdf.setTitle(title_);
        pdf.setCreator(Produto);
        Render(pdf);
    }
    int PageCount() const { return pageCount_; }

protected:
    TPagedReport(QObject* Owner, const QString& Name, const QString& Title, QPageLayout::Orientation Orientation,
                 const QMarginsF& Margins, const QString& Product)
        : QObject(Owner), Produto(Product), title_(Title), orientation_(Orientation), margins_(Margins) {
        setObjectName(Name);
    }
    // Draws every page on the open device, Width by Height millimetres each; returns how many.
    virtual int Draw(QPagedPaintDevice& Device, TReportPage& Page, double Width, double Height) = 0;

private:
    void Render(QPagedPaintDevice& Device) {
        Device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation_, margins_, QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&Device)) throw Exception("Não foi possível abrir o dispositivo de impressão.");
        TReportPage page(painter, Device.logicalDpiY() / 25.4);
        const QRectF area = Device.pageLayout().paintRect(QPageLayout::Millimeter);
        pageCount_ = Draw(Device, page, area.width(), area.height());
        painter.end();
    }

    QString title_;
    QPageLayout::Orientation orientation_;
    QMarginsF margins_;
    int pageCount_ = 0;
};
