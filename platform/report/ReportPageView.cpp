/*
 * Shows a report's pages stacked in a scroll area, with all sizes kept in page pixels (1/96 inch)
 * times m_zoom. The inner Pages widget is the scrolled content: relayout sizes it to hold every
 * page plus gaps and shadows, and its paintEvent draws only the pages that meet the exposed
 * rectangle. The zoom comes either from the zoom steps or from the fit mode, which resize and
 * relayout apply again. The current page is worked out from the scroll position, and
 * previewChanged fires on scrolling and on every relayout.
 */
#include "ReportPageView.h"
#include "Report.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QtMath>

namespace {
constexpr int kGap = 12;   // grey between the pages and around them
}

// Content widget of the scroll area; it reads the view's report, zoom and page geometry on each
// paint.
class TReportPageView::Pages : public QWidget
{
public:
    explicit Pages(TReportPageView *view) : QWidget(view), m_view(view) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(0xa0, 0xa0, 0xa4));
        TReport *report = m_view->m_report;
        if (!report)
            return;
        const qreal zoom = m_view->m_zoom;
        // Page size on screen: page pixels times zoom, so the painter below is scaled by the same
        // zoom and renderPage draws in page pixels.
        const QSizeF page = m_view->pageSize() * zoom;
        const int count = m_view->pageCount();
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < count; ++i) {
            // Page i's top sits at kGap + i * (height + kGap); for A4 at zoom 1 the height is
            // about 1122.5, so page 2 (i = 1) starts at about 1146.5.
            const QRectF box(kGap, kGap + i * (page.height() + kGap), page.width(), page.height());
            // Widened by 3 so a shadow strip alone in the exposed area is still redrawn.
            if (!box.adjusted(0, 0, 3, 3).intersects(event->rect()))
                continue;
            p.fillRect(box.translated(3, 3), QColor(0x40, 0x40, 0x40));   // its shadow
            p.fillRect(box, Qt::white);
            p.save();
            p.setClipRect(box);
            p.translate(box.topLeft());
            p.scale(zoom, zoom);
            report->renderPage(&p, i);
            p.restore();
        }
    }

private:
    TReportPageView *m_view;
};

TReportPageView::TReportPageView(TReport *report, QWidget *parent)
    : QScrollArea(parent), m_report(report), m_pages(new Pages(this))
{
    setLayoutDirection(Qt::LeftToRight);   // the pages' own coordinates
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidget(m_pages);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TReportPageView::previewChanged);
    relayout();
}

QSizeF TReportPageView::pageSize() const
{
    if (!m_report)
        return {};
    // Millimetres to inches (divide by 25.4), then 96 pixels per inch; 210 mm gives about 793.7
    // pixels.
    return m_report->pageSizeMm() / 25.4 * 96;
}

int TReportPageView::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

int TReportPageView::currentPage() const
{
    // One page plus the gap below it, in screen pixels.
    const qreal step = pageSize().height() * m_zoom + kGap;
    if (pageCount() == 0 || step <= 0)
        return 0;
    // The point halfway down the viewport, measured from the first page's top. Example: A4 at zoom
    // 1 gives a step of about 1134.5; scroll 0 and a viewport 800 high give 388, so page 1.
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2 - kGap;
    return qBound(1, int(middle / step) + 1, pageCount());
}

void TReportPageView::setCurrentPage(int page)
{
    if (page < 1 || page > pageCount())
        return;
    // Page (page - 1) starts (page - 1) steps down, so scrolling there leaves kGap of grey above
    // it; out-of-range pages are ignored above.
    verticalScrollBar()->setValue(qRound((page - 1) * (pageSize().height() * m_zoom + kGap)));
}

void TReportPageView::updatePreview()
{
    relayout();
    m_pages->update();
}

void TReportPageView::zoomIn()
{
    // A manual zoom ends any fit mode, so later resizes keep this zoom; steps of 1.25 stay between
    // 0.1 and 8.
    m_fit = FitNone;
    m_zoom = qMin(m_zoom * 1.25, 8.0);
    relayout();
}

void TReportPageView::zoomOut()
{
    m_fit = FitNone;
    m_zoom = qMax(m_zoom / 1.25, 0.1);
    relayout();
}

void TReportPageView::fitInView()
{
    m_fit = FitWhole;
    relayout();
}

void TReportPageView::fitToWidth()
{
    m_fit = FitWidth;
    relayout();
}

void TReportPageView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Only fit modes depend on the viewport size; a fixed zoom keeps the layout as it is.
    if (m_fit != FitNone)
        relayout();
}

void TReportPageView::relayout()
{
    const QSizeF page = pageSize();
    // No report, or a report without a page size: the content just fills the viewport.
    if (page.isEmpty()) {
        m_pages->resize(viewport()->size());
        Q_EMIT previewChanged();
        return;
    }
    // Read before the zoom changes so the same page is scrolled back into view afterwards.
    const int page0 = currentPage();
    // The scroll bar's width is always taken off, shown or not, so the fitted zoom does not depend
    // on its visibility.
    const qreal room = viewport()->width() - 2 * kGap - verticalScrollBar()->sizeHint().width();
    if (m_fit == FitWidth)
        m_zoom = qMax(0.1, room / page.width());
    else if (m_fit == FitWhole)
        m_zoom = qMax(0.1, qMin(room / page.width(), (viewport()->height() - 2 * kGap) / page.height()));
    // At least one page slot, so a report with a page size but no pages still gets a page-sized
    // area.
    const int count = qMax(1, pageCount());
    // The extra 3 pixels leave room for the last page's shadow.
    m_pages->resize(qCeil(page.width() * m_zoom) + 2 * kGap + 3,
                    qCeil(count * (page.height() * m_zoom + kGap)) + kGap + 3);
    if (page0 > 0)
        setCurrentPage(page0);
    m_pages->update();
    Q_EMIT previewChanged();
}
