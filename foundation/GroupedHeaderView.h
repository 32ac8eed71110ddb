#pragma once
#include <QHeaderView>
#include <QList>
#include <QString>

// A grid's column titles in two rows where columns are grouped: a group's
// title spans its columns in the upper row, each column's own title stands
// under it; the titles of ungrouped columns fill both rows. Without groups it
// is a plain header.
//
//   auto *header = new TGroupedHeaderView(grid);   // becomes the grid's header
//   header->setGroups({{"زمان بندي ارسال", 8, 2}, {"زمان واقعي ارسال", 11, 2}});
class TGroupedHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    struct Group {
        QString title;
        int first = 0;   // the model column of the group's first column
        int count = 0;   // the columns in the group, in model order
    };

    // Replaces the view's horizontal header, keeping its settings.
    explicit TGroupedHeaderView(class QTableView *view);

    void setGroups(const QList<Group> &groups);
    QList<Group> groups() const { return m_groups; }
    // The group a model column belongs to, -1 for none.
    int groupOf(int section) const;
    // Where the group's title is drawn, in the header's coordinates.
    QRect groupRect(int group) const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QList<Group> m_groups;
};
