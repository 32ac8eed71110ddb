/*
 * Builds report charts in two steps. collect reads one category and one value per series from each
 * row of a data source, and render turns those figures into a Qt Charts chart of the spec's type,
 * drawn through a throwaway graphics scene into an image. pictureKey flattens the spec, size, font
 * and every figure into one string, so a caller can reuse a picture when the keys are equal. The
 * data-source overload of render just collects first.
 */
#include "ReportChart.h"
#include "ReportDataSource.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

ReportChart::Figures ReportChart::collect(const Spec &spec, TReportDataSource *data)
{
    Figures figures;
    // One value list per field is sized up front, so a null source still yields as many empty
    // series as there are fields.
    figures.values.resize(spec.valueFields.size());
    if (!data)
        return figures;
    QList<int> fieldIdx;
    for (const QString &f : spec.valueFields)
        fieldIdx.append(data->fieldIndex(f));
    // When the category field is missing (index -1), rows are numbered from 1 instead; three rows
    // give categories 1, 2 and 3.
    const int catIdx = data->fieldIndex(spec.categoryField);
    // Remembered so the walk does not leave the source on its last row. A value of -1 means no row
    // was current, and nothing is restored.
    const int saved = data->currentRow();
    const int n = data->rowCount();
    for (int r = 0; r < n; ++r) {
        // The walk stops at the first row the source cannot reach, so categories and every value
        // list stay the same length.
        if (!data->setCurrentRow(r))
            break;
        figures.categories.append(catIdx >= 0 ? data->value(catIdx).toString().trimmed() : QString::number(r + 1));
        for (int s = 0; s < fieldIdx.size(); ++s)
            figures.values[s].append(data->value(fieldIdx.at(s)).toDouble());
    }
    if (saved >= 0)
        data->setCurrentRow(saved);
    return figures;
}

QString ReportChart::pictureKey(const Spec &spec, const Figures &figures, QSize size, const QString &fontFamily)
{
    // Unit separators between the parts: no text of a chart holds them.
    const QChar sep(0x1F), sub(0x1E);
    QString key = spec.type.toLower() + sep + spec.title + sep + spec.seriesNames.join(sub) + sep
        + spec.valueFields.join(sub) + sep + (spec.showLabels ? u'1' : u'0') + (spec.showLegend ? u'1' : u'0') + sep
        + QString::number(size.width()) + u'x' + QString::number(size.height()) + sep + fontFamily + sep
        + figures.categories.join(sub) + sep;
    for (const QList<qreal> &series : figures.values) {
        for (qreal v : series)
            key += QString::number(v, 'g', 17) + sub;
        key += sep;
    }
    return key;
}

QImage ReportChart::render(const Spec &spec, TReportDataSource *data, QSize size, const QString &fontFamily)
{
    return render(spec, collect(spec, data), size, fontFamily);
}

namespace {
// A line series of a point chart, its values labelled when asked, on both axes.
void addPointSeries(QChart *chart, QLineSeries *series, QAbstractAxis *axisX, QAbstractAxis *axisY, bool labels,
                    const QFont &font)
{
    series->setPointLabelsVisible(labels);
    series->setPointLabelsFont(font);
    series->setPointLabelsFormat(QStringLiteral("@yPoint"));
    chart->addSeries(series);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
}
}

QImage ReportChart::render(const Spec &spec, const Figures &figures, QSize size, const QString &fontFamily)
{
    const QStringList &categories = figures.categories;
    const QList<QList<qreal>> &values = figures.values;

    auto *chart = new QChart;
    QFont font(fontFamily);
    // Label text grows with the picture height: a 560-pixel-high chart gets 20-pixel labels, and
    // anything under 280 pixels stays at 10.
    font.setPixelSize(qMax(10, size.height() / 28));
    chart->setTitleFont(QFont(fontFamily, -1, QFont::Bold));
    {
        QFont tf = font;
        tf.setBold(true);
        // The title is bold and a step larger: 560 pixels high gives 25 pixels (560/22,
        // truncated), and 12 is the least.
        tf.setPixelSize(qMax(12, size.height() / 22));
        chart->setTitleFont(tf);
    }
    chart->setTitle(spec.title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(spec.showLegend);
    chart->legend()->setFont(font);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setBackgroundRoundness(0);

    auto seriesName = [&](int s) {
        // The legend falls back to the value field's name when seriesNames is shorter than
        // valueFields.
        return s < spec.seriesNames.size() ? spec.seriesNames.at(s) : spec.valueFields.at(s);
    };
    const QString type = spec.type.toLower();
    if (type == QLatin1String("pie")) {
        auto *series = new QPieSeries;
        // A pie shows only the first series, and a missing value reads as 0.
        const QList<qreal> vals = values.value(0);
        for (int i = 0; i < categories.size(); ++i) {
            QPieSlice *slice = series->append(categories.at(i), vals.value(i));
            slice->setLabelVisible(spec.showLabels);
            slice->setLabelFont(font);
        }
        chart->addSeries(series);
    } else if (type == QLatin1String("xy")) {
        auto *axisX = new QValueAxis;
        axisX->setLabelsFont(font);
        axisX->setLabelFormat(QStringLiteral("%g"));
        auto *axisY = new QValueAxis;
        axisY->setLabelsFont(font);
        axisY->setLabelFormat(QStringLiteral("%g"));
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        // minX and maxX start from the first numeric category (tracked by `any`), while maxV
        // starts at 0, so the value axis never begins above zero.
        qreal maxV = 0, minX = 0, maxX = 0;
        bool any = false;
        for (int s = 0; s < values.size(); ++s) {
            auto *series = new QLineSeries;
            series->setName(seriesName(s));
            series->setPointsVisible(true);
            for (int i = 0; i < values.at(s).size() && i < categories.size(); ++i) {
                bool ok = false;
                const qreal x = categories.at(i).toDouble(&ok);
                if (!ok)
                    continue;   // a category that is no number has no place on the axis
                series->append(x, values.at(s).at(i));
                maxV = qMax(maxV, values.at(s).at(i));
                minX = any ? qMin(minX, x) : x;
                maxX = any ? qMax(maxX, x) : x;
                any = true;
            }
            addPointSeries(chart, series, axisX, axisY, spec.showLabels, font);
        }
        // The scale starts at 0 (a score), with a little room after the last.
        const qreal span = qMax<qreal>(1, maxX - qMin<qreal>(0, minX));
        // For categories 10 to 20, span is 20 (measured from 0), so the axis runs from 0 to 21
        // before applyNiceNumbers rounds it. A negative smallest category moves the start below 0.
        axisX->setRange(qMin<qreal>(0, minX), maxX + span * 0.05);
        axisX->applyNiceNumbers();
        // This leaves 15% headroom above the largest value; with no positive value the axis runs
        // from 0 to 1.
        axisY->setRange(0, maxV > 0 ? maxV * 1.15 : 1);
        axisY->applyNiceNumbers();
    } else if (type == QLatin1String("line")) {
        auto *axisX = new QBarCategoryAxis;
        axisX->append(categories);
        axisX->setLabelsFont(font);
        auto *axisY = new QValueAxis;
        axisY->setLabelsFont(font);
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        qreal maxV = 0;
        for (int s = 0; s < values.size(); ++s) {
            auto *series = new QLineSeries;
            series->setName(seriesName(s));
            for (int i = 0; i < values.at(s).size(); ++i) {
                // Points sit at positions 0, 1, 2, ... along the category axis, not at a value
                // read from the category text.
                series->append(i, values.at(s).at(i));
                maxV = qMax(maxV, values.at(s).at(i));
            }
            addPointSeries(chart, series, axisX, axisY, spec.showLabels, font);
        }
        axisY->setRange(0, maxV > 0 ? maxV * 1.1 : 1);
    } else {
        // Any type other than pie, xy or line, including an unknown one, draws bars; only hbar
        // turns them sideways.
        const bool horizontal = type == QLatin1String("hbar");
        QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                                : static_cast<QAbstractBarSeries *>(new QBarSeries);
        qreal maxV = 0;
        for (int s = 0; s < values.size(); ++s) {
            auto *set = new QBarSet(seriesName(s));
            for (qreal v : values.at(s)) {
                set->append(v);
                maxV = qMax(maxV, v);
            }
            set->setLabelFont(font);
            set->setLabelColor(Qt::black);
            series->append(set);
        }
        series->setLabelsVisible(spec.showLabels);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        chart->addSeries(series);
        auto *axisC = new QBarCategoryAxis;
        axisC->append(categories);
        axisC->setLabelsFont(font);
        auto *axisV = new QValueAxis;
        axisV->setLabelsFont(font);
        axisV->setRange(0, maxV > 0 ? maxV * 1.15 : 1);
        chart->addAxis(axisC, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(axisV, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(axisC);
        series->attachAxis(axisV);
    }

    // The chart must sit in a scene, laid out at the full picture size, to be rendered without a
    // view. The source and target rectangles are equal, so nothing is scaled.
    QGraphicsScene scene;
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        scene.render(&p, QRectF(QPointF(0, 0), QSizeF(size)), QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return image; // the scene deletes the chart
}
