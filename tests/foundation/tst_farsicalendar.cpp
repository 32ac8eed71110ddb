#include <QtTest>

#include "FarsiCalendar.h"

// The month grid's date routines, on the official calendar in both directions.
class TstFarsiCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digits_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("digits");
        QTest::newRow("1403 nowruz") << QDate(2024, 3, 20) << "14030101";
        QTest::newRow("1402 last day") << QDate(2024, 3, 19) << "14021229";
        QTest::newRow("1403 leap day") << QDate(2025, 3, 20) << "14031230";
        QTest::newRow("1408 nowruz") << QDate(2029, 3, 20) << "14080101";
        QTest::newRow("1407 last day") << QDate(2029, 3, 19) << "14071229";
        QTest::newRow("mehr 1403") << QDate(2024, 9, 26) << "14030705";
    }
    void digits()
    {
        QFETCH(QDate, date);
        QFETCH(QString, digits);
        QCOMPARE(DateToJalaliDigits(date), digits);
        QCOMPARE(JalaliDigitsToDate(digits), date);
    }

    void noDate()
    {
        QCOMPARE(DateToJalaliDigits(QDate(1899, 12, 30)), QStringLiteral("    /  /  "));
        QCOMPARE(DateToJalaliDigits(QDate()), QStringLiteral("    /  /  "));
        QVERIFY(!JalaliDigitsToDate(QStringLiteral("14071230")).isValid());
        QVERIFY(!JalaliDigitsToDate(QStringLiteral("1403010")).isValid());
        QVERIFY(!JalaliDigitsToDate(QStringLiteral("1403a101")).isValid());
    }

    void isValidJalaliDigits_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1403 leap day") << "14031230" << true;
        QTest::newRow("no 1407 leap day") << "14071230" << false;
        QTest::newRow("1408 leap day") << "14081230" << true;
        QTest::newRow("1370 leap day") << "13701230" << true;
        QTest::newRow("mehr 31") << "13900731" << false;
        QTest::newRow("month 13") << "14031301" << false;
        QTest::newRow("day 0") << "14030100" << false;
        QTest::newRow("oldest date") << "11311012" << false;
        QTest::newRow("day after it") << "11311013" << true;
        QTest::newRow("letters") << "14o30101" << false;
        QTest::newRow("seven digits") << "1403011" << false;
    }
    void isValidJalaliDigits()
    {
        QFETCH(QString, digits);
        QFETCH(bool, valid);
        QCOMPARE(IsValidJalaliDigits(digits), valid);
    }

    void caption()
    {
        QCOMPARE(JalaliMonthYearCaption(QDate(2024, 9, 26)), QStringLiteral("مهر 1403"));
        QCOMPARE(JalaliMonthYearCaption(QDate(2029, 3, 20)), QStringLiteral("فروردين 1408"));
    }
};

QTEST_APPLESS_MAIN(TstFarsiCalendar)
#include "tst_farsicalendar.moc"
