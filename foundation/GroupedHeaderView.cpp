/*
 * Replaces a table's horizontal header with one that can draw column groups in two rows. setGroups
 * stores the column ranges, then relayouts and repaints, and sizeHint gives at least two title
 * lines of height once any group exists. paintSection runs for each visible section. A grouped
 * column gets its own title in the lower half, and its group's title is drawn across the span of
 * the group's visible columns in the upper half, clipped to the viewport. An ungrouped column is
 * painted by the base class over the full height.
 */
#include "GroupedHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

TGroupedHeaderView::TGroupedHeaderView(QTableView *view)
    : QHeaderView(Qt::Horizontal, view)
{
    // The old header's settings are read here, before the swap at the end of the constructor makes
    // this header the view's own.
    const QHeaderView *old = view->horizontalHeader();
    setDefaultAlignment(old->defaultAlignment());
    setMinimumHeight(old->minimumHeight());
    setHighlightSections(old->highlightSections());
    setStretchLastSection(old->stretchLastSection());
    // Clickability is forced on, whatever the old header had.
    setSectionsClickable(true);
    setSortIndicatorShown(old->isSortIndicatorShown());
    view->setHorizontalHeader(this);
}

void TGroupedHeaderView::setGroups(const QList<Group> &groups)
{
    m_groups = groups;
    // updateGeometries lets the view pick up the taller sizeHint as soon as groups arrive.
    updateGeometries();
    viewport()->update();
}

int TGroupedHeaderView::groupOf(int section) const
{
    // Linear search where the first matching group wins. For {first 8, count 2}, sections 8 and 9
    // give that group and section 10 gives -1.
    for (int g = 0; g < m_groups.size(); ++g)
        if (section >= m_groups.at(g).first && section < m_groups.at(g).first + m_groups.at(g).count)
            return g;
    return -1;
}

QRect TGroupedHeaderView::groupRect(int group) const
{
    QRect r;
    const Group &g = m_groups.at(group);
    // Stops at count(), so a group reaching past the model's columns is cut short. Hidden sections
    // add nothing, and if all of them are hidden the result is a null rect.
    for (int s = g.first; s < g.first + g.count && s < count(); ++s)
        if (!isSectionHidden(s))
            r |= QRect(sectionViewportPosition(s), 0, sectionSize(s), height() / 2);
    return r;
}

QSize TGroupedHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (!m_groups.isEmpty()) {
        // Two rows of titles, each as high as one title line needs.
        const int line = fontMetrics().height() + 8;
        size.setHeight(qMax(size.height(), 2 * line));
    }
    return size;
}

void TGroupedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const int g = groupOf(logicalIndex);
    if (g < 0) {
        // Ungrouped columns keep the full header height, so their titles fill both rows.
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The column's own title in the lower row.
    const int half = rect.height() / 2;
    // The lower half only: with a height of 42, half is 21 and the title starts 21 below the top.
    QRect lower = rect;
    lower.setTop(rect.top() + half);
    QHeaderView::paintSection(painter, lower, logicalIndex);

    // The group's title over all its columns in the upper row (drawn with
    // each of them, the same picture each time, so a partly scrolled group
    // still shows it).
    QRect upper = groupRect(g);
    // Only the horizontal span comes from groupRect; the vertical placement follows the section
    // being painted.
    upper.setTop(rect.top());
    upper.setHeight(half);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = upper;
    opt.section = logicalIndex;
    opt.text = m_groups.at(g).title;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    // The group span may stretch past the visible header, so drawing is clipped to the viewport;
    // save/restore keeps this clip from reaching later sections.
    painter->setClipRect(upper.intersected(QRect(QPoint(0, 0), viewport()->size())));
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}
