/*
 * Tests the monthly and daily call-count charts around school year 1404. initTestCase inserts
 * seven 30-second calls by one member, placed on the year's edges, just outside them and in
 * Farvardin, all built through the Jalali converter. The tests check that the database's Shamsi
 * month function agrees with Jalali::fromGregorian, that MonthlyCounts orders months from Mehr and
 * counts only calls inside the year, that DailyCounts keeps a call made in the last millisecond of
 * a day, and that the window opens on the logged-in year with those counts.
 */
#include "../records/RecordsFixture.h"
#include "ChartPanel.h"
#include "DateEdit.h"
#include "FrmAnsIncomeCallDateNemudar.h"
#include "IvrWindows.h"
#include "Jalali.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QTabWidget>

using namespace RecordsFixture;

// Calls around school year 1404 (1404/07/01 .. 1405/06/31): both edges, the
// moments just outside them, a Farvardin of each calendar year in range.
class TstCallCharts : public QObject
{
    Q_OBJECT
    TestDatabase db;

    static QDateTime at(int y, int m, int d, int secsIntoDay = 0)
    {
        // Converts a Jalali date to Gregorian midnight and adds seconds; for example at(1404, 6,
        // 31, 86399).addMSecs(999) is 23:59:59.999 on the last day before the school year.
        return Jalali::toGregorian(y, m, d).startOfDay().addSecs(secsIntoDay);
    }
    static void addCall(const QDateTime &start)
    {
        QVERIFY(insertId(QStringLiteral("INSERT INTO Ans_IncomeCall (Student_Ref, StartTime, EndTime) VALUES (?, ?, ?) "
                                        "RETURNING Call_Id"),
                         {member, start, start.addSecs(30)}) > 0);
    }
    // Static so that the static addCall can use it; set once in initTestCase.
    static inline int member = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        startStation(this);
        registerIvrWindows();
        member = insertId(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family) VALUES (1, 'a', 'b') RETURNING Student_Id"));
        // Inside the year: two calls in Mehr 1404, one in Farvardin 1405 and one in Shahrivar
        // 1405. The calls on 1404/06/31, 1405/07/01 and 1404/01/10 fall outside it.
        addCall(at(1404, 6, 31, 86399).addMSecs(999));  // last moment of the year before
        addCall(at(1404, 7, 1));                         // first moment
        addCall(at(1404, 7, 20, 3600));
        addCall(at(1405, 1, 5, 3600));                   // Farvardin of the second calendar year
        addCall(at(1405, 6, 31, 86399).addMSecs(999));   // last moment
        addCall(at(1405, 7, 1));                         // first moment of the next year
        addCall(at(1404, 1, 10));                        // Farvardin before the school year
    }

    // The database's month agrees with the station's converter.
    void monthFunction_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("Farvardin 1") << Jalali::toGregorian(1404, 1, 1);
        QTest::newRow("Shahrivar 31") << Jalali::toGregorian(1404, 6, 31);
        QTest::newRow("Mehr 1") << Jalali::toGregorian(1404, 7, 1);
        QTest::newRow("Esfand 30 of a leap year") << Jalali::toGregorian(1403, 12, 30);
        QTest::newRow("Dey 1") << Jalali::toGregorian(1404, 10, 1);
    }
    void monthFunction()
    {
        QFETCH(QDate, date);
        const int m = scalar(QStringLiteral("SELECT Str_GetNumberOfMonthShamsi(?::timestamp)"),
                             {date.startOfDay().addSecs(86399)}).toInt();
        QCOMPARE(m, Jalali::fromGregorian(date).month);
    }

    void schoolYearMonthsInOrder()
    {
        QStringList labels;
        QList<qreal> values;
        QString error;
        QVERIFY2(TFrmAnsIncomeCallDateNemudar::MonthlyCounts(db.connection(), 1404, labels, values, &error),
                 qPrintable(error));
        // Mehr before Farvardin; the two Farvardins (1404 and 1405) are not merged:
        // only the one inside the school year counts.
        QCOMPARE(labels, (QStringList{QStringLiteral("مهر"), QStringLiteral("فروردين"), QStringLiteral("شهريور")}));
        // Counts taken from the calls in initTestCase: Mehr 1404/07/01 and 1404/07/20 give 2, and
        // Farvardin 1405/01/05 and Shahrivar 1405/06/31 give 1 each.
        QCOMPARE(values, (QList<qreal>{2, 1, 1}));
    }

    void dailyRangeKeepsTheLastSecond()
    {
        QStringList labels;
        QList<qreal> values;
        // A one-day range of 1405/06/31 must still include the call at 23:59:59.999, so the upper
        // bound has to cover the whole end day.
        QVERIFY(TFrmAnsIncomeCallDateNemudar::DailyCounts(db.connection(), Jalali::toGregorian(1405, 6, 31),
                                                          Jalali::toGregorian(1405, 6, 31), labels, values));
        QCOMPARE(labels, (QStringList{QStringLiteral("1405/06/31")}));
        QCOMPARE(values, (QList<qreal>{1}));
    }

    void windowShowsTheCurrentYear()
    {
        const int center = insertId(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('x') RETURNING Center_Id"));
        // The window reads the selected year through LoginContext().YearId, so this row decides
        // that 1404 is chosen.
        LoginContext().YearId = insertId(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear) VALUES (?, '1404') "
                                                        "RETURNING xYear_Id"), {center});
        TFrmAnsIncomeCallDateNemudar w;
        w.resize(1000, 600);
        w.show();
        QCOMPARE(w.PageControl->currentIndex(), 1);
        QCOMPARE(w.cbYear->currentText(), QStringLiteral("1404"));
        const int thisYear = Jalali::fromGregorian(QDate::currentDate()).year;
        // The year combo ends one year past the current Jalali year.
        QCOMPARE(w.cbYear->itemText(w.cbYear->count() - 1), QString::number(thisYear + 1));
        QCOMPARE(w.ChartMonth->title(), QStringLiteral("نمودار ماهانه تماس تلفن گويا سال تحصيلي 1404 - 1405"));
        QCOMPARE(w.ChartMonth->values(), (QList<qreal>{2, 1, 1}));
        QCOMPARE(w.ChartMonth->markText(0), QStringLiteral("2"));
        shoot(&w, QStringLiteral("callchart_month"));
        // The daily tab computes on its own dates.
        w.EdtDateAz->setDateValue(at(1404, 7, 1));
        w.EdtDateTa->setDateValue(at(1404, 7, 30));
        w.PageControl->setCurrentIndex(0);
        QCOMPARE(w.ChartDay->labels(), (QStringList{QStringLiteral("1404/07/01"), QStringLiteral("1404/07/20")}));
        shoot(&w, QStringLiteral("callchart_day"));
    }
};

QTEST_MAIN(TstCallCharts)
#include "tst_callcharts.moc"
