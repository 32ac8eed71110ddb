#pragma once
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QBarCategoryAxis;
class TChartBarShapes;
class QStackedBarSeries;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGraphicsSimpleTextItem;
class QPushButton;
class QValueAxis;

// TChartPanel: the bar chart of the statistics windows with its tool row:
// "نوع نمودار" (bar shape), zoom in and out, "برچسب" (marks above the bars),
// "رنگ زمينه" (background gradient), "سه بعدي" (bars with depth: a top and a
// side face behind a shaded front) and "ذخيره نمودار" (the chart as it is
// shown, saved as a BMP picture). The bars are rectangles, pyramids standing
// on their base or on their tip, cylinders, ellipses or arrows, all drawn by
// the panel over the plot area. Each bar has its own colour. The window fills
// it with one value per label:
//
//   auto *chart = new TChartPanel(this);
//   chart->setTitle(QStringLiteral("نمودار انضباطي مدرسه"));
//   chart->setMarkStyle(TChartPanel::CountAndPercent);
//   chart->setData({"تاخير", "غيبت"}, {3, 1});
//
// Marks are drawn by the panel itself (not by the series) so that a mark can
// carry the bar's share of the total and the empty slots of the other bars
// carry none.
class TChartPanel : public QWidget
{
    Q_OBJECT
public:
    enum MarkStyle { Value, Percent, CountAndPercent };
    // In the order of "نوع نمودار".
    enum BarStyle { Rectangle, Pyramid, InvPyramid, Cylinder, Ellipse, Arrow };

    explicit TChartPanel(QWidget *parent = nullptr);

    // ---- content
    void setTitle(const QString &title);
    QString title() const;
    void setData(const QStringList &labels, const QList<qreal> &values);
    void clear() { setData({}, {}); }
    QStringList labels() const { return m_labels; }
    QList<qreal> values() const { return m_values; }

    // ---- appearance
    void setMarkStyle(MarkStyle style);
    void setLegendVisible(bool visible);   // one legend entry per bar, below the chart
    void setValueAxisVisible(bool visible);
    // The text of bar i's mark ("3 (75%)" and the like); empty when marks are off.
    QString markText(int i) const;
    QColor barColor(int i) const;
    static QColor paletteColor(int i);
    static constexpr int DistinctColours = 48;

    // ---- the tool row's states, also for the windows that set them at start
    bool marksVisible() const;
    void setMarksVisible(bool on);
    bool backgroundGradient() const;
    void setBackgroundGradient(bool on);
    bool threeD() const;
    void setThreeD(bool on);
    BarStyle barStyle() const;
    void setBarStyle(BarStyle style);
    void zoomIn();
    void zoomOut();
    bool isZoomed() const;

    // The chart drawn at its on-screen size, and that picture saved as a BMP
    // file ("ذخيره نمودار" asks for the file first).
    QPixmap picture();
    bool saveBmp(const QString &file);
    // Where bar i stands in chart coordinates (its front face, before any
    // depth); empty when it is not drawn.
    QRectF barRect(int i) const;
    // The depth of the bars in pixels: 0 unless "سه بعدي" is on.
    qreal depth() const;
    // How deep the bars are, as TeeChart's percentage of the plot (10 unless
    // a window starts with another); turning "سه بعدي" on sets 10 again.
    void setDepthPercent(int percent);
    int depthPercent() const { return m_depthPercent; }

    // Tests answer the save dialog through this; empty means cancelled.
    using FileChooser = std::function<QString(const QString &suggested)>;
    static void setFileChooser(FileChooser chooser);

    QChart *chart() const { return m_chart; }
    QChartView *chartView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void rebuild();
    void placeMarks();
    void applyBrushes();
    void saveClicked();
    friend class TChartBarShapes;

    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QComboBox *m_cbType = nullptr;
    QCheckBox *m_cbMarks = nullptr;
    QCheckBox *m_cbBack = nullptr;
    QCheckBox *m_cb3D = nullptr;
    QPushButton *m_btnZoomIn = nullptr;
    QPushButton *m_btnZoomOut = nullptr;
    QPushButton *m_btnSave = nullptr;
    QStackedBarSeries *m_series = nullptr;
    QBarCategoryAxis *m_axisX = nullptr;
    QValueAxis *m_axisY = nullptr;
    QList<QGraphicsSimpleTextItem *> m_marks;
    TChartBarShapes *m_shapes = nullptr;
    QStringList m_labels;
    QList<qreal> m_values;
    MarkStyle m_markStyle = Value;
    bool m_valueAxis = true;
    bool m_legend = false;
    int m_depthPercent = 10;
};
