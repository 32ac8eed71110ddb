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
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLinearGradient>
#include <QLocale>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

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
    // Qt Charts draws rectangular bars only; the other shapes have no counterpart.
    m_cbType->addItem(QStringLiteral("Rectangle"));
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

    connect(m_btnZoomIn, &QPushButton::clicked, this, &TChartPanel::zoomIn);
    connect(m_btnZoomOut, &QPushButton::clicked, this, &TChartPanel::zoomOut);
    connect(m_cbMarks, &QCheckBox::toggled, this, [this] { placeMarks(); });
    connect(m_cbBack, &QCheckBox::toggled, this, [this] { applyBrushes(); });
    connect(m_cb3D, &QCheckBox::toggled, this, [this] { applyBrushes(); });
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
bool TChartPanel::shading() const { return m_cb3D->isChecked(); }
void TChartPanel::setShading(bool on) { m_cb3D->setChecked(on); }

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
    const QList<QBarSet *> sets = m_series->barSets();
    for (int i = 0; i < sets.size(); ++i) {
        const QColor c = barColor(i);
        if (shading()) {
            // Light on one side, darker on the other: the bar reads as rounded.
            QLinearGradient g(0, 0, 1, 0);
            g.setCoordinateMode(QGradient::ObjectBoundingMode);
            g.setColorAt(0, c.lighter(150));
            g.setColorAt(0.45, c);
            g.setColorAt(1, c.darker(160));
            sets.at(i)->setBrush(g);
        } else {
            sets.at(i)->setBrush(c);
        }
        sets.at(i)->setColor(c); // the legend's marker
        sets.at(i)->setBorderColor(c.darker(130));
    }
    // The legend draws its markers with the set's brush: keep them plain.
    update();
}

void TChartPanel::placeMarks()
{
    const QRectF plot = m_chart->plotArea();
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
        const QPointF at(top.x() - r.width() / 2, top.y() - r.height() - 2);
        mark->setPos(at);
        mark->setVisible(plot.adjusted(-1, -r.height() - 4, 1, 1).contains(top));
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
