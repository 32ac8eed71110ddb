/*
 * Tests TMyDataGrid in two ways. The static helpers NormalizedText, AcceptsKey and CommittedText
 * are checked as pure functions of a column format and text. Shown grids are driven with synthetic
 * keys and clicks, then their cells, colours, rows, in-place editors and pick lists are inspected.
 * edit makes a grid visible on first use and opens a cell's editor, returning it as the focus
 * widget; typeInto sends bare key presses. Screenshot tests read pixels from the viewport grab at
 * positions taken from visualRect.
 */
#include <QtTest>

#include <QMenu>
#include <QToolButton>

#include "MyDataGrid.h"
#include "MyDataGridInplaceEdit.h"
#include "PopupListbox.h"
#include "Tools.h"

// The typed grid: what each column takes, how it tidies a cell, commits and
// rows added and removed.
class TstMyDataGrid : public QObject
{
    Q_OBJECT

    // Opens the in-place editor of a cell of a shown grid.
    static TMyDataGridInplaceEdit *edit(TMyDataGrid &grid, int row, int column)
    {
        // The first call sizes the grid to 400 by 200 and waits for it to be exposed, returning
        // null if it never is; later calls reuse the shown grid.
        if (!grid.isVisible()) {
            grid.resize(400, 200);
            grid.show();
            if (!QTest::qWaitForWindowExposed(&grid))
                return nullptr;
        }
        grid.activateWindow();
        grid.setFocus();
        grid.setCurrentCell(row, column);
        // A cell that has no item gets empty text first, so editItem has something to open.
        if (!grid.item(row, column))
            grid.SetCell(row, column, QString());
        grid.editItem(grid.item(row, column));
        // Lets pending events run so the editor can take focus before it is read back.
        QTest::qWait(0);
        // Null when the focus widget is anything other than an in-place editor.
        return qobject_cast<TMyDataGridInplaceEdit *>(QApplication::focusWidget());
    }

    static void typeInto(QWidget *w, const QString &text)
    {
        for (QChar ch : text) {
            // The key code comes from the upper-case letter and the text from the original
            // character, and no release is sent. For Persian letters toUpper returns the letter
            // itself.
            QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }

private Q_SLOTS:
    void normalized_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        // Passing today makes date results independent of the clock.
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("expected");
        const int time = TColumn::cfTime, date = TColumn::cfDate, money = TColumn::cfCurrency,
                  file = TColumn::cfFileNo;
        // "130" is padded to six digits, 000130, and grouped in pairs as 00-01-30; the eight-digit
        // row keeps its first six digits.
        QTest::newRow("file number 130") << file << "130" << "1403/07/05" << "00-01-30";
        QTest::newRow("file number too long") << file << "12345678" << "1403/07/05" << "12-34-56";
        // Per these rows, hour 24 becomes 00 and minute 60 becomes 59, hour 25 becomes 23, and
        // "930" is padded to 09:30.
        QTest::newRow("time 2460") << time << "2460" << "1403/07/05" << "00:59";
        QTest::newRow("time 930") << time << "930" << "1403/07/05" << "09:30";
        QTest::newRow("time 2515") << time << "25:15" << "1403/07/05" << "23:15";
        QTest::newRow("amount") << money << "1234567" << "1403/07/05" << "1,234,567";
        // Commas are dropped and the digits regrouped: "12,34" becomes 1234, shown as 1,234.
        QTest::newRow("amount regrouped") << money << "12,34" << "1403/07/05" << "1,234";
        // Day 31 of month 12 comes out as 30 in 1403 and 1408 and as 29 in 1404 and 1407. The
        // two-digit year takes its century from today, so 07 is 1407 even when today is in 1405.
        QTest::newRow("1403 leap day") << date << "031231" << "1403/07/05" << "1403/12/30";
        QTest::newRow("1404 has no leap day") << date << "041231" << "1404/07/05" << "1404/12/29";
        QTest::newRow("1407 has no leap day") << date << "071230" << "1405/07/05" << "1407/12/29";
        QTest::newRow("1408 leap day") << date << "081230" << "1405/07/05" << "1408/12/30";
        // A 00 day takes today's day, 31, held at 30 for month 7; a 00 month takes today's month,
        // 3; month 13 is held at 12.
        QTest::newRow("today's day, at most 30") << date << "040700" << "1404/01/31" << "1404/07/30";
        QTest::newRow("today's month") << date << "040015" << "1404/03/05" << "1404/03/15";
        QTest::newRow("month 13") << date << "041305" << "1404/03/05" << "1404/12/05";
        QTest::newRow("four-digit year kept") << date << "13500505" << "1404/03/05" << "1350/05/05";
        QTest::newRow("four-digit year with slashes") << date << "1299/01/02" << "1404/03/05" << "1299/01/02";
        // Three digits give month 05 and day 05 in today's year.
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
        // Eight digits is a full date, so a ninth digit is refused.
        QTest::newRow("date ninth digit") << d << "13500505" << 8 << "1" << false;
        QTest::newRow("amount comma") << c << "1" << 1 << "," << true;
        QTest::newRow("file dash") << n << "1" << 1 << "-" << true;
        QTest::newRow("file letter") << n << "1" << 1 << "x" << false;
        QTest::newRow("time colon") << t << "12" << 2 << ":" << true;
        // A colon is taken only after two hour digits and only once.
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
        // Letters make a float commit as 0, and CommittedText still returns true.
        QTest::newRow("float letters") << int(TColumn::cfFloat) << "2a" << "0";
        // Commas are dropped and the amount rounded: 1234.6 commits as 1235.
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
        // A printable key on the current cell opens its editor.
        QTest::keyClick(&grid, Qt::Key_0);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != &grid);
        // The int column refuses the x, and leading zeros are dropped on commit, leaving 7 and a
        // single OnUserChanged.
        QTest::keyClicks(editor, QStringLiteral("0x7"));
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_COMPARE(grid.Cell(0, 0), QStringLiteral("7"));
        QCOMPARE(changed.count(), 1);
        // Tab opened the next cell's editor with its text selected: typing
        // 130 replaces it, and leaving the cell tidies it.
        QCOMPARE(grid.currentColumn(), 1);
        editor = QApplication::focusWidget();
        QVERIFY(editor && editor != &grid);
        // The file-number column refuses the a; 130 becomes 00-01-30 once Down moves off the cell.
        QTest::keyClicks(editor, QStringLiteral("1a30"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.Cell(0, 1), QStringLiteral("00-01-30"));
    }

    void checkBoxColumn()
    {
        TMyDataGrid grid(1, 1);
        grid.SetFormat(0, TColumn::cfBoolean);
        // A boolean cell starts as "[ ]" and each Space flips it, giving three alternating states.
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
        // Inserting at 0 shifts text and colour down one row; the new row gets the palette's Base
        // colour.
        grid.InsertRow(0);
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.Cell(0, 0), QString());
        QCOMPARE(grid.Cell(1, 0), QStringLiteral("A"));
        QCOMPARE(grid.CellColor(1, 0), QColor(Qt::yellow));
        QCOMPARE(grid.CellColor(0, 0), grid.palette().color(QPalette::Base));
        QCOMPARE(inserts.count(), 1);

        grid.SetRowCountMin(4);
        QSignalSpy deletes(&grid, &TMyDataGrid::BeforeDelete);
        // Four rows at a minimum of four: DeleteRow empties row 1 instead of removing it, yet
        // BeforeDelete is still emitted, hence the count of 2 below.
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

        // Raising the minimum above the current count grows the grid to six rows.
        grid.SetRowCountMin(6);
        QCOMPARE(grid.rowCount(), 6);
    }

    void keyboardRows()
    {
        TMyDataGrid grid(1, 2);
        grid.SetFormat(1, TColumn::cfFileNo);
        grid.setCurrentCell(0, 0);
        // Without dgoAppendRow, Down on the last row adds nothing.
        QTest::keyClick(&grid, Qt::Key_Down); // appending not allowed
        QCOMPARE(grid.rowCount(), 1);
        grid.SetDataGridOptions(TMyDataGrid::dgoAppendRow | TMyDataGrid::dgoInsertRow | TMyDataGrid::dgoDeleteRow);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.rowCount(), 2);
        // The appended row's file-number cell gets the empty grouping 00-00-00.
        QCOMPARE(grid.Cell(1, 1), QStringLiteral("00-00-00")); // the new row's default
        QCOMPARE(grid.currentRow(), 1);
        QTest::keyClick(&grid, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(grid.rowCount(), 3);
        // Two Ctrl+Delete presses take the grid from three rows back to one.
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid.rowCount(), 1);
    }

    void newDateColumnShowsToday()
    {
        TMyDataGrid grid(2, 1);
        grid.SetFormat(0, TColumn::cfDate);
        const QDate today = QDate::currentDate();
        // Row 1 of the fresh date column holds today's date turned into Jalali text by the same
        // helpers; MaxLength 10 fits yyyy/mm/dd.
        const QString expected = GregorianToJalaliText(FormatDateText(today.year(), today.month(), today.day()));
        QCOMPARE(grid.Cell(1, 0), expected);
        QCOMPARE(grid.Column(0).MaxLength, 10);
    }

    void ellipsisButton()
    {
        TMyDataGrid grid(1, 2);
        grid.Column(1).ButtonStyle = TColumn::cbsEllipsis;
        QSignalSpy clicks(&grid, &TMyDataGrid::OnEditButtonClick);
        TMyDataGridInplaceEdit *editor = edit(grid, 0, 0);
        QVERIFY(editor);
        QVERIFY(!editor->Button()); // a plain column has no button
        QTest::keyClick(editor, Qt::Key_Escape);
        editor = edit(grid, 0, 1);
        QVERIFY(editor);
        QToolButton *button = editor->Button();
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("..."));
        QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
        // The button sits within two pixels of the editor's right edge.
        QVERIFY(button->geometry().right() >= editor->width() - 2); // at the right edge
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        // A double click: press, release, double-click press, release counts once.
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        const QPoint centre = button->rect().center();
        // A double-click event is sent directly between the two press/release pairs; only the
        // first press and release counts as a click.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, centre, button->mapToGlobal(centre), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &doubleClick);
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 2);
        // Ctrl+Enter is the button's key, and the cell stays in editing.
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicks.count(), 3);
        QTest::qWait(0);
        // Ctrl+Enter neither commits nor ends editing: the editor keeps focus and stays visible.
        QCOMPARE(QApplication::focusWidget(), editor);
        QVERIFY(editor->isVisible());
    }

    void pickList()
    {
        TMyDataGrid grid(2, 1);
        TColumn &col = grid.Column(0);
        col.PickList = {QStringLiteral("Ali"), QStringLiteral("Amir"), QStringLiteral("Bahram"),
                        QStringLiteral("Babak"), QStringLiteral("Cyrus")};
        // Three rows high: the list's height must stay under four row heights.
        col.DropDownRows = 3;
        grid.SetCell(0, 0, QStringLiteral("Babak"));
        TMyDataGridInplaceEdit *editor = edit(grid, 0, 0);
        QVERIFY(editor);
        QCOMPARE(editor->Style(), TMyDataGridInplaceEdit::esPickList);
        QVERIFY(!editor->isReadOnly());
        QVERIFY(editor->Button() && editor->Button()->arrowType() == Qt::DownArrow);

        // Alt+Down opens the list below the cell on the cell's item, three rows high.
        QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
        TPopupListbox *list = editor->PickList();
        QVERIFY(list);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Babak"));
        const int cellBottom = editor->mapToGlobal(QPoint(0, editor->height())).y();
        // The list's top must fall between 2 pixels above and 4 pixels below the cell's bottom on
        // screen.
        QVERIFY2(list->frameGeometry().top() >= cellBottom - 2 && list->frameGeometry().top() <= cellBottom + 4,
                 qPrintable(QString::number(list->frameGeometry().top())));
        QVERIFY(list->height() < 4 * list->sizeHintForRow(0));
        QVERIFY(list->width() >= editor->width());

        // Typing searches the item beginnings; Backspace starts the search over.
        typeInto(list, QStringLiteral("bah"));
        QCOMPARE(list->SearchText(), QStringLiteral("bah"));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Bahram"));
        typeInto(list, QStringLiteral("x")); // no item: the selection stays
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Bahram"));
        QTest::keyClick(list, Qt::Key_Backspace);
        QCOMPARE(list->SearchText(), QString());
        typeInto(list, QStringLiteral("am"));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Amir"));
        // A pause starts the search over.
        list->SearchResetMs = 30;
        QTest::qWait(80);
        typeInto(list, QStringLiteral("c"));
        QCOMPARE(list->SearchText(), QStringLiteral("c"));
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Cyrus"));
        list->SearchResetMs = 2000;
        // Forty typed characters leave a search text of 32, its upper bound.
        typeInto(list, QString(40, QLatin1Char('y')));
        QCOMPARE(list->SearchText().size(), 32);

        // Esc closes without change; Enter takes the item.
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!editor->PickList());
        QCOMPARE(editor->text(), QStringLiteral("Babak"));
        QTest::mouseClick(editor->Button(), Qt::LeftButton);
        list = editor->PickList();
        QVERIFY(list);
        // "al" selects Ali, Enter writes it to the editor and closes the list, and the following
        // Return commits it to the cell.
        typeInto(list, QStringLiteral("al"));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!editor->PickList());
        QCOMPARE(editor->text(), QStringLiteral("Ali"));
        QTRY_COMPARE(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid.Cell(0, 0), QStringLiteral("Ali"));

        // A click on an item takes it too.
        editor = edit(grid, 1, 0);
        QVERIFY(editor);
        editor->DropDown();
        list = editor->PickList();
        QVERIFY(list);
        QCOMPARE(list->currentRow(), 0); // an empty cell starts on the first item
        // A single click on item 1 takes Amir without Enter.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(editor->text(), QStringLiteral("Amir"));
    }

    void pickListLimitedToList()
    {
        TMyDataGrid grid(1, 1);
        TColumn &col = grid.Column(0);
        col.PickList = {QStringLiteral("Ali"), QStringLiteral("Bahram"), QStringLiteral("Babak"), QStringLiteral("بهار")};
        col.LimitToList = true;
        TMyDataGridInplaceEdit *editor = edit(grid, 0, 0);
        QVERIFY(editor);
        // With LimitToList the editor is read-only, and typing selects the first item starting
        // with the letter, ignoring case: "b" gives Bahram before Babak.
        QVERIFY(editor->isReadOnly());
        typeInto(editor, QStringLiteral("b"));
        QCOMPARE(editor->text(), QStringLiteral("Bahram"));
        typeInto(editor, QStringLiteral("x")); // no item starts with it
        QCOMPARE(editor->text(), QStringLiteral("Bahram"));
        // After the unmatched x, "ب" still finds بهار.
        typeInto(editor, QStringLiteral("ب"));
        QCOMPARE(editor->text(), QStringLiteral("بهار"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid.Cell(0, 0), QStringLiteral("بهار"));
    }

    void editMask()
    {
        TMyDataGrid grid(2, 1);
        // Mask "99:99;_" takes digits only. After Home, "12a34" loses the a, and the colon is
        // skipped, giving 12:34.
        grid.Column(0).EditMask = QStringLiteral("99:99;_");
        QSignalSpy changed(&grid, &TMyDataGrid::OnUserChanged);
        TMyDataGridInplaceEdit *editor = edit(grid, 0, 0);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Home);
        typeInto(editor, QStringLiteral("12a34"));
        QCOMPARE(editor->text(), QStringLiteral("12:34"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid.Cell(0, 0), QStringLiteral("12:34"));
        QCOMPARE(changed.count(), 1);
        // Opening and leaving an empty masked cell leaves it empty.
        editor = edit(grid, 1, 0);
        QVERIFY(editor);
        grid.setCurrentCell(0, 0);
        QTRY_VERIFY(!qobject_cast<TMyDataGridInplaceEdit *>(QApplication::focusWidget()));
        QCOMPARE(grid.Cell(1, 0), QString());
        QCOMPARE(changed.count(), 1);
    }

    // The background picture is tiled from the viewport's corner over the
    // cells and the empty area; the selected cell shows it inverted.
    void backgroundPicture()
    {
        // Every tile pixel differs: red is 40 times x and green 70 times y. Viewport point (12, 7)
        // maps to tile (2, 1), which is rgb(80, 70, 200), and inverted rgb(175, 185, 55).
        QImage tile(5, 3, QImage::Format_RGB32);
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                tile.setPixel(x, y, qRgb(40 * x, 70 * y, 200));
        TMyDataGrid grid(2, 2);
        // Headers and grid lines are hidden so viewport pixels can be compared straight against
        // the tile.
        grid.horizontalHeader()->hide();
        grid.verticalHeader()->hide();
        grid.setShowGrid(false);
        grid.SetCellColor(1, 1, Qt::yellow); // the picture covers cell colours
        grid.SetBGImage(QPixmap::fromImage(tile));
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentCell(0, 0);
        const QImage shot = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        auto expected = [&](const QPoint &p, bool inverted) {
            const QRgb c = tile.pixel(p.x() % tile.width(), p.y() % tile.height());
            return inverted ? qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)) : c;
        };
        const QRect selected = grid.visualRect(grid.model()->index(0, 0));
        const QRect plain = grid.visualRect(grid.model()->index(1, 1));
        // Seven pixels right of the centre, away from any text drawn in the selected cell.
        const QPoint inSelected = selected.center() + QPoint(7, 0);
        const QPoint inPlain = plain.center();
        // Twenty pixels below the last row, in the empty area under the cells.
        const QPoint below(plain.center().x(), plain.bottom() + 20);
        QCOMPARE(QColor(shot.pixel(inSelected)), QColor(expected(inSelected, true)));
        QCOMPARE(QColor(shot.pixel(inPlain)), QColor(expected(inPlain, false)));
        QCOMPARE(QColor(shot.pixel(below)), QColor(expected(below, false)));
    }

    void columnColourAndMenu()
    {
        TMyDataGrid grid(2, 2);
        grid.Column(1).Color = QColor(10, 200, 30);
        grid.SetCellColor(1, 1, QColor(200, 10, 30)); // a cell's own colour wins
        QMenu menu;
        menu.addAction(QStringLiteral("حذف"));
        grid.Column(1).PopupMenu = &menu;
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentCell(0, 0);
        const QImage shot = grid.viewport()->grab().toImage();
        const QPoint cell01 = grid.visualRect(grid.model()->index(0, 1)).center();
        const QPoint cell11 = grid.visualRect(grid.model()->index(1, 1)).center();
        QCOMPARE(QColor(shot.pixel(cell01)), QColor(10, 200, 30));
        QCOMPARE(QColor(shot.pixel(cell11)), QColor(200, 10, 30));
        // A cell without its own colour reports the column's colour.
        QCOMPARE(grid.CellColor(0, 1), QColor(10, 200, 30));

        // A right click over a cell of the column opens its menu; other columns have none.
        const QPoint cell00 = grid.visualRect(grid.model()->index(0, 0)).center();
        // A right click on column 0, which has no menu, opens nothing; on column 1 it opens the
        // column's menu.
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell00);
        QVERIFY(!menu.isVisible());
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell01);
        QTRY_VERIFY(menu.isVisible());
        menu.close();
    }
};

QTEST_MAIN(TstMyDataGrid)
#include "tst_mydatagrid.moc"
