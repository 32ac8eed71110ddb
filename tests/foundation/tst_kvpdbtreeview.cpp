/*
 * Builds a small school hierarchy in a scratch database and checks the four-level data tree over
 * the central data module's branch, major, grade and class queries. initTestCase creates the data
 * modules, inserts two schools and the rows under them, and records each name's id. init reopens
 * the school list and puts it on the first school before each test. makeTree binds the four levels
 * and loads the top one, and the helpers texts, child and open read and expand nodes by their
 * shown names. The tests cover lazy loading, collapse, clicking and scheduled syncing of the
 * datasets, missing datasets, custom node text and drawn images.
 */
#include "AnsMainDM.h"
#include "DataSet.h"
#include "KvpDBTreeView.h"
#include "LoginContext.h"
#include "MainDM.h"
#include "TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

// The tree over the central data module's hierarchy queries (branch, major,
// grade, class). School "البرز" has two branches: "نظري" with majors
// "رياضي" (grade "اول": classes "الف", "ب") and "تجربي" (grade "دوم":
// class "ج"), and "فني" with major "برق" (grade "سوم": class "د"). A
// second school's branch "ديگر" must never show.
class TstKvpDBTreeView : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Created in initTestCase with the test object as parent.
    TDMAnsMain *dm = nullptr;
    // Ids of the school the tree shows and of the second school, whose rows must stay hidden.
    int school = 0, other = 0;
    QHash<QString, int> id;   // name of any level -> its id

    // Runs an INSERT ... RETURNING with positional binds and returns the first column of the
    // returned row; if the exec fails or no row comes back, it logs the SQL and the error and
    // returns 0.
    static int insert(const QString &sql, const QVariantList &binds)
    {
        QSqlQuery q;
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        if (!q.exec() || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return 0;
        }
        return q.value(0).toInt();
    }
    // Derives column names from the table, so "Ans_Shakhe" gives ShakheName and Shakhe_Id, then
    // inserts the name under its parent and stores the returned id by name; a name used twice
    // would overwrite the earlier id.
    void add(const QString &table, const QString &parentColumn, int parent, const QString &name)
    {
        const QString nameColumn = QString(table).remove(QStringLiteral("Ans_")) + QStringLiteral("Name");
        const QString idColumn = QString(table).remove(QStringLiteral("Ans_")) + QStringLiteral("_Id");
        id.insert(name, insert(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?) RETURNING %4")
                                   .arg(table, parentColumn, nameColumn, idColumn),
                               {parent, name}));
    }
    // The four level datasets, from the top level down.
    QList<TDataSet *> levels() const
    {
        return {dm->qrShakheList, dm->qrReshteList, dm->qrPayeList, dm->qrClassList};
    }
    // Returns an unparented tree that the caller owns; extra options are ORed into the defaults,
    // and each level pairs the field it shows with its dataset before the top level is loaded.
    TKvpDBTreeView *makeTree(TKvpDBTreeView::TKvpDBTreeOptions options = {})
    {
        auto *tree = new TKvpDBTreeView;
        tree->SyncABCNavPanel = false;
        tree->Options |= options;
        tree->DataSources = {{QStringLiteral("ShakheName"), dm->qrShakheList},
                             {QStringLiteral("ReshteName"), dm->qrReshteList},
                             {QStringLiteral("PayeName"), dm->qrPayeList},
                             {QStringLiteral("ClassName"), dm->qrClassList}};
        tree->resize(300, 400);
        tree->ReloadNodes();
        return tree;
    }
    // Collects the texts of a node's direct children and sorts them, so comparisons don't depend
    // on row order.
    static QStringList texts(const QAbstractItemModel *m, const QModelIndex &parent = QModelIndex())
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(parent); ++r)
            out << m->index(r, 0, parent).data().toString();
        out.sort();
        return out;
    }
    // Returns the first direct child with the given text, or an invalid index when none matches.
    static QModelIndex child(const QAbstractItemModel *m, const QModelIndex &parent, const QString &text)
    {
        for (int r = 0; r < m->rowCount(parent); ++r)
            if (m->index(r, 0, parent).data().toString() == text)
                return m->index(r, 0, parent);
        return {};
    }
    // Expands the path of names from the top and returns the last node.
    static QModelIndex open(TKvpDBTreeView *tree, const QStringList &path)
    {
        QModelIndex node;
        for (const QString &name : path) {
            node = child(tree->model(), node, name);
            // Gives up with an invalid index as soon as a name on the path isn't found.
            if (!node.isValid())
                return {};
            // Expanding each node loads its children, which the next lookup needs.
            tree->expand(node);
        }
        return node;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        new TDMMain(this);
        dm = new TDMAnsMain(this);
        school = insert(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('البرز') RETURNING Center_Id"), {});
        other = insert(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('ري') RETURNING Center_Id"), {});
        // Sets the first school as the login context's centre id.
        LoginContext().CenterId = school;
        add(QStringLiteral("Ans_Shakhe"), QStringLiteral("Center_Ref"), school, QStringLiteral("نظري"));
        add(QStringLiteral("Ans_Shakhe"), QStringLiteral("Center_Ref"), school, QStringLiteral("فني"));
        // The other school's branch is in the table so the tests can show that it is left out.
        add(QStringLiteral("Ans_Shakhe"), QStringLiteral("Center_Ref"), other, QStringLiteral("ديگر"));
        // Parents are looked up in id by name, so each parent row is inserted before its children.
        add(QStringLiteral("Ans_Reshte"), QStringLiteral("Shakhe_Ref"), id[QStringLiteral("نظري")], QStringLiteral("رياضي"));
        add(QStringLiteral("Ans_Reshte"), QStringLiteral("Shakhe_Ref"), id[QStringLiteral("نظري")], QStringLiteral("تجربي"));
        add(QStringLiteral("Ans_Reshte"), QStringLiteral("Shakhe_Ref"), id[QStringLiteral("فني")], QStringLiteral("برق"));
        add(QStringLiteral("Ans_Paye"), QStringLiteral("Reshte_Ref"), id[QStringLiteral("رياضي")], QStringLiteral("اول"));
        add(QStringLiteral("Ans_Paye"), QStringLiteral("Reshte_Ref"), id[QStringLiteral("تجربي")], QStringLiteral("دوم"));
        add(QStringLiteral("Ans_Paye"), QStringLiteral("Reshte_Ref"), id[QStringLiteral("برق")], QStringLiteral("سوم"));
        add(QStringLiteral("Ans_Class"), QStringLiteral("Paye_Ref"), id[QStringLiteral("اول")], QStringLiteral("الف"));
        add(QStringLiteral("Ans_Class"), QStringLiteral("Paye_Ref"), id[QStringLiteral("اول")], QStringLiteral("ب"));
        add(QStringLiteral("Ans_Class"), QStringLiteral("Paye_Ref"), id[QStringLiteral("دوم")], QStringLiteral("ج"));
        add(QStringLiteral("Ans_Class"), QStringLiteral("Paye_Ref"), id[QStringLiteral("سوم")], QStringLiteral("د"));
    }

    void init()
    {
        // Each test starts with the school list open on the first school, and the branch list must
        // then be active, since the tree's top level reads from it.
        dm->qrCenterList->open();
        QVERIFY(dm->qrCenterList->locate(QStringLiteral("Center_Id"), school));
        QVERIFY(dm->qrShakheList->isActive());
    }

    void firstLevelOnlyUntilExpanded()
    {
        std::unique_ptr<TKvpDBTreeView> tree(makeTree());
        const QAbstractItemModel *m = tree->model();
        QCOMPARE(texts(m), QStringList({QStringLiteral("فني"), QStringLiteral("نظري")}));
        const QModelIndex nazari = child(m, {}, QStringLiteral("نظري"));
        QCOMPARE(m->rowCount(nazari), 0);
        QVERIFY(m->hasChildren(nazari));   // the mark is there before the rows are read
        tree->expand(nazari);
        QCOMPARE(texts(m, nazari), QStringList({QStringLiteral("تجربي"), QStringLiteral("رياضي")}));
        // The unexpanded sibling still has no rows read.
        QCOMPARE(m->rowCount(child(m, {}, QStringLiteral("فني"))), 0);
    }

    void lastLevelNeverExpands()
    {
        std::unique_ptr<TKvpDBTreeView> tree(makeTree());
        const QModelIndex grade = open(tree.get(), {QStringLiteral("نظري"), QStringLiteral("رياضي"), QStringLiteral("اول")});
        QCOMPARE(texts(tree->model(), grade), QStringList({QStringLiteral("الف"), QStringLiteral("ب")}));
        const QModelIndex cls = child(tree->model(), grade, QStringLiteral("الف"));
        // The class level is the last one, so its nodes carry no expand mark; expanding one reads
        // nothing and leaves it collapsed.
        QVERIFY(!tree->model()->hasChildren(cls));
        tree->expand(cls);
        QCOMPARE(tree->model()->rowCount(cls), 0);
        QVERIFY(!tree->isExpanded(cls));
    }

    void collapseAndExpandShowsRowAddedMeanwhile_data()
    {
        // With clearOnCollapse, collapsing drops a node's children, so the next expand reads them
        // again and finds the class added meanwhile; without it, the children read first are kept.
        QTest::addColumn<bool>("clearOnCollapse");
        QTest::addColumn<QStringList>("classesAfter");
        QTest::newRow("cleared on collapse: read again")
            << true << QStringList({QStringLiteral("ج"), QStringLiteral("ح")});
        QTest::newRow("kept on collapse: as first read") << false << QStringList({QStringLiteral("ج")});
    }
    void collapseAndExpandShowsRowAddedMeanwhile()
    {
        QFETCH(bool, clearOnCollapse);
        QFETCH(QStringList, classesAfter);
        std::unique_ptr<TKvpDBTreeView> tree(
            makeTree(clearOnCollapse ? TKvpDBTreeView::adtClearOnCollapse : TKvpDBTreeView::TKvpDBTreeOptions()));
        const QModelIndex grade = open(tree.get(), {QStringLiteral("نظري"), QStringLiteral("تجربي"), QStringLiteral("دوم")});
        QCOMPARE(texts(tree->model(), grade), QStringList({QStringLiteral("ج")}));
        // Adds a class under the grade after its children have been read.
        const int added = insert(QStringLiteral("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (?, 'ح') RETURNING Class_Id"),
                                 {id[QStringLiteral("دوم")]});
        tree->collapse(grade);
        // The class list has been reopened elsewhere since it was read.
        dm->qrClassList->requery();
        tree->expand(grade);
        QCOMPARE(texts(tree->model(), grade), classesAfter);
        // Removes the added class so later tests see the original rows.
        QSqlQuery(QStringLiteral("DELETE FROM Ans_Class WHERE Class_Id = %1").arg(added));
    }

    void clickMovesEveryDatasetOnThePath()
    {
        std::unique_ptr<TKvpDBTreeView> tree(makeTree());
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        // Expanding the other branch last leaves the datasets on its rows.
        const QModelIndex cls = open(tree.get(), {QStringLiteral("نظري"), QStringLiteral("رياضي"), QStringLiteral("اول")});
        open(tree.get(), {QStringLiteral("فني"), QStringLiteral("برق"), QStringLiteral("سوم")});
        const QModelIndex be = child(tree->model(), cls, QStringLiteral("ب"));
        QVERIFY(be.isValid());
        // Before the click the branch list sits on the branch expanded last, so the click has
        // something to move.
        QCOMPARE(dm->qrShakheList->value(QStringLiteral("Shakhe_Id")).toInt(), id[QStringLiteral("فني")]);
        tree->scrollTo(be);
        // scrollTo comes first so the node's rectangle lies inside the viewport when it is
        // clicked.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(be).center());
        QCOMPARE(tree->currentIndex(), be);
        // After the click the tree reports the deepest level's dataset and field as its current
        // ones.
        QCOMPARE(tree->DataSource(), dm->qrClassList);
        QCOMPARE(tree->DataField(), QStringLiteral("ClassName"));
        // Each dataset above the class moves to the row on the clicked node's path.
        QCOMPARE(dm->qrShakheList->value(QStringLiteral("Shakhe_Id")).toInt(), id[QStringLiteral("نظري")]);
        QCOMPARE(dm->qrReshteList->value(QStringLiteral("Reshte_Id")).toInt(), id[QStringLiteral("رياضي")]);
        QCOMPARE(dm->qrPayeList->value(QStringLiteral("Paye_Id")).toInt(), id[QStringLiteral("اول")]);
        QCOMPARE(dm->qrClassList->value(QStringLiteral("Class_Id")).toInt(), id[QStringLiteral("ب")]);
    }

    void scheduleSyncSelectsLoadedNodeOnly()
    {
        std::unique_ptr<TKvpDBTreeView> tree(makeTree());
        const QModelIndex grade = open(tree.get(), {QStringLiteral("نظري"), QStringLiteral("رياضي"), QStringLiteral("اول")});
        const QModelIndex alef = child(tree->model(), grade, QStringLiteral("الف"));
        tree->setCurrentIndex(alef);
        // The datasets start on the path of the selected node before another control moves one of
        // them.
        tree->SyncPath(alef);

        // Another control moves the class list to "ب": the tree follows once the moves stop.
        QVERIFY(dm->qrClassList->locate(QStringLiteral("Class_Id"), id[QStringLiteral("ب")]));
        // Two calls in a row leave one sync pending; the tree follows only once the event loop
        // runs, which QTRY_COMPARE waits for.
        tree->ScheduleSync(dm->qrClassList);
        tree->ScheduleSync(dm->qrClassList);
        QVERIFY(tree->isSyncPending());
        QTRY_COMPARE(tree->currentIndex().data().toString(), QStringLiteral("ب"));

        // Branch "فني" was never expanded: its class "د" has no node to select.
        QVERIFY(dm->qrShakheList->locate(QStringLiteral("Shakhe_Id"), id[QStringLiteral("فني")]));
        QVERIFY(dm->qrClassList->locate(QStringLiteral("Class_Id"), id[QStringLiteral("د")]));
        tree->ScheduleSync(dm->qrClassList);
        // The pending sync still finishes when there is no node to select, and the selection stays
        // where it was.
        QTRY_VERIFY(!tree->isSyncPending());
        QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("ب"));
        // The sync didn't load the unexpanded branch while looking for a node.
        QCOMPARE(tree->model()->rowCount(child(tree->model(), {}, QStringLiteral("فني"))), 0);
    }

    void closedOrMissingDatasetGivesNoNodes()
    {
        // With the top-level dataset closed, the tree has no nodes; after reopening it, a reload
        // shows the first school's two branches.
        dm->qrShakheList->close();
        std::unique_ptr<TKvpDBTreeView> tree(makeTree());
        QCOMPARE(tree->model()->rowCount(), 0);
        dm->qrShakheList->open();
        tree->ReloadNodes();
        QCOMPARE(tree->model()->rowCount(), 2);

        // A level whose dataset is gone reads nothing either.
        auto *gone = new TDataSet;
        // The major level's dataset is swapped for one that is then deleted, so expanding a branch
        // must cope with a level whose dataset no longer exists.
        tree->DataSources[1].DataSource = gone;
        delete gone;
        const QModelIndex nazari = child(tree->model(), {}, QStringLiteral("نظري"));
        tree->expand(nazari);
        QCOMPARE(tree->model()->rowCount(nazari), 0);
    }

    void getTextReplacesEveryNodeByLevel()
    {
        std::unique_ptr<TKvpDBTreeView> tree(makeTree());
        tree->OnGetText = [](TKvpDBTreeView *, int level, TDataSet *ds, int row, QString &text) {
            text = QString::number(level) + u':' + text + u':' + QString::number(row < ds->rowCount());
        };
        // Reloads after the handler is set, so the text of the nodes already loaded is replaced as
        // well.
        tree->ReloadNodes(QModelIndex(), false, true);
        const QModelIndex nazari = child(tree->model(), {}, QStringLiteral("0:نظري:1"));
        QVERIFY(nazari.isValid());
        // Recursive reload read every level at once.
        const QModelIndex riazi = child(tree->model(), nazari, QStringLiteral("1:رياضي:1"));
        QVERIFY(riazi.isValid());
        const QModelIndex aval = child(tree->model(), riazi, QStringLiteral("2:اول:1"));
        QCOMPARE(texts(tree->model(), aval), QStringList({QStringLiteral("3:الف:1"), QStringLiteral("3:ب:1")}));
    }

    // A node's image, its state image beside it (on the side away from the
    // text: the right in this right-to-left tree) and its overlay image over
    // it, sampled in a picture of the tree; an index outside the lists (or
    // none) draws nothing.
    void stateAndOverlayImagesDrawn()
    {
        // Makes a transparent 16x16 icon with only rectangle r filled, so each colour's position
        // and pixel count can be measured in the picture.
        auto square = [](QColor c, QRect r) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.fillRect(r, c);
            return QIcon(pm);
        };
        TDataSet nodes;
        // Node 1 has image 0, state 0 and overlay 1. Node 2 has image 0, state 5 and a NULL
        // overlay. With two images and one state image, node 2's state and overlay draw nothing.
        nodes.setSql({QStringLiteral("SELECT 1 AS Id, 'الف' AS Name, 0 AS Img, 0 AS St, 1 AS Ov"),
                      QStringLiteral("UNION ALL SELECT 2, 'ب', 0, 5, NULL ORDER BY 1")});
        QVERIFY(nodes.open());
        TKvpDBTreeView tree;
        // The blue overlay fills only an 8x8 corner (x 0 to 7, y 8 to 15), so when drawn over the
        // image it lies inside the red square.
        tree.Images = {square(Qt::red, QRect(0, 0, 16, 16)), square(Qt::blue, QRect(0, 8, 8, 8))};
        tree.StateImages = {square(Qt::green, QRect(0, 0, 16, 16))};
        TKvpDBTreeLevel level{QStringLiteral("Name"), &nodes, QStringLiteral("Id")};
        level.ImageField = QStringLiteral("Img");
        level.StateImageField = QStringLiteral("St");
        level.OverlayImageField = QStringLiteral("Ov");
        tree.DataSources = {level};
        tree.resize(300, 200);
        tree.ReloadNodes();
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        const QImage img = tree.viewport()->grab().toImage();
        // Where each colour lies in a node's row.
        auto span = [&](int node, QColor c) {
            const QRect row = tree.visualRect(tree.model()->index(node, 0));
            int left = -1, right = -1, count = 0;
            for (int x = 0; x < img.width(); ++x)
                for (int y = row.top(); y <= row.bottom(); ++y)
                    if (img.pixelColor(x, y) == c) {
                        if (left < 0)
                            left = x;
                        right = x;
                        ++count;
                    }
            return std::make_tuple(left, right, count);
        };
        const auto [redL, redR, red] = span(0, QColor(Qt::red));
        const auto [greenL, greenR, green] = span(0, QColor(Qt::green));
        const auto [blueL, blueR, blue] = span(0, QColor(Qt::blue));
        // A full 16x16 square has 256 pixels and an 8x8 one 64; blue covers part of red, so red
        // and blue need only exceed 100 and 40, while green, uncovered, must exceed 200.
        QVERIFY2(red > 100 && green > 200 && blue > 40, qPrintable(QString("%1 %2 %3").arg(red).arg(green).arg(blue)));
        QVERIFY(greenL > redR);                // the state image right of the image
        QVERIFY(blueL >= redL && blueR <= redR); // the overlay over the image
        // The second node: its image only.
        QVERIFY(std::get<2>(span(1, QColor(Qt::red))) > 200);
        QCOMPARE(std::get<2>(span(1, QColor(Qt::green))), 0);
        QCOMPARE(std::get<2>(span(1, QColor(Qt::blue))), 0);
    }
};

QTEST_MAIN(TstKvpDBTreeView)
#include "tst_kvpdbtreeview.moc"
