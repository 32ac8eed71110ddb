/*
 * Tests the date and text helpers: Jalali date texts in both directions, checks of Jalali texts,
 * weekday names, SMS length counts, Persian-text detection and small string helpers. A written
 * date is a right-to-left mark followed by year/month/day. The zero date and a null value give a
 * blank mask without the mark. Reading accepts the marked, the plain and the blank forms. The
 * round trip ties both directions together over every day of two centuries, and no application
 * object is created, so each helper must work without one.
 */
#include <QtTest>

#include "SysUtil.h"

// Jalali date texts of date-time values and the shared text helpers.
class TstSysUtil : public QObject
{
    Q_OBJECT

    static QString marked(const char *text) { return RightToLeftMark + QString::fromLatin1(text); }

private Q_SLOTS:
    void dateToJalaliStr_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        // Each value is at local midnight unless an hour is given.
        auto at = [](int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
        QTest::newRow("1390 new year") << at(2011, 3, 21) << marked("1390/01/01");
        // An afternoon hour does not move the day; only the calendar day counts.
        QTest::newRow("1391 new year") << at(2012, 3, 20, 15) << marked("1391/01/01");
        // 1389 has no 30th day in its last month, so its last day is the 29th.
        QTest::newRow("1389 last day") << at(2011, 3, 20) << marked("1389/12/29");
        QTest::newRow("2001") << at(2001, 1, 1) << marked("1379/10/12");
        QTest::newRow("2002") << at(2002, 1, 1) << marked("1380/10/11");
        QTest::newRow("shahrivar 31") << at(2011, 9, 22) << marked("1390/06/31");
        QTest::newRow("mehr 1") << at(2011, 9, 23) << marked("1390/07/01");
        // 1370 is a leap year, so its last month has a 30th day.
        QTest::newRow("1370 leap day") << at(1992, 3, 20) << marked("1370/12/30");
        QTest::newRow("1408 new year") << at(2029, 3, 20) << marked("1408/01/01");
        QTest::newRow("1412 new year") << at(2033, 3, 20) << marked("1412/01/01");
        QTest::newRow("zero date") << ZeroDateTime() << BlankDateMask();
        QTest::newRow("null") << QDateTime() << BlankDateMask();
        // Only the zero day at midnight means no date; at noon the same day converts like any
        // other.
        QTest::newRow("zero day at noon is a date") << at(1899, 12, 30, 12) << marked("1278/10/09");
    }
    void dateToJalaliStr()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(DateToJalaliStr(value), expected);
    }

    void blankMaskHasNoMark()
    {
        // The mask keeps the slashes, with blanks in place of digits, and carries no right-to-left
        // mark.
        QCOMPARE(BlankDateMask(), QStringLiteral("    /  /  "));
        QCOMPARE(DateToJalaliStr(QDate(1899, 12, 30)), BlankDateMask());
        // One mark plus the ten characters of year/month/day.
        QCOMPARE(DateToJalaliStr(QDate(2011, 3, 21)).size(), 11);
    }

    void jalaliStrToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");   // null: not a date
        // Blank forms read as the zero date with ok set, whereas malformed texts give a null value
        // with ok false.
        const QDate zero = ZeroDate();
        QTest::newRow("1391/01/01") << "1391/01/01" << QDate(2012, 3, 20);
        QTest::newRow("1390/01/01") << "1390/01/01" << QDate(2011, 3, 21);
        // A two-digit year is taken within the 1300s, so 90 reads as 1390, with or without leading
        // blanks.
        QTest::newRow("two-digit year") << "90/07/05" << QDate(2011, 9, 27);
        QTest::newRow("two-digit year in mask") << "  90/07/05" << QDate(2011, 9, 27);
        QTest::newRow("with mark") << marked("1390/07/05") << QDate(2011, 9, 27);
        QTest::newRow("1370 leap day") << "1370/12/30" << QDate(1992, 3, 20);
        QTest::newRow("1408 new year") << "1408/01/01" << QDate(2029, 3, 20);
        QTest::newRow("1408 leap day") << "1408/12/30" << QDate(2030, 3, 20);
        QTest::newRow("empty") << "" << zero;
        QTest::newRow("mask") << "    /  /  " << zero;
        QTest::newRow("mask with mark") << marked("    /  /  ") << zero;
        // A mask with only the first two year digits typed in still counts as blank.
        QTest::newRow("13 mask") << "13  /  /  " << zero;
        QTest::newRow("letters in year") << "13a0/01/01" << QDate();
        // Only ASCII digits are read; Persian digits make the text invalid.
        QTest::newRow("Persian digits") << QStringLiteral("۱۳۹۰/۰۱/۰۱") << QDate();
        QTest::newRow("part empty") << "1390/  /05" << QDate();
        QTest::newRow("dashes") << "1390-01-01" << QDate();
        QTest::newRow("month 13") << "1390/13/01" << QDate();
        QTest::newRow("day 0") << "1390/01/00" << QDate();
        QTest::newRow("mehr 31") << "1390/07/31" << QDate();
        // 1402 and 1407 are common years, so their last month ends on the 29th.
        QTest::newRow("no 1402 leap day") << "1402/12/30" << QDate();
        QTest::newRow("no 1407 leap day") << "1407/12/30" << QDate();
        QTest::newRow("garbage") << "hello" << QDate();
    }
    void jalaliStrToDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        bool ok = false;
        const QDateTime result = JalaliStrToDate(text, &ok);
        // ok is true for real dates and for blank forms, and false otherwise.
        QCOMPARE(ok, expected.isValid());
        if (expected.isValid())
            QCOMPARE(result, QDateTime(expected, QTime(0, 0)));
        else
            QVERIFY(result.isNull());
    }

    // Every day of two centuries reads back from its own text.
    void roundTrip()
    {
        // Covers every day of the years 1900 to 2100; a failure names the first day whose text
        // does not read back to that day's midnight with ok set.
        for (QDate day(1900, 1, 1); day.year() <= 2100; day = day.addDays(1)) {
            bool ok = false;
            if (JalaliStrToDate(DateToJalaliStr(day), &ok) != QDateTime(day, QTime(0, 0)) || !ok)
                QFAIL(qPrintable(day.toString(Qt::ISODate)));
        }
    }

    void isValidJalaliDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // Shahrivar, the sixth month, has a 31st day; Mehr, the seventh, does not.
        QTest::newRow("shahrivar 31") << "1390/06/31" << true;
        QTest::newRow("mehr 31") << "1390/07/31" << false;
        QTest::newRow("month 0") << "1390/00/10" << false;
        QTest::newRow("month 13") << "1390/13/10" << false;
        QTest::newRow("day 0") << "1390/01/00" << false;
        QTest::newRow("day 32") << "1390/01/32" << false;
        QTest::newRow("real 1370 leap day") << "1370/12/30" << true;
        QTest::newRow("no 1407 leap day") << "1407/12/30" << false;
        QTest::newRow("1403 leap day") << "1403/12/30" << true;
        QTest::newRow("letters") << "1390/0a/10" << false;
        // Each part must be digits of its full width, so a blank or a one-digit month is rejected.
        QTest::newRow("blanks") << "1390/ 1/10" << false;
        QTest::newRow("mask") << "    /  /  " << false;
        QTest::newRow("short") << "1390/1/10" << false;
    }
    void isValidJalaliDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidJalaliDate(text), valid);
    }

    void dateParts()
    {
        const QString t = QStringLiteral("1390/07/05");
        QCOMPARE(YearOfDateStr(t, true), QStringLiteral("1390"));
        // Without the century flag only the year's last two digits come back.
        QCOMPARE(YearOfDateStr(t, false), QStringLiteral("90"));
        QCOMPARE(MonthOfDateStr(t), QStringLiteral("07"));
        QCOMPARE(DayOfDateStr(t), QStringLiteral("05"));
    }

    void weekdays_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("letter");
        // The one-letter form is the first letter of the weekday's full name.
        QTest::newRow("Saturday") << QDate(2024, 3, 16) << QStringLiteral("شنبه") << QStringLiteral("ش");
        QTest::newRow("Sunday") << QDate(2024, 3, 17) << QStringLiteral("يكشنبه") << QStringLiteral("ي");
        QTest::newRow("Tuesday") << QDate(2024, 3, 19) << QStringLiteral("سه شنبه") << QStringLiteral("س");
        QTest::newRow("Wednesday") << QDate(2024, 3, 20) << QStringLiteral("چهارشنبه") << QStringLiteral("چ");
        QTest::newRow("Friday") << QDate(2024, 3, 22) << QStringLiteral("جمعه") << QStringLiteral("ج");
    }
    void weekdays()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QFETCH(QString, letter);
        QCOMPARE(WeekdayName(QDateTime(date, QTime(10, 0))), name);
        QCOMPARE(WeekdayLetter(QDateTime(date, QTime(10, 0))), letter);
    }

    void smsLengthInfo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString fa = QStringLiteral("تعداد پيامك فارسي :");
        const QString la = QStringLiteral("تعداد پيامك لاتين :");
        const QString all = QStringLiteral("\r\nكل كاراكتر :");
        const QString s = QStringLiteral("س");
        // One Persian message holds 70 characters and each part of a longer one 67: 71 characters
        // need 2 parts with 134 - 71 = 63 to spare, and 135 need 3 with 201 - 135 = 66.
        QTest::newRow("Persian 70") << s.repeated(70) << fa + "1-  0" + all + "70";
        QTest::newRow("Persian 71") << s.repeated(71) << fa + "2-  63" + all + "71";
        QTest::newRow("Persian 134") << s.repeated(134) << fa + "2-  0" + all + "134";
        QTest::newRow("Persian 135") << s.repeated(135) << fa + "3-  66" + all + "135";
        // Line feeds are not counted but a carriage return is: 35 + 35 letters with CR and LF
        // count 71 and spill into a second part.
        QTest::newRow("line feeds do not count") << s.repeated(35) + "\n\n" + s.repeated(35) << fa + "1-  0" + all + "70";
        QTest::newRow("carriage return counts") << s.repeated(35) + "\r\n" + s.repeated(35) << fa + "2-  63" + all + "71";
        // Latin text fits 160 characters in one message and 157 per part, so 161 need 2 parts with
        // 314 - 161 = 153 to spare.
        QTest::newRow("Latin 160") << QString(160, 'a') << la + "1- 0" + all + "160";
        QTest::newRow("Latin 161") << QString(161, 'a') << la + "2-153" + all + "161";
        // Keheh with digits is counted as Latin: 3 characters leave 160 - 3 = 157.
        QTest::newRow("keheh only is Latin") << QStringLiteral("ک12") << la + "1- 157" + all + "3";
    }
    void smsLengthInfo()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SmsLengthInfo(text), expected);
    }

    void containsPersianText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("persian");
        QTest::newRow("Persian") << QStringLiteral("سلام") << true;
        QTest::newRow("peh") << QStringLiteral("abc پ") << true;
        QTest::newRow("Persian yeh") << QStringLiteral("ی") << true;
        // Keheh, like digits, does not make a text Persian, though peh and Persian yeh do.
        QTest::newRow("digits and keheh") << QStringLiteral("12ک34") << false;
        QTest::newRow("Latin") << "Hello 123" << false;
        QTest::newRow("accented Latin") << QStringLiteral("àâç") << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("empty") << "" << false;
    }
    void containsPersianText()
    {
        QFETCH(QString, text);
        QFETCH(bool, persian);
        QCOMPARE(ContainsPersianText(text), persian);
    }

    void textHelpers()
    {
        // RightPart gives the whole text when asked for more characters than it has.
        QCOMPARE(RightPart(QStringLiteral("1390/07/05"), 2), QStringLiteral("05"));
        QCOMPARE(RightPart(QStringLiteral("1390/07/05"), 20), QStringLiteral("1390/07/05"));
        // ReplaceFirst changes only the first match and compares case-sensitively, so B does not
        // match b.
        QCOMPARE(ReplaceFirst(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("+")), QStringLiteral("a+b-c"));
        QCOMPARE(ReplaceFirst(QStringLiteral("abc"), QStringLiteral("B"), QStringLiteral("x")), QStringLiteral("abc"));
        // An empty text counts as digits only; blanks, letters and Persian digits do not.
        QVERIFY(IsDigitsOnly(QString()));
        QVERIFY(IsDigitsOnly(QStringLiteral("0123")));
        QVERIFY(!IsDigitsOnly(QStringLiteral(" 123")));
        QVERIFY(!IsDigitsOnly(QStringLiteral("12a")));
        QVERIFY(!IsDigitsOnly(QStringLiteral("۱۲")));
        // Numbers below 10 get a leading zero, and longer numbers are not cut to two digits.
        QCOMPARE(TwoDigitStr(1), QStringLiteral("01"));
        QCOMPARE(TwoDigitStr(9), QStringLiteral("09"));
        QCOMPARE(TwoDigitStr(10), QStringLiteral("10"));
        QCOMPARE(TwoDigitStr(123), QStringLiteral("123"));
        // The last four characters are cut before the blanks are trimmed, so a trailing blank uses
        // up one of the four and the dot stays.
        QCOMPARE(DropLastFourChars(QStringLiteral(" 1203.wav ")), QStringLiteral("1203."));
        QCOMPARE(DropLastFourChars(QStringLiteral(" 1203.wav")), QStringLiteral("1203"));
    }
};

QTEST_APPLESS_MAIN(TstSysUtil)
#include "tst_sysutil.moc"
