#include <QtTest>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "DbBackup.h"
#include "TestDatabase.h"

// The shared backup routine: a restorable dump, never replacing an earlier
// backup, nothing left behind when it fails.
class TstDbBackup : public QObject
{
    Q_OBJECT
    TestDatabase db;

    static QString listing(const QString &file)
    {
        QProcess list;
        const QString program = QFileInfo(TDbBackup::pgDumpProgram()).dir().filePath(QStringLiteral("pg_restore"));
        list.start(QFileInfo(program).isExecutable() ? program : QStringLiteral("pg_restore"),
                   {QStringLiteral("--list"), file});
        if (!list.waitForFinished(60000) || list.exitCode() != 0)
            return QString();
        return QString::fromUtf8(list.readAllStandardOutput());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QSqlQuery q;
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
        QTest::newRow("evening") << QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)) << "4.2"
                                 << "Telvarino_14050921_23-59_Ver-4.2.Bak";
    }
    void fileNames()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, version);
        QFETCH(QString, name);
        QCOMPARE(TDbBackup::upgradeFileName(when, version), name);
    }

    void backupAndNeverOverwrite()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sub/Telvarino_14050921_10-00_Ver-5.61.Bak"));
        TDbBackup backup;
        QVERIFY2(backup.backup(target), qPrintable(backup.lastError()));
        QCOMPARE(backup.fileWritten(), target);
        QVERIFY(listing(target).contains(QLatin1String("backup_probe")));

        // The same minute again: the first file stays as it was.
        const QByteArray first = [&] { QFile f(target); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QVERIFY2(backup.backup(target), qPrintable(backup.lastError()));
        QCOMPARE(backup.fileWritten(), dir.filePath(QStringLiteral("sub/Telvarino_14050921_10-00_Ver-5.61_2.Bak")));
        QVERIFY(!listing(backup.fileWritten()).isEmpty());
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), first);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files).size(), 2);
    }

    void failureLeavesNothing()
    {
        QTemporaryDir dir;
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("gone"));
        other.setHostName(TestDatabase::host());
        other.setUserName(TestDatabase::user());
        other.setDatabaseName(db.name());
        QVERIFY(other.open());
        other.setDatabaseName(QStringLiteral("no_such_database_here"));   // pg_dump reads the name given
        {
            TDbBackup backup(other);
            QVERIFY(!backup.backup(dir.filePath(QStringLiteral("x.Bak"))));
            QVERIFY(!backup.lastError().isEmpty());
            QVERIFY(backup.fileWritten().isEmpty());
        }
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("gone"));
    }
};

QTEST_MAIN(TstDbBackup)
#include "tst_dbbackup.moc"
