#include <QtTest>
#include <QSqlQuery>

#include "BrDateForm.h"
#include "DataBinder.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "FarsiCalendar.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::scalar;

// The date edit on a member record through the data binder, against the real
// server: a stored date-time shows as its Jalali text, keys and the picker
// write the date back with the time of day it had, NULL and the zero date
// show the blank mask and stay as they are unless the user picks a date.
class TstDateEditBinding : public QObject
{
    Q_OBJECT
    TestDatabase db;


    static void openMembers(TDataSet &ds)
    {
        ds.setSql({"SELECT Student_Id, Name, BirthDate, InputDate FROM Ans_Student",
                   "WHERE Family = 'binding' ORDER BY Student_Id"});
        ds.setUpdateTable(QStringLiteral("Ans_Student"));
        ds.setKeyField(QStringLiteral("Student_Id"));
        QVERIFY2(ds.open(), qPrintable(ds.lastError()));
        QCOMPARE(ds.rowCount(), 3);
    }

    // Picks a day in the picker the edit opens, after showing the given month.
    void pick(TDateEdit *edit, const QString &month, int day)
    {
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto *form = qobject_cast<TBrDateForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            seen = true;
            form->SetDateText(month);
            TFarsiCalendar *grid = form->FarsiCalendar1;
            for (int row = 1; row < 7; ++row)
                for (int column = 0; column < 7; ++column)
                    if (grid->DayAt(row, column) == day)
                        grid->setCurrentCell(row, column);
            form->BitBtn1->click();
        });
        PickDateForEdit(edit);
        QVERIFY(seen);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
    }

    void init()
    {
        QSqlQuery q;
        QVERIFY(q.exec("DELETE FROM Ans_Student WHERE Family = 'binding'"));
        QVERIFY2(q.exec("INSERT INTO Ans_Student(PersonType, Name, Family, BirthDate, InputDate) VALUES"
                        " (0, 'A', 'binding', '2024-03-20 00:00', '2020-03-20 14:45'),"
                        " (0, 'B', 'binding', NULL, NULL),"
                        " (0, 'C', 'binding', '1899-12-30 00:00', '2025-03-20 08:00')"),
                 qPrintable(q.lastError().text()));
    }

    void loadEditPost()
    {
        TDataSet ds;
        openMembers(ds);
        QWidget window;
        auto *birth = new TDateEdit(&window);
        auto *input = new TDateEdit(&window);
        TDataBinder binder(&ds);
        QVERIFY(binder.bind(birth, QStringLiteral("BirthDate")));
        QVERIFY(binder.bind(input, QStringLiteral("InputDate")));

        // Row A: the stored dates, and showing them is no change.
        QCOMPARE(birth->text(), QStringLiteral("1403/01/01"));
        QCOMPARE(input->text(), QStringLiteral("1399/01/01"));
        QCOMPARE(ds.state(), TDataSet::Browse);
        birth->setCursorPosition(9);
        QTest::keyClick(birth, Qt::Key_Down);
        QCOMPARE(birth->text(), QStringLiteral("1402/12/29"));
        QCOMPARE(ds.state(), TDataSet::Edit);
        QCOMPARE(ds.value("BirthDate").toDateTime(), QDateTime(QDate(2024, 3, 19), QTime(0, 0)));
        input->setCursorPosition(2);
        QTest::keyClick(input, Qt::Key_Up); // the year; the time of day stays
        QCOMPARE(input->text(), QStringLiteral("1400/01/01"));
        QCOMPARE(ds.value("InputDate").toDateTime(), QDateTime(QDate(2021, 3, 21), QTime(14, 45)));

        // Row B: NULL shows the blank mask; the arrows find no date to change
        // (digits start a date typed from its start).
        QVERIFY(ds.next());
        QCOMPARE(birth->text(), BlankDateMask());
        QCOMPARE(input->text(), BlankDateMask());
        birth->setCursorPosition(9);
        QTest::keyClick(birth, Qt::Key_Up);
        QCOMPARE(birth->text(), BlankDateMask());
        QCOMPARE(ds.state(), TDataSet::Browse);
        // A date typed into the empty box reaches the field.
        QTest::keyClick(birth, Qt::Key_Home);
        QTest::keyClicks(birth, QStringLiteral("14031201"));
        QCOMPARE(birth->text(), QStringLiteral("1403/12/01"));
        QCOMPARE(ds.value("BirthDate").toDateTime(), QDateTime(QDate(2025, 2, 19), QTime(0, 0)));
        // The picker fills the empty date.
        pick(birth, QStringLiteral("1403/12/01"), 30);
        QCOMPARE(birth->text(), QStringLiteral("1403/12/30"));
        QCOMPARE(ds.value("BirthDate").toDateTime(), QDateTime(QDate(2025, 3, 20), QTime(0, 0)));

        // Row C: the zero date shows the blank mask and is left as it is
        // when another field of the row changes.
        QVERIFY(ds.next());
        QCOMPARE(birth->text(), BlankDateMask());
        QCOMPARE(input->text(), QStringLiteral("1403/12/30"));
        QVERIFY(ds.setValue("Name", QStringLiteral("C2")));
        QVERIFY(ds.post());
        QVERIFY2(ds.applyUpdates(), qPrintable(ds.lastError()));

        const QString where = QStringLiteral(" FROM Ans_Student WHERE Family = 'binding' AND Name = '%1'");
        QCOMPARE(scalar("SELECT BirthDate" + where.arg("A")).toDateTime(), QDateTime(QDate(2024, 3, 19), QTime(0, 0)));
        QCOMPARE(scalar("SELECT InputDate" + where.arg("A")).toDateTime(), QDateTime(QDate(2021, 3, 21), QTime(14, 45)));
        QCOMPARE(scalar("SELECT BirthDate" + where.arg("B")).toDateTime(), QDateTime(QDate(2025, 3, 20), QTime(0, 0)));
        QVERIFY(scalar("SELECT InputDate IS NULL" + where.arg("B")).toBool());
        QCOMPARE(scalar("SELECT BirthDate" + where.arg("C2")).toDateTime(), ZeroDateTime());
        QCOMPARE(scalar("SELECT InputDate" + where.arg("C2")).toDateTime(), QDateTime(QDate(2025, 3, 20), QTime(8, 0)));

        // Read back from the server, the rows show what was saved.
        QVERIFY(ds.requery());
        QVERIFY(ds.first());
        QCOMPARE(birth->text(), QStringLiteral("1402/12/29"));
        QVERIFY(ds.next());
        QCOMPARE(birth->text(), QStringLiteral("1403/12/30"));
        QCOMPARE(input->text(), BlankDateMask());
    }

    void readOnlyEditShowsButNeverWrites()
    {
        TDataSet ds;
        openMembers(ds);
        TDateEdit birth;
        birth.SetReadOnly(true);
        TDataBinder binder(&ds);
        QVERIFY(binder.bind(&birth, QStringLiteral("BirthDate")));
        QCOMPARE(birth.text(), QStringLiteral("1403/01/01"));
        birth.setCursorPosition(9);
        QTest::keyClick(&birth, Qt::Key_Up);
        birth.SetDateText(QStringLiteral("1390/01/01"));
        QCOMPARE(birth.text(), QStringLiteral("1403/01/01"));
        QCOMPARE(ds.state(), TDataSet::Browse);
        QVERIFY(ds.next());
        QCOMPARE(birth.text(), BlankDateMask());
        QVERIFY(ds.last());
        QCOMPARE(birth.text(), BlankDateMask());
        QVERIFY(!ds.hasPendingUpdates());
    }

    // A column that keeps the Jalali text itself binds the edit's text.
    void textColumn()
    {
        QSqlQuery q;
        QVERIFY(q.exec("DELETE FROM tbl_Holiday"));
        QVERIFY(q.exec("INSERT INTO tbl_Holiday(Holiday, Rasmi) VALUES ('1403/01/12', 1)"));
        TDataSet ds;
        ds.setSql({"SELECT Holiday, Rasmi FROM tbl_Holiday ORDER BY Holiday"});
        ds.setUpdateTable(QStringLiteral("tbl_Holiday"));
        ds.setKeyField(QStringLiteral("Holiday"));
        QVERIFY2(ds.open(), qPrintable(ds.lastError()));
        TDateEdit edit;
        TDataBinder binder(&ds);
        QVERIFY(binder.bind(&edit, QStringLiteral("Holiday"), "dateText"));
        QVERIFY(!binder.bind(&edit, QStringLiteral("Holiday"), "noSuchProperty"));
        QVERIFY(binder.bind(&edit, QStringLiteral("Holiday"), "dateText"));
        QCOMPARE(edit.text(), QStringLiteral("1403/01/12"));
        QVERIFY(ds.append());
        QCOMPARE(edit.text(), BlankDateMask());
        edit.SetDateText(QStringLiteral("1403/01/13"));
        QVERIFY(ds.setValue("Rasmi", 1));
        QVERIFY(ds.post());
        QVERIFY2(ds.applyUpdates(), qPrintable(ds.lastError()));
        QCOMPARE(scalar("SELECT count(*) FROM tbl_Holiday WHERE Holiday = '1403/01/13'").toInt(), 1);
    }
};

QTEST_MAIN(TstDateEditBinding)
#include "tst_dateeditbinding.moc"
