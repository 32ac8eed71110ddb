/*
 * Tests the record picker (TQrSelector) against the data set qr. Each test points a picker at qr
 * and drives it through run(), which acts on the shown window and then presses OK or Cancel.
 * Afterwards the test checks qr's rows, current row and SQL text. init() puts the designed text
 * back and reopens qr before every test, so a search left by one test never reaches the next.
 * initTestCase() creates the table once for all tests.
 */
#include <QtTest>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <functional>

#include "DataSet.h"
#include "KvpEditBox.h"
#include "MessageDlgPersian.h"
#include "QrSelector.h"
#include "SelectorFrm.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::shoot;

// The record picker over sel_people: seven people, six of them in town 'a'.
// The designed text keeps town 'a' only, so Bob (town 'b') must never show:
// a search that took the designed condition for its own would bring him back.
class TstQrSelector : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Shared by every test; init() resets it, and the picker edits and reopens it in place.
    TDataSet qr;
    // sqlText() joins these lines with CRLF and ends with one more CRLF, which is what the OK test
    // compares against after clearing its search.
    const QStringList designed{QStringLiteral("SELECT Id, Name, Code FROM sel_people"),
                               QStringLiteral("WHERE Town = 'a'"), QStringLiteral("ORDER BY Id")};

    // Reads Name from every row of qr in its current order, so a comparison checks both the filter
    // and the sort.
    QStringList names()
    {
        QStringList out;
        for (int r = 0; r < qr.rowCount(); ++r) out << qr.value(r, "Name").toString();
        return out;
    }

    // Runs the picker; steps act on the shown window, then OK or Cancel.
    bool run(TQrSelector &sel, const std::function<void(TSelectorFrm *)> &steps, bool ok)
    {
        // The zero-delay timer runs the steps on a later pass of the event loop, after the shown
        // signal has returned, so they act on the window the picker displays; the final click is
        // what lets Execute() return.
        QMetaObject::Connection c = connect(&sel, &TQrSelector::shown, this, [&](TSelectorFrm *form) {
            QTimer::singleShot(0, form, [&, form] {
                steps(form);
                (ok ? form->BBTOK : form->BitBtn1)->click();
            });
        });
        // Tests expect true after OK and false after Cancel.
        const bool result = sel.Execute();
        // Without this, a second run() on the same picker would fire the earlier connection too,
        // running old steps and clicking twice.
        disconnect(c);
        return result;
    }

    // Calls the tick handler directly so the search applies at once; tests then check rows without
    // waiting for TickInterval.
    static void typeFirst(TSelectorFrm *form, const QString &text)
    {
        form->EDSearch->clear();
        QTest::keyClicks(form->EDSearch, text);
        form->Timer1Timer();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(TestSupport::exec("CREATE TABLE sel_people (Id int PRIMARY KEY, Name varchar(50), Code int, Town varchar(5))"));
        // Only Bob is outside town 'a'. The names carry a quote, a backslash and a percent sign to
        // test literal search. The Codes give every row in town 'a' the two zeros after its first
        // digit.
        QVERIFY(TestSupport::exec("INSERT INTO sel_people VALUES (1, 'O''Brien', 1001, 'a'), (2, 'a\\b', 1002, 'a'),"
                                  " (3, '50%', 1003, 'a'), (4, '500', 2004, 'a'), (5, 'Ali', 3005, 'a'),"
                                  " (6, 'Alireza', 3006, 'a'), (7, 'Bob', 1007, 'b')"));
    }

    void init()
    {
        // Closed first so setSql takes effect on the next open, which starts every test with six
        // rows.
        qr.close();
        qr.setSql(designed);
        QVERIFY(qr.open());
    }

    void quickLettersApplyOneSearch()
    {
        TQrSelector sel;
        sel.Query = &qr;
        sel.TickInterval = 150;
        int opens = 0;
        connect(&qr, &TDataSet::afterOpen, this, [&] { ++opens; });
        QVERIFY(run(sel, [&](TSelectorFrm *form) {
            // Reset inside the steps, so any reopen while the picker opens is not counted.
            opens = 0;
            sel.SearchColumn = 1;
            QTest::keyClicks(form->EDSearch, "Ali");
            // No reopen right after typing: the search waits for the 150 ms tick, and the three
            // letters count as one search.
            QCOMPARE(opens, 0);
            QTRY_COMPARE(opens, 1);
            // Waits longer than two ticks to show no further reopen follows the first.
            QTest::qWait(400);
            QCOMPARE(opens, 1);
            QCOMPARE(names(), QStringList({"Ali", "Alireza"}));
            // A letter typed and deleted before the tick changes nothing.
            QTest::keyClick(form->EDSearch, Qt::Key_X);
            QTest::keyClick(form->EDSearch, Qt::Key_Backspace);
        }, true));
        // Drops the lambda that holds the local counter, so a later reopen of qr cannot write to
        // it after this test ends.
        disconnect(&qr, nullptr, this, nullptr);
    }

    void searchedLiterally_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("apostrophe") << 1 << "O'" << false << QStringList{"O'Brien"};
        QTest::newRow("backslash") << 1 << "a\\" << false << QStringList{"a\\b"};
        // Column 1 is Name and column 2 is Code. Typed at the start, "50%" matches only "50%" and
        // not "500", so the percent sign is a plain letter.
        QTest::newRow("percent is a letter") << 1 << "50%" << false << QStringList{"50%"};
        QTest::newRow("percent anywhere") << 1 << "%" << true << QStringList{"50%"};
        QTest::newRow("start of the value") << 1 << "50" << false << QStringList{"50%", "500"};
        QTest::newRow("either case") << 1 << "ALI" << false << QStringList{"Ali", "Alireza"};
        // Codes starting with 100 are 1001, 1002 and 1003; Bob's 1007 also does, but his town
        // keeps him out.
        QTest::newRow("numeric column") << 2 << "100" << false << QStringList{"O'Brien", "a\\b", "50%"};
        QTest::newRow("numeric, anywhere") << 2 << "00" << true << QStringList{"O'Brien", "a\\b", "50%", "500", "Ali", "Alireza"};
        // "B" matches only Bob, so an empty result shows the designed town condition still holds
        // during a search.
        QTest::newRow("designed condition holds") << 1 << "B" << false << QStringList{};
    }

    void searchedLiterally()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, contains);
        QFETCH(QStringList, expected);
        TQrSelector sel;
        sel.Query = &qr;
        sel.SearchColumn = column;
        // Collects message texts shown while it lives; the test expects none, so a bad search may
        // not end in an error box.
        MessageDlgScript::Scope noMessages;
        run(sel, [&](TSelectorFrm *form) {
            form->CBContain->setChecked(contains);
            typeFirst(form, typed);
        }, true);
        QVERIFY2(noMessages.texts().isEmpty(), qPrintable(noMessages.texts().join('\n')));
        QCOMPARE(names(), expected);
    }

    void cancelRestoresRowsAndCurrentRow()
    {
        const QString before = qr.sqlText();
        QVERIFY(qr.locate("Id", 5));
        TQrSelector sel;
        sel.Query = &qr;
        sel.SearchColumn = 1;
        // Cancel must keep the earlier SearchText, not the "50" typed here.
        sel.SearchText = "O";   // remembered from an earlier opening, never applied
        QVERIFY(!run(sel, [&](TSelectorFrm *form) {
            typeFirst(form, "50");
            QCOMPARE(qr.rowCount(), 2);
            form->DBG->setCurrentIndex(form->DBG->model()->index(1, 0));
            // Clicks 5 pixels inside the header of section 2, the Code column. After Cancel,
            // SearchColumn is still 1, so the click does not survive.
            QTest::mouseClick(form->DBG->horizontalHeader()->viewport(), Qt::LeftButton, {},
                              QPoint(form->DBG->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
        }, false));
        QCOMPARE(qr.sqlText(), before);
        QCOMPARE(qr.rowCount(), 6);
        // The current row from before the picker (Id 5) comes back, not the row chosen inside it.
        QCOMPARE(qr.value("Id").toInt(), 5);
        QCOMPARE(sel.SearchColumn, 1);
        QCOMPARE(sel.SearchText, QString("O"));
    }

    void okKeepsRowsAndNextOpeningShowsTheSearch()
    {
        TQrSelector sel;
        sel.Query = &qr;
        sel.SearchColumn = 1;
        QVERIFY(run(sel, [&](TSelectorFrm *form) {
            typeFirst(form, "Ali");
            form->DBG->setCurrentIndex(form->DBG->model()->index(1, 0));
            shoot(form, "picker");
        }, true));
        QCOMPARE(names(), QStringList({"Ali", "Alireza"}));
        QCOMPARE(qr.value("Name").toString(), QString("Alireza"));
        QVERIFY(run(sel, [&](TSelectorFrm *form) {
            // The next opening shows the remembered text and starts already filtered to its two
            // rows.
            QCOMPARE(form->EDSearch->text(), QString("Ali"));
            QCOMPARE(qr.rowCount(), 2);
            typeFirst(form, "");
            QCOMPARE(qr.rowCount(), 6);
        }, true));
        // Clearing the search removes it completely, leaving exactly the designed lines.
        QCOMPARE(qr.sqlText(), QStringList(designed).join("\r\n") + "\r\n");
    }

    // The caller puts the designed text back between two openings: the
    // picker's remembered search is no longer in the SQL, and clearing or
    // changing it must not take the designed condition out instead.
    void designedConditionSurvivesRestore()
    {
        TQrSelector sel;
        sel.Query = &qr;
        sel.SearchColumn = 1;
        QVERIFY(run(sel, [&](TSelectorFrm *form) { typeFirst(form, "Ali"); }, true));
        qr.close();
        qr.setSql(designed);
        QVERIFY(qr.open());
        QVERIFY(run(sel, [&](TSelectorFrm *form) {
            // The text is remembered even though the caller has put the designed SQL back.
            QCOMPARE(form->EDSearch->text(), QString("Ali"));
            typeFirst(form, "");
            QCOMPARE(qr.rowCount(), 6);
            typeFirst(form, "Bo");
            // Bob matches "Bo" but stays out because the town condition is still in place.
            QCOMPARE(qr.rowCount(), 0);
            typeFirst(form, "5");
            QCOMPARE(names(), QStringList({"50%", "500"}));
        }, true));
        QVERIFY(qr.sqlText().contains("Town = 'a'"));
    }

    void combinedSearchAndSorting()
    {
        TQrSelector sel;
        sel.Query = &qr;
        sel.SearchColumn = 1;
        QVERIFY(run(sel, [&](TSelectorFrm *form) {
            typeFirst(form, "Ali");
            form->CHBSrch2->click();
            // Ticking the second search disables the first box. The title click on Code then
            // enables the second box and sorts by both columns.
            QVERIFY(!form->EDSearch->isEnabled());
            form->DBGTitleClick(2);
            QVERIFY(form->EDSearch2->isEnabled());
            QVERIFY(qr.sqlText().contains("ORDER BY NAME,CODE ASC"));
            QTest::keyClicks(form->EDSearch2, "3006");
            // "3006" in the second box leaves Alireza, the only one of Ali and Alireza with that
            // Code.
            QCOMPARE(names(), QStringList({"Alireza"}));
            // Unticking drops the second condition and sorts by the first column again.
            form->CHBSrch2->click();
            QCOMPARE(names(), QStringList({"Alireza", "Ali"}));
            QVERIFY(form->EDSearch->isEnabled());
            // A title click on a new column: ascending, then descending.
            form->DBGTitleClick(2);
            // After this title click all six rows show, sorted by Code ascending, so 1001 comes
            // first; a second click on the same title makes 3006 first.
            QCOMPARE(names().size(), 6);
            QCOMPARE(qr.value(0, "Code").toInt(), 1001);
            form->DBGTitleClick(2);
            QCOMPARE(qr.value(0, "Code").toInt(), 3006);
        }, true));
    }

    void sizes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("autoHeight");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QSize>("expected");
        // 0×0 means never sized and gives 450×309. Sizes below the minimum give 600×400. With
        // AutoHeight the height follows the row count: 5 rows give 190 instead of the set 200, 30
        // rows give 500, and the width stays as set.
        QTest::newRow("never sized") << 0 << 0 << false << 5 << QSize(450, 309);
        QTest::newRow("too small") << 100 << 100 << false << 5 << QSize(600, 400);
        QTest::newRow("as given") << 300 << 200 << false << 5 << QSize(300, 200);
        QTest::newRow("auto, 5 rows") << 300 << 200 << true << 5 << QSize(300, 190);
        QTest::newRow("auto, 30 rows") << 300 << 200 << true << 30 << QSize(300, 500);
    }

    void sizes()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, autoHeight);
        QFETCH(int, rows);
        QFETCH(QSize, expected);
        TDataSet numbers;
        // generate_series yields the given number of rows.
        numbers.setSql({QStringLiteral("SELECT g AS Num FROM generate_series(1, %1) g").arg(rows)});
        TQrSelector sel;
        sel.Query = &numbers;
        sel.setWidth(width);
        sel.setHeight(height);
        sel.AutoHeight = autoHeight;
        QSize shown;
        // The size is read while the window is shown, then Cancel closes it.
        run(sel, [&](TSelectorFrm *form) { shown = form->size(); }, false);
        QCOMPARE(shown, expected);
    }

    void topSelectLimitsAndCancelPutsTheTextBack()
    {
        const QString before = qr.sqlText();
        TQrSelector sel;
        sel.Query = &qr;
        sel.TopSelect = 2;
        // TopSelect 2 limits the open picker to two rows; Cancel must restore the text without the
        // limit and all six rows.
        QVERIFY(!run(sel, [&](TSelectorFrm *) { QCOMPARE(qr.rowCount(), 2); }, false));
        QCOMPARE(qr.sqlText(), before);
        QCOMPARE(qr.rowCount(), 6);
    }
};

QTEST_MAIN(TstQrSelector)
#include "tst_qrselector.moc"
