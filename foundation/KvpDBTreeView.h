#pragma once
#include <QIcon>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTreeView>
#include <QVariant>
#include <functional>

class QStandardItem;
class QStandardItemModel;
class QTimer;
class TDataSet;

// One level of the tree: the rows of a dataset shown under each node of the
// level above (the dataset is that level's detail, reopened by its master as
// the master moves). Each node keeps the value of its row's key field, so it
// still finds its row after the dataset has been reopened.
struct TKvpDBTreeLevel {
    QString DataField;                 // text shown for a row (empty: no text)
    QPointer<TDataSet> DataSource;     // the level's dataset; gone datasets give no nodes
    QString KeyField = {};             // empty: the dataset's own key field
    // Integer fields giving the node's image indexes in Images (empty: unused).
    QString ImageField = {};
    QString SelImageField = {};
    QString StateImageField = {};
    QString OverlayImageField = {};
};

// TKvpDBTreeView: datasets shown as one tree, e.g. branch, major, grade and
// class. Level 0 lists the rows of the first dataset; expanding a node reads
// the next level's rows for it (lazily, the first time; again after a
// collapse with adtClearOnCollapse); the last level never expands. Clicking a
// node moves every dataset on its path to the node's row, parents first, so
// each detail has reopened for its master before it is moved. A window that
// moves a dataset elsewhere calls ScheduleSync from its afterScroll: 400 ms
// after the last such call the tree selects that row's node, if loaded.
//
//     tree->DataSources = {{"ShakheName", dm->qrShakheList}, {"ReshteName", dm->qrReshteList},
//                          {"PayeName", dm->qrPayeList}, {"ClassName", dm->qrClassList}};
//     tree->ReloadNodes();                        // level 0
//     connect(dm->qrClassList, &TDataSet::afterScroll, tree,
//             [=] { tree->ScheduleSync(dm->qrClassList); });
class TKvpDBTreeView : public QTreeView
{
    Q_OBJECT
public:
    enum TKvpDBTreeOption { adtSyncOnClick = 0x1, adtExpandOnDblClick = 0x2, adtClearOnCollapse = 0x4 };
    Q_DECLARE_FLAGS(TKvpDBTreeOptions, TKvpDBTreeOption)

    // Roles of a node's data in the model.
    enum Role { KeyRole = Qt::UserRole + 1, LevelRole, StateImageRole, OverlayImageRole, LoadedRole };

    explicit TKvpDBTreeView(QWidget *parent = nullptr);
    ~TKvpDBTreeView() override;

    // --- settings ---
    QList<TKvpDBTreeLevel> DataSources;
    TKvpDBTreeOptions Options = TKvpDBTreeOptions(adtSyncOnClick | adtExpandOnDblClick);
    // After moving the datasets, give the focus to the tree anew so that
    // focus-following controls notice the move.
    bool SyncABCNavPanel = true;
    // The nodes' images (ImageField, SelImageField, and OverlayImageField:
    // an image drawn over the node's own) and the state images drawn beside
    // them (StateImageField). An index outside a list shows nothing.
    QList<QIcon> Images;
    QList<QIcon> StateImages;
    QIcon stateImageOf(const QModelIndex &node) const;
    QIcon overlayImageOf(const QModelIndex &node) const;

    // --- events ---
    // Adjusts a node's text while it is built (row: the dataset row read).
    std::function<void(TKvpDBTreeView *, int level, TDataSet *, int row, QString &text)> OnGetText;
    // A node is about to be deleted.
    std::function<void(TKvpDBTreeView *, const QModelIndex &node)> OnDeletion;
    // The mouse moved onto another node, or off all nodes (invalid index).
    std::function<void(TKvpDBTreeView *, const QModelIndex &node, Qt::KeyboardModifiers, int x, int y)>
        OnMouseMoveOverNode;

    // --- the selected node ---
    QModelIndex selectedNode() const;
    // DataField and dataset of the selected node's level (empty / null when none).
    QString DataField() const;
    TDataSet *DataSource() const;
    int levelOf(const QModelIndex &node) const;
    QVariant keyOf(const QModelIndex &node) const;
    QStandardItemModel *nodes() const { return m_model; }

    // --- filling ---
    // Adds the nodes of one level under `parent` (invalid: the top level).
    virtual void FillLevel(int level, const QModelIndex &parent = QModelIndex());
    // Rebuilds the children of `node` (invalid: the whole tree); with expand
    // the node is expanded, with recursive its new children likewise.
    void ReloadNodes(const QModelIndex &node = QModelIndex(), bool expand = false, bool recursive = false);
    // Moves every dataset on the node's path to the node's row, parents first.
    void SyncPath(const QModelIndex &node);
    // Selects the node of the dataset's current row 400 ms after the last call.
    void ScheduleSync(TDataSet *dataset);
    // The node of a level showing the key among the loaded nodes (tree order).
    QModelIndex findLoadedNode(int level, const QVariant &key) const;

    bool isSyncPending() const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    QString keyFieldOf(int level) const;
    bool mayExpand(const QModelIndex &node) const;
    void nodeExpanded(const QModelIndex &node);
    void nodeCollapsed(const QModelIndex &node);
    void nodeClicked(const QModelIndex &node);
    void removeChildren(QStandardItem *item);
    void reloadItem(QStandardItem *item, bool expand, bool recursive);
    void syncTimeout();
    QIcon iconAt(const QVariant &index) const;

    QStandardItemModel *m_model = nullptr;
    QTimer *m_timer = nullptr;
    QPointer<TDataSet> m_followed;
    int m_moving = 0;      // moves the tree makes itself; dataset moves are not followed meanwhile
    bool m_inMouseMove = false;
    QPersistentModelIndex m_lastMouseNode;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TKvpDBTreeView::TKvpDBTreeOptions)
