/*
 * Drives TTstSchoolList from ListFixture against a test database of schools and pupils. It covers
 * grid layout and titles, marking and deleting rows, sorting by title clicks, keyboard commands,
 * closing with unsaved rows, the definition window, the three export formats, memo cells and the
 * help viewer. Every test gets a new list on the shared query qr: init refills the tables and
 * opens the window, and cleanup answers any closing question, deletes the window and closes qr. A
 * MessageDlgScript::Scope supplies scripted answers and records each message text, so no test
 * waits on a dialog; ShellOpen::Recorder captures the files the list would open.
 */
#include "DataSetModel.h"
#include "DorvDBRecordCount.h"
#include "HelpViewer.h"
#include "ProgramFolder.h"
#include "ListFixture.h"
#include "MessageDlgPersian.h"
#include "ShellOpen.h"
#include "TestDatabase.h"

#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

using namespace ListFixture;

class TstFrmList : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Receives the exported files, through the TMPDIR set in initTestCase.
    QTemporaryDir tmp;
    // The list's dataset. It is built once and reused by every list, and each new list opens it
    // again.
    TDataSet qr;
    // A QPointer, so a list that deletes itself on close reads as null instead of dangling.
    QPointer<TTstSchoolList> w;

    // Seeded in this order, with names[i] given code 100 + i; the sort and export checks rely on
    // that order.
    const QStringList names = {QStringLiteral("البرز"), QStringLiteral("بهار"), QStringLiteral("پرديس"),
                               QStringLiteral("تلاش")};

    // Reads the names from the dataset rows, not from the grid, so the result follows qr's order
    // after a sort or a refresh.
    QStringList shownNames() const
    {
        QStringList out;
        for (int r = 0; r < qr.rowCount(); ++r)
            out << qr.value(r, QStringLiteral("SchoolName")).toString();
        return out;
    }
    // Returns -1 when no row has that name.
    int rowOf(const QString &name) const
    {
        for (int r = 0; r < qr.rowCount(); ++r)
            if (qr.value(r, QStringLiteral("SchoolName")).toString() == name)
                return r;
        return -1;
    }
    // Ctrl+D is the command that deletes the marked rows.
    void ctrlD() { QTest::keyClick(w->DBGrid1, Qt::Key_D, Qt::ControlModifier); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(tmp.isValid());
        // Pointing TMPDIR at tmp makes the exports land there, where the exports test checks their
        // path.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        QString error;
        QVERIFY2(createTables(&error), qPrintable(error));
        designQuery(qr);
    }

    void init()
    {
        QString error;
        // The tables are refilled before each test, so deletions and inserts do not carry over.
        // names[1] is the one school given a pupil, which is why its deletion is refused.
        QVERIFY2(fillTables(names, {QStringLiteral("بهار")}, &error), qPrintable(error));
        w = new TTstSchoolList(&qr);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(qr.isActive());
    }

    void cleanup()
    {
        if (w) {
            // Closing can ask about unsaved data, and one scripted OK answers it. w is null when a
            // test has already closed the list and let it free itself.
            MessageDlgScript::Scope answers({mrOk});
            w->close();
            delete w;
        }
        qr.close();
    }

    // Column 0 is the check column, so the field titles start after it and there are four columns
    // in all. The window sits at the top-left corner of the available screen area, and the counter
    // shows record 1 of 4.
    void showsTheQueryWithTitlesAtTheTopLeft()
    {
        QCOMPARE(qr.rowCount(), 4);
        TDataSetModel *m = w->gridModel();
        QVERIFY(m->hasCheckColumn());
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("انتخاب"));
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("نام مدرسه"));
        QCOMPARE(m->columnCount(), 4);
        QCOMPARE(w->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(w->pos(), w->screen()->availableGeometry().topLeft());
        QCOMPARE(w->DBGrid1->palette().color(QPalette::AlternateBase), QColor(255, 235, 236));
        QCOMPARE(w->DorvDBRecordCount1->text(), QStringLiteral("ركورد 1 از 4"));
    }

    // A query on a missing table fails to open; the list shows one message about it and stays
    // visible instead of closing.
    void openFailureIsReported()
    {
        TDataSet bad;
        bad.setSql({QStringLiteral("SELECT * FROM no_such_table")});
        MessageDlgScript::Scope answers;
        auto *list = new TTstSchoolList(&bad);
        list->show();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("اشكال در باز كردن فرم")});
        QVERIFY(list->isVisible());
        list->close();
        delete list;
    }

    // A key field name of one blank gives one message and deletes nothing, even with nothing
    // marked. With nothing marked, nothing is asked. Cancel on the single question leaves every
    // row and skips the refresh. In the last row names[0] is deleted, names[1] is refused with a
    // second message because it has a pupil, and names[2], marked after it, is kept, so deletion
    // stops at the first refusal.
    void deleteMarkedRows_data()
    {
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("refreshed");

        const QString ask = QStringLiteral("آيا حذف رکورد را تاييد مي کنيد ؟");
        const QString refused = QStringLiteral("اشكال در حذف اطلاعات ") + QLatin1Char('\n')
                              + QStringLiteral("ركورد جاري داراي اطلاعات در جداول ديگر مي باشد.");
        QTest::newRow("no key field, even without marks")
            << QString(" ") << QStringList() << int(mrOk) << QStringList{QStringLiteral("not Key Found!")} << names << false;
        QTest::newRow("nothing marked: no question")
            << QString("School_Id") << QStringList() << int(mrOk) << QStringList() << names << false;
        QTest::newRow("answer no: nothing deleted, no refresh")
            << QString("School_Id") << QStringList{names[0], names[2]} << int(mrCancel) << QStringList{ask} << names
            << false;
        QTest::newRow("two free rows")
            << QString("School_Id") << QStringList{names[3], names[0]} << int(mrOk) << QStringList{ask}
            << QStringList{names[1], names[2]} << true;
        QTest::newRow("second refused: first gone, third kept")
            << QString("School_Id") << QStringList{names[0], names[1], names[2]} << int(mrOk)
            << QStringList{ask, refused} << QStringList{names[1], names[2], names[3]} << true;
    }
    void deleteMarkedRows()
    {
        QFETCH(QString, keyField);
        QFETCH(QStringList, marked);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, left);
        QFETCH(bool, refreshed);

        w->KeyFieldName = keyField;
        // Mark by clicking the check boxes, in the given order.
        for (const QString &n : marked) {
            // Column 0 holds the check box; a click at the centre of its cell toggles the mark on
            // that row.
            const QModelIndex cell = w->gridModel()->index(rowOf(n), 0);
            const QRect box = w->DBGrid1->visualRect(cell);
            QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, box.center());
        }
        QCOMPARE(w->gridModel()->markedCount(), marked.size());
        int opened = 0;
        // Counting afterOpen shows whether the list reopened qr after deleting.
        connect(&qr, &TDataSet::afterOpen, this, [&] { ++opened; });

        MessageDlgScript::Scope answers({answer});
        ctrlD();
        QCOMPARE(answers.texts(), messages);
        QCOMPARE(namesInDatabase(), left);
        QCOMPARE(opened > 0, refreshed);
        QCOMPARE(shownNames().size(), left.size());
        // A refresh rebuilds the rows and drops every mark; without one the marks stay.
        if (refreshed)
            QCOMPARE(w->gridModel()->markedCount(), 0);
        else
            QCOMPARE(w->gridModel()->markedCount(), marked.size());
        // The lambda holds the local counter by reference, so it is disconnected before that
        // counter goes out of scope.
        disconnect(&qr, nullptr, this, nullptr);
    }

    // The select-all box marks all four rows. Marked rows get yellow background and black text in
    // the data columns only, while the check column keeps its own background; unchecking clears
    // both the marks and the background role.
    void selectAllMarksEveryRowAndPaintsIt()
    {
        QTest::mouseClick(w->cbSelectAll, Qt::LeftButton, {}, QPoint(5, w->cbSelectAll->height() / 2));
        QVERIFY(w->cbSelectAll->isChecked());
        QCOMPARE(w->gridModel()->markedCount(), 4);
        TDataSetModel *m = w->gridModel();
        QCOMPARE(m->data(m->index(1, 2), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        QCOMPARE(m->data(m->index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QVERIFY(m->data(m->index(1, 0), Qt::BackgroundRole).value<QBrush>().color() != QColor(Qt::yellow));
        w->cbSelectAll->click();
        QCOMPARE(w->gridModel()->markedCount(), 0);
        QVERIFY(!m->data(m->index(1, 2), Qt::BackgroundRole).isValid());
    }

    // The first click on a title sorts descending and later clicks alternate. sortText holds the
    // lower-cased field name and the direction. Codes rise with the names, so descending by code
    // is the names reversed.
    void titleClicksSortDescendingThenAscending()
    {
        QHeaderView *h = w->DBGrid1->horizontalHeader();
        const int column = w->gridModel()->columnOfField(QStringLiteral("SchoolCode"));
        // Clicks the centre of the code column's section, in header viewport coordinates.
        auto click = [&] {
            const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
        };
        QStringList reversed = names;
        std::reverse(reversed.begin(), reversed.end());
        click();
        QCOMPARE(w->sortText(), QStringLiteral("schoolcode DESC"));
        QCOMPARE(shownNames(), reversed);
        click();
        QCOMPARE(w->sortText(), QStringLiteral("schoolcode ASC"));
        QCOMPARE(shownNames(), names);
        click();
        QCOMPARE(w->sortText(), QStringLiteral("schoolcode DESC"));
        QCOMPARE(shownNames(), reversed);
        QCOMPARE(h->sortIndicatorSection(), column);
        QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
        // Another column starts descending again; a reopen forgets the sort.
        w->DBGrid1TitleButtonClick(QStringLiteral("SchoolName"));
        QCOMPARE(w->sortText(), QStringLiteral("schoolname DESC"));
        QTest::keyClick(w->DBGrid1, Qt::Key_F5);
        QCOMPARE(w->sortText(), QString());
        QCOMPARE(shownNames(), names);
    }

    void keysInsertEditRefresh()
    {
        QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
        QCOMPARE(qr.state(), TDataSet::Insert);
        QCOMPARE(w->DorvDBRecordCount1->text(), QStringLiteral("ركورد 5 از 5"));   // the new row counts
        qr.cancel();
        qr.setCurrentRow(2);
        // F12 edits the current row; cancel puts qr back in Browse so the next key is taken.
        QTest::keyClick(w->DBGrid1, Qt::Key_F12);
        QCOMPARE(qr.state(), TDataSet::Edit);
        QCOMPARE(qr.value(QStringLiteral("SchoolName")).toString(), names[2]);
        qr.cancel();
        // The single click makes row 1 current, and the double-click then edits that row.
        const QRect cell = w->DBGrid1->visualRect(w->gridModel()->index(1, 2));
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(qr.state(), TDataSet::Edit);
        QCOMPARE(qr.currentRow(), 1);
        qr.cancel();

        // F5 shows what others wrote meanwhile.
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("INSERT INTO tst_school (SchoolCode, SchoolName) VALUES (200, 'ثمين')")));
        QTest::keyClick(w->DBGrid1, Qt::Key_F5);
        QCOMPARE(qr.rowCount(), 5);
        // Ctrl+Delete never deletes anything.
        w->KeyFieldName = QStringLiteral("School_Id");
        w->gridModel()->markAll();
        MessageDlgScript::Scope answers({mrOk});
        QTest::keyClick(w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(answers.texts().isEmpty());
        QCOMPARE(namesInDatabase().size(), 5);
    }

    // With the tables empty, double-click and F12 leave qr in Browse instead of editing a row that
    // does not exist.
    void doubleClickOnEmptyListDoesNothing()
    {
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("DELETE FROM tst_pupil")) && q.exec(QStringLiteral("DELETE FROM tst_school")));
        QTest::keyClick(w->DBGrid1, Qt::Key_F5);
        QCOMPARE(qr.rowCount(), 0);
        QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(qr.state(), TDataSet::Browse);
        QTest::keyClick(w->DBGrid1, Qt::Key_F12);
        QCOMPARE(qr.state(), TDataSet::Browse);
    }

    // Closing during an insert asks for confirmation. Cancel refuses the close and keeps the
    // insert; OK lets it close.
    void closingWithUnsavedInsertAsks()
    {
        QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
        {
            MessageDlgScript::Scope answers({mrCancel});
            QVERIFY(!w->close());
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("اطلاعات ذخيره نشده، خارج ميشويد ؟")});
            QCOMPARE(answers.messages().first().type, mtConfirmation);
            QVERIFY(w->isVisible());
            QCOMPARE(qr.state(), TDataSet::Insert);
        }
        MessageDlgScript::Scope answers({mrOk});
        QVERIFY(w->close());
        QVERIFY(!qr.isActive());   // the list closes its query
        QTRY_VERIFY(w.isNull());   // and frees itself
    }

    void newRowThroughTheDefinitionWindowAndReopen()
    {
        QTest::keyClick(w->DBGrid1, Qt::Key_Insert);
        // The definition window is given the list's qr, with Tag set to 1, while the list already
        // has a pending insert.
        auto *def = new TTstSchoolDef(&qr);
        def->Tag = 1;
        def->show();
        QVERIFY(QTest::qWaitForWindowActive(def));
        QCOMPARE(qr.state(), TDataSet::Insert);   // a list's definition window adds no second row
        typeText(def->edCode, QStringLiteral("300"));
        typeText(def->edName, QStringLiteral("شهيد رجايي"));
        {
            MessageDlgScript::Scope answers;
            // F2 saves the typed row and reports success once; closing afterwards asks nothing.
            QTest::keyClick(def->edName, Qt::Key_F2);
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("اطلاعات با موفقيت ذخيره شد.")});
            QVERIFY(def->close());
            QVERIFY(answers.texts().size() == 1);   // nothing left to ask about
        }
        QVERIFY(qr.isActive());   // the list's query stays open
        QTest::keyClick(w->DBGrid1, Qt::Key_F5);
        QCOMPARE(qr.rowCount(), 5);
        QVERIFY(namesInDatabase().contains(QStringLiteral("شهيد رجايي")));
        // Reopened, the list still shows it.
        MessageDlgScript::Scope answers;
        QVERIFY(w->close());
        QTRY_VERIFY(w.isNull());
        // A new list on the same qr shows the saved row.
        w = new TTstSchoolList(&qr);
        w->show();
        QVERIFY(shownNames().contains(QStringLiteral("شهيد رجايي")));
    }

    // Each export kind writes a file of fixed name, so a second export of the same kind overwrites
    // it.
    void exports_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("SYLK") << int(TFrmList::ExportSylk) << "Tavilo.slk";
        QTest::newRow("HTML") << int(TFrmList::ExportHtml) << "Tavilo.html";
        QTest::newRow("text") << int(TFrmList::ExportText) << "Tavilo.txt";
    }
    void exports()
    {
        QFETCH(int, kind);
        QFETCH(QString, fileName);
        // The user has moved the name before the code and hidden the note.
        QHeaderView *h = w->DBGrid1->horizontalHeader();
        const int code = w->gridModel()->columnOfField(QStringLiteral("SchoolCode"));
        const int name = w->gridModel()->columnOfField(QStringLiteral("SchoolName"));
        h->moveSection(h->visualIndex(name), h->visualIndex(code));
        w->DBGrid1->setColumnHidden(w->gridModel()->columnOfField(QStringLiteral("Note")), true);
        QSqlQuery q;
        // School 103, which is names[3], gets a name with a semicolon, quotes and angle brackets,
        // to test each format's escaping.
        QVERIFY(q.exec(QStringLiteral("UPDATE tst_school SET SchoolName = 'a;b \"<c>\" و' WHERE SchoolCode = 103")));
        QTest::keyClick(w->DBGrid1, Qt::Key_F5);

        ShellOpen::Recorder opened;
        QAction *action = kind == TFrmList::ExportSylk ? w->Excel1 : kind == TFrmList::ExportHtml ? w->Html1 : w->ext1;
        action->trigger();
        // The opened file must lie under tmp, so the export used the temporary folder that
        // initTestCase set.
        const QString path = QDir(tmp.path()).absolutePath();
        QCOMPARE(opened.paths().size(), 1);
        QVERIFY2(opened.paths().first().startsWith(path), qPrintable(opened.paths().first()));
        QCOMPARE(QFileInfo(opened.paths().first()).fileName(), fileName);
        QFile f(opened.paths().first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(!text.contains(QStringLiteral("يادداشت")));   // the hidden column stays out
        QVERIFY(!text.contains(QStringLiteral("انتخاب")));    // so do the check boxes
        // The title, then the titles and every row in the order the user sees.
        const qsizetype title = text.indexOf(QStringLiteral("ليست مدارس"));
        const qsizetype nameTitle = text.indexOf(QStringLiteral("نام مدرسه"));
        const qsizetype codeTitle = text.indexOf(QStringLiteral("كد مدرسه"));
        QVERIFY(title >= 0 && title < nameTitle && nameTitle < codeTitle);
        qsizetype at = codeTitle;
        // For each of the first three rows, the name must come after the previous position and the
        // code after the name, so rows keep their order and the name comes before the code within
        // each row.
        for (int i = 0; i < 3; ++i) {
            const qsizetype n = text.indexOf(names[i], at);
            const qsizetype c = text.indexOf(QString::number(100 + i), at);
            QVERIFY2(n > at && c > n, qPrintable(names[i]));
            at = c;
        }
        switch (kind) {
        case TFrmList::ExportSylk:
            // SYLK starts with an ID;P record and ends with an E record and CRLF. The first school
            // sits in row Y4, with its name in X1 and its code in X2 because of the moved section.
            // Text cells are quoted and an embedded semicolon is doubled.
            QVERIFY(bytes.startsWith("ID;P"));
            QVERIFY(bytes.endsWith("E\r\n"));
            QVERIFY(text.contains(QStringLiteral("C;Y4;X1;K\"%1\"\r\nC;Y4;X2;K100\r\n").arg(names[0])));
            QVERIFY(text.contains(QStringLiteral("K\"a;;b \"<c>\" و\"")));
            break;
        case TFrmList::ExportHtml:
            // HTML is declared right-to-left Persian in UTF-8, the header cells follow the visual
            // order, and quotes and angle brackets become entities.
            QVERIFY(text.contains(QStringLiteral("<html dir=\"rtl\" lang=\"fa\">")));
            QVERIFY(text.contains(QStringLiteral("<meta charset=\"utf-8\">")));
            QVERIFY(text.contains(QStringLiteral("<th>نام مدرسه</th><th>كد مدرسه</th>")));
            QVERIFY(text.contains(QStringLiteral("a;b &quot;&lt;c&gt;&quot; و")));
            break;
        case TFrmList::ExportText:
            // The text file starts with a UTF-8 byte order mark; each name is padded to 11
            // characters and followed by two spaces before the code.
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            QVERIFY(text.contains(QStringLiteral("\r\n%1  100\r\n").arg(names[0].leftJustified(11))));
            break;
        }
        // A second export overwrites the same file.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM tst_school WHERE SchoolCode = 103")));
        QTest::keyClick(w->DBGrid1, Qt::Key_F5);
        action->trigger();
        QCOMPARE(opened.paths().size(), 2);
        // The second export opens the same path; its contents no longer have the deleted row.
        QCOMPARE(opened.paths().at(1), opened.paths().at(0));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!QString::fromUtf8(f.readAll()).contains(QStringLiteral("a;b")));
    }

    // A long text column (a text field) is a memo: where its text is cut,
    // the current cell shows "..." and the button (or Ctrl+Enter) opens the
    // whole text, wrapped, in a read-only window; its hint is a narrow
    // wrapped column. A short column has neither.
    void memoCellsOpenTheirWindow()
    {
        // Msg repeats each name with a long phrase 20 times, so the dataset counts it as a memo
        // field; Note and SchoolCode are not.
        TDataSet notes;
        notes.setSql({QStringLiteral("SELECT School_Id, SchoolCode, SchoolName, Note,"),
                      QStringLiteral("       repeat(SchoolName || ' متن پيام بلند ', 20) AS Msg"),
                      QStringLiteral("FROM tst_school ORDER BY SchoolCode")});
        TTstSchoolList list(&notes);
        // The grid's fields, titles and widths are given in matching order.
        list.setGridColumns({QStringLiteral("Selected"), QStringLiteral("SchoolName"), QStringLiteral("Note"),
                             QStringLiteral("Msg")},
                            {QStringLiteral("انتخاب"), QStringLiteral("نام مدرسه"), QStringLiteral("توضيح"),
                             QStringLiteral("متن پيام")},
                            {6, 20, 20, 30});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(notes.isMemoField(QStringLiteral("Msg")));
        QVERIFY(!notes.isMemoField(QStringLiteral("Note")));
        QVERIFY(!notes.isMemoField(QStringLiteral("SchoolCode")));
        TDataSetModel *m = list.gridModel();
        const QModelIndex memo = m->index(1, m->columnOfField(QStringLiteral("Msg")));
        const QModelIndex note = m->index(1, m->columnOfField(QStringLiteral("Note")));
        const QString full = notes.value(1, QStringLiteral("Msg")).toString();

        // The memo button shows only when a memo cell is current, and openMemoWindow returns false
        // for a cell that is not a memo.
        list.DBGrid1->setCurrentIndex(note);
        QTRY_VERIFY(!list.memoButton()->isVisible());
        QVERIFY(!list.openMemoWindow(note));
        list.DBGrid1->setCurrentIndex(memo);
        QTRY_VERIFY(list.memoButton()->isVisible());
        QVERIFY(list.DBGrid1->visualRect(memo).contains(list.memoButton()->geometry().center()));

        QTest::mouseClick(list.memoButton(), Qt::LeftButton);
        // The memo window is a child of the list, found by its object name, and it holds the full
        // text.
        auto *window = list.findChild<QDialog *>(QStringLiteral("MemoWindow"));
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("متن پيام"));
        auto *text = window->findChild<QPlainTextEdit *>(QStringLiteral("MemoText"));
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(text->toPlainText(), full);
        window->close();
        QTRY_VERIFY(!list.findChild<QDialog *>(QStringLiteral("MemoWindow")));

        // The list is made active and the grid given focus again, so that Ctrl+Enter reaches the
        // grid.
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        list.DBGrid1->setFocus();
        QTest::keyClick(list.DBGrid1, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(list.findChild<QDialog *>(QStringLiteral("MemoWindow")));

        // Hints wrap; a memo's is a column 100 pixels wide.
        const QString memoHint = memo.data(Qt::ToolTipRole).toString();
        QVERIFY(memoHint.startsWith(QStringLiteral("<table width=\"100\">")));
        QVERIFY(memoHint.contains(QStringLiteral("متن پيام بلند")));
        const QString noteHint = note.data(Qt::ToolTipRole).toString();
        QVERIFY(noteHint.contains(QStringLiteral("pre-wrap")));
        QVERIFY(!noteHint.contains(QStringLiteral("<table")));
    }

    // The viewer is a child of the list, so findChildren can count it.
    void helpKeyShowsThePage()
    {
        // The page comes from the Help folder beside the program: without it
        // the test fails here, and any message F1 raises is answered, so
        // nothing waits for a box nobody closes.
        const QString page = ProgramFolder::file(QStringLiteral("Help/Paye_Center.html"));
        QVERIFY2(QFileInfo::exists(page), qPrintable(page + QStringLiteral(" is not beside the program")));
        {
            MessageDlgScript::Scope unexpected;
            QTest::keyClick(w->DBGrid1, Qt::Key_F1);
            QCOMPARE(unexpected.texts(), QStringList());
        }
        auto *viewer = w->findChild<THelpViewer *>();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(viewer->page(), QStringLiteral("Paye_Center.html"));
        QVERIFY(viewer->Browser->toPlainText().contains(QStringLiteral("مراكز آموزشي")));
        // The pages share one style sheet beside them: the title takes its colour.
        const QTextBlock title = viewer->Browser->document()->firstBlock();
        QCOMPARE(title.begin().fragment().charFormat().foreground().color(), QColor(0x80, 0, 0));
        // F1 again reuses the same window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        {
            MessageDlgScript::Scope unexpected;
            QTest::keyClick(w->DBGrid1, Qt::Key_F1);
            QCOMPARE(unexpected.texts(), QStringList());
        }
        QCOMPARE(w->findChildren<THelpViewer *>().size(), 1);

        // A page that does not exist gives one warning message instead of opening the viewer.
        w->HelpPage = QStringLiteral("No_Such_Page.html");
        MessageDlgScript::Scope answers;
        QTest::keyClick(w->DBGrid1, Qt::Key_F1);
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("فايل راهنما موجود نمي باشد !")});
        QCOMPARE(answers.messages().first().type, mtWarning);
    }
};

QTEST_MAIN(TstFrmList)
#include "tst_frmlist.moc"
