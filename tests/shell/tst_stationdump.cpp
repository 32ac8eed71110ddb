/*
 * Backs up the test database with the station's own backup class, restores the file with
 * pg_restore into a new database of another name on the same server, and checks that the copy
 * answers the station's own queries. A second test checks that the pg_cron extension is absent
 * from the station's database and, where the server preloads it, installed in postgres.
 * initTestCase creates the database, picks the restored name and inserts one centre row that the
 * copy must still hold. cleanupTestCase drops the restored database through a maintenance
 * connection.
 */
#include <QtTest>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "DbBackup.h"
#include "TestDatabase.h"

// A backup of the station's database restores under any other name on the
// same server: nothing in it is tied to its own name (the job scheduler lives
// in the server's postgres database, never in the station's).
class TstStationDump : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Name of the database the backup is restored into: the test database's name with _restored
    // added. It is set in initTestCase and dropped in cleanupTestCase.
    QString restored;

    // Looks for the named client program in the directory of the pg_dump the backup uses, so
    // restore comes from the same installation as dump. When no executable is there, the bare name
    // is returned and the process search path decides.
    static QString pgProgram(const QString &name)
    {
        const QString program = QFileInfo(TDbBackup::pgDumpProgram()).dir().filePath(name);
        return QFileInfo(program).isExecutable() ? program : name;
    }
    // Runs a query on the given connection and returns the first column of its first row. On a
    // failed query or no rows it logs the SQL with its error and returns an invalid QVariant,
    // which toInt reads as 0 and toString as empty, so the comparison that follows fails.
    static QVariant scalar(const QSqlDatabase &on, const QString &sql)
    {
        QSqlQuery q(on);
        if (!q.exec(sql) || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return QVariant();
        }
        return q.value(0);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        restored = db.name() + QStringLiteral("_restored");
        QSqlQuery q;
        // The one centre row the restored copy must still list through its view.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Ans_Center (CenterName) VALUES ('مدرسه نمونه')")));
    }
    void cleanupTestCase()
    {
        {
            // DROP ... WITH (FORCE) also ends any session still connected to the restored
            // database, and IF EXISTS covers a run where the restore test never created it. The
            // braces end the handle before removeDatabase, so Qt finds the connection unused.
            QSqlDatabase admin = TestDatabase::maintenance(QStringLiteral("dump_admin"));
            if (admin.open())
                QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                          .arg(admin.driver()->escapeIdentifier(restored, QSqlDriver::TableName)));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("dump_admin"));
    }

    // The scheduler: in the server's postgres database where the server has
    // it, never in the station's.
    void schedulerOutsideTheStation()
    {
        // pg_cron must not be installed in the station's database, whether or not the server loads
        // it.
        QCOMPARE(scalar(db.connection(), QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'pg_cron'")).toInt(),
                 0);
        {
            QSqlDatabase admin = TestDatabase::maintenance(QStringLiteral("dump_admin"));
            QVERIFY(admin.open());
            // Without pg_cron in shared_preload_libraries the checks below cannot hold, so the
            // test is skipped rather than failed.
            if (!scalar(admin, QStringLiteral("SELECT current_setting('shared_preload_libraries')"))
                     .toString().contains(QLatin1String("pg_cron")))
                QSKIP("the test server does not load pg_cron");
            QCOMPARE(scalar(admin, QStringLiteral("SELECT current_setting('cron.database_name')")).toString(),
                     QStringLiteral("postgres"));
            QCOMPARE(scalar(admin, QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'pg_cron'")).toInt(), 1);
        }
    }

    void restoresUnderAnotherName()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("station.backup"));
        TDbBackup backup(db.connection());
        // The file handed to pg_restore below is the one the backup reports through fileWritten,
        // not the path asked for here.
        QVERIFY2(backup.backup(file), qPrintable(backup.lastError()));
        {
            QSqlDatabase admin = TestDatabase::maintenance(QStringLiteral("dump_admin"));
            QVERIFY(admin.open());
            QSqlQuery q(admin);
            // template0 gives a database with no objects of its own, so every object in it comes
            // from the restore.
            QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0")
                                .arg(admin.driver()->escapeIdentifier(restored, QSqlDriver::TableName))),
                     qPrintable(q.lastError().text()));
        }
        QProcess restore;
        // --exit-on-error stops at the first failing statement, and --no-owner skips ownership
        // commands, so the restore needs no role named like the backup's owner.
        restore.start(pgProgram(QStringLiteral("pg_restore")),
                      {QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"), QStringLiteral("-h"),
                       TestDatabase::host(), QStringLiteral("-U"), TestDatabase::user(), QStringLiteral("-d"), restored,
                       backup.fileWritten()});
        // waitForFinished returns false after two minutes, failing the test instead of hanging it.
        QVERIFY(restore.waitForFinished(120000));
        const QString errors = QString::fromUtf8(restore.readAllStandardError());
        QVERIFY2(restore.exitStatus() == QProcess::NormalExit && restore.exitCode() == 0, qPrintable(errors));
        // Any message on stderr fails the test, not only a non-zero exit code.
        QVERIFY2(errors.trimmed().isEmpty(), qPrintable(errors));

        // The copy works as the station's database: its version, rows, views
        // and routines.
        {
            // The copy connection keeps the test connection's host and user and changes only the
            // database name. It is closed inside the block so that removeDatabase finds no handle
            // in use.
            QSqlDatabase copy = QSqlDatabase::cloneDatabase(db.connection(), QStringLiteral("dump_copy"));
            copy.setDatabaseName(restored);
            QVERIFY2(copy.open(), qPrintable(copy.lastError().text()));
            QCOMPARE(scalar(copy, QStringLiteral("SELECT Major || '.' || Minor FROM DATABASEVER()")).toString(),
                     QStringLiteral("5.62"));
            QCOMPARE(scalar(copy, QStringLiteral("SELECT count(*) FROM vwCenterList WHERE CenterName = 'مدرسه نمونه'")).toInt(),
                     1);
            QCOMPARE(scalar(copy, QStringLiteral("SELECT Str_MiladiToShamsiStr(TIMESTAMP '2024-03-20')")).toString(),
                     QStringLiteral("1403/01/01"));
            copy.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("dump_copy"));
    }
};

QTEST_MAIN(TstStationDump)
#include "tst_stationdump.moc"
