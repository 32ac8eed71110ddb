/*
 * Checks the date-text helpers as plain functions, with no application object. Dates are
 * ten-character "yyyy/mm/dd" texts. Most rows use the Jalali calendar, and a boolean argument
 * switches to Gregorian. lo and hi are the default bounds passed to the range checks and to the
 * day and month steps. Each _data table feeds its matching slot, which fetches one row and
 * compares one call. Other slots run fixed calls: conversions in both directions and their
 * named-month forms, month lengths and leap years, splitting and formatting, year and month steps
 * with their beeps, and month names.
 */
#include <QtTest>

#include "Tools.h"

// Date-text arithmetic of the date controls, on the official calendar.
class TstTools : public QObject
{
    Q_OBJECT
    const QString lo = QStringLiteral("0001/01/01");
    // Every Jalali year ends on 12/29 or, in a leap year, 12/30. So hi is a day that exists in
    // year 9999 whether or not it is leap.
    const QString hi = QStringLiteral("9999/12/29");

private Q_SLOTS:
    void isDateInRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<bool>("gregorian");
        QTest::addColumn<bool>("expected");
        const QString l = lo, h = hi;
        // In these rows 1370, 1375, 1403 and 1408 have an Esfand 30, while 1402, 1404 and 1407 do
        // not. So leap years here are not simply every fourth year after 1403.
        QTest::newRow("1375 leap day") << "1375/12/30" << l << h << false << true;
        QTest::newRow("1403 leap day") << "1403/12/30" << l << h << false << true;
        QTest::newRow("1370 leap day") << "1370/12/30" << l << h << false << true;
        QTest::newRow("1408 leap day") << "1408/12/30" << l << h << false << true;
        QTest::newRow("no 1402 leap day") << "1402/12/30" << l << h << false << false;
        QTest::newRow("no 1404 leap day") << "1404/12/30" << l << h << false << false;
        QTest::newRow("no 1407 leap day") << "1407/12/30" << l << h << false << false;
        // Months 1–6 have 31 days and months 7–11 have 30. So Mehr 31 is refused and Shahrivar 31
        // accepted.
        QTest::newRow("mehr 31") << "1390/07/31" << l << h << false << false;
        QTest::newRow("shahrivar 31") << "1390/06/31" << l << h << false << true;
        // The text must be exactly ten characters, with a digit in every numeric place. Blanks,
        // letters and the empty mask all fail.
        QTest::newRow("nine characters") << "1390/1/01" << l << h << false << false;
        QTest::newRow("eleven characters") << "1390/01/011" << l << h << false << false;
        QTest::newRow("letter in year") << "13a0/01/01" << l << h << false << false;
        QTest::newRow("blank in day") << "1390/01/ 1" << l << h << false << false;
        QTest::newRow("mask") << "    /  /  " << l << h << false << false;
        QTest::newRow("year 0") << "0000/01/01" << l << h << false << false;
        QTest::newRow("month 13") << "1390/13/01" << l << h << false << false;
        // The bounds are inclusive: a date equal to lower passes. Upper is compared by the full
        // date, not just the year.
        QTest::newRow("below lower") << "1349/12/29" << "1350/01/01" << h << false << false;
        QTest::newRow("at lower") << "1350/01/01" << "1350/01/01" << h << false << true;
        QTest::newRow("above upper, same year") << "1399/12/30" << l << "1399/12/29" << false << false;
        // Gregorian rows widen upper to 9999/12/31 because Gregorian years end on the 31st. 2000
        // is leap, 2100 is not, and April has 30 days.
        QTest::newRow("Gregorian leap day") << "2024/02/29" << l << "9999/12/31" << true << true;
        QTest::newRow("Gregorian 2000") << "2000/02/29" << l << "9999/12/31" << true << true;
        QTest::newRow("Gregorian 2100") << "2100/02/29" << l << "9999/12/31" << true << false;
        QTest::newRow("Gregorian 31 Apr") << "2024/04/31" << l << "9999/12/31" << true << false;
    }
    void isDateInRange()
    {
        QFETCH(QString, text);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(bool, gregorian);
        QFETCH(bool, expected);
        QCOMPARE(IsDateInRange(text, lower, upper, gregorian), expected);
    }

    void digitsToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        // DigitsToInt keeps only the digits, in order: "1a2" gives 12, " 1390 " gives 1390, and
        // blanks or empty give 0.
        QTest::newRow("blanks") << "    " << 0;
        QTest::newRow("0 blank 7") << "0 7" << 7;
        QTest::newRow("padded") << " 1390 " << 1390;
        QTest::newRow("letters skipped") << "1a2" << 12;
        QTest::newRow("empty") << "" << 0;
    }
    void digitsToInt()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(DigitsToInt(text), expected);
    }

    // Each pair is checked in both directions. Form 0 is the numeric slash form.
    void conversions_data()
    {
        QTest::addColumn<QString>("gregorian");
        QTest::addColumn<QString>("jalali");
        QTest::newRow("2024 new year") << "2024/01/01" << "1402/10/11";
        QTest::newRow("1403 nowruz") << "2024/03/20" << "1403/01/01";
        QTest::newRow("1404 nowruz") << "2025/03/21" << "1404/01/01";
        // 2025/03/20 is Esfand 30 of leap 1403, the day before 1404 begins on 2025/03/21. 1407
        // ends on 2029/03/19 with Esfand 29.
        QTest::newRow("1403 leap day") << "2025/03/20" << "1403/12/30";
        QTest::newRow("1407 last day") << "2029/03/19" << "1407/12/29";
        QTest::newRow("1408 nowruz") << "2029/03/20" << "1408/01/01";
        QTest::newRow("1416 nowruz") << "2037/03/20" << "1416/01/01";
        QTest::newRow("1370 leap day") << "1992/03/20" << "1370/12/30";
    }
    void conversions()
    {
        QFETCH(QString, gregorian);
        QFETCH(QString, jalali);
        QCOMPARE(GregorianToJalaliText(gregorian, 0), jalali);
        QCOMPARE(JalaliToGregorianText(jalali, 0), gregorian);
    }

    // Form 1 writes the month by name: the Jalali side as day, month name, year, and the Gregorian
    // side as year, English abbreviation, day.
    void conversionForms()
    {
        QCOMPARE(GregorianToJalaliText(QStringLiteral("2024/03/20"), 1), QStringLiteral("01 فروردين 1403"));
        QCOMPARE(GregorianToJalaliText(QStringLiteral("2024/10/06"), 1), QStringLiteral("15 مهر 1403"));
        QCOMPARE(JalaliToGregorianText(QStringLiteral("1403/01/01"), 1), QStringLiteral("2024 Mar 20"));
    }

    void conversionsOfNonDates()
    {
        // Dates that do not exist, months out of range, and letters or blanks all turn into an
        // empty QString. These calls use the form argument's default.
        QCOMPARE(JalaliToGregorianText(QStringLiteral("1407/12/30")), QString());
        QCOMPARE(JalaliToGregorianText(QStringLiteral("1390/13/01")), QString());
        QCOMPARE(JalaliToGregorianText(QStringLiteral("13x0/01/01")), QString());
        QCOMPARE(GregorianToJalaliText(QStringLiteral("2023/02/29")), QString());
        QCOMPARE(GregorianToJalaliText(QStringLiteral("    /  /  ")), QString());
    }

    void monthDays()
    {
        QCOMPARE(JalaliMonthDays(1403, 1), 31);
        QCOMPARE(JalaliMonthDays(1403, 7), 30);
        QCOMPARE(JalaliMonthDays(1403, 12), 30);
        QCOMPARE(JalaliMonthDays(1407, 12), 29);
        QCOMPARE(JalaliMonthDays(1408, 12), 30);
        // Months outside 1–12 have 0 days rather than failing.
        QCOMPARE(JalaliMonthDays(1403, 13), 0);
        QCOMPARE(JalaliMonthDays(1403, 0), 0);
        QVERIFY(IsJalaliLeapYear(1370));
        QVERIFY(!IsJalaliLeapYear(1407));
    }

    void textParts()
    {
        // Outer blanks and the slashes are removed, leaving eight digits.
        QCOMPARE(StripDateSeparators(QStringLiteral(" 1390/07/05 ")), QStringLiteral("13900705"));
        QCOMPARE(FormatDateText(1, 2, 3), QStringLiteral("0001/02/03"));
        int y, m, d;
        // Fills the three integers through reference arguments.
        SplitDateText(QStringLiteral("1390/07/05"), y, m, d);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({1390, 7, 5}));
        QCOMPARE(DatePart(QStringLiteral("1390/07/05"), 4), 0);
        QCOMPARE(FirstDayOfYearText(QStringLiteral("1390/07/05")), QStringLiteral("1390/01/01"));
        // The last day follows the year: 1403 ends on 12/30 and 1407 on 12/29. With the Gregorian
        // flag, December 31 is used.
        QCOMPARE(LastDayOfYearText(QStringLiteral("1403/07/05"), false), QStringLiteral("1403/12/30"));
        QCOMPARE(LastDayOfYearText(QStringLiteral("1407/07/05"), false), QStringLiteral("1407/12/29"));
        QCOMPARE(LastDayOfYearText(QStringLiteral("2023/07/05"), true), QStringLiteral("2023/12/31"));
        // Both year steps change only the year and keep the month and day as written.
        QCOMPARE(NextYearText(QStringLiteral("1390/07/05")), QStringLiteral("1391/07/05"));
        QCOMPARE(PrevYearText(QStringLiteral("1403/12/30")), QStringLiteral("1402/12/30"));
    }

    void dayStep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<bool>("gregorian");
        QTest::addColumn<QString>("expected");
        const QString h = hi;
        // Forward steps cross the year end according to the leap rule. 1402/12/29 goes to
        // 1403/01/01, but 1403/12/29 goes to 1403/12/30 first.
        QTest::newRow("into 1403") << "1402/12/29" << true << h << false << "1403/01/01";
        QTest::newRow("to 1403 leap day") << "1403/12/29" << true << h << false << "1403/12/30";
        QTest::newRow("into 1408") << "1407/12/29" << true << h << false << "1408/01/01";
        QTest::newRow("month end") << "1390/06/31" << true << h << false << "1390/07/01";
        // At the upper bound a forward step returns the same text instead of passing the bound.
        QTest::newRow("at upper bound") << "1399/12/29" << true << "1399/12/29" << false << "1399/12/29";
        QTest::newRow("back from 1403") << "1403/01/01" << false << h << false << "1402/12/29";
        QTest::newRow("back to leap day") << "1404/01/01" << false << h << false << "1403/12/30";
        QTest::newRow("back from 1408") << "1408/01/01" << false << h << false << "1407/12/29";
        QTest::newRow("back to shahrivar") << "1390/07/01" << false << h << false << "1390/06/31";
        // Back from Aban 1 lands on Mehr 30, because month 7 has 30 days. Back from Mehr 1 lands
        // on Shahrivar 31.
        QTest::newRow("back to mehr") << "1390/08/01" << false << h << false << "1390/07/30";
        QTest::newRow("Gregorian back to Feb") << "2024/03/01" << false << "9999/12/31" << true << "2024/02/29";
        QTest::newRow("Gregorian back a year") << "2024/01/01" << false << "9999/12/31" << true << "2023/12/31";
        QTest::newRow("Gregorian forward") << "2023/12/31" << true << "9999/12/31" << true << "2024/01/01";
    }
    void dayStep()
    {
        QFETCH(QString, text);
        QFETCH(bool, forward);
        QFETCH(QString, upper);
        QFETCH(bool, gregorian);
        QFETCH(QString, expected);
        QCOMPARE(forward ? NextDayText(text, 1, lo, upper, gregorian) : PrevDayText(text, 1, lo, upper, gregorian),
                 expected);
    }

    void severalDays()
    {
        // A count of 3 walks 12/29, 12/30, then 1404/01/01, and the backward call retraces it.
        QCOMPARE(NextDayText(QStringLiteral("1403/12/28"), 3, lo, hi, false), QStringLiteral("1404/01/01"));
        QCOMPARE(PrevDayText(QStringLiteral("1404/01/01"), 3, lo, hi, false), QStringLiteral("1403/12/28"));
    }

    void monthStep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("beeps");
        QTest::newRow("into leap Esfand") << "1391/11/30" << true << "1391/12/30" << false;
        // Stepping into Esfand keeps day 30 even in a common year, but a beep is counted. The leap
        // years 1391 and 1408 step silently.
        QTest::newRow("Esfand 30 of a common year") << "1390/11/30" << true << "1390/12/30" << true;
        QTest::newRow("Esfand 30 of 1407") << "1407/11/30" << true << "1407/12/30" << true;
        QTest::newRow("Esfand 30 of 1408") << "1408/11/30" << true << "1408/12/30" << false;
        QTest::newRow("over the year") << "1390/12/15" << true << "1391/01/15" << false;
        // Day 31 is kept by moving to Farvardin of the next year rather than into months 7–12. No
        // beep is counted.
        QTest::newRow("31st into Mehr") << "1390/06/31" << true << "1391/01/31" << false;
        QTest::newRow("back") << "1390/07/15" << false << "1390/06/15" << false;
        QTest::newRow("back over the year") << "1391/01/15" << false << "1390/12/15" << false;
    }
    void monthStep()
    {
        QFETCH(QString, text);
        QFETCH(bool, forward);
        QFETCH(QString, expected);
        QFETCH(bool, beeps);
        // Read before the call, so the compare shows whether this step alone beeped.
        const quint64 before = SystemBeepCount();
        QCOMPARE(forward ? NextMonthText(text, lo, hi, false) : PrevMonthText(text, lo, hi, false), expected);
        QCOMPARE(SystemBeepCount() != before, beeps);
    }

    void fixedYearDigits_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<int>("expected");
        // Counts the leading year digits that lower and upper share. 1350 and 1399 share "13",
        // giving 2. 1350 and 1450 share "1", giving 1. 0001 and 9999 share none.
        QTest::newRow("defaults") << "0001/01/01" << "9999/12/29" << 0;
        QTest::newRow("same century") << "1350/01/01" << "1399/12/29" << 2;
        QTest::newRow("same millennium") << "1350/01/01" << "1450/01/01" << 1;
    }
    void fixedYearDigits()
    {
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(int, expected);
        QCOMPARE(FixedYearDigits(lower, upper), expected);
    }

    void monthNames()
    {
        QCOMPARE(JalaliMonthName(1), QStringLiteral("فروردين"));
        QCOMPARE(JalaliMonthName(12), QStringLiteral("اسفند"));
        // Month numbers start at 1. 13 gives an empty name.
        QCOMPARE(JalaliMonthName(13), QString());
        QCOMPARE(GregorianMonthAbbreviation(3), QStringLiteral("Mar"));
    }
};

// No application object is created, since only free functions are called.
QTEST_APPLESS_MAIN(TstTools)
#include "tst_tools.moc"
