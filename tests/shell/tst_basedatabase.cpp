/*
 * Checks that TBaseDatabase creates a station's database on a server and loads the schema built
 * into the program's resources. Cases get server connections from TestDatabase::maintenance and
 * make databases whose names include the process id. Each name is recorded in m_created so that
 * cleanupTestCase drops it. versionOf reads back each new database's version, definitions stamp
 * and table count. QtTest runs the slots in declaration order, and later cases open the database
 * that createsTwiceIntoFreshDatabases made as freshName(1).
 */
#include <QtTest>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include "BaseDatabase.h"
#include "DMUpdate.h"
#include "TestDatabase.h"

// Creating the station's database from the base schema built into the
// program: twice in a row into fresh databases, found again when it exists.
class TstBaseDatabase : public QObject
{
    Q_OBJECT

    QStringList m_created;

    // Maintenance connection under the name base_server; callers pass it to TBaseDatabase or clone
    // it, and cleanupTestCase removes the name.
    static QSqlDatabase server()
    {
        QSqlDatabase db = TestDatabase::maintenance(QStringLiteral("base_server"));
        return db;
    }

    // The process id keeps separate runs apart, e.g. pid 4321 with n 2 gives t_basedb_4321_2.
    QString freshName(int n)
    {
        return QStringLiteral("t_basedb_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
    }

    // IF EXISTS lets this run before a database is made. FORCE ends other sessions on it so that a
    // clone still connected does not block the drop. A failed open is ignored and leaves the
    // database in place.
    static void dropDatabase(const QString &name)
    {
        QSqlDatabase admin = TestDatabase::maintenance(QStringLiteral("base_drop"));
        if (admin.open()) {
            QSqlQuery q(admin);
            // The name goes through QuoteIdentifier, so the crafted names reach the server as one
            // identifier.
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(TBaseDatabase::QuoteIdentifier(name)));
            admin.close();
        }
    }

    // Opens `name` and reads DATABASEVER, the definitions' stamp and the count
    // of base tables.
    static QString versionOf(const QString &name, int *tables)
    {
        QString version;
        {
            // The clone keeps the server's settings but targets the named database. The inner
            // block ends it before removeDatabase, which Qt needs to drop a connection no longer
            // in use.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(server(), QStringLiteral("base_check"));
            db.setDatabaseName(name);
            // An open failure returns the error text in place of a version, so the caller's
            // comparison shows the reason.
            if (!db.open())
                return db.lastError().text();
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT Major, Minor, Release, Build FROM DATABASEVER()")) && q.next())
                version = QStringLiteral("%1.%2.%3.%4").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                              .arg(q.value(2).toInt()).arg(q.value(3).toInt());
            else
                version = q.lastError().text();
            // A new database has its definitions stamped current.
            if (!q.exec(QStringLiteral("SELECT Definitions FROM Str_DbVersion")) || !q.next()
                || q.value(0).toString() != TDMUpdate().definitionsDigest())
                version += QStringLiteral(" (definitions not stamped)");
            // *tables is written only when the count succeeds, so callers preset it.
            if (q.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                      "WHERE table_schema = 'public' AND table_type = 'BASE TABLE'")) && q.next())
                *tables = q.value(0).toInt();
            db.close();
        }
        // After the block no handle refers to base_check, so it can be removed.
        QSqlDatabase::removeDatabase(QStringLiteral("base_check"));
        return version;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without a host no case can reach a server, so the run stops here.
        QVERIFY2(!TestDatabase::host().isEmpty(), "no test database server: run the tests through ./test.sh");
    }

    void cleanupTestCase()
    {
        // Drops every database the cases made, the crafted names included; names already dropped
        // are skipped by IF EXISTS.
        for (const QString &name : std::as_const(m_created))
            dropDatabase(name);
        QSqlDatabase::removeDatabase(QStringLiteral("base_server"));
        QSqlDatabase::removeDatabase(QStringLiteral("base_drop"));
    }

    void scriptsAreBuiltIn()
    {
        // The list is compared with a sorted copy, so it must already come back in name order, and
        // its first file lies under the base resource prefix.
        const QStringList files = TBaseDatabase::scriptFiles();
        QVERIFY(!files.isEmpty());
        QStringList sorted = files;
        sorted.sort();
        QCOMPARE(files, sorted);
        QVERIFY(files.first().startsWith(QStringLiteral(":/migration/base/")));
    }

    void createsTwiceIntoFreshDatabases()
    {
        int firstTables = -1;
        // Two rounds into fresh names: the second must give the same table count as the first.
        for (int n = 1; n <= 2; ++n) {
            const QString name = freshName(n);
            // A leftover from an earlier run would otherwise turn Created into Existed.
            dropDatabase(name);
            // Recorded before creation, so cleanup drops the database even when a later check
            // fails.
            m_created << name;
            QString error;
            QCOMPARE(TBaseDatabase::ensureDatabase(server(), name, &error), TBaseDatabase::Created);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            int tables = 0;
            QCOMPARE(versionOf(name, &tables), QStringLiteral("5.62.0.0"));
            QVERIFY(tables > 20);
            if (n == 1)
                firstTables = tables;
            else
                QCOMPARE(tables, firstTables);
        }
    }

    void existingDatabaseIsLeftAlone()
    {
        const QString name = freshName(1);
        // Relies on createsTwiceIntoFreshDatabases having run first and left this database.
        QVERIFY(m_created.contains(name));
        bool exists = false;
        QString error;
        QVERIFY2(TBaseDatabase::databaseExists(server(), name, &exists, &error), qPrintable(error));
        QVERIFY(exists);
        QCOMPARE(TBaseDatabase::ensureDatabase(server(), name, &error), TBaseDatabase::Existed);
        // Creating it once more is refused by the server, not half done.
        QVERIFY(!TBaseDatabase::createDatabase(server(), name, &error));
        // The server's refusal comes back through error, and its text contains "exists".
        QVERIFY(error.contains(QStringLiteral("exists")));
        int tables = 0;
        // The refused attempt left the existing schema and its stamp as they were.
        QCOMPARE(versionOf(name, &tables), QStringLiteral("5.62.0.0"));
    }

    // Names from the settings file reach CREATE DATABASE quoted as they are:
    // the server holds exactly the name asked for, never another one.
    void craftedNames_data()
    {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        QTest::addColumn<QString>("name");
        // Each name holds something that changes its meaning unquoted: surrounding quotes, a dot,
        // an inner quote, capitals with blanks that PostgreSQL would fold or split, and non-Latin
        // letters.
        QTest::newRow("quotes around") << QStringLiteral("\"t_q_%1\"").arg(pid);
        QTest::newRow("a dot") << QStringLiteral("t_dot_%1.school").arg(pid);
        QTest::newRow("a quote inside") << QStringLiteral("t_in\"side_%1").arg(pid);
        QTest::newRow("capitals and blanks") << QStringLiteral("Tel Varino %1").arg(pid);
        QTest::newRow("Persian") << QStringLiteral("مدرسه_%1").arg(pid);
    }

    void craftedNames()
    {
        QFETCH(QString, name);
        dropDatabase(name);
        m_created << name;
        QString error;
        // The database must be created under exactly this name; the existence check then looks it
        // up by the same text.
        QVERIFY2(TBaseDatabase::createDatabase(server(), name, &error), qPrintable(error));
        bool exists = false;
        QVERIFY2(TBaseDatabase::databaseExists(server(), name, &exists, &error), qPrintable(error));
        QVERIFY(exists);
        int tables = 0;
        QCOMPARE(versionOf(name, &tables), QStringLiteral("5.62.0.0"));
        // Dropped here so the check below can see it gone; cleanup drops it again without error.
        dropDatabase(name);
        QVERIFY(TBaseDatabase::databaseExists(server(), name, &exists, &error));
        QVERIFY(!exists);
    }

    void missingDatabaseIsReported()
    {
        bool exists = true;
        QString error;
        // The check succeeding and the database existing are separate results: a missing database
        // is a successful check with exists set to false, and exists starts true so the call must
        // clear it.
        QVERIFY2(TBaseDatabase::databaseExists(server(), freshName(99), &exists, &error), qPrintable(error));
        QVERIFY(!exists);
    }

    void errorInsideAScriptUndoesIt()
    {
        // A script goes to the server as one text: an error in its middle
        // fails it and undoes its earlier statements.
        const QString name = freshName(1);
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(server(), QStringLiteral("base_multi"));
            db.setDatabaseName(name);
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            QString error;
            // The middle statement divides by zero, so the table from the first statement must not
            // remain.
            QVERIFY(!TBaseDatabase::runScript(db, "CREATE TABLE scratch_a (x int);\nSELECT 1/0;\n"
                                                  "CREATE TABLE scratch_b (x int);", &error));
            QVERIFY2(error.contains(QStringLiteral("division by zero")), qPrintable(error));
            QSqlQuery q(db);
            // to_regclass gives NULL for a missing table instead of raising, so this query cannot
            // fail on its own.
            QVERIFY(q.exec(QStringLiteral("SELECT to_regclass('scratch_a') IS NULL AND to_regclass('scratch_b') IS NULL")));
            QVERIFY(q.next());
            QVERIFY(q.value(0).toBool());
            // A good script is kept, and the connection works on.
            QVERIFY2(TBaseDatabase::runScript(db, "CREATE TABLE scratch_a (x int); INSERT INTO scratch_a VALUES (1);",
                                              &error), qPrintable(error));
            // The table made by the good script holds its single inserted row.
            QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM scratch_a")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("base_multi"));
    }

    void failingFileLeavesNothingBehind()
    {
        // The base schema over itself fails in its first file of types, which
        // then leaves nothing behind, and the error names the file.
        const QString name = freshName(1);
        // The schema is applied again onto a database that already holds it.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(server(), QStringLiteral("base_again"));
        db.setDatabaseName(name);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QString error;
        QVERIFY(!TBaseDatabase::applyBaseSchema(db, &error));
        // The error starts with the failing file's name, e.g. "001_types.sql: " followed by the
        // server's text.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+_\\w+\\.sql: ")).match(error).hasMatch(), qPrintable(error));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM Str_DbVersion")));
        QVERIFY(q.next());
        // Str_DbVersion still holds its one row, so the failed apply neither added nor removed
        // one.
        QCOMPARE(q.value(0).toInt(), 1);
        db.close();
        // db is reset before removeDatabase so no handle to base_again remains.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("base_again"));
    }
};

QTEST_MAIN(TstBaseDatabase)
#include "tst_basedatabase.moc"
