/*
 * Tests TChartPanel, the statistics bar chart, through its API and through the pixels of the
 * picture it saves. Most cases switch off 3D and the background gradient, show the panel at a
 * fixed size, and then map chart values or bar rectangles from scene to view coordinates to sample
 * the picture. The picture has the chart view's size, as saveAsBitmap checks, so view coordinates
 * index it directly. The cases cover mark texts, one colour per bar, sharing bar sets when there
 * are more bars than colours, zoom steps, background and legend colours, bar shapes, 3D depth
 * shading and saving a bitmap through a file chooser hook that can be replaced.
 */
#include <QtTest>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLegendMarker>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTemporaryDir>
#include <QValueAxis>

#include "ChartPanel.h"

// The statistics windows' chart panel, shown at a fixed size with three bars
// (3, 1 and 0 events) unless a case says otherwise.
class TstChartPanel : public QObject
{
    Q_OBJECT

    static QValueAxis *valueAxis(TChartPanel &p)
    {
        // Returns the first vertical axis, or null if the chart has none or it is not a value
        // axis.
        const auto axes = p.chart()->axes(Qt::Vertical);
        return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
    }

    // Compares red, green and blue within a tolerance, ignoring alpha. Shading and antialiasing
    // keep sampled pixels from matching exactly.
    static bool near(const QColor &a, const QColor &b, int tolerance = 8)
    {
        return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
            && qAbs(a.blue() - b.blue()) <= tolerance;
    }

    static void show(TChartPanel &p)
    {
        // A fixed size, so bar rectangles and sample points are the same on every run.
        p.resize(700, 450);
        p.show();
        // Pixels are only painted once the window is exposed; QVERIFY returns from this helper
        // only, so a failure here still lets the caller go on.
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        // Lets pending layout and repaint events run before the caller maps points or grabs the
        // picture.
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void marks_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<qreal>>("values");
        QTest::addColumn<QStringList>("expected");
        // Percentages are of the sum of all bars: 3, 1 and 0 add up to 4, giving 75%, 25% and 0%.
        QTest::newRow("count and percentage") << int(TChartPanel::CountAndPercent) << QList<qreal>{3, 1, 0}
                                              << QStringList{"3 (75%)", "1 (25%)", "0 (0%)"};
        // 1 of 3 and 2 of 3 are rounded to whole percents, 33% and 67%.
        QTest::newRow("percentage only") << int(TChartPanel::Percent) << QList<qreal>{1, 2}
                                         << QStringList{"33%", "67%"};
        // Values are shown as given: no thousands separator and no extra decimals.
        QTest::newRow("values") << int(TChartPanel::Value) << QList<qreal>{1370, 2.5}
                                << QStringList{"1370", "2.5"};
        // When every bar is zero the sum is zero, and each mark still shows 0%.
        QTest::newRow("all bars empty") << int(TChartPanel::CountAndPercent) << QList<qreal>{0, 0}
                                        << QStringList{"0 (0%)", "0 (0%)"};
    }

    void marks()
    {
        QFETCH(int, style);
        QFETCH(QList<qreal>, values);
        QFETCH(QStringList, expected);
        TChartPanel p;
        // The style must be set before setData for the marks to be built in it.
        p.setMarkStyle(TChartPanel::MarkStyle(style));
        QStringList labels;
        for (int i = 0; i < values.size(); ++i)
            labels << QStringLiteral("مورد %1").arg(i + 1);
        p.setData(labels, values);
        QStringList got;
        for (int i = 0; i < values.size(); ++i)
            got << p.markText(i);
        QCOMPARE(got, expected);

        // "برچسب" off takes every mark away.
        p.setMarksVisible(false);
        for (int i = 0; i < values.size(); ++i)
            QVERIFY(p.markText(i).isEmpty());
    }

    // Each bar is drawn in its own colour: sampled in the middle of each bar
    // of the picture the panel saves.
    void oneColourPerBarInThePicture()
    {
        TChartPanel p;
        // Flat bars on a solid background, so the middle of each bar is exactly its colour.
        p.setThreeD(false);
        p.setBackgroundGradient(false);
        p.setData({"الف", "ب", "ج", "د"}, {4, 3, 2, 4});
        show(p);
        const QImage img = p.picture().toImage();
        const QPoint viewOrigin = p.chartView()->pos();
        QList<QColor> seen;
        auto *series = qobject_cast<QStackedBarSeries *>(p.chart()->series().first());
        QVERIFY(series);
        for (int i = 0; i < 4; ++i) {
            // Half a bar's value at its index is the middle of that bar, in scene coordinates.
            const QPointF mid = p.chart()->mapToPosition(QPointF(i, p.values().at(i) / 2), series);
            const QPoint at = p.chartView()->mapFromScene(mid);
            Q_UNUSED(viewOrigin);
            const QColor c = img.pixelColor(at);
            // The exact colour must match, not just a near one.
            QCOMPARE(c.rgb(), p.barColor(i).rgb());
            seen << c;
        }
        // Every pair of bars is compared, so no two bars may share a colour.
        for (int i = 0; i < seen.size(); ++i)
            for (int j = i + 1; j < seen.size(); ++j)
                QVERIFY2(seen.at(i) != seen.at(j), qPrintable(QString("bars %1 and %2 share a colour").arg(i).arg(j)));
        // With four bars, fewer than the palette, there is one bar set per bar and one legend
        // marker per set.
        QCOMPARE(series->barSets().size(), 4);
        QCOMPARE(p.chart()->legend()->markers().size(), 4);
    }

    // A chart longer than the palette (a whole grade's ranking) shares one
    // set per colour, so its bars grow linearly; each bar keeps its value, its
    // slot and the colour the picture shows for it.
    void longChartSharesSetsPerColour()
    {
        TChartPanel p;
        p.setThreeD(false);
        p.setBackgroundGradient(false);
        p.setLegendVisible(true);
        // Two full rounds of the palette plus five bars: enough that every set holds several bars.
        const int n = 2 * TChartPanel::DistinctColours + 5;
        QStringList labels;
        QList<qreal> values;
        for (int i = 0; i < n; ++i) {
            labels << QString::number(i + 1);
            // Values cycle from 1 to 7, so every bar is above zero and bars differ in height.
            values << 1 + i % 7;
        }
        p.setData(labels, values);
        auto *series = qobject_cast<QStackedBarSeries *>(p.chart()->series().first());
        QVERIFY(series);
        // The bars share sets: there are exactly as many sets as distinct colours, not one set per
        // bar.
        QCOMPARE(series->barSets().size(), TChartPanel::DistinctColours);
        for (int i = 0; i < n; ++i) {
            qreal stacked = 0;
            for (QBarSet *set : series->barSets())
                stacked += set->at(i);
            // The other sets hold zero at this bar's slot, so the stacked total is the bar's own
            // value.
            QCOMPARE(stacked, values.at(i));
            // Bar i lives in set i modulo the colour count: with D colours, bar D + 1 is in set 1.
            QCOMPARE(series->barSets().at(i % TChartPanel::DistinctColours)->at(i), values.at(i));
        }
        // Legend entries would name sets, not bars, so the legend stays hidden while sets are
        // shared, although it was asked for.
        QVERIFY(!p.chart()->legend()->isVisible());
        // A wide panel keeps many bars wide enough to sample their middle pixel.
        p.resize(2400, 600);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        const QImage img = p.picture().toImage();
        // The first bar, a bar in the second round of colours and the last bar are sampled.
        for (int i : {0, TChartPanel::DistinctColours + 1, n - 1}) {
            const QPointF mid = p.chart()->mapToPosition(QPointF(i, values.at(i) / 2), series);
            QCOMPARE(img.pixelColor(p.chartView()->mapFromScene(mid)).rgb(), p.barColor(i).rgb());
        }
        // With only three bars each has its own set again, and the requested legend comes back.
        p.setData(labels.mid(0, 3), values.mid(0, 3));
        QVERIFY(p.chart()->legend()->isVisible());
    }

    void zoomByTenPercent()
    {
        TChartPanel p;
        p.setData({"الف", "ب"}, {10, 20});
        show(p);
        QValueAxis *y = valueAxis(p);
        QVERIFY(y);
        // The span before zooming, to compare each step with.
        const qreal span = y->max() - y->min();
        QTest::mouseClick(p.findChild<QPushButton *>("BtnZoomIn"), Qt::LeftButton);
        QVERIFY(p.isZoomed());
        // Zooming in divides the span by 1.1, within 1% of the first span: a span of 22 becomes
        // 20.
        QVERIFY(qAbs((y->max() - y->min()) - span / 1.1) < span * 0.01);
        QTest::mouseClick(p.findChild<QPushButton *>("BtnZoomOut"), Qt::LeftButton);
        // Zooming out then divides by 0.9, so a span of 20 becomes about 22.2 rather than the
        // first 22.
        QVERIFY(qAbs((y->max() - y->min()) - span / 1.1 / 0.9) < span * 0.01);
        // New data starts unzoomed.
        p.setData({"الف"}, {5});
        // setData resets the zoom.
        QVERIFY(!p.isZoomed());
    }

    void backgroundGradientToggle()
    {
        TChartPanel p;
        p.setData({"الف", "ب"}, {1, 2});
        QVERIFY(p.threeD());            // on at start
        QVERIFY(p.backgroundGradient());
        // With the gradient on, the chart background is a linear gradient.
        QCOMPARE(p.chart()->backgroundBrush().style(), Qt::LinearGradientPattern);
        p.setBackgroundGradient(false);
        QCOMPARE(p.chart()->backgroundBrush().style(), Qt::SolidPattern);
        // The legend keeps each bar's plain colour whatever the bars look like.
        p.setLegendVisible(true);
        const auto markers = p.chart()->legend()->markers();
        QCOMPARE(markers.size(), 2);
        // The legend marker brush is the bar's plain colour, not a gradient or shade.
        QCOMPARE(markers.at(1)->brush().color(), p.barColor(1));
    }

    void barStylesOffered()
    {
        TChartPanel p;
        auto *type = p.findChild<QComboBox *>("cbChartType");
        QVERIFY(type);
        QStringList items;
        for (int i = 0; i < type->count(); ++i)
            items << type->itemText(i);
        // The combo box items in this order; their index selects the bar style.
        QCOMPARE(items, (QStringList{"Rectangle", "Pyramid", "InvPyramid", "Cilinder", "Ellipse", "Arrow"}));
        // Index 2 is the third item, the inverted pyramid.
        type->setCurrentIndex(2);
        QCOMPARE(p.barStyle(), TChartPanel::InvPyramid);
    }

    // Each shape sampled in the saved picture, at points given as fractions
    // of the bar's place (0,0 its top left): where the shape is, the bar's
    // colour; where the place is but not the shape, the white background.
    void shapesInThePicture_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QList<QPointF>>("inside");
        QTest::addColumn<QList<QPointF>>("outside");
        // A rectangle fills its whole place, so points near two corners are inside and nothing is
        // outside.
        QTest::newRow("rectangle") << int(TChartPanel::Rectangle) << QList<QPointF>{{0.5, 0.5}, {0.08, 0.05}, {0.92, 0.95}}
                                   << QList<QPointF>{};
        // A pyramid narrows to the top: both top corners are background and both bottom corners
        // are bar.
        QTest::newRow("pyramid") << int(TChartPanel::Pyramid) << QList<QPointF>{{0.5, 0.2}, {0.1, 0.95}, {0.9, 0.95}}
                                 << QList<QPointF>{{0.1, 0.1}, {0.9, 0.1}};
        // The inverted pyramid is the pyramid upside down, so the points are mirrored top to
        // bottom.
        QTest::newRow("inverted pyramid") << int(TChartPanel::InvPyramid)
                                          << QList<QPointF>{{0.5, 0.8}, {0.1, 0.05}, {0.9, 0.05}}
                                          << QList<QPointF>{{0.1, 0.9}, {0.9, 0.9}};
        // An ellipse touches the middles of the edges but leaves the corners empty.
        QTest::newRow("ellipse") << int(TChartPanel::Ellipse) << QList<QPointF>{{0.5, 0.5}, {0.5, 0.05}, {0.05, 0.5}}
                                 << QList<QPointF>{{0.05, 0.05}, {0.95, 0.95}};
        // For the arrow, points on the middle line and near the middle are inside; low left, mid
        // right and the top left corner are outside.
        QTest::newRow("arrow") << int(TChartPanel::Arrow) << QList<QPointF>{{0.5, 0.9}, {0.5, 0.1}, {0.4, 0.6}}
                               << QList<QPointF>{{0.1, 0.9}, {0.9, 0.45}, {0.1, 0.02}};
        // (Fractions of a quarter would fall on the value grid's lines.)
        // A cylinder is shaded across: its middle is the bar's colour.
        QTest::newRow("cylinder") << int(TChartPanel::Cylinder) << QList<QPointF>{{0.5, 0.5}, {0.5, 0.9}}
                                  << QList<QPointF>{};
    }

    void shapesInThePicture()
    {
        QFETCH(int, style);
        QFETCH(QList<QPointF>, inside);
        QFETCH(QList<QPointF>, outside);
        TChartPanel p;
        p.setThreeD(false);
        p.setBackgroundGradient(false);
        // Marks would print text over the bars and spoil the samples.
        p.setMarksVisible(false);
        p.setBarStyle(TChartPanel::BarStyle(style));
        // Two bars of value 4 and one of 3, so shapes are checked at two heights.
        p.setData({"الف", "ب", "ج"}, {4, 3, 4});
        show(p);
        // The flat picture is taken first, so the optional 3D picture below does not change what
        // is sampled.
        const QImage img = p.picture().toImage();
        // When this variable names a folder, 3D pictures of each style are also saved there as
        // chart_<style>.png, and 3D is switched off again afterwards.
        if (qEnvironmentVariableIsSet("TELVARINO_SHOT_DIR")) {
            p.setThreeD(true);
            QVERIFY(p.picture().save(qEnvironmentVariable("TELVARINO_SHOT_DIR") + QStringLiteral("/chart_%1.png").arg(style), "PNG"));
            p.setThreeD(false);
        }
        for (int i = 0; i < 3; ++i) {
            const QRectF r = p.barRect(i);
            // Bars must be large enough for the fraction points to land on distinct pixels away
            // from the edges.
            QVERIFY(r.width() > 40 && r.height() > 100);
            // Maps a fraction of the bar's place to a scene point, then to view coordinates in the
            // picture.
            auto sample = [&](QPointF f) {
                return img.pixelColor(p.chartView()->mapFromScene(
                    QPointF(r.left() + f.x() * r.width(), r.top() + f.y() * r.height())));
            };
            for (QPointF f : inside)
                QVERIFY2(near(sample(f), p.barColor(i)),
                         qPrintable(QString("bar %1 at %2,%3: %4").arg(i).arg(f.x()).arg(f.y()).arg(sample(f).name())));
            // Outside points must be exactly white: no shading or colour leaks past the shape.
            for (QPointF f : outside)
                QVERIFY2(sample(f) == QColor(Qt::white),
                         qPrintable(QString("bar %1 at %2,%3: %4").arg(i).arg(f.x()).arg(f.y()).arg(sample(f).name())));
        }
    }

    // "سه بعدي" gives the bars depth: a lighter top and a darker side behind
    // the front face, where the flat chart shows the background.
    void threeDGivesDepth()
    {
        TChartPanel p;
        p.setBackgroundGradient(false);
        p.setMarksVisible(false);
        p.setData({"الف", "ب"}, {4, 2});
        show(p);
        QVERIFY(p.threeD());
        // depth() is the 3D offset in scene units; it must be at least 5 so that half of it falls
        // clearly on the side or top face.
        const qreal d = p.depth();
        QVERIFY(d >= 5);
        QImage img = p.picture().toImage();
        for (int i = 0; i < 2; ++i) {
            const QRectF r = p.barRect(i);
            // Half the depth to the right of the front face, at mid height, lies on the side face.
            const QPoint side = p.chartView()->mapFromScene(QPointF(r.right() + d / 2, r.center().y()));
            // Half the depth up and to the right of the front's top edge lies on the top face.
            const QPoint top = p.chartView()->mapFromScene(QPointF(r.center().x() + d / 2, r.top() - d / 2));
            // The side is the bar colour darkened by darker(150) and the top is lightened by
            // lighter(125), within the tolerance.
            QVERIFY(near(img.pixelColor(side), p.barColor(i).darker(150)));
            QVERIFY(near(img.pixelColor(top), p.barColor(i).lighter(125)));
            // The front is shaded: lighter at its left than at its right.
            const QColor left = img.pixelColor(p.chartView()->mapFromScene(QPointF(r.left() + 3, r.center().y())));
            const QColor right = img.pixelColor(p.chartView()->mapFromScene(QPointF(r.right() - 3, r.center().y())));
            QVERIFY(left.lightness() > right.lightness());
        }
        // Flat again: no depth, the background where the side was.
        p.setThreeD(false);
        // Flat bars report a depth of exactly zero.
        QCOMPARE(p.depth(), 0.0);
        img = p.picture().toImage();
        const QRectF r = p.barRect(0);
        // Where the side face was, the flat picture shows the white background.
        QCOMPARE(img.pixelColor(p.chartView()->mapFromScene(QPointF(r.right() + d / 2, r.center().y() + 5))),
                 QColor(Qt::white));
        // The middle of a flat bar is exactly its colour.
        QCOMPARE(img.pixelColor(p.chartView()->mapFromScene(r.center())).rgb(), p.barColor(0).rgb());
    }

    // Other shapes get their depth too: the face pushed back, darker.
    void threeDShapesHaveDepth()
    {
        TChartPanel p;
        p.setBackgroundGradient(false);
        p.setMarksVisible(false);
        // A single pyramid, with 3D on by default.
        p.setBarStyle(TChartPanel::Pyramid);
        p.setData({"الف"}, {4});
        show(p);
        const qreal d = p.depth();
        const QImage img = p.picture().toImage();
        const QRectF r = p.barRect(0);
        // Up and right of the pyramid's base corner lies its pushed-back face.
        const QPoint behind = p.chartView()->mapFromScene(QPointF(r.right() + d / 2, r.bottom() - d / 2 - 4));
        QVERIFY(near(img.pixelColor(behind), p.barColor(0).darker(150)));
    }

    void saveAsBitmap_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // A name that already ends in .bmp is used as chosen.
        QTest::newRow("with extension") << "chart.bmp" << "chart.bmp";
        // A name without an extension gets .bmp added.
        QTest::newRow("extension added") << "chart" << "chart.bmp";
        // An empty choice means the dialog was cancelled, and nothing is written.
        QTest::newRow("cancelled") << "" << "";
    }

    void saveAsBitmap()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        TChartPanel p;
        p.setTitle(QStringLiteral("نمودار انضباطي مدرسه"));
        p.setData({"الف", "ب"}, {1, 2});
        show(p);
        // The chooser hook is static: it replaces the file dialog and returns an empty string to
        // mean cancel.
        TChartPanel::setFileChooser([&](const QString &) { return chosen.isEmpty() ? QString() : dir.filePath(chosen); });
        // Clicking the save button goes through the hook and writes the file.
        QTest::mouseClick(p.findChild<QPushButton *>("BtnSaveChart"), Qt::LeftButton);
        // The hook is reset so that later cases see the normal dialog again.
        TChartPanel::setFileChooser({});
        if (written.isEmpty()) {
            // A cancelled save leaves the folder without files.
            QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
            return;
        }
        QFile f(dir.filePath(written));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every BMP file starts with the two bytes "BM".
        QCOMPARE(f.read(2), QByteArray("BM"));
        f.close();
        QImage img(dir.filePath(written), "BMP");
        // The saved bitmap has the chart view's size, not the whole panel's.
        QCOMPARE(img.size(), p.chartView()->size());
    }
};

// Widgets are shown, so a full application object is needed.
QTEST_MAIN(TstChartPanel)
#include "tst_chartpanel.moc"
