#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class TReportDataSource;

// Charts in report templates, drawn by Qt Charts into a picture.
namespace ReportChart {
struct Spec {
    // bar, hbar, line, pie; xy: a line whose points stand on a value axis at
    // their categories read as numbers (scores spaced as they lie apart).
    QString type = QStringLiteral("bar");
    QString title;
    QString categoryField;                // one category (bar label, pie slice) per row
    QStringList valueFields;              // one series per field
    QStringList seriesNames;              // legend texts; the field names when empty
    bool showLabels = true;               // value labels on bars and slices
    bool showLegend = false;
};

// The figures a chart shows: one category per row, one list of values per
// series.
struct Figures {
    QStringList categories;
    QList<QList<qreal>> values;
};

// Reads the figures over every row of `data`; the data source's current row
// is restored afterwards.
Figures collect(const Spec &spec, TReportDataSource *data);

// Draws the chart into a picture of `size` pixels.
QImage render(const Spec &spec, const Figures &figures, QSize size, const QString &fontFamily);
QImage render(const Spec &spec, TReportDataSource *data, QSize size, const QString &fontFamily);

// Text that tells two charts apart: equal for charts that draw the same
// picture (the same spec, figures, size and font).
QString pictureKey(const Spec &spec, const Figures &figures, QSize size, const QString &fontFamily);
}
