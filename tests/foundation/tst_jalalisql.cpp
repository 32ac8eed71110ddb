/*
 * Checks the PostgreSQL functions jalali_from_date and jalali_to_date against the C++ converter
 * and FormatDateText. It covers every day from 1900 to 2100, text that jalali_to_date must accept
 * or turn into NULL, and that both functions are immutable. It also checks GetServerDate, both
 * with a connection and with an already executed query, including its error path. All queries use
 * the default connection set up once in initTestCase.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "Jalali.h"
#include "SysUtil.h"
#include "TestDatabase.h"
#include "Tools.h"

// The database's Jalali functions against the station's converter, and the
// server's clock.
class TstJalaliSql : public QObject
{
    Q_OBJECT
    TestDatabase db;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(db.create(), qPrintable(db.lastError())); }

    // Every day from 1900 to 2100 gets the same text in SQL as in C++, and
    // the SQL text reads back to the same day.
    void sameTextEveryDay()
    {
        QSqlQuery q;
        // Forward-only keeps Qt from caching the roughly 73,000 result rows.
        q.setForwardOnly(true);
        // The round trip is compared on the server, so the third column is a plain boolean per
        // day.
        QVERIFY2(q.exec(QStringLiteral(
                     "SELECT d::date, jalali_from_date(d::date), jalali_to_date(jalali_from_date(d::date)) = d::date "
                     "FROM generate_series(date '1900-01-01', date '2100-12-31', interval '1 day') AS d ORDER BY d")),
                 qPrintable(q.lastError().text()));
        int rows = 0;
        QDate expectedDay(1900, 1, 1);
        while (q.next()) {
            const QDate day = q.value(0).toDate();
            // The expected day advances one step per row, so a missing or repeated server row
            // fails here.
            QCOMPARE(day, expectedDay);
            const Jalali::Date j = Jalali::fromGregorian(day);
            const QString ours = FormatDateText(j.year, j.month, j.day);
            if (q.value(1).toString() != ours)
                QFAIL(qPrintable(day.toString(Qt::ISODate) + QLatin1Char(' ') + q.value(1).toString() + " != " + ours));
            if (!q.value(2).toBool())
                QFAIL(qPrintable(QStringLiteral("no round trip: ") + day.toString(Qt::ISODate)));
            expectedDay = expectedDay.addDays(1);
            ++rows;
        }
        QCOMPARE(expectedDay, QDate(2101, 1, 1));
        // 201 years with 49 leap days give 73,414 rows, so this only guards against an empty or
        // truncated series.
        QVERIFY(rows > 73000);
    }

    void toDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");  // null: SQL NULL
        QTest::newRow("1408 nowruz") << "1408/01/01" << QDate(2029, 3, 20);
        QTest::newRow("1370 leap day") << "1370/12/30" << QDate(1992, 3, 20);
        // RightToLeftMark in front of the date must still parse.
        QTest::newRow("with mark") << QString(RightToLeftMark + QStringLiteral("1390/07/05")) << QDate(2011, 9, 27);
        QTest::newRow("short parts") << "1390/7/5" << QDate(2011, 9, 27);
        QTest::newRow("no 1407 leap day") << "1407/12/30" << QDate();
        QTest::newRow("mehr 31") << "1390/07/31" << QDate();
        QTest::newRow("month 13") << "1390/13/01" << QDate();
        QTest::newRow("letters") << "13a0/01/01" << QDate();
        QTest::newRow("mask") << "    /  /  " << QDate();
        QTest::newRow("empty") << "" << QDate();
        // The text is bound as a value, so it reaches the function whole and must simply come back
        // NULL.
        QTest::newRow("injection-looking text") << "1390/01/01'; drop table x; --" << QDate();
    }
    void toDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QSqlQuery q;
        QVERIFY(q.prepare(QStringLiteral("SELECT jalali_to_date(?)")));
        q.addBindValue(text);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        // A null QDate in the data stands for an expected SQL NULL, and the two must agree.
        QCOMPARE(q.value(0).isNull(), !expected.isValid());
        if (expected.isValid())
            QCOMPARE(q.value(0).toDate(), expected);
    }

    void functionsAreImmutable()
    {
        QSqlQuery q;
        // In pg_proc, provolatile 'i' marks a function immutable.
        QVERIFY(q.exec(QStringLiteral("SELECT proname, provolatile FROM pg_proc "
                                      "WHERE proname IN ('jalali_from_date', 'jalali_to_date') ORDER BY proname")));
        int n = 0;
        while (q.next()) {
            QCOMPARE(q.value(1).toString(), QStringLiteral("i"));
            ++n;
        }
        // Exactly one row per name.
        QCOMPARE(n, 2);
    }

    void serverDate()
    {
        QString error;
        // The two-minute margin allows for clock differences between the server and this machine.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-120);
        const QDateTime now = GetServerDate(QSqlDatabase::database(), &error);
        QVERIFY2(now.isValid(), qPrintable(error));
        QVERIFY(now >= before && now <= QDateTime::currentDateTime().addSecs(120));

        // The station's date query is run again on every call, so the clock moves.
        QSqlQuery query;
        // clock_timestamp() advances within a transaction, unlike now(). Millisecond precision and
        // a 20 ms wait make the second reading strictly later.
        QVERIFY(query.exec(QStringLiteral("SELECT clock_timestamp()::timestamp(3) AS DateServer")));
        const QDateTime first = GetServerDate(query, &error);
        QTest::qWait(20);
        const QDateTime second = GetServerDate(query, &error);
        QVERIFY2(first.isValid() && second > first, qPrintable(error));
    }

    void serverDateError()
    {
        QSqlQuery query;
        // The exec result is ignored because failure is the case under test.
        query.exec(QStringLiteral("SELECT no_such_function() AS DateServer"));
        QString error;
        // A failed query must give a null QDateTime and a non-empty error text.
        QVERIFY(GetServerDate(query, &error).isNull());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstJalaliSql)
#include "tst_jalalisql.moc"
