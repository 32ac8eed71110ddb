/*
 * Checks DisciplineCard::Totals against a fixed table of discipline items by giving each data row
 * a fresh student and its dated events, then comparing the negative sum, positive sum, average and
 * encouragement figure it returns. initTestCase creates the database and item catalogue once.
 * totals parses each event string into a timestamp before inserting it, so the rows can also
 * exercise date-range edges. Each row ends by asking for another year's totals, which must come
 * back untouched at 20.
 */
#include "../records/RecordsFixture.h"
#include "DisciplineCard.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using namespace RecordsFixture;

// Items: "تاخير" undesirable, score 1, tolerable 2; "غيبت" undesirable,
// score 2, no tolerable count; "بي نظمي" undesirable, no score; "بي دقتي"
// undesirable, score 1, no tolerable count;
// "همكاري" desirable, score 3. Each case gives a fresh student its events
// (item code and day of Mehr 1404) and reads the totals.
class TstDisciplineCard : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Year reference stamped on every inserted event; set once in initTestCase and shared by all
    // rows.
    int year = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        // A NULL NumEghmaz means no tolerated count. A NULL Score must be treated as 0. Type 1
        // marks the only desirable item.
        QVERIFY(TestSupport::exec("INSERT INTO Ans_Enzebat (Code, xDesc, Score, NumEghmaz, Type) VALUES "
                                  "('T', 'تاخير', 1, 2, 0), ('G', 'غيبت', 2, NULL, 0), ('B', 'بي نظمي', NULL, 0, 0), "
                                  "('Y', 'بي دقتي', 1, NULL, 0), ('M', 'همكاري', 3, NULL, 1)"));
        // No year row is created for this value; events only carry it as a reference, and year + 1
        // serves as a year with no events.
        year = 77;
    }

    void totals_data()
    {
        // Format is code@day or code@day+seconds. The seconds are counted from midnight of that
        // October day.
        QTest::addColumn<QStringList>("events");    // code@day (day of 2025-10)
        QTest::addColumn<int>("rangeFrom");         // 0: no range
        QTest::addColumn<int>("rangeTo");
        QTest::addColumn<double>("manfi");
        QTest::addColumn<double>("mosbat");
        QTest::addColumn<double>("moadel");
        QTest::addColumn<QVariant>("tashvigh");
        // A default QVariant is null and stands for an absent encouragement figure.
        const QVariant none;
        QTest::newRow("tolerable 2, twice: nothing") << QStringList{"T@1", "T@2"} << 0 << 0 << 0.0 << 0.0 << 20.0 << none;
        // Once the tolerated count of 2 is exceeded, all three late arrivals count: 3 × -1 = -3,
        // so the average is 20 - 3 = 17.
        QTest::newRow("tolerable 2, three times: all three") << QStringList{"T@1", "T@2", "T@3"} << 0 << 0 << -3.0 << 0.0 << 17.0 << none;
        QTest::newRow("empty tolerable: from the first") << QStringList{"G@1"} << 0 << 0 << -2.0 << 0.0 << 18.0 << none;
        QTest::newRow("empty score counts 0") << QStringList{"B@1", "B@2"} << 0 << 0 << 0.0 << 0.0 << 20.0 << none;
        // The positive 3 minus the negative 1 leaves 2 as encouragement, while the average stays
        // capped at 20.
        QTest::newRow("+3 and -1: 20 and 2") << QStringList{"M@1", "Y@2"} << 0 << 0 << -1.0 << 3.0 << 20.0 << QVariant(2.0);
        // Here 3 - 3 = 0, so no encouragement is reported.
        QTest::newRow("+3 against three late: 20, nothing") << QStringList{"M@1", "T@1", "T@2", "T@3"} << 0 << 0 << -3.0 << 3.0 << 20.0 << none;
        QTest::newRow("no events: 20 and empty") << QStringList{} << 0 << 0 << 0.0 << 0.0 << 20.0 << none;
        // G@5+86399 becomes 23:59:59.999 on day 5 and must fall inside a one-day range on day 5.
        // G@6 and M@4 lie outside it, so only -2 counts.
        QTest::newRow("range keeps its last second") << QStringList{"G@5+86399", "G@6", "M@4"} << 5 << 5 << -2.0 << 0.0 << 18.0 << none;
        // Only T@1 and T@2 fall in days 1–8, which is within the tolerated 2. T@9 would have been
        // the third occurrence but is excluded by the range.
        QTest::newRow("range drops the tolerated count's excess") << QStringList{"T@1", "T@2", "T@9"} << 1 << 8 << 0.0 << 0.0 << 20.0 << none;
    }
    void totals()
    {
        QFETCH(QStringList, events);
        QFETCH(int, rangeFrom);
        QFETCH(int, rangeTo);
        QFETCH(double, manfi);
        QFETCH(double, mosbat);
        QFETCH(double, moadel);
        QFETCH(QVariant, tashvigh);
        // A new student per row keeps earlier rows' events out of the totals.
        const int student = insertId(QStringLiteral("INSERT INTO Ans_Student (Code, Name, Family) VALUES (1, 'a', 'b') RETURNING Student_Id"));
        for (const QString &e : events) {
            const QString code = e.section(u'@', 0, 0);
            const QString when = e.section(u'@', 1);
            // With no '+' part, secs is 0 and the event sits exactly at midnight.
            const int day = when.section(u'+', 0, 0).toInt();
            const int secs = when.section(u'+', 1).toInt();
            // The item id is looked up by code in the same statement. An unknown code inserts
            // nothing, and the check that the id is greater than 0 then fails.
            QVERIFY(insertId(QStringLiteral("INSERT INTO Ans_StdEnzebat (Student_Ref, Enz_Ref, xDate, xYear_Ref) "
                                            "SELECT ?, Enz_Id, ?, ? FROM Ans_Enzebat WHERE Code = ? RETURNING StdEnzebat_Id"),
                             {student, QDate(2025, 10, day).startOfDay().addSecs(secs).addMSecs(secs ? 999 : 0), year, code}) > 0);
        }
        TDisciplineTotals t;
        QString error;
        // A zero in the data yields an invalid QDate, which Totals receives as an open range end.
        const QDate from = rangeFrom ? QDate(2025, 10, rangeFrom) : QDate();
        const QDate to = rangeTo ? QDate(2025, 10, rangeTo) : QDate();
        QVERIFY2(DisciplineCard::Totals(db.connection(), student, year, from, to, &t, &error), qPrintable(error));
        QCOMPARE(t.SumManfi, manfi);
        QCOMPARE(t.SumMosbat, mosbat);
        QCOMPARE(t.Moadel, moadel);
        // Nullness is compared separately so that an absent figure is not confused with 0.
        QCOMPARE(t.Tashvigh.isNull(), tashvigh.isNull());
        if (!tashvigh.isNull())
            QCOMPARE(t.Tashvigh.toDouble(), tashvigh.toDouble());
        // Another year's events never count.
        QVERIFY(DisciplineCard::Totals(db.connection(), student, year + 1, QDate(), QDate(), &t));
        // With no events in that year, the average falls back to the full 20.
        QCOMPARE(t.Moadel, 20.0);
    }
};

QTEST_MAIN(TstDisciplineCard)
#include "tst_disciplinecard.moc"
