#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class TReportDataSource;

// Charts in report templates, drawn by Qt Charts into a picture.
namespace ReportChart {
struct Spec {
    QString type = QStringLiteral("bar"); // bar, hbar, line, pie
    QString title;
    QString categoryField;                // one category (bar label, pie slice) per row
    QStringList valueFields;              // one series per field
    QStringList seriesNames;              // legend texts; the field names when empty
    bool showLabels = true;               // value labels on bars and slices
    bool showLegend = false;
};

// Draws the chart over every row of `data` into a picture of `size` pixels.
// The data source's current row is restored afterwards.
QImage render(const Spec &spec, TReportDataSource *data, QSize size, const QString &fontFamily);
}
