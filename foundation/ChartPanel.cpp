#include "ChartPanel.h"
#include "ExportFolder.h"
#include "MessageDlgPersian.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QLocale>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtMath>
#include <algorithm>

namespace {
TChartPanel::FileChooser &fileChooser()
{
    static TChartPanel::FileChooser chooser;
    return chooser;
}

QString numberText(qreal v)
{
    // Counts are whole numbers; anything else keeps one decimal.
    if (qFuzzyCompare(v + 1.0, qRound64(v) + 1.0))
        return QString::number(qRound64(v));
    return QString::number(v, 'f', 1);
}
}

// The bars themselves, painted over the plot area: the series underneath
// is kept for the axes, the zoom and the legend, with its own bars
// transparent.
class TChartBarShapes : public QGraphicsItem
{
public:
    explicit TChartBarShapes(TChartPanel *panel) : QGraphicsItem(panel->chart()), m_panel(panel) { setZValue(5); }

    QRectF boundingRect() const override
    {
        const qreal d = m_panel->depth();
        return m_panel->chart()->plotArea().adjusted(-1, -d - 1, d + 1, 1);
    }

    void refresh()
    {
        prepareGeometryChange();
        update();
    }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const qreal d = m_panel->depth();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Zoomed bars are cut at the plot's edges, their depth included.
        p->setClipRect(m_panel->chart()->plotArea().adjusted(0, -d, d, 0));
        for (int i = 0; i < m_panel->m_values.size(); ++i) {
            const QRectF r = m_panel->barRect(i);
            if (r.width() > 0 && r.height() > 0)
                paintBar(p, r, m_panel->barColor(i), d, m_panel->m_values.at(i) < 0);
        }
        p->restore();
    }

private:
    // The front face of a bar standing in r (for a negative value the tip is
    // at the bottom).
    QPainterPath front(const QRectF &r, bool negative) const
    {
        const qreal tipY = negative ? r.bottom() : r.top();
        const qreal baseY = negative ? r.top() : r.bottom();
        const qreal cx = r.center().x();
        QPainterPath path;
        switch (m_panel->barStyle()) {
        case TChartPanel::Rectangle:
        case TChartPanel::Cylinder:
            path.addRect(r);
            break;
        case TChartPanel::Pyramid:
            path.addPolygon(QPolygonF({QPointF(r.left(), baseY), QPointF(r.right(), baseY), QPointF(cx, tipY)}));
            path.closeSubpath();
            break;
        case TChartPanel::InvPyramid:
            path.addPolygon(QPolygonF({QPointF(r.left(), tipY), QPointF(r.right(), tipY), QPointF(cx, baseY)}));
            path.closeSubpath();
            break;
        case TChartPanel::Ellipse:
            path.addEllipse(r);
            break;
        case TChartPanel::Arrow: {
            // A shaft of half the bar's width under a head of its full width.
            const qreal head = qMin(r.width() * 0.6, r.height());
            const qreal headY = negative ? tipY - head : tipY + head;
            const qreal q = r.width() / 4;
            path.addPolygon(QPolygonF({QPointF(cx - q, baseY), QPointF(cx - q, headY), QPointF(r.left(), headY),
                                       QPointF(cx, tipY), QPointF(r.right(), headY), QPointF(cx + q, headY),
                                       QPointF(cx + q, baseY)}));
            path.closeSubpath();
            break;
        }
        }
        return path;
    }

    void paintBar(QPainter *p, const QRectF &r, const QColor &c, qreal d, bool negative) const
    {
        const bool shaded = d > 0;
        const TChartPanel::BarStyle style = m_panel->barStyle();
        const QPen edge(c.darker(130), 0.8);
        QBrush face(c);
        if (shaded || style == TChartPanel::Cylinder) {
            // Light on one side, darker on the other: the face reads as rounded.
            QLinearGradient g(r.left(), 0, r.right(), 0);
            g.setColorAt(0, c.lighter(150));
            g.setColorAt(0.5, c);
            g.setColorAt(1, c.darker(160));
            face = QBrush(g);
        }
        if (style == TChartPanel::Cylinder) {
            // The body between two elliptic ends, seen from a little above.
            const qreal e = shaded ? d / 2 : r.width() * 0.12;
            QPainterPath body;
            body.addRect(r);
            body.addEllipse(QPointF(r.center().x(), r.bottom()), r.width() / 2, e);
            p->setPen(edge);
            p->setBrush(face);
            p->drawPath(body.simplified());
            p->setBrush(c.lighter(130));
            p->drawEllipse(QPointF(r.center().x(), r.top()), r.width() / 2, e);
            return;
        }
        const QPainterPath path = front(r, negative);
        if (shaded) {
            p->setPen(Qt::NoPen);
            if (style == TChartPanel::Rectangle) {
                const QPointF off(d, -d);
                p->setBrush(c.lighter(125));
                p->drawPolygon(QPolygonF({r.topLeft(), r.topRight(), r.topRight() + off, r.topLeft() + off}));
                p->setBrush(c.darker(150));
                p->drawPolygon(QPolygonF({r.topRight(), r.bottomRight(), r.bottomRight() + off, r.topRight() + off}));
            } else {
                // Any other shape: its face pushed back step by step.
                p->setBrush(c.darker(150));
                for (int k = qCeil(d); k >= 1; --k)
                    p->drawPath(path.translated(k, -k));
            }
        }
        p->setPen(edge);
        p->setBrush(face);
        p->drawPath(path);
    }

    TChartPanel *m_panel;
};

TChartPanel::TChartPanel(QWidget *parent)
    : QWidget(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("نوع نمودار"), this));
    m_cbType = new QComboBox(this);
    m_cbType->setObjectName(QStringLiteral("cbChartType"));
    m_cbType->addItems({QStringLiteral("Rectangle"), QStringLiteral("Pyramid"), QStringLiteral("InvPyramid"),
                        QStringLiteral("Cilinder"), QStringLiteral("Ellipse"), QStringLiteral("Arrow")});
    tools->addWidget(m_cbType);
    m_btnZoomIn = new QPushButton(QStringLiteral("بزرگنمايي +"), this);
    m_btnZoomIn->setObjectName(QStringLiteral("BtnZoomIn"));
    m_btnZoomOut = new QPushButton(QStringLiteral("کوچک نمايي -"), this);
    m_btnZoomOut->setObjectName(QStringLiteral("BtnZoomOut"));
    tools->addWidget(m_btnZoomIn);
    tools->addWidget(m_btnZoomOut);
    m_cbMarks = new QCheckBox(QStringLiteral("برچسب"), this);
    m_cbMarks->setObjectName(QStringLiteral("cbMarks"));
    m_cbMarks->setChecked(true);
    m_cbBack = new QCheckBox(QStringLiteral("رنگ زمينه"), this);
    m_cbBack->setObjectName(QStringLiteral("cbBackground"));
    m_cbBack->setChecked(true);
    m_cb3D = new QCheckBox(QStringLiteral("سه بعدي"), this);
    m_cb3D->setObjectName(QStringLiteral("cb3D"));
    m_cb3D->setChecked(true);
    tools->addWidget(m_cbMarks);
    tools->addWidget(m_cbBack);
    tools->addWidget(m_cb3D);
    tools->addStretch(1);
    m_btnSave = new QPushButton(QStringLiteral("ذخيره نمودار"), this);
    m_btnSave->setObjectName(QStringLiteral("BtnSaveChart"));
    tools->addWidget(m_btnSave);
    outer->addLayout(tools);

    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundRoundness(0);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->legend()->setVisible(false);
    QFont tf = font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.3);
    m_chart->setTitleFont(tf);
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    // The bars and their labels read left to right in date and month order.
    m_view->setLayoutDirection(Qt::LeftToRight);
    m_chart->setLayoutDirection(Qt::LeftToRight);
    outer->addWidget(m_view, 1);
    m_shapes = new TChartBarShapes(this);

    connect(m_btnZoomIn, &QPushButton::clicked, this, &TChartPanel::zoomIn);
    connect(m_btnZoomOut, &QPushButton::clicked, this, &TChartPanel::zoomOut);
    connect(m_cbMarks, &QCheckBox::toggled, this, [this] { placeMarks(); });
    connect(m_cbBack, &QCheckBox::toggled, this, [this] { applyBrushes(); });
    connect(m_cb3D, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_depthPercent = 10;
        placeMarks();
    });
    connect(m_cbType, &QComboBox::currentIndexChanged, this, [this] { placeMarks(); });
    connect(m_btnSave, &QPushButton::clicked, this, &TChartPanel::saveClicked);
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeMarks(); });

    rebuild();
}

void TChartPanel::setTitle(const QString &title) { m_chart->setTitle(title); }
QString TChartPanel::title() const { return m_chart->title(); }

void TChartPanel::setData(const QStringList &labels, const QList<qreal> &values)
{
    m_labels = labels;
    m_values = values;
    while (m_values.size() < m_labels.size())
        m_values.append(0);
    m_values.resize(m_labels.size());
    rebuild();
}

void TChartPanel::setMarkStyle(MarkStyle style)
{
    m_markStyle = style;
    placeMarks();
}

void TChartPanel::setLegendVisible(bool visible)
{
    m_legend = visible;
    m_chart->legend()->setVisible(visible && m_labels.size() <= DistinctColours);
}

void TChartPanel::setValueAxisVisible(bool visible)
{
    m_valueAxis = visible;
    if (m_axisY)
        m_axisY->setVisible(visible);
}

QColor TChartPanel::paletteColor(int i)
{
    // Well-separated hues first, then the same hues darker; DistinctColours
    // in all before they repeat.
    static const QList<QColor> base = {
        QColor(220, 60, 60),   QColor(60, 120, 220), QColor(60, 170, 80),  QColor(240, 170, 40),
        QColor(150, 80, 190),  QColor(40, 180, 190), QColor(230, 110, 170), QColor(140, 110, 60),
        QColor(120, 190, 40),  QColor(90, 90, 160),  QColor(250, 130, 80),  QColor(100, 150, 150)};
    const QColor c = base.at(i % base.size());
    const int round = i / base.size();
    return round == 0 ? c : c.darker(100 + 25 * (round % 4));
}

QColor TChartPanel::barColor(int i) const { return paletteColor(i); }

QString TChartPanel::markText(int i) const
{
    if (!marksVisible() || i < 0 || i >= m_values.size())
        return QString();
    const qreal v = m_values.at(i);
    qreal total = 0;
    for (qreal x : m_values)
        total += x;
    const QString pct = total != 0 ? QString::number(qRound(v * 100.0 / total)) + QLatin1Char('%') : QStringLiteral("0%");
    switch (m_markStyle) {
    case Value:
        return numberText(v);
    case Percent:
        return pct;
    case CountAndPercent:
        return numberText(v) + QStringLiteral(" (") + pct + QLatin1Char(')');
    }
    return QString();
}

bool TChartPanel::marksVisible() const { return m_cbMarks->isChecked(); }
void TChartPanel::setMarksVisible(bool on) { m_cbMarks->setChecked(on); }
bool TChartPanel::backgroundGradient() const { return m_cbBack->isChecked(); }
void TChartPanel::setBackgroundGradient(bool on) { m_cbBack->setChecked(on); }
bool TChartPanel::threeD() const { return m_cb3D->isChecked(); }
void TChartPanel::setThreeD(bool on) { m_cb3D->setChecked(on); }
TChartPanel::BarStyle TChartPanel::barStyle() const { return BarStyle(qMax(0, m_cbType->currentIndex())); }
void TChartPanel::setBarStyle(BarStyle style) { m_cbType->setCurrentIndex(int(style)); }

QRectF TChartPanel::barRect(int i) const
{
    if (!m_series || i < 0 || i >= m_values.size())
        return {};
    const qreal half = m_series->barWidth() / 2;
    const QPointF a = m_chart->mapToPosition(QPointF(i - half, 0), m_series);
    const QPointF b = m_chart->mapToPosition(QPointF(i + half, m_values.at(i)), m_series);
    return QRectF(a, b).normalized();
}

qreal TChartPanel::depth() const
{
    if (!threeD() || m_values.isEmpty() || !m_series)
        return 0;
    // A share of the plot's height (at 10 % never deeper than half a bar is
    // wide, so the bars stay apart), and at any share within the room the
    // value axis leaves above the highest bar and less than a bar's width.
    const qreal share = m_depthPercent / 100.0;
    const qreal height = m_chart->plotArea().height();
    const qreal width = m_chart->plotArea().width() / m_values.size() * m_series->barWidth();
    return qMax<qreal>(1, std::min({height * share, width * share * 5, width * 0.8, height * 0.12}));
}

void TChartPanel::setDepthPercent(int percent)
{
    m_depthPercent = qBound(0, percent, 100);
    placeMarks();
}

void TChartPanel::zoomIn()
{
    m_chart->zoom(1.1);
    placeMarks();
}

void TChartPanel::zoomOut()
{
    m_chart->zoom(0.9);
    placeMarks();
}

bool TChartPanel::isZoomed() const { return m_chart->isZoomed(); }

void TChartPanel::rebuild()
{
    m_chart->zoomReset();
    m_chart->removeAllSeries();
    // The chart deleted the series; the axis changes below lay the chart out
    // again, and the marks must not look at the old series meanwhile.
    m_series = nullptr;
    // The axes live as long as the chart; each filling only changes them.
    if (!m_axisX) {
        m_axisX = new QBarCategoryAxis;
        m_axisY = new QValueAxis;
        m_axisY->setLabelFormat(QStringLiteral("%g"));
        m_chart->addAxis(m_axisX, Qt::AlignBottom);
        m_chart->addAxis(m_axisY, Qt::AlignLeft);
    }
    m_axisX->clear();
    m_axisX->append(m_labels);
    m_axisX->setLabelsFont(font());

    // One set per colour, holding the values of its bars in their own slots
    // only: a stacked series then gives every bar its own colour (and, up to
    // one bar per colour, its own legend entry) while the bars keep their
    // full width. The palette repeats after DistinctColours, so a longer
    // chart shares the sets and stays linear in its bars rather than
    // square.
    m_series = new QStackedBarSeries;
    m_series->setBarWidth(0.7);
    const int n = int(m_labels.size());
    const int sets = qMin(n, DistinctColours);
    for (int k = 0; k < sets; ++k) {
        auto *set = new QBarSet(m_labels.at(k));
        for (int j = 0; j < n; ++j)
            set->append(j % sets == k ? m_values.at(j) : 0.0);
        m_series->append(set);
    }
    // Shared sets would name only their first bar.
    m_chart->legend()->setVisible(m_legend && n <= DistinctColours);
    m_chart->addSeries(m_series);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);
    qreal maxV = 0, minV = 0;
    for (qreal v : m_values)
        maxV = qMax(maxV, v), minV = qMin(minV, v);
    // Head room for the marks above the highest bar.
    m_axisY->setRange(minV, maxV <= 0 ? 1 : maxV * 1.15);
    m_axisY->applyNiceNumbers();
    m_axisY->setVisible(m_valueAxis);

    qDeleteAll(m_marks);
    m_marks.clear();
    for (int i = 0; i < m_labels.size(); ++i) {
        auto *mark = new QGraphicsSimpleTextItem(m_chart);
        mark->setFont(font());
        mark->setZValue(10);
        m_marks.append(mark);
    }
    applyBrushes();
    placeMarks();
}

void TChartPanel::applyBrushes()
{
    if (backgroundGradient()) {
        QLinearGradient g(0, 0, 0, 1);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(200, 215, 240));
        m_chart->setBackgroundBrush(g);
    } else {
        m_chart->setBackgroundBrush(Qt::white);
    }
    if (!m_series)
        return;
    // The bars are painted by the panel; the series only holds their places.
    const QList<QBarSet *> sets = m_series->barSets();
    for (QBarSet *set : sets) {
        set->setBrush(Qt::NoBrush);
        set->setPen(Qt::NoPen);
    }
    // The legend shows each bar's colour plainly.
    const QList<QLegendMarker *> markers = m_chart->legend()->markers(m_series);
    for (int i = 0; i < markers.size(); ++i) {
        markers.at(i)->setBrush(barColor(i));
        markers.at(i)->setPen(QPen(barColor(i).darker(130)));
    }
    update();
}

void TChartPanel::placeMarks()
{
    if (m_shapes)
        m_shapes->refresh();
    const QRectF plot = m_chart->plotArea();
    const qreal d = depth();
    for (int i = 0; i < m_marks.size(); ++i) {
        QGraphicsSimpleTextItem *mark = m_marks.at(i);
        const QString text = markText(i);
        mark->setText(text);
        if (text.isEmpty() || !m_series) {
            mark->hide();
            continue;
        }
        const QPointF top = m_chart->mapToPosition(QPointF(i, qMax<qreal>(0, m_values.at(i))), m_series);
        const QRectF r = mark->boundingRect();
        // Above the bar's depth where it has one.
        const qreal lift = m_values.at(i) > 0 ? d : 0;
        const QPointF at(top.x() + lift / 2 - r.width() / 2, top.y() - lift - r.height() - 2);
        mark->setPos(at);
        mark->setVisible(plot.adjusted(-1, -r.height() - 4 - lift, 1, 1).contains(top));
    }
}

void TChartPanel::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    placeMarks();
}

QPixmap TChartPanel::picture()
{
    placeMarks();
    return m_view->grab();
}

bool TChartPanel::saveBmp(const QString &file)
{
    return picture().save(file, "BMP");
}

void TChartPanel::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

void TChartPanel::saveClicked()
{
    QString file = fileChooser()
        ? fileChooser()(QString())
        : QFileDialog::getSaveFileName(this, QStringLiteral("ذخيره نمودار"), ExportFolder::proposed(QString()),
                                       QStringLiteral("Bitmap (*.bmp)"));
    if (file.isEmpty())
        return;
    ExportFolder::remember(file);
    if (QFileInfo(file).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".bmp");
    if (!saveBmp(file))
        MessageDlgPersian(QStringLiteral("خطا"), QStringLiteral("ذخيره نمودار در فايل انجام نشد :\n") + file,
                          TMsgDlgButtons(mbOK), mtError);
}
