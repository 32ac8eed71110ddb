#include <QtTest>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <thread>

#include "DataSet.h"
#include "FrmGroupKari.h"
#include "FrmHoliday.h"
#include "FrmShift.h"
#include "FrmTaghvimSalane.h"
#include "Jalali.h"
#include "MessageDlgPersian.h"
#include "TestDatabase.h"
#include "YearMonthGrid.h"

namespace {
// Keeps a picture of a window when TELVARINO_SHOT_DIR names a folder.
void shoot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR");
    if (dir.isEmpty())
        return;
    if (!w->isVisible())
        w->show();
    QCoreApplication::processEvents();
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
}

// The shift, group, yearly calendar and holiday windows on a real database.
// Each test starts from empty attendance tables; shifts are added where a
// test needs them.
class TstCalendarWindows : public QObject
{
    Q_OBJECT
    TestDatabase db;
    const QString saved = QStringLiteral("اطلاعات با موفقيت ذخيره شد.");
    const QString saveFailed = QStringLiteral("اشکال در ذخيره اطلاعات !");
    const QString unsaved = QStringLiteral("اطلاعات ذخيره نشده، خارج ميشويد ؟");

    static void exec(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql))
            QFAIL(qPrintable(q.lastError().text() + QLatin1Char(' ') + sql));
    }
    static QVariant scalar(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    static void addShifts(int n)
    {
        exec(QStringLiteral("INSERT INTO tbl_Shifts (SH_ID, SH_Name, SH_From1, SH_To1, SH_From2, SH_To2, SH_From3, SH_To3) "
                            "SELECT i, 'shift ' || i, '08:00', '12:00', '00:00', '00:00', '00:00', '00:00' "
                            "FROM generate_series(1, %1) i").arg(n));
    }
    // The weekday of a Jalali date by Qt's own calendar, Saturday 0.
    static int weekdayOf(int y, int m, int d) { return Jalali::toGregorian(y, m, d).dayOfWeek() % 7 == 6 ? 0 : (Jalali::toGregorian(y, m, d).dayOfWeek() + 1) % 7; }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(db.create(), qPrintable(db.lastError())); }
    void init()
    {
        exec(QStringLiteral("UPDATE Ans_Student SET Group_Ref = NULL; DELETE FROM tbl_GroupKariDtl; "
                            "DELETE FROM tbl_GroupKari; DELETE FROM tbl_Shifts; DELETE FROM tbl_Holiday"));
    }

    // Day 1 of Farvardin stands under its weekday whatever the weekday; the
    // cells before it and after the month's last day are hidden.
    void farvardinOnEachWeekday_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("weekday");
        QSet<int> seen;
        for (int y = 1390; y < 1420 && seen.size() < 7; ++y) {
            const int e = weekdayOf(y, 1, 1);
            if (seen.contains(e))
                continue;
            seen.insert(e);
            QTest::newRow(qPrintable(QStringLiteral("%1, weekday %2").arg(y).arg(e))) << y << e;
        }
        QCOMPARE(seen.size(), 7);
    }
    void farvardinOnEachWeekday()
    {
        QFETCH(int, year);
        QFETCH(int, weekday);
        YearMonthGrid grid;
        grid.layoutYear(year);
        for (int c = 1; c <= weekday; ++c)
            QCOMPARE(grid.day(1, c), -1);
        for (int d = 1; d <= 31; ++d)
            QCOMPARE(grid.day(1, weekday + d), d);
        for (int c = weekday + 32; c <= 42; ++c)
            QCOMPARE(grid.day(1, c), -1);
        // Every month: day 1 under its weekday, Esfand 30 days even when short.
        for (int m = 2; m <= 12; ++m) {
            QCOMPARE(grid.cellOfDay(m, 1), weekdayOf(year, m, 1) + 1);
            QVERIFY(grid.cellOfDay(m, m <= 6 ? 31 : 30) > 0);
            QCOMPARE(grid.cellOfDay(m, m <= 6 ? 32 : 31), 0);
        }
    }

    // "ثبت" refuses a range that is not a time of day, keeps the row in edit
    // and writes nothing; a time with a one-digit hour is kept with its blank.
    void shiftRanges_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // empty: refused
        QTest::newRow("two-digit hour") << "07:45" << "07:45";
        QTest::newRow("one-digit hour") << " 7:45" << " 7:45";
        QTest::newRow("emptied box") << "" << "";
        QTest::newRow("hour 24") << "24:00" << "";
        QTest::newRow("minute 60") << "12:60" << "";
        QTest::newRow("minute left out") << "12:" << "";
        QTest::newRow("hour typed as one digit") << "7:45" << " 7:45";
    }
    void shiftRanges()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TFrmShift frm;
        frm.FormShow();
        frm.btnNewClick();
        frm.edName->setText(QStringLiteral("صبح"));
        frm.edRange[0]->setText(QStringLiteral("07:00"));
        frm.edRange[1]->setText(typed);
        if (QTest::currentDataTag() == QLatin1String("one-digit hour"))
            shoot(&frm, QStringLiteral("TFrmShift"));
        MessageDlgScript::Scope answers;
        frm.btnSaveClick();
        if (stored.isEmpty()) {
            QCOMPARE(answers.texts(), QStringList{saveFailed});
            QVERIFY(frm.editing());
            QVERIFY(frm.pnlEdit->isVisibleTo(&frm));
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tbl_Shifts")).toInt(), 0);
        } else {
            QCOMPARE(answers.texts(), QStringList{saved});
            QVERIFY(!frm.editing());
            QCOMPARE(scalar(QStringLiteral("SELECT SH_To1 FROM tbl_Shifts WHERE SH_ID = 1")).toString(), stored);
            QCOMPARE(scalar(QStringLiteral("SELECT SH_From2 || SH_To3 FROM tbl_Shifts WHERE SH_ID = 1")).toString(),
                     QStringLiteral("00:0000:00"));
        }
        frm.btnCancelClick();
    }

    // A stored time with a one-digit hour reads as it was typed, its blank a
    // blank, in the edit boxes.
    void shiftTimesShownAsStored()
    {
        exec(QStringLiteral("INSERT INTO tbl_Shifts (SH_ID, SH_Name, SH_From1, SH_To1, SH_From2, SH_To2, SH_From3, SH_To3)"
                            " VALUES (3, 'a', ' 7:45', '12:30', '00:00', '00:00', '00:00', '00:00')"));
        TFrmShift frm;
        frm.FormShow();
        QVERIFY(frm.qrShift->locate(QStringLiteral("SH_ID"), 3));
        frm.btnEditClick();
        QCOMPARE(frm.edRange[0]->displayText(), QStringLiteral(" 7:45"));
        QCOMPARE(frm.edRange[1]->displayText(), QStringLiteral("12:30"));
        QCOMPARE(TFrmShift::RangeText(frm.edRange[0]), QStringLiteral(" 7:45"));
        frm.btnCancelClick();
    }

    // New shifts and groups take the highest number + 1; a shift a calendar
    // uses is refused with a message of our own and stays.
    void numberingAndDeleteInUse()
    {
        exec(QStringLiteral("INSERT INTO tbl_Shifts (SH_ID, SH_Name) VALUES (7, 'a')"));
        TFrmShift frm;
        frm.FormShow();
        frm.btnNewClick();
        QCOMPARE(frm.edId->text(), QStringLiteral("8"));   // shown while it is typed
        frm.edName->setText(QStringLiteral("b"));
        {
            MessageDlgScript::Scope answers;
            frm.btnSaveClick();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT SH_ID FROM tbl_Shifts WHERE SH_Name = 'b'")).toInt(), 8);

        TFrmGroupKari groups;
        groups.FormShow();
        groups.btnNewClick();
        QCOMPARE(groups.edId->text(), QStringLiteral("1"));
        groups.edName->setText(QStringLiteral("اداري"));
        {
            MessageDlgScript::Scope answers;
            groups.btnSaveClick();
            QCOMPARE(answers.texts(), QStringList{saved});
        }
        QCOMPARE(scalar(QStringLiteral("SELECT Group_ID FROM tbl_GroupKari")).toInt(), 1);
        shoot(&groups, QStringLiteral("TFrmGroupKari"));
        groups.close();
        exec(QStringLiteral("INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref) VALUES (1, '1403/01/01', 8)"));

        QVERIFY(frm.qrShift->locate(QStringLiteral("SH_ID"), 8));
        MessageDlgScript::Scope answers({mrOk, mrOk});
        frm.btnDeleteClick();
        QCOMPARE(answers.texts().size(), 2);
        QVERIFY(answers.texts().at(1).contains(QStringLiteral("قابل حذف نمي باشد")));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tbl_Shifts")).toInt(), 2);
    }

    // A group deleted with its calendar in one step; its members stay, with
    // no group.
    void deleteGroup()
    {
        addShifts(1);
        exec(QStringLiteral("INSERT INTO tbl_GroupKari VALUES (3, 'g')"));
        exec(QStringLiteral("INSERT INTO tbl_GroupKariDtl (Group_Ref, xDate, Sh_Ref) VALUES (3, '1403/01/01', 1)"));
        exec(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, Group_Ref) VALUES (1, 900, 'n', 'f', 3)"));
        TFrmGroupKari frm;
        frm.FormShow();
        MessageDlgScript::Scope answers({mrOk});
        frm.btnDeleteClick();
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tbl_GroupKari")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tbl_GroupKariDtl")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Ans_Student WHERE Code = 900 AND Group_Ref IS NULL")).toInt(), 1);
        exec(QStringLiteral("DELETE FROM Ans_Student WHERE Code = 900"));
    }

    void yearList()
    {
        const QList<int> years = TFrmGroupKari::YearList(1405);
        QCOMPARE(years.first(), 1380);
        QCOMPARE(years.last(), 1406);
    }

    // 30 shifts, all choosable with distinct colours; a year saved writes
    // 366 rows (the 30th of a 29-day Esfand among them) and reads back.
    void calendarSaveAndReload()
    {
        addShifts(30);
        exec(QStringLiteral("INSERT INTO tbl_GroupKari VALUES (1, 'g')"));
        exec(QStringLiteral("INSERT INTO tbl_Holiday VALUES ('1402/01/13', 1), ('1402/01/14', 0)"));
        TFrmTaghvimSalane frm;
        frm.Year = 1402;
        frm.GroupId = 1;
        frm.GroupName = QStringLiteral("g");
        frm.FormShow();
        QCOMPARE(frm.cbShift->count(), 31);
        QSet<QRgb> colours;
        for (const auto &e : frm.Palette)
            colours.insert(e.colour.rgb());
        QCOMPARE(colours.size(), 31);
        for (int i = 26; i < frm.Palette.size(); ++i)
            QVERIFY(frm.Palette.at(i).colour != frm.palette().color(QPalette::Base));
        YearMonthGrid *g = frm.grid;
        QCOMPARE(g->dayColour(1, g->cellOfDay(1, 13)), QColor(255, 0, 0));
        QCOMPARE(g->dayColour(1, g->cellOfDay(1, 14)), QColor(Qt::black));

        // Choosing before any day is clicked changes nothing.
        frm.cbShiftChange(5);
        QVERIFY(!frm.Changed);
        // A real click on 1 Mehr, then shift 30; 2 Mehr shift 26; repeat 2 Mehr's weekday.
        frm.resize(1000, 640);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        const QRect r = g->cellRect(7, g->cellOfDay(7, 1));
        QTest::mouseClick(g, Qt::LeftButton, {}, r.center());
        QCOMPARE(g->currentMonth(), 7);
        frm.cbShiftChange(frm.cbShift->findData(30));
        QVERIFY(frm.Changed);
        g->setCurrent(7, g->cellOfDay(7, 2));
        frm.cbShiftChange(frm.cbShift->findData(26));
        g->setCurrent(12, g->cellOfDay(12, 30));
        frm.cbShiftChange(frm.cbShift->findData(3));
        shoot(&frm, QStringLiteral("TFrmTaghvimSalane"));
        {
            MessageDlgScript::Scope answers;
            QVERIFY(frm.btnSaveClick());
            QCOMPARE(answers.texts(), QStringList{saved});
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tbl_GroupKariDtl WHERE Group_Ref = 1")).toInt(), 366);
        QCOMPARE(scalar(QStringLiteral("SELECT Sh_Ref FROM tbl_GroupKariDtl WHERE xDate = '1402/07/01'")).toInt(), 30);
        QCOMPARE(scalar(QStringLiteral("SELECT Sh_Ref FROM tbl_GroupKariDtl WHERE xDate = '1402/07/02'")).toInt(), 26);
        QCOMPARE(scalar(QStringLiteral("SELECT Sh_Ref FROM tbl_GroupKariDtl WHERE xDate = '1402/12/30'")).toInt(), 3);
        QVERIFY(scalar(QStringLiteral("SELECT Sh_Ref FROM tbl_GroupKariDtl WHERE xDate = '1402/01/01'")).isNull());

        TFrmTaghvimSalane again;
        again.Year = 1402;
        again.GroupId = 1;
        again.FormShow();
        QCOMPARE(again.grid->value(7, again.grid->cellOfDay(7, 1)), std::optional<int>(30));
        QCOMPARE(again.grid->value(7, again.grid->cellOfDay(7, 2)), std::optional<int>(26));
        QCOMPARE(again.grid->value(1, again.grid->cellOfDay(1, 1)), std::optional<int>(0));

        // The repeat from 2 Mehr's cell paints that weekday from that week on
        // in every month, earlier weeks untouched, and asks before leaving.
        const int cell = again.grid->cellOfDay(7, 2);
        again.grid->setCurrent(7, cell);
        again.btnRepeatClick();
        QVERIFY(again.Changed);
        for (int m = 1; m <= 12; ++m)
            for (int c = cell; c <= 42; c += 7)
                QCOMPARE(again.grid->value(m, c), std::optional<int>(26));
        if (cell > 7)
            QCOMPARE(again.grid->value(1, cell - 7).value_or(-5) == 26, false);
        frm.Changed = false;
        frm.close();
    }

    // A save that fails part-way leaves the year exactly as it was.
    void calendarFailedSaveChangesNothing()
    {
        addShifts(2);
        exec(QStringLiteral("INSERT INTO tbl_GroupKari VALUES (1, 'g')"));
        TFrmTaghvimSalane frm;
        frm.Year = 1403;
        frm.GroupId = 1;
        frm.FormShow();
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= YearMonthGrid::monthLength(m); ++d)
                frm.grid->setValue(m, frm.grid->cellOfDay(m, d), 1);
        {
            MessageDlgScript::Scope answers;
            QVERIFY(frm.btnSaveClick());
        }
        // Mehr 1st refuses to be written, after half the year went through.
        exec(QStringLiteral("CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN IF NEW.xDate = '1403/07/01' THEN RAISE EXCEPTION 'forced'; END IF; RETURN NEW; END $$"));
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT OR UPDATE ON tbl_GroupKariDtl "
                            "FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse()"));
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= YearMonthGrid::monthLength(m); ++d)
                frm.grid->setValue(m, frm.grid->cellOfDay(m, d), 2);
        frm.Changed = true;
        {
            MessageDlgScript::Scope answers;
            QVERIFY(!frm.btnSaveClick());
            QVERIFY(answers.texts().value(0).startsWith(saveFailed));
        }
        exec(QStringLiteral("DROP TRIGGER refuse ON tbl_GroupKariDtl"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tbl_GroupKariDtl WHERE Sh_Ref = 1")).toInt(), 366);
        QVERIFY(frm.Changed);
        frm.Changed = false;
    }

    // Double clicks cycle a day white, red, green, white; the save writes the
    // difference; Ctrl+PageDown with unsaved marks answered "خير" keeps the
    // marks and the year.
    void holidayCycle()
    {
        exec(QStringLiteral("INSERT INTO tbl_Holiday VALUES ('1403/01/12', 1), ('1403/01/13', 1), ('1403/12/29', 0)"));
        TFrmHoliday frm;
        frm.resize(1000, 640);
        frm.show();
        frm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        frm.FillHolidayCalendar(1403);
        YearMonthGrid *g = frm.grid;
        auto dbl = [&](int m, int d) {
            const QRect r = g->cellRect(m, g->cellOfDay(m, d));
            QTest::mouseDClick(g, Qt::LeftButton, {}, r.center());
        };
        dbl(1, 12);                           // official -> other
        dbl(1, 13); dbl(1, 13);               // official -> other -> none
        dbl(2, 1); dbl(2, 1); dbl(2, 1);      // none -> ... -> none: nothing written
        dbl(12, 30);                          // the 30th of Esfand -> official
        QCOMPARE(g->cellColour(1, g->cellOfDay(1, 12)), QColor(0, 255, 0));
        shoot(&frm, QStringLiteral("TFrmHoliday"));
        QVERIFY(frm.Changed);
        {
            MessageDlgScript::Scope answers({mrCancel});
            QTest::keyClick(&frm, Qt::Key_PageDown, Qt::ControlModifier);
            QCOMPARE(answers.texts(), QStringList{unsaved});
        }
        QCOMPARE(frm.Year, 1403);
        QVERIFY(frm.Changed);
        // Another station marks a day meanwhile: this save updates it.
        exec(QStringLiteral("INSERT INTO tbl_Holiday VALUES ('1403/12/30', 0)"));
        {
            MessageDlgScript::Scope answers;
            QVERIFY(frm.btnSaveClick());
            QCOMPARE(answers.texts(), QStringList{saved});
        }
        QSqlQuery q(QStringLiteral("SELECT Holiday || ' ' || Rasmi FROM tbl_Holiday ORDER BY Holiday"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        QCOMPARE(rows, (QStringList{"1403/01/12 0", "1403/12/29 0", "1403/12/30 1"}));
        // Saving again without a change shows nothing.
        {
            MessageDlgScript::Scope answers;
            QVERIFY(frm.btnSaveClick());
            QVERIFY(answers.texts().isEmpty());
        }
        // With nothing unsaved, Ctrl+PageDown shows the next year at once.
        QTest::keyClick(&frm, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(frm.Year, 1404);
        QVERIFY(frm.windowTitle().endsWith(QStringLiteral("1404")));
        frm.close();
    }

    // Another station saves the same year while this window is open: a day
    // this window did not change stays as the other station left it (added
    // or deleted); a day both changed is written by the save that comes
    // last, which waits for the other's transaction (seen in pg_locks).
    void holidaysOfAnotherStationKept()
    {
        exec(QStringLiteral("INSERT INTO tbl_Holiday VALUES ('1403/02/05', 1), ('1403/02/06', 1)"));
        TFrmHoliday frm;
        frm.resize(1000, 640);
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        frm.FillHolidayCalendar(1403);
        YearMonthGrid *g = frm.grid;
        auto dbl = [&](int m, int d) {
            QTest::mouseDClick(g, Qt::LeftButton, {}, g->cellRect(m, g->cellOfDay(m, d)).center());
        };
        dbl(2, 6);    // official -> other
        dbl(2, 10);   // none -> official

        std::atomic<bool> open{false};
        std::atomic<bool> sawWait{false};
        QString otherError;
        const QString name = db.name();
        std::thread other([&] {
            {
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("otherStation"));
                c.setHostName(TestDatabase::host());
                c.setUserName(TestDatabase::user());
                c.setDatabaseName(name);
                QSqlQuery q(c);
                if (!c.open() || !q.exec(QStringLiteral("BEGIN"))
                    || !q.exec(QStringLiteral("DELETE FROM tbl_Holiday WHERE Holiday = '1403/02/05'"))
                    || !q.exec(QStringLiteral("INSERT INTO tbl_Holiday VALUES ('1403/02/10', 0), ('1403/03/01', 1)")))
                    otherError = c.lastError().text() + q.lastError().text();
                open = true;
                for (int i = 0; i < 1000 && otherError.isEmpty() && !sawWait; ++i) {
                    QSqlQuery w(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted"), c);
                    sawWait = w.next() && w.value(0).toInt() > 0;
                    if (!sawWait)
                        QThread::msleep(10);
                }
                q.exec(QStringLiteral("COMMIT"));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("otherStation"));
        });
        while (!open)
            QThread::msleep(5);
        bool savedOk = false;
        {
            MessageDlgScript::Scope answers;
            savedOk = frm.btnSaveClick();
            QCOMPARE(answers.texts(), QStringList{saved});
        }
        other.join();
        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY(sawWait);
        QVERIFY(savedOk);
        QSqlQuery q(QStringLiteral("SELECT Holiday || ' ' || Rasmi FROM tbl_Holiday ORDER BY Holiday"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        QCOMPARE(rows, (QStringList{"1403/02/06 0", "1403/02/10 1", "1403/03/01 1"}));
        // After the save the window shows the year as it stands.
        QCOMPARE(g->cellColour(3, g->cellOfDay(3, 1)), QColor(255, 0, 0));
        QCOMPARE(g->cellColour(2, g->cellOfDay(2, 5)), QColor(255, 255, 255));
        frm.close();
    }
};

QTEST_MAIN(TstCalendarWindows)
#include "tst_calendarwindows.moc"
