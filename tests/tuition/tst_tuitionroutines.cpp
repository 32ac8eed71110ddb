/*
 * Tests the database's tuition and canteen routines against a real PostgreSQL server that
 * TestDatabase creates. initTestCase builds one fixture that every later slot shares, and the
 * slots run in declaration order, so some rely on rows an earlier slot left: editKeepsItsNumber
 * looks up the xRow 2 written by numbersFromTwoStationsAtOnce, and the item tests reuse item 'a'
 * from billingAGroup. Others clear the tables they need first. The concurrency tests open a
 * transaction on the connection that exec and scalar use, start a SecondStation on its own
 * connection in another thread, and use someoneWaits to confirm it is blocked. They then commit
 * and read the thread's results. SQL is built as literal text with QString::arg or replace.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>
#include <future>

#include "DMSal.h"
#include "DataSet.h"
#include "TestDatabase.h"
#include "TestSupport.h"

using TestSupport::exec;
using TestSupport::scalar;

namespace {
// Wraps a UTF-8 source literal as a QString, for the statements that carry non-ASCII names and
// values.
QString S(const char *text) { return QString::fromUtf8(text); }

// Runs statements on a connection of its own in another thread, so one test
// can hold a lock on the default connection while a second station waits.
struct SecondStation {
    // Qt connection name, made unique per object from its address; the same name is used to add
    // and to remove the connection.
    QString name;
    std::future<QStringList> done;   // each statement's first value, or "ERR: ..."

    // Call once per object. The lambda captures copies of the name, database name and statements,
    // so the thread never touches the struct. A failed open yields a one-element list holding the
    // error. Each statement yields the first column of its first row, or an empty string when it
    // returns no row, as an INSERT without RETURNING does.
    void start(const QString &dbName, const QStringList &statements)
    {
        name = QStringLiteral("second_%1").arg(quintptr(this));
        // std::launch::async forces a real thread, so the statements run at the same time as the
        // test's own transaction. get() on the future blocks until the thread ends.
        done = std::async(std::launch::async, [n = name, dbName, statements] {
            QStringList out;
            {
                // Qt connections are tied to the thread that creates them, so this one is added
                // inside the worker thread.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), n);
                db.setHostName(TestDatabase::host());
                db.setUserName(TestDatabase::user());
                db.setDatabaseName(dbName);
                if (!db.open())
                    return QStringList{QStringLiteral("ERR: ") + db.lastError().text()};
                // One query object serves all statements; each exec replaces the previous result.
                QSqlQuery q(db);
                for (const QString &sql : statements) {
                    // A failed statement is recorded and the loop goes on with the next one. With
                    // no BEGIN sent, each statement commits on its own.
                    if (!q.exec(sql))
                        out << QStringLiteral("ERR: ") + q.lastError().text();
                    else
                        out << (q.next() ? q.value(0).toString() : QString());
                }
            }
            QSqlDatabase::removeDatabase(n);
            return out;
        });
    }
};

// True once another session waits for a lock (the second station is stuck
// behind the first one's transaction). When none does, the first one's
// transaction is rolled back so the second station can end.
bool someoneWaits()
{
    // Its destructor runs on every way out of someoneWaits. When no waiter was seen, it issues
    // ROLLBACK on the default connection, so the held transaction ends and the test's later get()
    // on the thread cannot hang.
    struct RollbackUnlessFound {
        bool found = false;
        ~RollbackUnlessFound() { if (!found) exec(QStringLiteral("ROLLBACK")); }
    } guard;
    // Polls up to 500 times with 10 ms sleeps, roughly five seconds before giving up.
    for (int i = 0; i < 500; ++i) {
        // Counts every ungranted lock on the server, not only those of this test's sessions.
        if (scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted")).toInt() > 0)
            return guard.found = true;
        QThread::msleep(10);
    }
    return false;
}
}

// The tuition and canteen routines of the database, on a real server: the
// numbering of receipts and cheques (two stations at once), billing many
// students in one statement, a student's totals, issuing tokens and the
// canteen reader's swipes. Fixture: one school with a year and three active
// students in one class, and a discharged fourth.
class TstTuitionRoutines : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Ids filled in by initTestCase and stay 0 until then.
    int center = 0, year = 0, cls = 0;
    // The three active students in insertion order; the tests address them as indexes 0 to 2.
    QList<int> students;
    // Id of the student inserted with OutPutDate set.
    int discharged = 0;

    // Same query as count; the two names only tell the reader whether an id or a count is read.
    int id(const QString &sql) { return scalar(sql).toInt(); }
    int count(const QString &sql) { return scalar(sql).toInt(); }
    // Converts an ISO date to the database's Shamsi string with Str_MiladiToShamsiStr. The swipe
    // table stores dates in that form.
    QString jalali(const char *isoDate)
    {
        return scalar(QStringLiteral("SELECT Str_MiladiToShamsiStr('%1')").arg(QLatin1String(isoDate))).toString();
    }

private Q_SLOTS:
    // Builds the chain center, year, shakhe, reshte, paye, class. Each insert returns its id,
    // which the next insert references.
    void initTestCase()
    {
        // A failure here aborts the whole test case, since every slot depends on the fixture.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        center = id(S("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه') RETURNING Center_Id"));
        year = id(QStringLiteral("INSERT INTO Ans_Year (Center_Ref, xYear, ActiveYear) VALUES (%1, '1403', 1) "
                                 "RETURNING XYear_Id").arg(center));
        const int shakhe = id(S("INSERT INTO Ans_Shakhe (Center_Ref, ShakheName) VALUES (%1, 'ش') RETURNING Shakhe_Id").arg(center));
        const int reshte = id(S("INSERT INTO Ans_Reshte (Shakhe_Ref, ReshteName) VALUES (%1, 'ر') RETURNING Reshte_Id").arg(shakhe));
        const int paye = id(S("INSERT INTO Ans_Paye (Reshte_Ref, PayeName) VALUES (%1, 'پ') RETURNING Paye_Id").arg(reshte));
        cls = id(S("INSERT INTO Ans_Class (Paye_Ref, ClassName) VALUES (%1, 'ک') RETURNING Class_Id").arg(paye));
        // Codes 1 to 3; %1 appears twice, once as Code and once inside the family text.
        for (int i = 1; i <= 3; ++i)
            students << id(S("INSERT INTO Ans_Student (PersonType, Code, Family, Class_ref, Center_Ref) "
                             "VALUES (0, %1, 'خانواده %1', %2, %3) RETURNING Student_Id").arg(i).arg(cls).arg(center));
        // OutPutDate set to now() marks this student as discharged; the code is 9.
        discharged = id(S("INSERT INTO Ans_Student (PersonType, Code, Family, Class_ref, Center_Ref, OutPutDate) "
                          "VALUES (0, 9, 'رفته', %1, %2, now()) RETURNING Student_Id").arg(cls).arg(center));
        // The view lists only the three students without OutPutDate, which is the set the billing
        // tests expect for the whole school.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM vwStudentList WHERE Center_Id = %1").arg(center)), 3);
    }

    // --- numbering -----------------------------------------------------------------------

    // Two stations saving at once: the second waits for the first one's
    // transaction and takes the next number; cheques count on their own.
    void numbersFromTwoStationsAtOnce()
    {
        // Only %1 is filled here; %2 stays open for the student. Every insert sends xRow 1, and
        // RETURNING shows the number the server assigned instead.
        const QString insert = QStringLiteral("INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid, xRow) "
                                              "VALUES (%1, %2, 100, 1, 1) RETURNING xRow").arg(year);
        // Keeps the first number's transaction open until COMMIT, so the second station must wait.
        QVERIFY(exec(QStringLiteral("BEGIN")));
        QCOMPARE(scalar(insert.arg(students[0])).toInt(), 1);
        SecondStation other;
        other.start(db.name(), {insert.arg(students[1])});
        // If no waiter shows up, someoneWaits rolls the transaction back and this check fails.
        QVERIFY2(someoneWaits(), "the second station should wait for the first one's number");
        QVERIFY(exec(QStringLiteral("COMMIT")));
        // get() blocks until the thread ends. A 2 shows the second station numbered after the
        // commit rather than reusing 1.
        QCOMPARE(other.done.get(), QStringList{QStringLiteral("2")});

        // The cheque table starts its own count at 1, although the cash receipts have already
        // reached 2.
        QCOMPARE(scalar(QStringLiteral("INSERT INTO Sal_Check (xYear_Ref, Student_Ref, xAmount) VALUES (%1, %2, 5) "
                                       "RETURNING xRow").arg(year).arg(students[0])).toInt(), 1);
        // 3 follows 2: the cheque did not advance the receipts' count.
        QCOMPARE(scalar(insert.arg(students[2])).toInt(), 3);
    }

    // An edit keeps the number, whatever the client writes into it.
    void editKeepsItsNumber()
    {
        // Row 2 is the one the second station received in the previous slot.
        const int liquid = id(QStringLiteral("SELECT Liquid_Id FROM Sal_Liquid WHERE xRow = 2 AND xYear_Ref = %1").arg(year));
        // The client tries to rewrite xRow to 99 alongside a real change of amount.
        QVERIFY(exec(QStringLiteral("UPDATE Sal_Liquid SET xAmount = 250, xRow = 99 WHERE Liquid_Id = %1").arg(liquid)));
        QCOMPARE(scalar(QStringLiteral("SELECT xRow FROM Sal_Liquid WHERE Liquid_Id = %1").arg(liquid)).toInt(), 2);
        // The maximum stays 3, so 99 was never stored anywhere.
        QCOMPARE(scalar(QStringLiteral("SELECT max(xRow) FROM Sal_Liquid WHERE xYear_Ref = %1").arg(year)).toInt(), 3);
    }

    // --- billing -----------------------------------------------------------------------------

    // Billing a group: a second run adds nothing; nobody chosen bills the
    // whole school (discharged students left out); a group without items
    // writes nothing.
    void billingAGroup()
    {
        // Group with two items: 'a' at 1 × 1000 and 'b' at 2 × 500.
        const int group = id(QStringLiteral("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) "
                                            "VALUES ('g', %1) RETURNING PayRollGroup_Id").arg(year));
        QVERIFY(exec(QStringLiteral("INSERT INTO Sal_PayRoll (PayRollName, xNo, xAmount, PayRollGroup_Ref) "
                                    "VALUES ('a', 1, 1000, %1), ('b', 2, 500, %1)").arg(group)));
        // A group with no items at all.
        const int empty = id(QStringLiteral("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) "
                                            "VALUES ('e', %1) RETURNING PayRollGroup_Id").arg(year));
        // year and center fill %1 and %2. The later arg calls fill %3 with the student array
        // literal and %4 with the group.
        const QString bill = QStringLiteral("SELECT Sal_BillGroup(%1, %2, '%3'::integer[], %4)").arg(year).arg(center);
        // One student with two items gives 2 rows.
        QCOMPARE(scalar(bill.arg(QStringLiteral("{%1}").arg(students[0])).arg(group)).toInt(), 2);
        // The same call again finds both pairs billed and adds 0.
        QCOMPARE(scalar(bill.arg(QStringLiteral("{%1}").arg(students[0])).arg(group)).toInt(), 0);
        // An empty array bills the three active students: 3 × 2 = 6 pairs, minus the 2 students[0]
        // already holds, gives 4.
        QCOMPARE(scalar(bill.arg(QStringLiteral("{}")).arg(group)).toInt(), 4);
        QCOMPARE(scalar(bill.arg(QStringLiteral("{}")).arg(empty)).toInt(), 0);
        // 2 + 4 = 6 rows in the year.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll WHERE xYear_Ref = %1").arg(year)), 6);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll WHERE Student_Ref = %1").arg(discharged)), 0);
        // No (student, item) pair appears twice.
        QCOMPARE(count(QStringLiteral("SELECT count(DISTINCT (Student_Ref, PayRoll_Ref)) FROM Sal_StdPayRoll")), 6);
        // Clears the rows so the next slot starts from its own.
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_StdPayRoll")));
    }

    // One item with typed values, 1.5 units; a student who holds it is
    // skipped. A failure half-way (the third student refused) bills nobody.
    void billingAnItemAndAFailureHalfWay()
    {
        // Item 'a' survives the previous slot's delete, which removed only the billed rows.
        const int item = id(QStringLiteral("SELECT PayRoll_Id FROM Sal_PayRoll WHERE PayRollName = 'a'"));
        // Arguments: year, center, an empty array meaning the whole school, item, 1.5 units,
        // amount 1000, and the final text argument 'x'.
        const QString bill = QStringLiteral("SELECT Sal_BillItem(%1, %2, '{}'::integer[], %3, 1.5, 1000, 'x')")
                                 .arg(year).arg(center).arg(item);
        // students[0] already holds the item, so the function must skip them.
        QVERIFY(exec(QStringLiteral("INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, PayRoll_Ref, xNo, xAmount) "
                                    "VALUES (%1, %2, %3, 1, 1000)").arg(year).arg(students[0]).arg(item)));
        // A function in pg_temp lives in this session's temporary schema and goes away when the
        // connection closes. It raises only for students[2].
        QVERIFY(exec(QStringLiteral(
            "CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.Student_Ref = %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$").arg(students[2])));
        // A row-level BEFORE INSERT trigger fires for each row the billing function tries to
        // write.
        QVERIFY(exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Sal_StdPayRoll FOR EACH ROW "
                                    "EXECUTE FUNCTION pg_temp.refuse()")));
        // A bare QSqlQuery is used because this statement is expected to fail.
        QSqlQuery q;
        // The exception aborts the whole statement, so any row already written for students[1] is
        // undone too.
        QVERIFY(!q.exec(bill));
        // Only the pre-inserted row for students[0] remains.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll")), 1);
        QVERIFY(exec(QStringLiteral("DROP TRIGGER refuse ON Sal_StdPayRoll")));
        // 2 rows, for students[1] and students[2]; students[0] is skipped.
        QCOMPARE(scalar(bill).toInt(), 2);
        // 1.5 units × 1000 = 1500.
        QCOMPARE(scalar(QStringLiteral("SELECT sum(xNo * xAmount) FROM Sal_StdPayRoll WHERE Student_Ref = %1")
                            .arg(students[1])).toDouble(), 1500.0);
    }

    // Two stations billing the same students at the same moment: the second
    // waits for the first one's run and adds only what it lacked, so each
    // (year, student, item) is billed once, whichever path bills it (a
    // group, one item, the grade's item when a student is saved).
    void billingFromTwoStationsAtOnce_data()
    {
        QTest::addColumn<QString>("second");   // the second station's run; {year} {center} {group} {item} {student}
        QTest::addColumn<int>("added");         // what the second run reports
        // Both runs bill the whole school from the same group, so the second finds everything
        // billed.
        QTest::newRow("group after group") << QStringLiteral("SELECT Sal_BillGroup({year}, {center}, '{}', {group})") << 0;
        // Item t1 was already billed to every student by the first run.
        QTest::newRow("item after group")
            << QStringLiteral("SELECT Sal_BillItem({year}, {center}, '{}', {item}, 1, 5, 'x')") << 0;
        // Cast to text so the result reads as a string; billingFromTwoStationsAtOnce does not
        // compare this row's result with added.
        QTest::newRow("grade's item after group")
            << QStringLiteral("SELECT sp_InsertPayRoleByVahedPaye({student}, {year})::text") << 0;
    }
    // Each row builds its own group, items and lesson links and removes them at the end, so the
    // rows do not affect one another.
    void billingFromTwoStationsAtOnce()
    {
        QFETCH(QString, second);
        QFETCH(int, added);
        // Clears rows left by earlier slots or rows.
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_StdPayRoll")));
        const int group = id(QStringLiteral("INSERT INTO Sal_PayRollGroup (PayRollGroupName, xYear_Ref) "
                                            "VALUES ('two', %1) RETURNING PayRollGroup_Id").arg(year));
        // Two items: t1 for 100 and t2 for 200.
        QVERIFY(exec(QStringLiteral("INSERT INTO Sal_PayRoll (PayRollName, xNo, xAmount, PayRollGroup_Ref) "
                                    "VALUES ('t1', 1, 100, %1), ('t2', 1, 200, %1)").arg(group)));
        // The item with the lower id, t1, is the one linked to the grade's lessons.
        const int item = id(QStringLiteral("SELECT min(PayRoll_Id) FROM Sal_PayRoll WHERE PayRollGroup_Ref = %1").arg(group));
        // The grade's lessons are linked to the item, for the procedure.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName, PayRoll_Ref) "
                                    "VALUES ('two', 'two', %1) ON CONFLICT DO NOTHING").arg(item)));
        // Links the class's paye to lesson code 'two'; NOT EXISTS keeps the link single if one is
        // already there.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_Lesson (Paye_Ref, LessonCodeAmoozesh_Ref) "
                                    "SELECT Paye_Ref, 'two' FROM Ans_Class WHERE Class_Id = %1 "
                                    "AND NOT EXISTS (SELECT 1 FROM Ans_Lesson WHERE LessonCodeAmoozesh_Ref = 'two')")
                         .arg(cls)));
        // Fills the row's placeholders in the fetched copy; {student} becomes students[0].
        second.replace(QStringLiteral("{year}"), QString::number(year))
            .replace(QStringLiteral("{center}"), QString::number(center))
            .replace(QStringLiteral("{group}"), QString::number(group))
            .replace(QStringLiteral("{item}"), QString::number(item))
            .replace(QStringLiteral("{student}"), QString::number(students[0]));

        QVERIFY(exec(QStringLiteral("BEGIN")));
        // The first station bills 3 students × 2 items = 6 rows inside its open transaction.
        QCOMPARE(scalar(QStringLiteral("SELECT Sal_BillGroup(%1, %2, '{}', %3)").arg(year).arg(center).arg(group)).toInt(),
                 6);
        SecondStation other;
        other.start(db.name(), {second});
        QVERIFY2(someoneWaits(), "the second station should wait for the first one's billing");
        // Exactly one ungranted advisory lock shows the second run waits on the billing lock
        // itself.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted")).toInt(),
                 1);
        QVERIFY(exec(QStringLiteral("COMMIT")));
        const QStringList result = other.done.get();
        QCOMPARE(result.size(), 1);
        // The error text becomes the failure message.
        QVERIFY2(!result[0].startsWith(QStringLiteral("ERR")), qPrintable(result[0]));
        // The procedure's text result is not compared; only the row counts below check it.
        if (!second.contains(QStringLiteral("sp_InsertPayRoleByVahedPaye")))
            QCOMPARE(result[0].toInt(), added);
        // Still 6 rows after the second run, and each (year, student, item) appears once.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sal_StdPayRoll")), 6);
        QCOMPARE(count(QStringLiteral("SELECT count(DISTINCT (xYear_Ref, Student_Ref, PayRoll_Ref)) FROM Sal_StdPayRoll")), 6);
        // Cleanup in dependency order: billed rows, lesson links, lesson list, items, then the
        // group.
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_StdPayRoll")));
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_Lesson WHERE LessonCodeAmoozesh_Ref = 'two'")));
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_LessonList WHERE LessonCodeAmoozesh = 'two'")));
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_PayRoll WHERE PayRollGroup_Ref = %1").arg(group)));
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_PayRollGroup WHERE PayRollGroup_Id = %1").arg(group)));
    }

    // --- totals --------------------------------------------------------------------------------

    void totals_data()
    {
        QTest::addColumn<QString>("payments");   // statements run after the tuition is billed
        QTest::addColumn<double>("received");
        QTest::addColumn<double>("remainder");
        // Cash of 3,000,000. %1 and %2 are filled in totals() with plain replace, not arg, because
        // some rows join several such statements.
        const QString cash = QStringLiteral("INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid) "
                                            "VALUES (%1, %2, 3000000, 1);");
        // A cheque of 2,000,000 whose status comes from {status}.
        const QString cheque = QStringLiteral("INSERT INTO Sal_Check (xYear_Ref, Student_Ref, xAmount, xStatus) "
                                              "VALUES (%1, %2, 2000000, '{status}');");
        // Tuition is 2 × 5,000,000 plus a row with NULL count × 700; the expected 10,000,000 shows
        // the NULL-count row adds nothing.
        QTest::newRow("nothing paid") << QString() << 0.0 << 10000000.0;
        // A bounced cheque is not counted as received: 3,000,000 received and 7,000,000 left.
        QTest::newRow("cash and a bounced cheque") << cash + QString(cheque).replace(QStringLiteral("{status}"), TDMSal::CheckBounced())
                                                   << 3000000.0 << 7000000.0;
        // A cheque with this status is counted: 3,000,000 + 2,000,000 = 5,000,000.
        QTest::newRow("cash and a cashed cheque") << cash + QString(cheque).replace(QStringLiteral("{status}"), S("وصول شده"))
                                                  << 5000000.0 << 5000000.0;
        // A row with xIsLiquid 0 and xIsPayed 1 counts as nothing received.
        QTest::newRow("an instalment marked received is no money")
            << QStringLiteral("INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid, xIsPayed) "
                              "VALUES (%1, %2, 1000000, 0, 1);")
            << 0.0 << 10000000.0;
        // Four cash payments come to 12,000,000, and the remainder goes negative to −2,000,000.
        QTest::newRow("paid more than the tuition") << cash + cash + cash + cash << 12000000.0 << -2000000.0;
    }

    void totals()
    {
        QFETCH(QString, payments);
        QFETCH(double, received);
        QFETCH(double, remainder);
        // Every row reuses students[1], whose earlier receipts, cheques and billing are cleared
        // first.
        const int s = students[1];
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_StdPayRoll WHERE Student_Ref = %1; DELETE FROM Sal_Liquid "
                                    "WHERE Student_Ref = %1; DELETE FROM Sal_Check WHERE Student_Ref = %1").arg(s)));
        QVERIFY(exec(QStringLiteral("INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, xNo, xAmount) "
                                    "VALUES (%1, %2, 2, 5000000), (%1, %2, NULL, 700)").arg(year).arg(s)));
        if (!payments.isEmpty())
            QVERIFY(exec(QString(payments).replace(QStringLiteral("%1"), QString::number(year))
                             .replace(QStringLiteral("%2"), QString::number(s))));
        TDataSet sum;
        // TDataSet runs the SQL from TDMSal::SumPayRollStdSql with the named parameters
        // Ar_Student_Ref and Ar_xYear_Ref.
        sum.setSql(TDMSal::SumPayRollStdSql());
        sum.setParam(QStringLiteral("Ar_Student_Ref"), s);
        sum.setParam(QStringLiteral("Ar_xYear_Ref"), year);
        QVERIFY2(sum.open(), qPrintable(sum.lastError()));
        QCOMPARE(sum.value(QStringLiteral("PayRollAmount")).toDouble(), 10000000.0);
        QCOMPARE(sum.value(QStringLiteral("RecAmount_Calc")).toDouble(), received);
        QCOMPARE(sum.value(QStringLiteral("RemainAmount_Calc")).toDouble(), remainder);
    }

    // Whole-unit sums far beyond 2^31 stay exact.
    void sumsBeyondTwoToThe31()
    {
        const int s = students[2];
        QVERIFY(exec(QStringLiteral("DELETE FROM Sal_StdPayRoll WHERE Student_Ref = %1; DELETE FROM Sal_Liquid "
                                    "WHERE Student_Ref = %1").arg(s)));
        // 4 rows × 3 × 999,999,999 = 11,999,999,988.
        QVERIFY(exec(QStringLiteral("INSERT INTO Sal_StdPayRoll (xYear_Ref, Student_Ref, xNo, xAmount) "
                                    "SELECT %1, %2, 3, 999999999 FROM generate_series(1, 4)").arg(year).arg(s)));
        // 2,147,483,647 + 2,147,483,649 = 4,294,967,296, which is 2^32; the second amount alone
        // exceeds a 32-bit int.
        QVERIFY(exec(QStringLiteral("INSERT INTO Sal_Liquid (xYear_Ref, Student_Ref, xAmount, xIsLiquid) "
                                    "VALUES (%1, %2, 2147483647, 1), (%1, %2, 2147483649, 1)").arg(year).arg(s)));
        TDataSet sum;
        sum.setSql(TDMSal::SumPayRollStdSql());
        sum.setParam(QStringLiteral("Ar_Student_Ref"), s);
        sum.setParam(QStringLiteral("Ar_xYear_Ref"), year);
        QVERIFY(sum.open());
        // Read as double and then cast; a double holds integers exactly up to 2^53, so these
        // checks are exact.
        QCOMPARE(qint64(sum.value(QStringLiteral("PayRollAmount")).toDouble()), Q_INT64_C(11999999988));
        QCOMPARE(qint64(sum.value(QStringLiteral("RecAmount_Calc")).toDouble()), Q_INT64_C(4294967296));
        // 11,999,999,988 − 4,294,967,296 = 7,705,032,692.
        QCOMPARE(qint64(sum.value(QStringLiteral("RemainAmount_Calc")).toDouble()), Q_INT64_C(7705032692));
    }

    // --- canteen tokens ------------------------------------------------------------------------

    // Days off as the window ticks them (Saturday .. Friday); 2024-03-23 is a Saturday.
    void createTokens_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("daysOff");   // seven 0/1, Saturday first
        QTest::addColumn<QStringList>("days");
        // 23 March (Saturday) to 29 March (Friday); Thursday the 28th and Friday the 29th are off,
        // leaving five days.
        QTest::newRow("a week, Thursday and Friday off")
            << "2024-03-23" << "2024-03-29" << "0000011"
            << QStringList{"2024-03-23", "2024-03-24", "2024-03-25", "2024-03-26", "2024-03-27"};
        QTest::newRow("every day") << "2024-03-23" << "2024-03-25" << "0000000"
                                   << QStringList{"2024-03-23", "2024-03-24", "2024-03-25"};
        // The 22nd is a Friday and stays. Saturday the 23rd and Sunday the 24th are off, and
        // Monday the 25th stays.
        QTest::newRow("Saturday and Sunday off") << "2024-03-22" << "2024-03-25" << "1100000"
                                                 << QStringList{"2024-03-22", "2024-03-25"};
        // A reversed range creates no tokens.
        QTest::newRow("to before from") << "2024-03-29" << "2024-03-23" << "0000011" << QStringList();
        // The 29th is a Friday and the last flag marks Friday off.
        QTest::newRow("one day, a day off") << "2024-03-29" << "2024-03-29" << "0000001" << QStringList();
    }

    void createTokens()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, daysOff);
        QFETCH(QStringList, days);
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_Jeton")));
        // Splits the seven flags into separate values, passed as seven comma-separated integer
        // arguments.
        QStringList off;
        for (QChar c : daysOff)
            off << QString(c);
        // After students[0] fills %1, arg(from, to) fills %2 and %3, year fills %4, and the flags
        // fill %5.
        const QString call = QStringLiteral("SELECT sp_CreateJeton(%1, '%2', '%3', %4, %5)")
                                 .arg(students[0]).arg(from, to).arg(year).arg(off.join(u','));
        // The function returns how many tokens it created.
        QCOMPARE(scalar(call).toInt(), int(days.size()));
        QCOMPARE(scalar(call).toInt(), 0);   // issued again: nothing new
        QSqlQuery q;
        // Each token must carry the year and an unset GetJetonDate, meaning unused.
        QVERIFY(q.exec(QStringLiteral("SELECT to_char(JetonDate, 'YYYY-MM-DD'), XYear_Id, GetJetonDate IS NULL "
                                      "FROM Ans_Jeton ORDER BY JetonDate")));
        QStringList got;
        while (q.next()) {
            got << q.value(0).toString();
            QCOMPARE(q.value(1).toInt(), year);
            QVERIFY(q.value(2).toBool());
        }
        QCOMPARE(got, days);
    }

    // The weekday names of the token lists.
    void dayNames()
    {
        QSqlQuery q;
        // A one-day series from Saturday the 23rd to Friday the 29th, named in date order.
        QVERIFY(q.exec(QStringLiteral("SELECT string_agg(Jeton_DayName(d), ',' ORDER BY d) "
                                      "FROM generate_series('2024-03-23'::timestamp, '2024-03-29', '1 day') d")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), S("شنبه,يکشنبه,دوشنبه,سه شنبه,چهارشنبه,پنج شنبه,جمعه"));
    }

    // Swipes in one insert: each row counts; the second swipe of a day and a
    // day without a token write nothing; a swipe whose date is no date is
    // kept and writes nothing.
    void swipes()
    {
        // Clears tokens, receipts and the swipe log.
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_Jeton; DELETE FROM Ans_BoofeFishes; DELETE FROM Ans_BoofeIO")));
        // students[0] gets tokens for the 23rd and 24th, students[1] only for the 23rd; every day
        // is allowed.
        QVERIFY(exec(QStringLiteral("SELECT sp_CreateJeton(%1, '2024-03-23', '2024-03-24', %3, 0,0,0,0,0,0,0), "
                                    "sp_CreateJeton(%2, '2024-03-23', '2024-03-23', %3, 0,0,0,0,0,0,0)")
                         .arg(students[0]).arg(students[1]).arg(year)));
        // Swipes carry Shamsi dates, so the ISO dates are converted by the database.
        const QString sat = jalali("2024-03-23"), sun = jalali("2024-03-24"), mon = jalali("2024-03-25");
        // Six swipes: students[0] on Saturday, students[1] on Saturday, students[0] on Saturday
        // again, then on Sunday, then on Monday with no token, and one with an invalid date
        // string.
        QVERIFY(exec(QStringLiteral("INSERT INTO Ans_BoofeIO (Student_Ref, xDate, xTime) VALUES "
                                    "(%1, '%3', '12:00'), (%2, '%3', '12:01'), (%1, '%3', '12:02'), "
                                    "(%1, '%4', '12:03'), (%1, '%5', '12:04'), (%1, '1403/13/40', '12:05')")
                         .arg(students[0]).arg(students[1]).arg(sat, sun, mon)));
        // All six swipes are kept, the invalid one included.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Ans_BoofeIO")), 6);
        QSqlQuery q;
        // Ordered by Fish_ID, which follows the order the receipts were written.
        QVERIFY(q.exec(QStringLiteral("SELECT Student_ID, to_char(FishDate, 'YYYY-MM-DD'), xPrint, xDate IS NOT NULL "
                                      "FROM Ans_BoofeFishes ORDER BY Fish_ID")));
        QStringList got;
        // Shows the student as 1 or 2 so the list compares without ids.
        while (q.next())
            got << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt() == students[0] ? 1 : 2)
                       .arg(q.value(1).toString()).arg(q.value(2).toInt()).arg(q.value(3).toBool() ? "true" : "false");
        // Three receipts: the first Saturday swipe of students[0], the swipe of students[1], and
        // the Sunday swipe of students[0]. Each has xPrint 0 and xDate set.
        QCOMPARE(got, (QStringList{"1 2024-03-23 0 true", "2 2024-03-23 0 true", "1 2024-03-24 0 true"}));
        // All three tokens are marked used.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Ans_Jeton WHERE GetJetonDate IS NULL")), 0);
    }

    // Two swipes at once for one token: the second waits for the first one's
    // transaction and then finds the token used.
    void twoSwipesAtOnce()
    {
        // The swipe log is not cleared, but students[2] has no earlier swipes, so the count below
        // holds.
        QVERIFY(exec(QStringLiteral("DELETE FROM Ans_Jeton; DELETE FROM Ans_BoofeFishes")));
        QVERIFY(exec(QStringLiteral("SELECT sp_CreateJeton(%1, '2024-03-23', '2024-03-23', %2, 0,0,0,0,0,0,0)")
                         .arg(students[2]).arg(year)));
        const QString swipe = QStringLiteral("INSERT INTO Ans_BoofeIO (Student_Ref, xDate, xTime) VALUES (%1, '%2', '12:00')")
                                  .arg(students[2]).arg(jalali("2024-03-23"));
        // The first swipe runs inside an open transaction and holds the token until COMMIT.
        QVERIFY(exec(QStringLiteral("BEGIN")));
        QVERIFY(exec(swipe));
        SecondStation reader;
        // The reader's INSERT returns no row, so its only result is an empty string.
        reader.start(db.name(), {swipe});
        QVERIFY2(someoneWaits(), "the second swipe should wait for the first one's token");
        QVERIFY(exec(QStringLiteral("COMMIT")));
        // The reader finished without an error.
        QCOMPARE(reader.done.get(), QStringList{QString()});
        // Only one receipt was written for the token.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Ans_BoofeFishes")), 1);
        // Both swipes are logged, even though only one earned a receipt.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Ans_BoofeIO WHERE Student_Ref = %1").arg(students[2])), 2);
    }
};

// Runs the tests under a QCoreApplication with no GUI. The moc include is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstTuitionRoutines)
#include "tst_tuitionroutines.moc"
