/*
 * Checks the Jalali converter both ways. It covers a table of known dates, the leap years from
 * 1367 to 1421, the rejection of impossible dates, and agreement with QCalendar's Jalali system
 * day by day. A walk over nearly three thousand Gregorian years must also step one Jalali day at a
 * time. No application object is created, since nothing here needs widgets or events.
 */
#include <QtTest>
#include <QCalendar>

#include "Jalali.h"

// The one converter: known dates of the official calendar, including the
// years where the old four-year rules went wrong, and day-by-day agreement
// with Qt's own Jalali calendar over the years where that one is right.
class TstJalali : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows cover new years on 20 and 21 March, the last day of month 12 in leap and common
    // years, the step from 31-day to 30-day months at month 7, and year one. For example, 1407
    // ends on day 29, so 1408 begins on 2029-03-20.
    void knownDates_data()
    {
        QTest::addColumn<QDate>("gregorian");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::newRow("1390 new year") << QDate(2011, 3, 21) << 1390 << 1 << 1;
        QTest::newRow("1391 new year") << QDate(2012, 3, 20) << 1391 << 1 << 1;
        QTest::newRow("1370 leap day") << QDate(1992, 3, 20) << 1370 << 12 << 30;
        QTest::newRow("1403 leap day") << QDate(2025, 3, 20) << 1403 << 12 << 30;
        QTest::newRow("1407 last day") << QDate(2029, 3, 19) << 1407 << 12 << 29;
        QTest::newRow("1408 new year") << QDate(2029, 3, 20) << 1408 << 1 << 1;
        QTest::newRow("1408 leap day") << QDate(2030, 3, 20) << 1408 << 12 << 30;
        QTest::newRow("1412 new year") << QDate(2033, 3, 20) << 1412 << 1 << 1;
        QTest::newRow("1416 new year") << QDate(2037, 3, 20) << 1416 << 1 << 1;
        QTest::newRow("mehr first") << QDate(2011, 9, 23) << 1390 << 7 << 1;
        QTest::newRow("shahrivar last") << QDate(2011, 9, 22) << 1390 << 6 << 31;
        QTest::newRow("year one") << QDate(622, 3, 22) << 1 << 1 << 1;
    }
    void knownDates()
    {
        QFETCH(QDate, gregorian);
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        // The braced Date is put in parentheses because otherwise the macro would split its
        // arguments at the commas inside the braces.
        QCOMPARE(Jalali::fromGregorian(gregorian), (Jalali::Date{y, m, d}));
        QCOMPARE(Jalali::toGregorian(y, m, d), gregorian);
    }

    void leapYears()
    {
        // The gaps are four years except 1403 to 1408, which is five. The loop checks every year
        // in the range, so common years are tested too.
        const QList<int> leap = {1370, 1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408, 1412, 1416, 1420};
        for (int y = 1367; y <= 1421; ++y)
            QVERIFY2(Jalali::isLeapYear(y) == leap.contains(y), qPrintable(QString::number(y)));
        QCOMPARE(Jalali::monthLength(1407, 12), 29);
        QCOMPARE(Jalali::monthLength(1408, 12), 30);
        // An out-of-range month gives 0 instead of a length.
        QCOMPARE(Jalali::monthLength(1408, 13), 0);
    }

    void invalidDates()
    {
        // Each case breaks one rule: day 30 in a common year's month 12, day 31 in month 7, month
        // 0, year 0, a null QDate, and a Gregorian date before Jalali year one.
        QVERIFY(!Jalali::toGregorian(1407, 12, 30).isValid());
        QVERIFY(!Jalali::toGregorian(1390, 7, 31).isValid());
        QVERIFY(!Jalali::toGregorian(1390, 0, 1).isValid());
        QVERIFY(!Jalali::toGregorian(0, 1, 1).isValid());
        QVERIFY(!Jalali::fromGregorian(QDate()).isValid());
        QVERIFY(!Jalali::fromGregorian(QDate(600, 1, 1)).isValid());
    }

    // Qt's Jalali calendar follows the official one from 1279 to 1436.
    void agreesWithQtCalendar()
    {
        const QCalendar qt(QCalendar::System::Jalali);
        const QDate first = qt.dateFromParts(1279, 1, 1);
        // The last day comes from daysInMonth, so a leap 1436 still gets its 30th day.
        const QDate last = qt.dateFromParts(1436, 12, qt.daysInMonth(12, 1436));
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            const QCalendar::YearMonthDay parts = qt.partsFromDate(day);
            const Jalali::Date ours = Jalali::fromGregorian(day);
            // QFAIL stops at the first mismatch and reports only its ISO date instead of one
            // failure per day.
            if (ours != Jalali::Date{parts.year, parts.month, parts.day})
                QFAIL(qPrintable(day.toString(Qt::ISODate)));
            if (Jalali::toGregorian(ours) != day)
                QFAIL(qPrintable(QStringLiteral("back: ") + day.toString(Qt::ISODate)));
        }
    }

    // Every day of a long span maps to the next Jalali date without gaps.
    void continuousOverCenturies()
    {
        QDate day(1000, 1, 1);
        Jalali::Date previous = Jalali::fromGregorian(day);
        for (day = day.addDays(1); day.year() < 4000; day = day.addDays(1)) {
            const Jalali::Date j = Jalali::fromGregorian(day);
            // Only three steps are allowed. The month and year steps require the previous day to
            // be its month's last, so a shortened or lengthened month fails. For example,
            // 1407/12/29 to 1408/1/1 is a year step because monthLength(1407, 12) is 29.
            const bool nextDay = j.year == previous.year && j.month == previous.month && j.day == previous.day + 1;
            const bool nextMonth = j.year == previous.year && j.month == previous.month + 1 && j.day == 1
                && previous.day == Jalali::monthLength(previous.year, previous.month);
            const bool nextYear = j.year == previous.year + 1 && j.month == 1 && j.day == 1 && previous.month == 12
                && previous.day == Jalali::monthLength(previous.year, 12);
            if (!(nextDay || nextMonth || nextYear))
                QFAIL(qPrintable(day.toString(Qt::ISODate)));
            previous = j;
        }
    }
};

QTEST_APPLESS_MAIN(TstJalali)
#include "tst_jalali.moc"
