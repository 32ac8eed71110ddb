/*
 * Builds a tree over a list of datasets, one per level, in a QStandardItemModel whose items carry
 * their key, level, image indexes and a loaded flag as roles. FillLevel reads one dataset's rows
 * into child items, and expanding a node fills the next level the first time. Clicking a node runs
 * SyncPath, which moves each dataset on the path to its node's row, parents first. ScheduleSync
 * and syncTimeout work the other way: after a 400 ms single-shot timer they select the node of a
 * dataset's current row. The m_moving counter is raised around the tree's own moves, so
 * ScheduleSync ignores the calls those moves trigger.
 */
#include "KvpDBTreeView.h"

#include "DataSet.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QTimer>

namespace {
// A node that was never expanded shows the expand mark as long as deeper
// levels exist; once read, it shows the mark only when it got children.
class TTreeNodeModel : public QStandardItemModel
{
public:
    TTreeNodeModel(TKvpDBTreeView *tree) : QStandardItemModel(tree), m_tree(tree) {}

    // The root defers to the base. A node on the last level reports no children. A node not yet
    // read reports children, so the expand mark shows before any read. A node already read reports
    // its real rows. Example: with four levels, a level-3 node gives level + 1 = 4 >= 4, so false.
    bool hasChildren(const QModelIndex &parent) const override
    {
        if (!parent.isValid())
            return QStandardItemModel::hasChildren(parent);
        const int level = parent.data(TKvpDBTreeView::LevelRole).toInt();
        if (level + 1 >= m_tree->DataSources.size())
            return false;
        if (!parent.data(TKvpDBTreeView::LoadedRole).toBool())
            return true;
        return QStandardItemModel::hasChildren(parent);
    }

private:
    TKvpDBTreeView *m_tree;
};

// A value that does not convert to an int, or an int outside 0..size-1, gives an empty icon, so
// unset or bad image fields draw nothing.
QIcon treeImageOf(const QList<QIcon> &list, const QVariant &index)
{
    bool ok = false;
    const int i = index.toInt(&ok);
    return ok && i >= 0 && i < list.size() ? list.at(i) : QIcon();
}

// Draws a node's state image beside its image (on the side away from the
// text) and its overlay image over it, as one decoration.
class TTreeNodeDelegate : public QStyledItemDelegate
{
public:
    explicit TTreeNodeDelegate(TKvpDBTreeView *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

protected:
    // Builds one pixmap that holds the state image and the node's own icon side by side, with the
    // overlay painted over the icon. It then hands this back as the item's only icon, with a
    // decoration size widened to fit.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QIcon state = m_tree->stateImageOf(index);
        const QIcon overlay = m_tree->overlayImageOf(index);
        if (state.isNull() && overlay.isNull())
            return;
        const QSize size = option->decorationSize;
        // Selected nodes paint every part in Selected mode, so the SelImageField pixmaps added in
        // FillLevel show while the node is selected.
        const QIcon::Mode mode = option->state & QStyle::State_Selected ? QIcon::Selected : QIcon::Normal;
        const bool rtl = option->direction == Qt::RightToLeft;
        const int gap = 2;
        // Example: a 16x16 decoration with a state image gives 16 + 2 + 16 = 34 pixels wide;
        // without one it stays 16.
        const int width = size.width() + (state.isNull() ? 0 : size.width() + gap);
        const qreal dpr = m_tree->devicePixelRatioF();
        // The pixmap is sized in device pixels and tagged with the ratio, so at ratio 2 the 34x16
        // picture is 68x32 pixels yet draws at its logical size.
        QPixmap picture(QSize(width, size.height()) * dpr);
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            // Left to right, the icon sits after the state image at x = size + gap. Right to left,
            // or with no state image, the icon is at x = 0 and the state image takes the far slot.
            const int imageX = state.isNull() || rtl ? 0 : size.width() + gap;
            const QRect image(QPoint(imageX, 0), size);
            if (!state.isNull())
                state.paint(&p, QRect(QPoint(rtl ? size.width() + gap : 0, 0), size), Qt::AlignCenter, mode);
            if (!option->icon.isNull())
                option->icon.paint(&p, image, Qt::AlignCenter, mode);
            if (!overlay.isNull())
                overlay.paint(&p, image, Qt::AlignCenter, mode);
        }
        option->icon = QIcon(picture);
        option->decorationSize = QSize(width, size.height());
        option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    TKvpDBTreeView *m_tree;
};

// Raises the move counter for a scope.
struct TreeMoving {
    int &counter;
    explicit TreeMoving(int &c) : counter(c) { ++counter; }
    ~TreeMoving() { --counter; }
};

// Two nulls match, and a null never matches a value. Otherwise both values are compared as
// integers when both convert, else as trimmed text, so 5 and "5   " match.
bool sameTreeKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Keys arrive as the driver's integer types or as text (char columns
    // padded with blanks); compare them the way the row would be located.
    bool okA = false, okB = false;
    const qlonglong na = a.toLongLong(&okA), nb = b.toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString().trimmed() == b.toString().trimmed();
}
}

TKvpDBTreeView::TKvpDBTreeView(QWidget *parent)
    : QTreeView(parent)
{
    // The model reads DataSources through the tree, so hasChildren follows any later change to the
    // level list.
    m_model = new TTreeNodeModel(this);
    setModel(m_model);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setLayoutDirection(Qt::RightToLeft);
    setItemDelegate(new TTreeNodeDelegate(this));
    // Double click is handled below, so that the option decides.
    setExpandsOnDoubleClick(false);
    // These run on the view's own signals, so expand() and collapse() called from code load and
    // clear nodes just as the mouse does.
    connect(this, &QTreeView::expanded, this, &TKvpDBTreeView::nodeExpanded);
    connect(this, &QTreeView::collapsed, this, &TKvpDBTreeView::nodeCollapsed);
    connect(this, &QAbstractItemView::clicked, this, &TKvpDBTreeView::nodeClicked);
}

TKvpDBTreeView::~TKvpDBTreeView()
{
    if (m_timer)
        m_timer->stop();
}

QModelIndex TKvpDBTreeView::selectedNode() const
{
    return currentIndex();
}

int TKvpDBTreeView::levelOf(const QModelIndex &node) const
{
    return node.isValid() ? node.data(LevelRole).toInt() : -1;
}

QVariant TKvpDBTreeView::keyOf(const QModelIndex &node) const
{
    return node.data(KeyRole);
}

QString TKvpDBTreeView::DataField() const
{
    // With no current node, levelOf gives -1, so DataField and DataSource return empty and null.
    const int level = levelOf(selectedNode());
    return level >= 0 && level < DataSources.size() ? DataSources.at(level).DataField : QString();
}

TDataSet *TKvpDBTreeView::DataSource() const
{
    const int level = levelOf(selectedNode());
    return level >= 0 && level < DataSources.size() ? DataSources.at(level).DataSource.data() : nullptr;
}

QString TKvpDBTreeView::keyFieldOf(int level) const
{
    // Precondition: level lies inside DataSources, since at() is unchecked. The level's own
    // KeyField wins, then the dataset's key field, else empty. With an empty key, nodes keep their
    // row number instead.
    const TKvpDBTreeLevel &l = DataSources.at(level);
    if (!l.KeyField.isEmpty())
        return l.KeyField;
    return l.DataSource ? l.DataSource->keyField() : QString();
}

QIcon TKvpDBTreeView::iconAt(const QVariant &index) const
{
    return treeImageOf(Images, index);
}

QIcon TKvpDBTreeView::stateImageOf(const QModelIndex &node) const
{
    return treeImageOf(StateImages, node.data(StateImageRole));
}

QIcon TKvpDBTreeView::overlayImageOf(const QModelIndex &node) const
{
    return treeImageOf(Images, node.data(OverlayImageRole));
}

// Marks parent as read before the dataset checks, so even a missing or closed dataset leaves the
// node with its true child count (zero). Children are appended, not replaced, so callers clear the
// old ones first, as reloadItem does.
void TKvpDBTreeView::FillLevel(int level, const QModelIndex &parent)
{
    if (level < 0 || level >= DataSources.size())
        return;
    TDataSet *ds = DataSources.at(level).DataSource;
    QStandardItem *parentItem = parent.isValid() ? m_model->itemFromIndex(parent) : m_model->invisibleRootItem();
    if (parentItem && parent.isValid())
        parentItem->setData(true, LoadedRole);
    if (!ds || !ds->isActive() || !parentItem)
        return;
    // The level's dataset holds the details of the parent's row once the
    // path down to the parent has been moved there.
    if (parent.isValid())
        SyncPath(parent);
    // Moving the masters can reopen this detail, so the dataset's activity is checked again after
    // SyncPath.
    if (!ds->isActive())
        return;
    const TKvpDBTreeLevel &l = DataSources.at(level);
    const QString key = keyFieldOf(level);
    const bool hasText = !l.DataField.isEmpty() && ds->hasField(l.DataField);
    const bool hasKey = !key.isEmpty() && ds->hasField(key);
    QList<QStandardItem *> items;
    items.reserve(ds->rowCount());
    for (int row = 0; row < ds->rowCount(); ++row) {
        QString text = hasText ? ds->value(row, l.DataField).toString().trimmed() : QString();
        if (OnGetText)
            OnGetText(this, level, ds, row, text);
        auto *item = new QStandardItem(text);
        // Without a usable key field the row number is the key. For example, row 3 keeps 3, and
        // SyncPath later finds that row only by position.
        item->setData(hasKey ? ds->value(row, key) : QVariant(row), KeyRole);
        item->setData(level, LevelRole);
        item->setData(false, LoadedRole);
        if (!l.ImageField.isEmpty() || !l.SelImageField.isEmpty()) {
            QIcon icon = l.ImageField.isEmpty() ? QIcon() : iconAt(ds->value(row, l.ImageField));
            // The selected image's pixmaps are added in Selected mode at every size it offers, so
            // the node shows it while selected. With only SelImageField set, the normal icon stays
            // empty.
            if (!l.SelImageField.isEmpty()) {
                const QIcon sel = iconAt(ds->value(row, l.SelImageField));
                for (const QSize &size : sel.availableSizes())
                    icon.addPixmap(sel.pixmap(size), QIcon::Selected);
            }
            item->setIcon(icon);
        }
        // The state and overlay indexes are stored raw and are resolved at paint time by the
        // delegate.
        if (!l.StateImageField.isEmpty())
            item->setData(ds->value(row, l.StateImageField), StateImageRole);
        if (!l.OverlayImageField.isEmpty())
            item->setData(ds->value(row, l.OverlayImageField), OverlayImageRole);
        items << item;
    }
    // One insertion for the whole level: the view lays out once.
    if (!items.isEmpty()) {
        parentItem->insertRows(parentItem->rowCount(), items);
    }
}

// Walks from the top ancestor down to node. With no key field, a level moves by row number.
// Otherwise it stays put if the current row already holds the key, else it moves by locate,
// falling back to a row-by-row sameTreeKey scan. Parents go first because moving a master reopens
// its detail. Levels without an active dataset are skipped, and a key found nowhere leaves that
// dataset where it was.
void TKvpDBTreeView::SyncPath(const QModelIndex &node)
{
    if (!node.isValid())
        return;
    // While this is raised, the afterScroll calls these moves cause do not schedule a sync back
    // into the tree.
    TreeMoving moving(m_moving);
    QList<QModelIndex> path;
    for (QModelIndex i = node; i.isValid(); i = i.parent())
        path.prepend(i);
    for (const QModelIndex &i : path) {
        const int level = levelOf(i);
        if (level < 0 || level >= DataSources.size())
            continue;
        TDataSet *ds = DataSources.at(level).DataSource;
        if (!ds || !ds->isActive())
            continue;
        const QString key = keyFieldOf(level);
        const QVariant wanted = keyOf(i);
        if (key.isEmpty() || !ds->hasField(key)) {
            if (ds->currentRow() != wanted.toInt())
                ds->setCurrentRow(wanted.toInt());
            continue;
        }
        if (ds->currentRow() >= 0 && sameTreeKey(ds->value(key), wanted))
            continue;
        if (!ds->locate(key, wanted)) {
            // The key as the driver gives it may differ in type from the one
            // kept (text against number): look it up row by row.
            for (int row = 0; row < ds->rowCount(); ++row)
                if (sameTreeKey(ds->value(row, key), wanted)) {
                    ds->setCurrentRow(row);
                    break;
                }
        }
    }
    // Only when the focus is somewhere in the tree's own window does the tree take it again; the
    // focus in other windows is left alone.
    if (SyncABCNavPanel) {
        if (QWidget *w = window()) {
            QWidget *focused = QApplication::focusWidget();
            if (focused == this || w->isAncestorOf(focused))
                setFocus(Qt::OtherFocusReason);
        }
    }
}

bool TKvpDBTreeView::mayExpand(const QModelIndex &node) const
{
    // Example: with four levels only nodes of levels 0 to 2 may expand.
    return node.isValid() && levelOf(node) + 1 < DataSources.size();
}

void TKvpDBTreeView::nodeExpanded(const QModelIndex &node)
{
    // A last-level node that gets expanded is collapsed again. An unread node with no rows gets
    // the next level filled on its first expansion.
    if (!mayExpand(node)) {
        collapse(node);
        return;
    }
    if (!node.data(LoadedRole).toBool() && m_model->rowCount(node) == 0) {
        FillLevel(levelOf(node) + 1, node);
        // The node may show the expand mark no longer (no children).
        if (m_model->rowCount(node) == 0)
            m_model->dataChanged(node, node);
    }
}

void TKvpDBTreeView::nodeCollapsed(const QModelIndex &node)
{
    // With adtClearOnCollapse the children are dropped and the node is marked unread, so the next
    // expansion reads them afresh from the dataset.
    if (!(Options & adtClearOnCollapse))
        return;
    if (QStandardItem *item = m_model->itemFromIndex(node)) {
        removeChildren(item);
        item->setData(false, LoadedRole);
    }
}

void TKvpDBTreeView::removeChildren(QStandardItem *item)
{
    // OnDeletion hears of every descendant, each child after its own subtree, while the items
    // still exist. All rows then go in one removeRows.
    if (!item || item->rowCount() == 0)
        return;
    if (OnDeletion) {
        // Deepest first, as the nodes go.
        std::function<void(QStandardItem *)> tell = [&](QStandardItem *parent) {
            for (int r = 0; r < parent->rowCount(); ++r) {
                QStandardItem *child = parent->child(r);
                tell(child);
                OnDeletion(this, child->index());
            }
        };
        tell(item);
    }
    item->removeRows(0, item->rowCount());
}

void TKvpDBTreeView::nodeClicked(const QModelIndex &node)
{
    // SyncPath runs with m_moving raised, and the current index is then set under the same guard,
    // so neither step schedules a sync back.
    if (!(Options & adtSyncOnClick) || !node.isValid())
        return;
    SyncPath(node);
    TreeMoving moving(m_moving);
    setCurrentIndex(node);
}

void TKvpDBTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex node = indexAt(event->position().toPoint());
    // The node expands only with adtExpandOnDblClick, and only if it is current, collapsed, still
    // empty and allowed to expand. The base handler runs either way.
    if ((Options & adtExpandOnDblClick) && node.isValid() && node == currentIndex() && !isExpanded(node)
        && m_model->rowCount(node) == 0 && mayExpand(node))
        expand(node);
    QTreeView::mouseDoubleClickEvent(event);
}

void TKvpDBTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // A new current node cancels a pending sync, so a selection just made is not replaced 400 ms
    // later.
    TreeMoving moving(m_moving);
    if (m_timer)
        m_timer->stop();
    QTreeView::currentChanged(current, previous);
}

void TKvpDBTreeView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    // Each node is reported once. The persistent m_lastMouseNode stays valid while rows change,
    // and moving off all nodes reports an invalid index once. m_inMouseMove blocks re-entry while
    // the handler runs.
    if (!OnMouseMoveOverNode || m_inMouseMove)
        return;
    const QPoint at = event->position().toPoint();
    const QModelIndex node = indexAt(at);
    if (QPersistentModelIndex(node) == m_lastMouseNode)
        return;
    m_lastMouseNode = node;
    m_inMouseMove = true;
    OnMouseMoveOverNode(this, node, event->modifiers(), at.x(), at.y());
    m_inMouseMove = false;
}

void TKvpDBTreeView::reloadItem(QStandardItem *item, bool expandIt, bool recursive)
{
    // Clears and re-reads one node's children. With expandIt this goes through collapse and
    // expand, so nodeExpanded does the fill; otherwise the fill is direct when the node may
    // expand. Recursion then walks the fresh children.
    const QModelIndex node = item->index();
    removeChildren(item);
    item->setData(false, LoadedRole);
    if (expandIt) {
        collapse(node);
        expand(node);
    } else if (mayExpand(node)) {
        FillLevel(levelOf(node) + 1, node);
    }
    if (recursive)
        for (int r = 0; r < item->rowCount(); ++r)
            reloadItem(item->child(r), expandIt, recursive);
}

void TKvpDBTreeView::ReloadNodes(const QModelIndex &node, bool expandIt, bool recursive)
{
    // Updates stay off during the rebuild so the view repaints once. An invalid node rebuilds the
    // whole tree from level 0. With only expandIt the new top nodes are expanded; with recursive
    // each one is reloaded in turn.
    setUpdatesEnabled(false);
    if (node.isValid()) {
        if (QStandardItem *item = m_model->itemFromIndex(node))
            reloadItem(item, expandIt, recursive);
    } else {
        removeChildren(m_model->invisibleRootItem());
        FillLevel(0);
        if (recursive || expandIt)
            for (int r = 0; r < m_model->rowCount(); ++r) {
                QStandardItem *item = m_model->item(r);
                if (recursive)
                    reloadItem(item, expandIt, recursive);
                else if (expandIt)
                    expand(item->index());
            }
    }
    setUpdatesEnabled(true);
}

void TKvpDBTreeView::ScheduleSync(TDataSet *dataset)
{
    // Each call restarts the timer and replaces the followed dataset, so a burst of scrolls gives
    // one sync, for the last dataset named, 400 ms after the last call.
    if (m_moving > 0 || !dataset)
        return;
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(400);
        connect(m_timer, &QTimer::timeout, this, &TKvpDBTreeView::syncTimeout);
    }
    m_followed = dataset;
    m_timer->start();
}

bool TKvpDBTreeView::isSyncPending() const
{
    return m_timer && m_timer->isActive();
}

QModelIndex TKvpDBTreeView::findLoadedNode(int level, const QVariant &key) const
{
    // Depth-first over loaded items only, going down only into nodes above the wanted level. It
    // returns the first match in tree order, or an invalid index. Unread branches are not read, so
    // a row whose node never loaded is not found.
    std::function<QModelIndex(const QModelIndex &)> search = [&](const QModelIndex &parent) -> QModelIndex {
        for (int r = 0; r < m_model->rowCount(parent); ++r) {
            const QModelIndex child = m_model->index(r, 0, parent);
            const int l = levelOf(child);
            if (l == level && sameTreeKey(keyOf(child), key))
                return child;
            if (l < level) {
                const QModelIndex found = search(child);
                if (found.isValid())
                    return found;
            }
        }
        return {};
    };
    return search(QModelIndex());
}

void TKvpDBTreeView::syncTimeout()
{
    // Takes the first level whose dataset is the followed one and builds the key the way FillLevel
    // did. It then selects the matching loaded node under the move guard. A closed dataset, no
    // current row or no node leaves the selection alone.
    m_timer->stop();
    TDataSet *ds = m_followed;
    if (m_moving > 0 || !ds || !ds->isActive() || ds->currentRow() < 0)
        return;
    int level = -1;
    for (int i = 0; i < DataSources.size(); ++i)
        if (DataSources.at(i).DataSource == ds) {
            level = i;
            break;
        }
    if (level < 0)
        return;
    const QString key = keyFieldOf(level);
    // Without a key field the current row number is the key, matching the row numbers FillLevel
    // stored.
    const QVariant value = !key.isEmpty() && ds->hasField(key) ? ds->value(key) : QVariant(ds->currentRow());
    const QModelIndex node = findLoadedNode(level, value);
    if (!node.isValid())
        return;
    TreeMoving moving(m_moving);
    scrollTo(node);
    setCurrentIndex(node);
}
