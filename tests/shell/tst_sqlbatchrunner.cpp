/*
 * Tests TSqlBatchRunner, which splits text into batches at lines holding only GO and runs each
 * batch on the database. It also tests TUpdateFileRunner, which reads an update file, runs it
 * through such batches and reports the result as a message dialog. All tests share one database,
 * created in initTestCase, so each test drops, truncates or creates its tables before use. The
 * checks cover batch and failure counts and error text order. They also cover failures in later
 * statements of a batch, savepoint mode inside a caller's transaction and file encodings. Finally
 * they check that an update script leaves the station connection idle, on its search path and
 * usable.
 */
#include <QtTest>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "MessageDlgPersian.h"
#include "PgTransactionStatus.h"
#include "SqlBatchRunner.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "UpdateFileRunner.h"

// Scripts and update files are SQL batches separated by "GO" lines; each batch
// runs alone and a failing one neither stops the run nor passes for success.
class TstSqlBatchRunner : public QObject
{
    Q_OBJECT
    TestDatabase db;

    // Uses the default connection and returns -1 when the query fails, e.g. for a missing table,
    // so that case is not mistaken for 0 rows.
    static int count(const QString &table)
    {
        QSqlQuery q;
        if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !q.next())
            return -1;
        return q.value(0).toInt();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(db.create(), qPrintable(db.lastError())); }

    void split_data()
    {
        // The rows fix the separator rule. A line holding only GO, in any case and with blanks
        // around it, ends a batch, while GOTO, "GO 5" and goal stay text. Empty batches are
        // dropped, and each batch is trimmed while its inner blank lines are kept.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("batches");
        QTest::newRow("no separator") << "select 1;\nselect 2;" << QStringList{"select 1;\nselect 2;"};
        QTest::newRow("plain") << "a\nGO\nb" << QStringList{"a", "b"};
        QTest::newRow("any case") << "a\ngo\nb\nGo\nc\ngO\n" << QStringList{"a", "b", "c"};
        QTest::newRow("blanks around") << "a\n  GO \t\nb" << QStringList{"a", "b"};
        QTest::newRow("crlf") << "a\r\nGO\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("first line") << "GO\na\nGO\nb" << QStringList{"a", "b"};
        QTest::newRow("two in a row") << "a\nGO\nGO\nb" << QStringList{"a", "b"};
        QTest::newRow("trailing") << "a\nGO\n\n  \n" << QStringList{"a"};
        QTest::newRow("only blanks and GO") << "\n\n  \nGO\n" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("GOTO is text") << "a\nGOTO x\nb" << QStringList{"a\nGOTO x\nb"};
        QTest::newRow("GO with count is text") << "a\nGO 5\nb" << QStringList{"a\nGO 5\nb"};
        QTest::newRow("GO inside a line") << "select 'GO'\nGO" << QStringList{"select 'GO'"};
        QTest::newRow("word starting GO") << "a\ngoal\nb" << QStringList{"a\ngoal\nb"};
        QTest::newRow("inner blank lines kept") << "a\n\nb\nGO\nc" << QStringList{"a\n\nb", "c"};
        QTest::newRow("batch trimmed") << "  \n  a  \n\nGO\n\n b " << QStringList{"a", "b"};
    }

    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, batches);
        QCOMPARE(TSqlBatchRunner::splitBatches(text), batches);
    }

    void failingBatchDoesNotStopTheRun()
    {
        TSqlBatchRunner runner;
        // Six GO-separated pieces yet batchCount is 5, so the piece holding only a comment is not
        // counted. The missing table and the division fail, and the rest still run.
        const bool ok = runner.run(QStringLiteral(
            "CREATE TABLE br_a(id int)\nGO\n"
            "INSERT INTO br_missing VALUES (1)\nGO\n"
            "INSERT INTO br_a VALUES (1); INSERT INTO br_a VALUES (2)\nGO\n"
            "SELECT 1/0\nGO\n"
            "-- only a note\nGO\n"
            "INSERT INTO br_a VALUES (3)\n"));
        // One failed batch is enough for run() to return false.
        QVERIFY(!ok);
        QCOMPARE(runner.batchCount(), 5);
        QCOMPARE(runner.failedCount(), 2);
        // Both messages, one per line, in the order the batches ran.
        const QStringList lines = runner.errorText().split(QStringLiteral("\r\n"));
        // Each message ends with CRLF, so splitting two messages gives three parts, the last one
        // empty.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].contains(QLatin1String("br_missing")), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(QLatin1String("division by zero")), qPrintable(lines[1]));
        QVERIFY(lines[2].isEmpty());
        // A batch may hold several statements.
        QCOMPARE(count(QStringLiteral("br_a")), 3);

        // A second run on the same runner succeeds with empty error text, so a run does not carry
        // over earlier errors.
        QVERIFY(runner.run(QStringLiteral("INSERT INTO br_a VALUES (4)")));
        QVERIFY(runner.errorText().isEmpty());
    }

    // Every statement of a batch counts, not only the first: the server
    // stops at the failing one and rolls the batch back, and the run must
    // say so, with or without savepoints.
    void everyStatementOfABatchCounts_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<bool>("savepoints");
        QTest::addColumn<QString>("message");
        QTest::newRow("second select fails") << "SELECT 1; SELECT 1/0" << false << "division by zero";
        QTest::newRow("second select fails, savepoints") << "SELECT 1; SELECT 1/0" << true << "division by zero";
        QTest::newRow("insert then missing table") << "INSERT INTO br_c VALUES (1); INSERT INTO br_nowhere VALUES (1)"
                                                   << false << "br_nowhere";
        QTest::newRow("insert then missing table, savepoints")
            << "INSERT INTO br_c VALUES (1); INSERT INTO br_nowhere VALUES (1)" << true << "br_nowhere";
        QTest::newRow("third of three") << "SELECT 1; INSERT INTO br_c VALUES (2); SELECT nope" << false << "nope";
        QTest::newRow("copy from stdin cannot be fed") << "COPY br_c FROM STDIN" << false << "COPY";
    }

    void everyStatementOfABatchCounts()
    {
        QFETCH(QString, batch);
        QFETCH(bool, savepoints);
        QFETCH(QString, message);
        // The table is shared by all rows of this test, created once and emptied for each row.
        QVERIFY(TestSupport::exec(QStringLiteral("CREATE TABLE IF NOT EXISTS br_c(id int)")));
        QVERIFY(TestSupport::exec(QStringLiteral("TRUNCATE br_c")));
        if (savepoints)
            QVERIFY(db.connection().transaction());
        TSqlBatchRunner runner;
        runner.setUseSavepoints(savepoints);
        // A second, good batch is appended to show that the run goes on after the failing one: 2
        // batches, 1 failure.
        QVERIFY(!runner.run(batch + QStringLiteral("\nGO\nSELECT 2; SELECT 3")));
        QCOMPARE(runner.batchCount(), 2);
        QCOMPARE(runner.failedCount(), 1);
        QVERIFY2(runner.errorText().contains(message), qPrintable(runner.errorText()));
        if (savepoints)
            QVERIFY(db.connection().commit());
        // The failed batch left nothing behind and the connection still works.
        QCOMPARE(count(QStringLiteral("br_c")), 0);
        // A fresh runner succeeding here shows that the connection is not left in an aborted
        // state.
        QVERIFY(TSqlBatchRunner().run(QStringLiteral("SELECT 1; SELECT 2")));
    }

    void savepointsKeepTheTransactionUsable()
    {
        // In PostgreSQL an error aborts the enclosing transaction, so batch 3's INSERT can only
        // succeed if the runner rolled back to a savepoint after batch 2.
        QVERIFY(db.connection().transaction());
        TSqlBatchRunner runner;
        runner.setUseSavepoints(true);
        QVERIFY(!runner.run(QStringLiteral("CREATE TABLE br_b(id int)\nGO\nSELECT nope\nGO\nINSERT INTO br_b VALUES (7)")));
        QCOMPARE(runner.failedCount(), 1);
        QCOMPARE(count(QStringLiteral("br_b")), 1);
        // Rolling back the outer transaction also undoes the CREATE, which shows that every batch
        // ran inside the caller's transaction.
        QVERIFY(db.connection().rollback());
        QSqlQuery q;
        QVERIFY(!q.exec(QStringLiteral("SELECT 1 FROM br_b")));
    }

    void updateFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("rows");

        // The expected starts of the success message and of the error listing. The third string is
        // the value stored and read back in the encoding rows.
        const QString success = QStringLiteral("نرم افزار با موفقيت بروز رساني شد.");
        const QString failed = QStringLiteral("خطاهاي زير در بروز رساني رخ داده است : ");
        const QString note = QStringLiteral("مدرسه");
        QTest::newRow("utf-8") << QStringLiteral("INSERT INTO upd_t VALUES ('%1')\r\nGO\r\n").arg(note).toUtf8()
                               << true << QStringList{success} << 1;
        QStringEncoder cp1256("windows-1256");
        QTest::newRow("code page 1256")
            << QByteArray(cp1256(QStringLiteral("INSERT INTO upd_t VALUES ('%1')\nGO\n").arg(note))) << true
            << QStringList{success} << 1;
        // The good batches stay; the bad one is listed and no success is claimed.
        QTest::newRow("failing batch")
            << QByteArray("INSERT INTO upd_t VALUES ('x')\nGO\nINSERT INTO upd_nowhere VALUES (1)\nGO\n"
                          "INSERT INTO upd_t VALUES ('y')\n")
            << false << QStringList{failed} << 2;
        // A later statement of a batch failing is a failure too.
        QTest::newRow("second statement of a batch fails")
            << QByteArray("INSERT INTO upd_t VALUES ('x'); SELECT 1/0\nGO\n") << false
            << QStringList{failed} << 0;
        // Only blanks and GO: no batch runs and the file still counts as a success.
        QTest::newRow("nothing to run") << QByteArray("\n\nGO\n") << true << QStringList{success} << 0;
    }

    void updateFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(QStringList, messages);
        QFETCH(int, rows);

        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS upd_t")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE upd_t(v varchar(20))")));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fix.upd"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();

        MessageDlgScript::Scope answers;
        TUpdateFileRunner runner;
        QCOMPARE(runner.runFile(path), ok);
        // Exactly one message per row, of the expected kind.
        QCOMPARE(answers.messages().size(), messages.size());
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(answers.messages()[i].message.startsWith(messages[i]), qPrintable(answers.messages()[i].message));
        if (!ok) {
            QCOMPARE(answers.messages()[0].type, mtError);
            // The row count selects the expected error: 2 rows means the missing table failed, 0
            // means the division failed.
            QVERIFY(answers.messages()[0].message.contains(QLatin1String(rows ? "upd_nowhere" : "division by zero")));
        }
        QCOMPARE(count(QStringLiteral("upd_t")), rows);
        if (rows == 1) {
            QVERIFY(q.exec(QStringLiteral("SELECT v FROM upd_t")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("مدرسه"));
        }
    }

    // Whatever an update file does to its session stays on a connection of
    // its own: the station's connection is afterwards outside any
    // transaction, on its own search path, and works.
    void updateFileLeavesTheStationConnectionAlone_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("rows");   // rows of upd_s afterwards
        // Work begun without COMMIT is gone afterwards, and the script is reported as failed.
        QTest::newRow("BEGIN without COMMIT") << QByteArray("BEGIN\nGO\nINSERT INTO upd_s VALUES (1)\nGO\n") << false << 0;
        QTest::newRow("failure inside a transaction")
            << QByteArray("BEGIN\nGO\nINSERT INTO upd_s VALUES (1)\nGO\nSELECT 1/0\nGO\n") << false << 0;
        QTest::newRow("SET search_path") << QByteArray("SET search_path TO pg_catalog\nGO\n") << true << 0;
        QTest::newRow("session settings")
            << QByteArray("SET statement_timeout = 1\nGO\nSET datestyle = 'SQL, DMY'\nGO\n") << true << 0;
        QTest::newRow("committed work stays")
            << QByteArray("BEGIN\nGO\nINSERT INTO upd_s VALUES (1)\nGO\nCOMMIT\nGO\n") << true << 1;
    }

    void updateFileLeavesTheStationConnectionAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(int, rows);
        QVERIFY(TestSupport::exec(QStringLiteral("DROP TABLE IF EXISTS upd_s")));
        QVERIFY(TestSupport::exec(QStringLiteral("CREATE TABLE upd_s(v int)")));
        // Recorded before the script runs, to show later that the station's search path did not
        // change.
        const QString pathBefore = TestSupport::scalar(QStringLiteral("SHOW search_path")).toString();
        TUpdateFileRunner runner;
        QCOMPARE(runner.RunUpdateScript(QString::fromUtf8(content)), ok);
        QCOMPARE(runner.UpdateErrorText().isEmpty(), ok);
        // After the script the station connection must be outside any transaction.
        QCOMPARE(PgTransactionStatus(db.connection()), PQTRANS_IDLE);
        QCOMPARE(TestSupport::scalar(QStringLiteral("SHOW search_path")).toString(), pathBefore);
        QCOMPARE(count(QStringLiteral("upd_s")), rows);
        // pg_sleep(0.01) lasts 10 ms, longer than the 1 ms statement_timeout of the "session
        // settings" row. This query would be cancelled if that setting had reached the station
        // connection.
        QCOMPARE(TestSupport::scalar(QStringLiteral("SELECT pg_sleep(0.01)::text || 'x'")).toString(), QStringLiteral("x"));
    }

    void unreadableFile()
    {
        MessageDlgScript::Scope answers;
        TUpdateFileRunner runner;
        // An unreadable file returns false and shows a single error message.
        QVERIFY(!runner.runFile(QStringLiteral("/nonexistent/fix.upd")));
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("خطا در بروز رساني نرم افزار !")});
    }
};

QTEST_MAIN(TstSqlBatchRunner)
#include "tst_sqlbatchrunner.moc"
