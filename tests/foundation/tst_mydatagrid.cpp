#include <QtTest>

#include "MyDataGrid.h"
#include "Tools.h"

// The typed grid: what each column takes, how it tidies a cell, commits and
// rows added and removed.
class TstMyDataGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalized_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("expected");
        const int time = TColumn::cfTime, date = TColumn::cfDate, money = TColumn::cfCurrency,
                  file = TColumn::cfFileNo;
        QTest::newRow("file number 130") << file << "130" << "1403/07/05" << "00-01-30";
        QTest::newRow("file number too long") << file << "12345678" << "1403/07/05" << "12-34-56";
        QTest::newRow("time 2460") << time << "2460" << "1403/07/05" << "00:59";
        QTest::newRow("time 930") << time << "930" << "1403/07/05" << "09:30";
        QTest::newRow("time 2515") << time << "25:15" << "1403/07/05" << "23:15";
        QTest::newRow("amount") << money << "1234567" << "1403/07/05" << "1,234,567";
        QTest::newRow("amount regrouped") << money << "12,34" << "1403/07/05" << "1,234";
        QTest::newRow("1403 leap day") << date << "031231" << "1403/07/05" << "1403/12/30";
        QTest::newRow("1404 has no leap day") << date << "041231" << "1404/07/05" << "1404/12/29";
        QTest::newRow("1407 has no leap day") << date << "071230" << "1405/07/05" << "1407/12/29";
        QTest::newRow("1408 leap day") << date << "081230" << "1405/07/05" << "1408/12/30";
        QTest::newRow("today's day, at most 30") << date << "040700" << "1404/01/31" << "1404/07/30";
        QTest::newRow("today's month") << date << "040015" << "1404/03/05" << "1404/03/15";
        QTest::newRow("month 13") << date << "041305" << "1404/03/05" << "1404/12/05";
        QTest::newRow("four-digit year kept") << date << "13500505" << "1404/03/05" << "1350/05/05";
        QTest::newRow("four-digit year with slashes") << date << "1299/01/02" << "1404/03/05" << "1299/01/02";
        QTest::newRow("short date") << date << "505" << "1404/03/05" << "1404/05/05";
    }
    void normalized()
    {
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(QString, today);
        QFETCH(QString, expected);
        QCOMPARE(TMyDataGrid::NormalizedText(TColumn::TColumnFormat(format), typed, today), expected);
    }

    void acceptsKey_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accepted");
        const int i = TColumn::cfInt, f = TColumn::cfFloat, t = TColumn::cfTime, d = TColumn::cfDate,
                  c = TColumn::cfCurrency, n = TColumn::cfFileNo, s = TColumn::cfString;
        QTest::newRow("int digit") << i << "12" << 2 << "3" << true;
        QTest::newRow("int dot") << i << "12" << 2 << "." << false;
        QTest::newRow("float first dot") << f << "12" << 2 << "." << true;
        QTest::newRow("float second dot") << f << "1.2" << 3 << "." << false;
        QTest::newRow("date letter") << d << "" << 0 << "a" << false;
        QTest::newRow("date ninth digit") << d << "13500505" << 8 << "1" << false;
        QTest::newRow("amount comma") << c << "1" << 1 << "," << true;
        QTest::newRow("file dash") << n << "1" << 1 << "-" << true;
        QTest::newRow("file letter") << n << "1" << 1 << "x" << false;
        QTest::newRow("time colon") << t << "12" << 2 << ":" << true;
        QTest::newRow("time colon at 1") << t << "1" << 1 << ":" << false;
        QTest::newRow("time second colon") << t << "12:3" << 4 << ":" << false;
        QTest::newRow("time after short hour") << t << "1:30" << 5 << "1" << false;
        QTest::newRow("string anything") << s << "" << 0 << "ب" << true;
    }
    void acceptsKey()
    {
        QFETCH(int, format);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, key);
        QFETCH(bool, accepted);
        QCOMPARE(TMyDataGrid::AcceptsKey(TColumn::TColumnFormat(format), text, caret, key[0]), accepted);
    }

    void committed_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int 007") << int(TColumn::cfInt) << "007" << "7";
        QTest::newRow("float 2.50") << int(TColumn::cfFloat) << "2.50" << "2.5";
        QTest::newRow("float letters") << int(TColumn::cfFloat) << "2a" << "0";
        QTest::newRow("amount rounded") << int(TColumn::cfCurrency) << "1,234.6" << "1235";
        QTest::newRow("string kept") << int(TColumn::cfString) << "007" << "007";
    }
    void committed()
    {
        QFETCH(int, format);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QString result;
        QVERIFY(TMyDataGrid::CommittedText(TColumn::TColumnFormat(format), typed, result));
        QCOMPARE(result, expected);
    }

    void typingIntoACell()
    {
        TMyDataGrid grid(2, 2);
        grid.SetFormat(0, TColumn::cfInt);
        grid.SetFormat(1, TColumn::cfFileNo);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy changed(&grid, &TMyDataGrid::OnUserChanged);
        grid.setFocus();
        grid.setCurrentCell(0, 0);
        QTest::keyClick(&grid, Qt::Key_0);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != &grid);
        QTest::keyClicks(editor, QStringLiteral("0x7"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_COMPARE(grid.Cell(0, 0), QStringLiteral("7"));
        QCOMPARE(changed.count(), 1);
        // Tab opened the next cell's editor with its text selected: typing
        // 130 replaces it, and leaving the cell tidies it.
        QCOMPARE(grid.currentColumn(), 1);
        editor = QApplication::focusWidget();
        QVERIFY(editor && editor != &grid);
        QTest::keyClicks(editor, QStringLiteral("1a30"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.Cell(0, 1), QStringLiteral("00-01-30"));
    }

    void checkBoxColumn()
    {
        TMyDataGrid grid(1, 1);
        grid.SetFormat(0, TColumn::cfBoolean);
        QCOMPARE(grid.Cell(0, 0), QStringLiteral("[ ]"));
        grid.setCurrentCell(0, 0);
        QStringList seen;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(&grid, Qt::Key_Space);
            seen << grid.Cell(0, 0);
        }
        QCOMPARE(seen, QStringList({QStringLiteral("[×]"), QStringLiteral("[ ]"), QStringLiteral("[×]")}));
    }

    void rows()
    {
        TMyDataGrid grid(3, 1);
        grid.SetCell(0, 0, QStringLiteral("A"));
        grid.SetCell(1, 0, QStringLiteral("B"));
        grid.SetCell(2, 0, QStringLiteral("C"));
        grid.SetCellColor(0, 0, Qt::yellow);
        QSignalSpy inserts(&grid, &TMyDataGrid::BeforeInsert);
        grid.InsertRow(0);
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.Cell(0, 0), QString());
        QCOMPARE(grid.Cell(1, 0), QStringLiteral("A"));
        QCOMPARE(grid.CellColor(1, 0), QColor(Qt::yellow));
        QCOMPARE(grid.CellColor(0, 0), grid.palette().color(QPalette::Base));
        QCOMPARE(inserts.count(), 1);

        grid.SetRowCountMin(4);
        QSignalSpy deletes(&grid, &TMyDataGrid::BeforeDelete);
        grid.DeleteRow(1); // at the minimum: the row is emptied
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.Cell(1, 0), QString());
        grid.SetRowCountMin(0);
        grid.DeleteRow(1);
        QCOMPARE(grid.rowCount(), 3);
        QCOMPARE(grid.Cell(1, 0), QStringLiteral("B"));
        QCOMPARE(deletes.count(), 2);

        TMyDataGrid single(1, 1);
        single.SetCell(0, 0, QStringLiteral("X"));
        single.DeleteRow(0); // the last row is emptied, never removed
        QCOMPARE(single.rowCount(), 1);
        QCOMPARE(single.Cell(0, 0), QString());

        grid.SetRowCountMin(6);
        QCOMPARE(grid.rowCount(), 6);
    }

    void keyboardRows()
    {
        TMyDataGrid grid(1, 2);
        grid.SetFormat(1, TColumn::cfFileNo);
        grid.setCurrentCell(0, 0);
        QTest::keyClick(&grid, Qt::Key_Down); // appending not allowed
        QCOMPARE(grid.rowCount(), 1);
        grid.SetDataGridOptions(TMyDataGrid::dgoAppendRow | TMyDataGrid::dgoInsertRow | TMyDataGrid::dgoDeleteRow);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.Cell(1, 1), QStringLiteral("00-00-00")); // the new row's default
        QCOMPARE(grid.currentRow(), 1);
        QTest::keyClick(&grid, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(grid.rowCount(), 3);
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid.rowCount(), 1);
    }

    void newDateColumnShowsToday()
    {
        TMyDataGrid grid(2, 1);
        grid.SetFormat(0, TColumn::cfDate);
        const QDate today = QDate::currentDate();
        const QString expected = GregorianToJalaliText(FormatDateText(today.year(), today.month(), today.day()));
        QCOMPARE(grid.Cell(1, 0), expected);
        QCOMPARE(grid.Column(0).MaxLength, 10);
    }
};

QTEST_MAIN(TstMyDataGrid)
#include "tst_mydatagrid.moc"
