/*
 * Tests the database trigger on tbl_ClockRecord that turns clock swipes into entry and exit
 * punches in Ans_IO, by inserting swipes as the attendance service does and reading the punches
 * back. init empties both tables before every slot and data row, so each case sees only the
 * punches it adds itself. Cases cover card matching with leading zeros, alternation of entries and
 * exits by time per card and day, rejected dates and minutes, concurrent inserts made to wait on
 * advisory locks grouped into buckets, a 40,000-member insert, and agreement between the SQL
 * minute functions and HMToMinute, MinuteDiff and Str_MinuteTo_HM.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>
#include <thread>

#include "AttendanceTools.h"
#include "TestDatabase.h"

// The clock trigger through real inserts into tbl_ClockRecord, as the
// attendance service writes them. Fixture members, by card number:
//   12345  active (Code 1)          777  discharged (Code 2)
//   555    two active members (3,4)  ''  active (Code 5)
//   42     active (Code 6)
class TstClockTrigger : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // For card 555 only the first holder, Code 3, is kept; the empty card is under QString().
    QHash<QString, int> member;   // card number -> Student_Id (first holder)

    // Logs a failure and returns false instead of failing, so callers wrap it in QVERIFY; d
    // defaults to the default connection.
    static bool exec(const QString &sql, QSqlDatabase d = QSqlDatabase::database())
    {
        QSqlQuery q(d);
        if (!q.exec(sql)) {
            qWarning() << sql << q.lastError().text();
            return false;
        }
        return true;
    }
    // Adds a PersonType 1 member with no class or center; discharged members get an OutPutDate,
    // others a typed null so the column is NULL. qFatal stops the run, since no case can work
    // without its members.
    int addMember(int code, const QVariant &kart, bool discharged)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO Ans_Student (PersonType, Code, Name, Family, KartNumber, OutPutDate) "
                                 "VALUES (1, :c, 'n', 'f', :k, :o) RETURNING Student_Id"));
        q.bindValue(QStringLiteral(":c"), code);
        q.bindValue(QStringLiteral(":k"), kart);
        q.bindValue(QStringLiteral(":o"), discharged ? QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
                                                     : QVariant(QMetaType::fromType<QDateTime>()));
        if (!q.exec() || !q.next())
            qFatal("%s", qPrintable(q.lastError().text()));
        return q.value(0).toInt();
    }
    // "barcode|date|minutes" rows, one statement.
    static bool swipe(const QStringList &rows, QSqlDatabase d = QSqlDatabase::database())
    {
        // "42|1403/07/15|485" becomes ('42','1403/07/15',485,3): reader code 3 on every row. Texts
        // are spliced unescaped, so only test values pass through here.
        QStringList values;
        for (const QString &r : rows) {
            const QStringList p = r.split(QLatin1Char('|'));
            values << QStringLiteral("('%1','%2',%3,3)").arg(p[0], p[1], p[2]);
        }
        return exec(QStringLiteral("INSERT INTO tbl_ClockRecord (Clock_BarCode, Clock_BDate, Clock_BTime, Clock_BRdrCode) VALUES ")
                        + values.join(QLatin1Char(',')), d);
    }
    // Punches as "kart date time type", in id order.
    static QStringList punches()
    {
        // Device 99 rows are the manual punches swipes() adds from "before" and are left out; a
        // NULL Kart shows as "-".
        QSqlQuery q(QStringLiteral("SELECT COALESCE(Kart,'-'), xDate, xTime, Type, Device, User_Ref, xDelete FROM Ans_IO "
                                   "WHERE Device <> 99 ORDER BY Io_Id"));
        QStringList out;
        while (q.next()) {
            out << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                    q.value(3).toString());
            // Each trigger punch must carry device 3, User_Ref 100100 and xDelete 0, or a marker
            // line makes the comparison fail.
            if (q.value(4).toInt() != 3 || q.value(5).toInt() != 100100 || q.value(6).toInt() != 0)
                out << QStringLiteral("bad device, user or mark");
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        member[QStringLiteral("12345")] = addMember(1, QStringLiteral("12345"), false);
        member[QStringLiteral("777")] = addMember(2, QStringLiteral("777"), true);
        member[QStringLiteral("555")] = addMember(3, QStringLiteral("555"), false);
        // Code 4 shares card 555 but is not recorded in member.
        addMember(4, QStringLiteral("555"), false);
        member[QString()] = addMember(5, QString(QLatin1String("")), false);
        member[QStringLiteral("42")] = addMember(6, QStringLiteral("42"), false);
    }
    void init()
    {
        // Earlier slots' punches never feed the alternation of a later case.
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_IO; DELETE FROM tbl_ClockRecord")));
    }

    void swipes_data()
    {
        // Manual punches are inserted as device 99 at 07:00 before the swipes.
        QTest::addColumn<QStringList>("before");   // "card|date|type|xDelete": punches already there (manual)
        QTest::addColumn<QStringList>("rows");     // one insert statement
        QTest::addColumn<QStringList>("expected");
        // Date of the manual punches in "before".
        const QString d = QStringLiteral("1403/07/15");
        // 00012345 matches 12345 and is stored without zeros; 485 minutes is 08:05; a day's first
        // punch is an entry, type 1.
        QTest::newRow("leading zeros matched and dropped")
            << QStringList() << QStringList{"00012345|1403/07/15|485"} << QStringList{"12345 1403/07/15 08:05 1"};
        // 0 is 00:00 and 1439 is 23:59, alternating entry, exit, entry.
        QTest::newRow("midnight, morning, last minute; entry exit entry")
            << QStringList() << QStringList{"12345|1403/07/15|0", "12345|1403/07/15|485", "12345|1403/07/15|1439"}
            << QStringList{"12345 1403/07/15 00:00 1", "12345 1403/07/15 08:05 2", "12345 1403/07/15 23:59 1"};
        // Inserted at 720, 480, 600 but typed by time: 08:00 entry, 10:00 exit, 12:00 entry; the
        // Io_Id order shows punches are also written in time order.
        QTest::newRow("one card out of time order is taken by time")
            << QStringList() << QStringList{"42|1403/07/15|720", "42|1403/07/15|480", "42|1403/07/15|600"}
            << QStringList{"42 1403/07/15 08:00 1", "42 1403/07/15 10:00 2", "42 1403/07/15 12:00 1"};
        // Alternation is per card and day: 42's swipe on 07/16 is an entry even after two on
        // 07/15.
        QTest::newRow("two cards and two days in one insert")
            << QStringList() << QStringList{"42|1403/07/16|480", "12345|1403/07/15|480", "42|1403/07/15|490", "42|1403/07/15|500"}
            << QStringList{"12345 1403/07/15 08:00 1", "42 1403/07/15 08:10 1", "42 1403/07/15 08:20 2", "42 1403/07/16 08:00 1"};
        QTest::newRow("same minute keeps insertion order")
            << QStringList() << QStringList{"42|1403/07/15|480", "42|1403/07/15|480"}
            << QStringList{"42 1403/07/15 08:00 1", "42 1403/07/15 08:00 2"};
        // The manual entry has xDelete 1 yet still counts, so the 10:00 swipe is an exit.
        QTest::newRow("a deleted entry still counts") << QStringList{"42|" + d + "|1|1"}
            << QStringList{"42|1403/07/15|600"} << QStringList{"42 1403/07/15 10:00 2"};
        QTest::newRow("after a manual entry, an exit") << QStringList{"42|" + d + "|1|0"}
            << QStringList{"42|1403/07/15|600"} << QStringList{"42 1403/07/15 10:00 2"};
        // An entry plus an exit (xDelete 2) make an even count, so the swipe is an entry.
        QTest::newRow("entries and exits even: an entry") << QStringList{"42|" + d + "|1|0", "42|" + d + "|2|2"}
            << QStringList{"42|1403/07/15|600"} << QStringList{"42 1403/07/15 10:00 1"};
        QTest::newRow("discharged member") << QStringList() << QStringList{"777|1403/07/15|480"} << QStringList();
        QTest::newRow("unknown card") << QStringList() << QStringList{"99999|1403/07/15|480"} << QStringList();
        // 0000 without zeros is empty and matches member 5's empty card, hence the punch's leading
        // blank.
        QTest::newRow("zeros only match the empty card")
            << QStringList() << QStringList{"0000|1403/07/15|480"} << QStringList{" 1403/07/15 08:00 1"};
        // Card 555 belongs to two active members, so it is skipped; 42 in the same insert still
        // punches.
        QTest::newRow("card held twice makes no punch, others do")
            << QStringList() << QStringList{"555|1403/07/15|480", "42|1403/07/15|480"} << QStringList{"42 1403/07/15 08:00 1"};
        // Month 13 or 00, day 32, dashes, an unpadded month, minute 1440 and -1 are all dropped;
        // only the last row punches.
        QTest::newRow("bad dates and minutes make no punch")
            << QStringList()
            << QStringList{"42|1403/13/01|480", "42|1403/00/01|480", "42|1403/07/32|480", "42|1403-07-15|480",
                           "42|1403/7/15|480", "42|1403/07/15|1440", "42|1403/07/15|-1", "42|1403/07/15|485"}
            << QStringList{"42 1403/07/15 08:05 1"};
    }
    void swipes()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        for (const QString &b : before) {
            const QStringList p = b.split(QLatin1Char('|'));
            // member.value() gives 0 for a card not in the hash.
            QVERIFY(exec(QStringLiteral("INSERT INTO Ans_IO (Device, Kart, Student_Ref, xDate, xTime, Type, xDelete, User_Ref) "
                                        "VALUES (99, NULL, %1, '%2', '07:00', %3, %4, 5)")
                             .arg(member.value(p[0]))
                             .arg(p[1], p[2], p[3])));
        }
        QVERIFY(swipe(rows));   // the service's insert never fails
        QCOMPARE(punches(), expected);
        QSqlQuery kept(QStringLiteral("SELECT count(*) FROM tbl_ClockRecord"));
        QVERIFY(kept.next());
        QCOMPARE(kept.value(0).toInt(), rows.size());   // every swipe stays
    }

    // Two stations' swipes of one card at the same moment: the second waits
    // for the first and counts its punch, so they give an entry and an exit.
    void twoConnectionsOneCard()
    {
        // A separate connection whose transaction stays open after its insert, so whatever lock
        // the trigger took is held until commit.
        QSqlDatabase first = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("first"));
        QVERIFY(first.open());
        QVERIFY(first.transaction());
        QVERIFY(swipe({"42|1403/07/15|480"}, first));
        QSqlQuery pidQuery(QStringLiteral("SELECT pg_backend_pid()"), first);
        QVERIFY(pidQuery.next());

        // Qt connections belong to the thread that made them, so the thread gets these settings
        // and opens its own "second" connection.
        const QSqlDatabase proto = QSqlDatabase::database();
        const QString host = proto.hostName(), name = proto.databaseName(), user = proto.userName();
        const int port = proto.port();
        bool secondOk = false;
        std::thread second([&] {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("second"));
            d.setHostName(host);
            d.setDatabaseName(name);
            d.setUserName(user);
            d.setPort(port);
            if (d.open())
                secondOk = swipe({"42|1403/07/15|481"}, d);
            d.close();
        });
        // Wait until the second insert stands waiting on the first's lock.
        bool waiting = false;
        // Polls pg_locks up to 500 times, 10 ms apart (about 5 s), for an ungranted advisory lock:
        // the sign the second insert is waiting.
        for (int i = 0; i < 500 && !waiting; ++i) {
            QSqlQuery w(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted"));
            waiting = w.next() && w.value(0).toInt() > 0;
            if (!waiting)
                QThread::msleep(10);
        }
        // Committing frees the lock; the second then sees the 08:00 entry and records an exit.
        QVERIFY(first.commit());
        second.join();
        QSqlDatabase::removeDatabase(QStringLiteral("second"));
        first.close();
        // Checked only after cleanup, so a failure still leaves no open connection or thread.
        QVERIFY(waiting);
        QVERIFY(secondOk);
        QCOMPARE(punches(), (QStringList{"42 1403/07/15 08:00 1", "42 1403/07/15 08:01 2"}));
    }

    // One insert of 40,000 members' swipes (the delivery program after a
    // day offline): the members' locks are a fixed number of buckets, so the
    // server's lock table holds them and every swipe becomes its punch. (A
    // lock per member overflows the table from about 12,800 members on a
    // default server; this one's slack still held 20,000, so 40,000 it is.)
    void swipesOfFortyThousandMembers()
    {
        // 40,000 members with codes 500001 to 540000 and cards 800001 to 840000.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO Ans_Student (PersonType, Code, Name, Family, KartNumber) "
            "SELECT 1, 500000 + g, 'n', 'f', (800000 + g)::text FROM generate_series(1, 40000) g")));
        QVERIFY(exec(QStringLiteral("ANALYZE Ans_Student")));   // as the server's own analyze would, soon after
        // Times 450 + g % 60 run from 07:30 to 08:29; each card swipes once, so every punch is an
        // entry.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO tbl_ClockRecord (Clock_BarCode, Clock_BDate, Clock_BTime, Clock_BRdrCode) "
            "SELECT (800000 + g)::text, '1403/08/01', 450 + g % 60, 3 FROM generate_series(1, 40000) g")));
        QSqlQuery q(QStringLiteral("SELECT count(*), count(DISTINCT Student_Ref), min(Type), max(Type) FROM Ans_IO "
                                   "WHERE xDate = '1403/08/01'"));
        QVERIFY(q.next());
        // 40,000 punches, one per member, all type 1.
        QCOMPARE(q.value(0).toInt(), 40000);
        QCOMPARE(q.value(1).toInt(), 40000);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 1);
        // The bulk rows are removed so later slots and their counts see the small fixture only.
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_IO WHERE xDate = '1403/08/01'")));
        QVERIFY(exec(QStringLiteral("DELETE FROM tbl_ClockRecord WHERE Clock_BDate = '1403/08/01'")));
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_Student WHERE Code > 500000 AND Code <= 540000")));
    }

    // Two members whose locks share a bucket take turns too; members of
    // other buckets do not wait (one insert of the second member alone
    // goes through while the first's transaction is open).
    void membersOfOtherBucketsDoNotWait()
    {
        // Two fresh members with cards 61001 and 61002.
        const int a = addMember(601, QStringLiteral("61001"), false);
        const int b = addMember(602, QStringLiteral("61002"), false);
        // Their ids must differ modulo 128 to land in different buckets; otherwise the test would
        // wait by design.
        QVERIFY(a % 128 != b % 128);
        {
            QSqlDatabase first = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("bucketFirst"));
            QVERIFY(first.open());
            QVERIFY(first.transaction());
            QVERIFY(swipe({"61001|1403/07/20|480"}, first));
            // A wait would run into the timeout and fail the insert.
            QVERIFY(exec(QStringLiteral("SET lock_timeout = '3s'")));
            // Inserted while the first transaction still holds its member's lock.
            const bool alone = swipe({"61002|1403/07/20|481"});
            QVERIFY(exec(QStringLiteral("RESET lock_timeout")));
            QVERIFY(first.commit());
            first.close();
            QVERIFY(alone);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bucketFirst"));
        QSqlQuery n(QStringLiteral("SELECT count(*) FROM Ans_IO WHERE xDate = '1403/07/20'"));
        QVERIFY(n.next());
        // Both swipes became punches.
        QCOMPARE(n.value(0).toInt(), 2);
    }

    // The database's minute functions and the windows' twins agree.
    void minuteTwins()
    {
        // Padded, unpadded, trailing blank, out-of-range, empty, letters and negative texts.
        const QStringList texts{"08:30", " 8:30", "8:30", "00:00", "23:59", "24:00", "12:60", "  :  ", "", "ab:cd",
                                "8:5", "  8:30", "08:30 ", "-1:00", "123:00"};
        for (const QString &t : texts) {
            QSqlQuery q;
            q.prepare(QStringLiteral("SELECT Str_HMToMinute(:t)"));
            q.bindValue(0, t);
            const bool sqlOk = q.exec() && q.next();
            const auto ours = HMToMinute(t);
            // The two sides must reject the same texts and, when both accept, give the same
            // minutes.
            QVERIFY2(sqlOk == ours.has_value(), qPrintable(QLatin1Char('"') + t + QLatin1Char('"')));
            if (sqlOk)
                QCOMPARE(q.value(0).toInt(), *ours);
        }
        // ' 8:30' is 510 and '07:15' is 435; both sides give 435 - 510 = -75.
        QSqlQuery diff(QStringLiteral("SELECT Str_MinuteDiff(' 8:30', '07:15')"));
        QVERIFY(diff.next());
        QCOMPARE(diff.value(0).toInt(), -75);
        QCOMPARE(*MinuteDiff(QStringLiteral(" 8:30"), QStringLiteral("07:15")), -75);

        // Formatting must match on negatives, zero, and hours of one to four digits.
        for (int t : {-6001, -485, -60, -1, 0, 5, 485, 1439, 5999, 6000, 59999, 600000}) {
            QSqlQuery q;
            q.prepare(QStringLiteral("SELECT Str_MinuteTo_HM(:t)"));
            q.bindValue(0, t);
            QVERIFY(q.exec() && q.next());
            QCOMPARE(Str_MinuteTo_HM(t), q.value(0).toString());
        }
        // 485 is 8 × 60 + 5; minutes are padded for positives, and the negative form is pinned
        // exactly as both sides give it.
        QCOMPARE(Str_MinuteTo_HM(485), QStringLiteral("8:05"));
        QCOMPARE(Str_MinuteTo_HM(-485), QStringLiteral("-8:5 "));
        // NULL in gives NULL out.
        QSqlQuery nul(QStringLiteral("SELECT Str_MinuteTo_HM(NULL) IS NULL"));
        QVERIFY(nul.next() && nul.value(0).toBool());
    }
};

QTEST_GUILESS_MAIN(TstClockTrigger)
#include "tst_clocktrigger.moc"
