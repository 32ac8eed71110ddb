/*
 * Tests the shared backup routine TDbBackup against a live PostgreSQL test database, checking each
 * dump with pg_restore --list. initTestCase makes the database and a backup_probe table, which
 * later tests look for in every listing. The same executable also serves as a child process: main
 * sends the "--backup-child" arguments to backupChild, so twoProcessesToOneName can race two real
 * processes against one file name. Static helpers (upgradeFileName, readsBack, renameNoReplace)
 * are tested directly, without a connection.
 */
#include <QtTest>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include "BaseDatabase.h"
#include "DbBackup.h"
#include "TestDatabase.h"

#include <unistd.h>

// The shared backup routine: a restorable dump, never replacing an earlier
// backup, nothing left behind when it fails.
class TstDbBackup : public QObject
{
    Q_OBJECT
    TestDatabase db;

    // Returns the pg_restore table of contents of a file, or an empty string on timeout or a
    // nonzero exit, so any later contains() check fails for an unreadable dump.
    static QString listing(const QString &file)
    {
        QProcess list;
        list.start(TDbBackup::pgRestoreProgram(), {QStringLiteral("--list"), file});
        // Waits at most 60 seconds.
        if (!list.waitForFinished(60000) || list.exitCode() != 0)
            return QString();
        return QString::fromUtf8(list.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QSqlQuery q;
        // Created through the default connection; backups made from it must show this table in
        // their listing.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE backup_probe(id int)")));
    }

    void fileNames_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("name");
        // 1 Farvardin 1403 fell on 20 March 2024.
        QTest::newRow("new year") << QDateTime(QDate(2024, 3, 20), QTime(9, 5)) << "5.61"
                                  << "Telvarino_14030101_09-05_Ver-5.61.Bak";
        // The seconds are dropped: 23:59:59 gives "23-59" in the name.
        QTest::newRow("evening") << QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)) << "4.2"
                                 << "Telvarino_14050921_23-59_Ver-4.2.Bak";
    }
    void fileNames()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, version);
        QFETCH(QString, name);
        // A static call, so no connection or backup object is involved.
        QCOMPARE(TDbBackup::upgradeFileName(when, version), name);
    }

    // The values of the connection are read when the backup is made ready:
    // the dump may then run on another thread while the connection is used,
    // closed or even gone on its own.
    void runsBesideWithoutTheConnection()
    {
        QTemporaryDir dir;
        const QString connection = QStringLiteral("beside");
        std::unique_ptr<TDbBackup> backup;
        {
            // A clone of the default connection under its own name, so it can be closed and
            // removed without touching the default one.
            QSqlDatabase c = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), connection);
            QVERIFY(c.open());
            backup = std::make_unique<TDbBackup>(c);
            c.close();
        }
        // The connection is closed and removed before the thread starts, so the dump can only use
        // what the constructor copied.
        QSqlDatabase::removeDatabase(connection);
        bool ok = false;
        // The lambda captures ok and backup by reference; both are read only after wait() returns.
        std::unique_ptr<QThread> worker(QThread::create([&] { ok = backup->backup(dir.filePath(QStringLiteral("beside.Bak"))); }));
        worker->start();
        QVERIFY(worker->wait(120000));
        QVERIFY2(ok, qPrintable(backup->lastError()));
        QVERIFY(listing(backup->fileWritten()).contains(QStringLiteral("backup_probe")));
    }

    void backupAndNeverOverwrite()
    {
        QTemporaryDir dir;
        // The "sub" directory does not exist in the fresh temporary directory, so backup() must
        // create it.
        const QString target = dir.filePath(QStringLiteral("sub/Telvarino_14050921_10-00_Ver-5.61.Bak"));
        TDbBackup backup;
        QVERIFY2(backup.backup(target), qPrintable(backup.lastError()));
        QCOMPARE(backup.fileWritten(), target);
        QVERIFY(listing(target).contains(QLatin1String("backup_probe")));

        // The same minute again: the first file stays as it was.
        const QByteArray first = [&] { QFile f(target); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QVERIFY2(backup.backup(target), qPrintable(backup.lastError()));
        // The second file gets "_2" before ".Bak" rather than taking the first name.
        QCOMPARE(backup.fileWritten(), dir.filePath(QStringLiteral("sub/Telvarino_14050921_10-00_Ver-5.61_2.Bak")));
        QVERIFY(!listing(backup.fileWritten()).isEmpty());
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), first);
        // Exactly the two files: no partial or temporary file is left in the directory.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files).size(), 2);
    }

    // Backups hold every password and mark of the school: only their owner
    // reads them.
    void backupFileIsPrivate()
    {
        QTemporaryDir dir;
        TDbBackup backup;
        QVERIFY2(backup.backup(dir.filePath(QStringLiteral("private.Bak"))), qPrintable(backup.lastError()));
        // The ReadUser and WriteUser bits are masked out; what remains must be exactly owner read
        // and write, with no group, other or execute bit.
        QCOMPARE(QFile::permissions(backup.fileWritten()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A database name that pg_dump could read as settings of its own backs
    // up that database, never another one.
    void craftedDatabaseNames_data()
    {
        QTest::addColumn<QString>("name");
        // The process id keeps the names of concurrent or earlier runs apart.
        const QString other = QStringLiteral("t_bk_other_%1").arg(QCoreApplication::applicationPid());
        QTest::newRow("names another database") << QStringLiteral("t_bk dbname=") + other;
        QTest::newRow("whole connection string") << QStringLiteral("dbname=") + other + QStringLiteral(" port=5432");
        // A name with a space, a quote and a backslash.
        QTest::newRow("quote and backslash") << QStringLiteral("t_bk o'k\\x %1").arg(QCoreApplication::applicationPid());
    }

    void craftedDatabaseNames()
    {
        QFETCH(QString, name);
        const QString other = QStringLiteral("t_bk_other_%1").arg(QCoreApplication::applicationPid());
        QSqlDatabase admin = TestDatabase::maintenance(QStringLiteral("bk_admin"));
        QVERIFY(admin.open());
        const auto create = [&](const QString &db, const QString &table) {
            QSqlQuery q(admin);
            // Dropping first clears a database left behind by an earlier failed run.
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(TBaseDatabase::QuoteIdentifier(db)));
            if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(TBaseDatabase::QuoteIdentifier(db))))
                return false;
            QSqlDatabase c = QSqlDatabase::cloneDatabase(admin, QStringLiteral("bk_fill"));
            c.setDatabaseName(db);
            // Each database gets a table of its own, so the listing shows which one was dumped.
            const bool ok = c.open() && QSqlQuery(c).exec(QStringLiteral("CREATE TABLE %1(id int)").arg(table));
            c.close();
            return ok;
        };
        bool made = create(other, QStringLiteral("only_in_other")) && create(name, QStringLiteral("only_in_named"));
        // Called once the lambda's connection copies are out of scope.
        QSqlDatabase::removeDatabase(QStringLiteral("bk_fill"));
        QVERIFY(made);

        QTemporaryDir dir;
        QString written, error;
        bool ok = false;
        {
            // The backup and the connection live in this block, so neither is still held when
            // removeDatabase runs below.
            QSqlDatabase named = QSqlDatabase::cloneDatabase(admin, QStringLiteral("bk_named"));
            named.setDatabaseName(name);
            QVERIFY2(named.open(), qPrintable(named.lastError().text()));
            TDbBackup backup(named);
            ok = backup.backup(dir.filePath(QStringLiteral("named.Bak")));
            written = backup.fileWritten();
            error = backup.lastError();
            named.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bk_named"));
        // Cleanup comes before the checks, so the databases are dropped even when a check fails.
        for (const QString &db : {name, other})
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(TBaseDatabase::QuoteIdentifier(db)));
        admin.close();
        QVERIFY2(ok, qPrintable(error));
        const QString list = listing(written);
        QVERIFY2(list.contains(QLatin1String("only_in_named")), qPrintable(list));
        QVERIFY(!list.contains(QLatin1String("only_in_other")));
    }

    void failureLeavesNothing()
    {
        QTemporaryDir dir;
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("gone"));
        other.setHostName(TestDatabase::host());
        other.setUserName(TestDatabase::user());
        other.setDatabaseName(db.name());
        QVERIFY(other.open());
        // Renaming an open connection does not reconnect it, so the backup is asked to dump a
        // database that does not exist while the connection itself still works.
        other.setDatabaseName(QStringLiteral("no_such_database_here"));   // pg_dump reads the name given
        {
            TDbBackup backup(other);
            QVERIFY(!backup.backup(dir.filePath(QStringLiteral("x.Bak"))));
            QVERIFY(!backup.lastError().isEmpty());
            QVERIFY(backup.fileWritten().isEmpty());
        }
        // The failed dump leaves no file in the directory, partial or temporary.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        other.close();
        // Releasing the last handle lets removeDatabase drop the connection without it still being
        // in use.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("gone"));
    }

    // Two stations back up to one name at the same moment: each gets a whole
    // file of its own, and each name it reports holds a complete dump.
    void twoProcessesToOneName()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("Same.Bak"));
        // Three rounds give the race more than one chance to show.
        for (int trial = 0; trial < 3; ++trial) {
            QList<QProcess *> children;
            for (int i = 0; i < 2; ++i) {
                auto *child = new QProcess(this);
                // Both children start before either is waited on, so their backups overlap.
                child->start(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--backup-child"), TestDatabase::host(), TestDatabase::user(), db.name(), target});
                children << child;
            }
            QStringList written;
            for (QProcess *child : children) {
                QVERIFY(child->waitForFinished(120000));
                const QString out = QString::fromLocal8Bit(child->readAllStandardOutput()).trimmed();
                QVERIFY2(child->exitCode() == 0, qPrintable(out + QString::fromLocal8Bit(child->readAllStandardError())));
                written << out;
                delete child;
            }
            // The two names reported in one round must differ.
            QCOMPARE(QSet<QString>(written.begin(), written.end()).size(), 2);
            for (const QString &file : written)
                QVERIFY2(listing(file).contains(QLatin1String("backup_probe")), qPrintable(file));
        }
        // Six whole files and no temporary one left over.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 6);
        // Three rounds of two children give six files, all to the same target name; hidden files
        // are counted too, so no leftover *.part file escapes the check.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).size(), 0);
    }

    // A file that pg_dump did not write in full is never reported as a backup.
    void notCustomFormatDoesNotReadBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("not a backup\n");
        QTest::newRow("empty") << QByteArray();
        // Only the leading signature of a custom-format dump, with nothing after it.
        QTest::newRow("header only") << QByteArray("PGDMP");
    }
    void notCustomFormatDoesNotReadBack()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.Bak"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QString error;
        // readsBack must reject each of these and say why.
        QVERIFY(!TDbBackup::readsBack(file, &error));
        QVERIFY(!error.isEmpty());
    }

    void renameNeverReplaces()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
        // Each QFile closes as the loop body ends, so both files hold their text before the
        // rename.
        for (const auto &[name, text] : {std::pair{a, "new"}, std::pair{b, "old"}}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        // The target already exists, so the rename must fail with EEXIST and leave "old" in b.
        QVERIFY(!TDbBackup::renameNoReplace(a, b));
        QCOMPARE(errno, EEXIST);
        QFile f(b);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        // To a free name the rename succeeds and moves the file, so a no longer exists.
        QVERIFY(TDbBackup::renameNoReplace(a, dir.filePath(QStringLiteral("c"))));
        QVERIFY(!QFileInfo::exists(a));
    }
};

// "--backup-child HOST USER DB TARGET": one backup as a process of its own,
// printing the file it wrote.
static int backupChild(int argc, char **argv)
{
    // The child has its own application object, made only in this mode.
    QCoreApplication app(argc, argv);
    // Uses the default connection, built only from the arguments.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"));
    db.setHostName(QString::fromLocal8Bit(argv[2]));
    db.setUserName(QString::fromLocal8Bit(argv[3]));
    db.setDatabaseName(QString::fromLocal8Bit(argv[4]));
    // Exit code 2 means the connection failed, 1 that the backup failed (its error goes to
    // stderr), and 0 that the name written went to stdout.
    if (!db.open())
        return 2;
    TDbBackup backup(db);
    if (!backup.backup(QString::fromLocal8Bit(argv[5]))) {
        fprintf(stderr, "%s\n", qPrintable(backup.lastError()));
        return 1;
    }
    printf("%s\n", qPrintable(backup.fileWritten()));
    return 0;
}

int main(int argc, char **argv)
{
    // Child mode needs exactly six arguments with the flag first; anything else runs the test
    // class.
    if (argc == 6 && qstrcmp(argv[1], "--backup-child") == 0)
        return backupChild(argc, argv);
    QCoreApplication app(argc, argv);
    TstDbBackup tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_dbbackup.moc"
