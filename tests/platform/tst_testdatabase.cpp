#include <QtTest>
#include <QSqlQuery>

#include "TestDatabase.h"

// The harness itself: every executable gets a private, writable database with
// the collation the station relies on.
class TstTestDatabase : public QObject
{
    Q_OBJECT
    TestDatabase db;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(db.create(), qPrintable(db.lastError())); }

    void ownDatabase()
    {
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("SELECT current_database()")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), db.name());
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE scratch(id int)")));
    }

    void persianCollation()
    {
        // Persian letters sort in Persian order under the database's ICU
        // collation ("پ" after "ب", "گ" after "ک"), which code-point order breaks.
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral(
            "SELECT string_agg(w, ',' ORDER BY w) FROM (VALUES ('گ'), ('پ'), ('ک'), ('ب'), ('ت')) v(w)")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ب,پ,ت,ک,گ"));
    }
};

QTEST_MAIN(TstTestDatabase)
#include "tst_testdatabase.moc"
