#include <QtTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "AnsMainDM.h"
#include "BaseDatabase.h"
#include "DbBackup.h"
#include "DbRestore.h"
#include "FrmAnsBackup_New.h"
#include "FrmAnsRestoreData.h"
#include "TimeEdit.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "ServerOperations.h"
#include "TestDatabase.h"
#include "ProgramFolder.h"
#include "TestSupport.h"

#include <csignal>

// The station's rights on the server and the restore that never risks the
// data in place. Fixture: the test's own database with a table "probe"
// holding the row "before"; each restore test backs it up, adds "after" and
// restores the backup, so "after" tells the old database from the new one.
class TstDbRestore : public QObject
{
    Q_OBJECT
    TestDatabase db;
    QTemporaryDir dir;
    QTemporaryDir program;   // the program folder: its settings file and Backup folder are the test's own

    const QString restoreFailed = QStringLiteral("اشکال در باز گرداندن اطلاعات ...");
    const QString restored = QStringLiteral("باز گرداندن اطلاعات با موفقيت انجام شد.");
    const QString closing = QStringLiteral("برنامه اكنون بسته مي شود؛ لطفا آن را دوباره اجرا نماييد.");

    static QSqlDatabase station() { return QSqlDatabase::database(QSqlDatabase::defaultConnection, false); }

    bool reopen()
    {
        QSqlDatabase s = station();
        s.close();
        return s.open();
    }

    QStringList probeRows(QSqlDatabase database = QSqlDatabase::database())
    {
        QStringList rows;
        QSqlQuery q(database);
        if (q.exec(QStringLiteral("SELECT name FROM probe ORDER BY id")))
            while (q.next())
                rows << q.value(0).toString();
        return rows;
    }

    bool databaseExists(const QString &name)
    {
        TServerOperations server(station());
        bool exists = false;
        return server.databaseExists(name, &exists) && exists;
    }

    // A backup of the fixture, taken before "after" is added.
    QString backupThenChange()
    {
        TDbBackup backup(station());
        if (!backup.backup(dir.filePath(QStringLiteral("probe.Bak"))))
            return QString();
        QSqlQuery(station()).exec(QStringLiteral("INSERT INTO probe(name) VALUES ('after')"));
        return backup.fileWritten();
    }

    // The fixture's backup restored over it once "after" is added, with the
    // station's connection closed and opened again; empty when all of it
    // went, else what did not.
    QString restoreAfterChange()
    {
        const QString file = backupThenChange();
        if (file.isEmpty())
            return QStringLiteral("no backup");
        station().close();
        TDbRestore restore(station(), db.name());
        if (!restore.restore(file))
            return restore.lastError();
        return station().open() ? QString() : station().lastError().text();
    }

    void dropPrevious()
    {
        TServerOperations server(station());
        server.dropDatabase(TDbRestore::previousName(db.name()));
    }

    // --- a small school of its own, for the restores cut short -----------------
    // "<fixture>_k" with a table probe: the backup holds "before", the
    // database "before" and "after". Its leftovers of earlier rows go first.
    QString small() const { return db.name() + QStringLiteral("_k"); }
    const QStringList oldRows{QStringLiteral("before"), QStringLiteral("after")};
    const QStringList restoredRows{QStringLiteral("before")};

    // A connection of the station's role to `database`, under `connection`.
    QSqlDatabase connectTo(const QString &database, const QString &connection)
    {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(station(), connection);
        c.setDatabaseName(database);
        c.open();
        return c;
    }

    // The probe rows of `database`, read on a connection of its own; "no
    // connection: ..." when it refuses one.
    QStringList rowsOf(const QString &database)
    {
        QStringList rows;
        {
            QSqlDatabase c = connectTo(database, QStringLiteral("rows_of"));
            rows = c.isOpen() ? probeRows(c) : QStringList{QStringLiteral("no connection: ") + c.lastError().text()};
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rows_of"));
        return rows;
    }

    bool execIn(const QString &database, const QString &sql)
    {
        bool ok = false;
        {
            QSqlDatabase c = connectTo(database, QStringLiteral("exec_in"));
            ok = c.isOpen() && QSqlQuery(c).exec(sql);
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("exec_in"));
        return ok;
    }

    bool smallExists(const QString &name) { return databaseExists(name); }

    // Makes the small school afresh; its backup file, empty on failure.
    QString makeSmall()
    {
        const QString name = small();
        TServerOperations server(station());
        for (const QString &n : smallNames())
            if (!server.dropDatabase(n))
                return QString();
        if (!server.createEmptyLike(name, db.name())
            || !execIn(name, QStringLiteral("CREATE TABLE probe(id serial PRIMARY KEY, name text UNIQUE);"
                                            "INSERT INTO probe(name) VALUES ('before')")))
            return QString();
        QString file;
        {
            QSqlDatabase c = connectTo(name, QStringLiteral("small_backup"));
            TDbBackup backup(c);
            const QString target = dir.filePath(QStringLiteral("small.Bak"));
            QFile::remove(target);
            if (backup.backup(target))
                file = backup.fileWritten();
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("small_backup"));
        if (file.isEmpty() || !execIn(name, QStringLiteral("INSERT INTO probe(name) VALUES ('after')")))
            return QString();
        return file;
    }

    // The small school and what restores and tests leave beside it.
    QStringList smallNames() const
    {
        return {small(), TDbRestore::previousName(small()), TDbRestore::restoreName(small()),
                small() + QStringLiteral("_moved")};
    }

    void dropSmall()
    {
        TServerOperations server(station());
        for (const QString &n : smallNames())
            server.dropDatabase(n);
    }

    // What a station's start does before it connects.
    TBaseDatabase::Outcome startStation(QString *error)
    {
        return TBaseDatabase::ensureDatabase(station(), small(), error);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(dir.isValid() && program.isValid());
        ProgramFolder::setPath(program.path());
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE probe(id serial PRIMARY KEY, name text UNIQUE)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO probe(name) VALUES ('before')")));
        LoginContext().DbName = db.name();
    }

    void cleanup()
    {
        MessageDlgScript::uninstall();
        TFrmAnsBackup_New::SetFileChooser({});
        TFrmAnsBackup_New::SetProgramEnd({});
        QVERIFY(station().isOpen() || reopen());
        QSqlQuery(station()).exec(QStringLiteral("DELETE FROM probe WHERE name <> 'before'"));
        dropPrevious();
    }

    // The station logs in with a role that owns its database and may create
    // databases; nothing that runs programs or reads the server's files.
    void stationIsNoSuperuser_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("program as data source") << "COPY probe(name) FROM PROGRAM 'id -un'";
        QTest::newRow("program as data sink") << "COPY (SELECT 1) TO PROGRAM 'touch /tmp/station-was-here'";
        QTest::newRow("extension that reads files") << "CREATE EXTENSION file_fdw";
        QTest::newRow("extension of the scheduler") << "CREATE EXTENSION pg_cron";
        QTest::newRow("server file") << "SELECT pg_read_file('PG_VERSION')";
        QTest::newRow("server settings") << "ALTER SYSTEM SET work_mem = '1MB'";
        QTest::newRow("new role") << "CREATE ROLE station_made_me";
        QTest::newRow("job scheduler directly") << "SELECT 1 FROM cron.job";
    }
    void stationIsNoSuperuser()
    {
        QFETCH(QString, statement);
        QSqlQuery q(station());
        QVERIFY2(!q.exec(statement), qPrintable(statement));
        QVERIFY(!TestSupport::scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool());
        QVERIFY(TestSupport::scalar(QStringLiteral("SELECT rolcreatedb FROM pg_roles WHERE rolname = current_user")).toBool());
    }

    // Ending sessions is for the owner of the database, of that database only.
    void endingSessions()
    {
        TServerOperations server(station());
        QVERIFY2(server.open(), qPrintable(server.lastError()));
        for (const QString &notOurs : {QStringLiteral("postgres"), QStringLiteral("template1"), QStringLiteral("no_such_db")}) {
            QCOMPARE(server.endSessions(notOurs), -1);
            QVERIFY(server.lastError().contains(QLatin1String("permission denied")));
        }

        QSqlDatabase other = QSqlDatabase::cloneDatabase(station(), QStringLiteral("other_station"));
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("SELECT 1")));
        QVERIFY(server.endSessions(db.name()) >= 1);
        QVERIFY(!QSqlQuery(other).exec(QStringLiteral("SELECT 1")));
        // The caller's own sessions elsewhere stay.
        QVERIFY(QSqlQuery(server.connection()).exec(QStringLiteral("SELECT 1")));
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
        QVERIFY(reopen());
    }

    // A whole round trip through the routine: the backup's data under the
    // database's name, the replaced one kept, no work database left, and a
    // station that was connected to it ended on the way.
    void roundTrip()
    {
        const QString file = backupThenChange();
        QVERIFY(!file.isEmpty());
        QSqlDatabase other = QSqlDatabase::cloneDatabase(station(), QStringLiteral("other_station"));
        QVERIFY(other.open());
        station().close();

        TDbRestore restore(station(), db.name());
        QList<TDbRestore::Step> steps;
        restore.setStepCallback([&](TDbRestore::Step s) { steps << s; });
        QVERIFY2(restore.restore(file), qPrintable(restore.lastError()));
        QCOMPARE(steps, (QList<TDbRestore::Step>{TDbRestore::CreatingDatabase, TDbRestore::Restoring,
                                                 TDbRestore::EndingSessions, TDbRestore::Renaming, TDbRestore::Done}));
        QVERIFY(!QSqlQuery(other).exec(QStringLiteral("SELECT 1")));
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));

        QVERIFY(station().open());
        QCOMPARE(probeRows(), QStringList{QStringLiteral("before")});
        QVERIFY(!databaseExists(TDbRestore::restoreName(db.name())));
        {
            QSqlDatabase previous = QSqlDatabase::cloneDatabase(station(), QStringLiteral("previous"));
            previous.setDatabaseName(TDbRestore::previousName(db.name()));
            QVERIFY2(previous.open(), qPrintable(previous.lastError().text()));
            QCOMPARE(probeRows(previous), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
            previous.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("previous"));

        // A second restore drops the earlier replaced database only when it replaces the database again.
        station().close();
        QVERIFY2(restore.restore(file), qPrintable(restore.lastError()));
        QVERIFY(station().open());
        QCOMPARE(probeRows(), QStringList{QStringLiteral("before")});
    }

    // A dump cut short still lists its contents, but cannot be restored: the
    // database stays whole and no work database is left behind.
    void truncatedDumpChangesNothing()
    {
        const QString file = backupThenChange();
        QVERIFY(!file.isEmpty());
        const QString cut = dir.filePath(QStringLiteral("cut.Bak"));
        {
            QFile in(file), out(cut);
            QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
            const QByteArray all = in.readAll();
            out.write(all.left(all.size() - 40));
        }
        QVERIFY(TDbRestore::checkFile(cut));
        station().close();
        TDbRestore restore(station(), db.name());
        QVERIFY(!restore.restore(cut));
        QVERIFY(!restore.lastError().isEmpty());
        QVERIFY(station().open());
        QCOMPARE(probeRows(), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
        QVERIFY(!databaseExists(TDbRestore::restoreName(db.name())));
        QVERIFY(!databaseExists(TDbRestore::previousName(db.name())));
    }

    // A file that is no backup is refused before anything stops: the station
    // keeps its connection and runs on.
    void unusableFileKeepsTheStation()
    {
        const QString text = dir.filePath(QStringLiteral("notes.Bak"));
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("these are notes, not a backup\n");
        }
        bool ended = false;
        TFrmAnsBackup_New::SetProgramEnd([&] { ended = true; });
        TFrmAnsBackup_New::SetFileChooser([&](bool, const QString &) { return text; });
        TFrmAnsBackup_New window;
        window.show();
        TestSupport::shoot(&window, QStringLiteral("TFrmAnsBackup_New"));
        MessageDlgScript::Scope answers({mrOk, mrYes});
        window.BitBtn2->click();
        QCOMPARE(answers.texts().size(), 3);
        QCOMPARE(answers.texts().last(), restoreFailed);
        QVERIFY(!ended);
        QVERIFY(station().isOpen());
        QCOMPARE(probeRows(), QStringList{QStringLiteral("before")});
    }

    // Either question answered "no" stops everything.
    void questionsDeclined_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("newerPrevious");
        QTest::newRow("first question") << QList<int>{mrCancel} << false;
        QTest::newRow("second question") << QList<int>{mrOk, mrNo} << false;
        QTest::newRow("database kept by an earlier restore") << QList<int>{mrOk, mrYes, mrNo} << true;
    }
    void questionsDeclined()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, newerPrevious);
        // A "<name>_before_restore" that the database in service did not replace.
        const QString previous = TDbRestore::previousName(db.name());
        if (newerPrevious) {
            TServerOperations server(station());
            QVERIFY2(server.createEmptyLike(previous, db.name()), qPrintable(server.lastError()));
        }
        const QString file = backupThenChange();
        bool ended = false;
        TFrmAnsBackup_New::SetProgramEnd([&] { ended = true; });
        TFrmAnsBackup_New::SetFileChooser([&](bool, const QString &) { return file; });
        TFrmAnsBackup_New window;
        window.show();
        MessageDlgScript::Scope scripted(answers);
        window.BitBtn2->click();
        QCOMPARE(scripted.texts().size(), answers.size());
        if (newerPrevious)
            QVERIFY2(scripted.texts().last().contains(previous), qPrintable(scripted.texts().last()));
        QVERIFY(!ended);
        QVERIFY(station().isOpen());
        QCOMPARE(probeRows(), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
        QCOMPARE(databaseExists(previous), newerPrevious);
    }

    // A restore stopped before any one of its statements (as a killed
    // program stops) leaves the school whole: the next start finds its
    // database under its name, open to connections, holding the old rows or
    // the restored ones, never a mixture nor an empty new database; a second
    // restore then goes through. The school has been restored once before,
    // so a replaced database is kept from the start.
    void killedBeforeEachStatement()
    {
        const QString file = makeSmall();
        QVERIFY(!file.isEmpty());
        const QString name = small();
        const QString previous = TDbRestore::previousName(name);
        {
            TDbRestore first(station(), name);
            QVERIFY2(first.restore(file), qPrintable(first.lastError()));
            QVERIFY(execIn(name, QStringLiteral("INSERT INTO probe(name) VALUES ('after')")));
        }
        int statements = 0;
        for (int stop = 0;; ++stop) {
            int sent = 0;
            TDbRestore restore(station(), name);
            restore.setInterruption([&](int statement) {
                ++sent;
                return statement != stop;
            });
            const bool finished = restore.restore(file);
            const bool ranWhole = sent <= stop;
            QCOMPARE(finished, ranWhole);

            QString error;
            QCOMPARE(startStation(&error), TBaseDatabase::Existed);
            const QStringList rows = rowsOf(name);
            QVERIFY2(rows == oldRows || rows == restoredRows,
                     qPrintable(QStringLiteral("stopped before statement %1: %2").arg(stop).arg(rows.join(','))));
            if (ranWhole)
                QCOMPARE(rows, restoredRows);
            if (smallExists(previous))
                QVERIFY2(!rowsOf(previous).first().startsWith(QLatin1String("no connection")),
                         qPrintable(QStringLiteral("stopped before statement %1").arg(stop)));

            TDbRestore again(station(), name);
            QVERIFY2(again.restore(file),
                     qPrintable(QStringLiteral("after a stop before statement %1: %2").arg(stop).arg(again.lastError())));
            QCOMPARE(rowsOf(name), restoredRows);
            QCOMPARE(rowsOf(previous), rows);
            QVERIFY(!smallExists(TDbRestore::restoreName(name)));
            QVERIFY(execIn(name, QStringLiteral("INSERT INTO probe(name) VALUES ('after')")));
            if (ranWhole) {
                statements = stop;
                break;
            }
        }
        // Every statement of the restore was a place to stop.
        QVERIFY2(statements > 10, qPrintable(QString::number(statements)));
        dropSmall();
    }

    // What the start finds after a restore stopped by an older program, or a
    // database moved by hand: it puts the right database back under the
    // school's name and makes no empty one beside a restore's leftovers.
    void startFindsWhatARestoreLeft_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("the database closed to connections")
            << "closed" << int(TBaseDatabase::Existed) << oldRows;
        QTest::newRow("stopped between the two renames")
            << "between renames" << int(TBaseDatabase::Existed) << oldRows;
        QTest::newRow("only a whole restored copy")
            << "whole copy" << int(TBaseDatabase::Existed) << restoredRows;
        QTest::newRow("only an unfinished restored copy")
            << "unfinished copy" << int(TBaseDatabase::UnfinishedRestore) << QStringList();
    }
    void startFindsWhatARestoreLeft()
    {
        QFETCH(QString, left);
        QFETCH(int, outcome);
        QFETCH(QStringList, rows);
        const QString file = makeSmall();
        QVERIFY(!file.isEmpty());
        const QString name = small();
        const auto cleanup = qScopeGuard([&] { dropSmall(); });
        TServerOperations server(station());
        const QString fresh = TDbRestore::restoreName(name);
        if (left == QLatin1String("closed")) {
            QVERIFY(server.setAllowConnections(name, false));
        } else if (left == QLatin1String("between renames")) {
            QVERIFY(server.createEmptyLike(fresh, name));
            QVERIFY(server.renameDatabase(name, TDbRestore::previousName(name)));
        } else if (left == QLatin1String("whole copy")) {
            // A restore stopped once its copy was whole, before it closed the database.
            TDbRestore restore(station(), name);
            bool closing = false;
            restore.setStepCallback([&](TDbRestore::Step step) { closing = closing || step == TDbRestore::EndingSessions; });
            restore.setInterruption([&](int) { return !closing; });
            QVERIFY(!restore.restore(file));
            QVERIFY(server.renameDatabase(name, name + QStringLiteral("_moved")));
        } else {
            QVERIFY(server.createEmptyLike(fresh, name));
            QVERIFY(server.renameDatabase(name, name + QStringLiteral("_moved")));
        }
        server.close();

        QString error;
        QCOMPARE(int(startStation(&error)), outcome);
        if (rows.isEmpty()) {
            QVERIFY(!smallExists(name));
            QVERIFY(smallExists(fresh));
            // Asked again, the answer stays the same.
            QCOMPARE(int(startStation(&error)), outcome);
            QVERIFY(!smallExists(name));
        } else {
            QCOMPARE(rowsOf(name), rows);
        }
    }

    // A "<name>_before_restore" that the database in service did not replace
    // may hold the school's newest rows: a restore drops it only when told
    // the user agreed; the one it then keeps is known older and goes unasked.
    void newerPreviousIsDroppedOnlyWhenAgreed()
    {
        const QString file = makeSmall();
        QVERIFY(!file.isEmpty());
        const QString name = small();
        const QString previous = TDbRestore::previousName(name);
        const auto cleanup = qScopeGuard([&] { dropSmall(); });
        {
            TServerOperations server(station());
            QVERIFY(server.createEmptyLike(previous, name));
        }
        QVERIFY(execIn(previous, QStringLiteral("CREATE TABLE probe(id serial, name text); INSERT INTO probe(name) VALUES ('newest')")));

        TDbRestore restore(station(), name);
        bool risk = false;
        QVERIFY(restore.previousMayBeNewer(&risk));
        QVERIFY(risk);
        QVERIFY(!restore.restore(file));
        QVERIFY(restore.refusedForPrevious());
        QCOMPARE(rowsOf(previous), QStringList{QStringLiteral("newest")});
        QCOMPARE(rowsOf(name), oldRows);
        QVERIFY(!smallExists(TDbRestore::restoreName(name)));

        restore.setDropPrevious(true);
        QVERIFY2(restore.restore(file), qPrintable(restore.lastError()));
        QCOMPARE(rowsOf(name), restoredRows);
        QCOMPARE(rowsOf(previous), oldRows);

        TDbRestore next(station(), name);
        QVERIFY(next.previousMayBeNewer(&risk));
        QVERIFY(!risk);
        QVERIFY2(next.restore(file), qPrintable(next.lastError()));
    }

    // The stations running when the backup was taken published their
    // commands; on the restored database no station runs yet, so none of
    // them finds them as the leftovers of an improper exit.
    void restoredDatabaseHasNoPublishedCommands()
    {
        QVERIFY(QSqlQuery(station()).exec(QStringLiteral(
            "INSERT INTO Lev_StationAct (StationCode, SerialNum, ActName, Caption, Category, TagLevel)"
            " VALUES ('10.0.0.9', 1, 'ActExit', 'c', 'c', 1)")));
        const QString failed = restoreAfterChange();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(TestSupport::scalar(QStringLiteral("SELECT count(*) FROM Lev_StationAct")).toInt(), 0);
        QCOMPARE(probeRows(), QStringList{QStringLiteral("before")});
    }

    // The backup window's dialogs and the older restore window start in the
    // save-and-restore folder of the settings, where the exit backups go.
    void dialogsStartInTheSettingsFolder()
    {
        const QString folder = dir.filePath(QStringLiteral("settings-folder"));
        QVERIFY(QDir().mkpath(folder));
        std::unique_ptr<TDMAnsMain> ansMain(DMAnsMain ? nullptr : new TDMAnsMain);
        QVERIFY(DMAnsMain->SetConfigValue(QStringLiteral("Backup"), folder));
        const auto cleanupConfig = qScopeGuard([] {
            QSqlQuery(station()).exec(QStringLiteral("DELETE FROM Str_Config WHERE lower(xValue) = 'backup'"));
        });
        QStringList asked;
        TFrmAnsBackup_New::SetFileChooser([&](bool save, const QString &suggested) {
            asked << (save ? QFileInfo(suggested).absolutePath() : suggested);
            return QString();
        });
        {
            TFrmAnsBackup_New window;
            window.show();
            MessageDlgScript::Scope answers({mrOk});
            window.BitBtn1->click();
            window.BitBtn2->click();
        }
        {
            TFrmAnsRestoreData window;
            window.show();
            window.SpeedButton1->click();
        }
        QCOMPARE(asked, (QStringList{folder, folder, folder}));
    }

    // The window's whole restore: a delivery server that ignores the request
    // to end is ended all the same, the database is replaced and the station ends.
    void windowRestoreEndsDeliveryServer()
    {
        const QString file = backupThenChange();
        QVERIFY(!file.isEmpty());
        const QString server = dir.filePath(QStringLiteral("TelvarinoServer"));
        QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), server));
        QFile::setPermissions(server, QFile::ReadOwner | QFile::ExeOwner);
        QProcess delivery;
        delivery.start(QStringLiteral("/bin/bash"),
                       {QStringLiteral("-c"), QStringLiteral("trap '' TERM; exec \"$0\" 300"), server});
        QVERIFY(delivery.waitForStarted());
        QTest::qWait(200);   // until bash has become the server
        QCOMPARE(delivery.state(), QProcess::Running);

        bool ended = false;
        TFrmAnsBackup_New::SetProgramEnd([&] { ended = true; });
        TFrmAnsBackup_New::SetFileChooser([&](bool, const QString &) { return file; });
        TFrmAnsBackup_New window;
        window.show();
        MessageDlgScript::Scope answers({mrOk, mrYes});
        window.BitBtn2->click();
        QCOMPARE(answers.texts().last(), restored + QLatin1Char('\n') + closing);
        QVERIFY(ended);
        if (delivery.state() != QProcess::NotRunning)
            QVERIFY(delivery.waitForFinished(2000));
        QCOMPARE(delivery.exitStatus(), QProcess::CrashExit);   // ended by a signal
        QVERIFY(!station().isOpen());
        QVERIFY(station().open());
        QCOMPARE(probeRows(), QStringList{QStringLiteral("before")});
    }

    // The window's backup never replaces a file and names the one it wrote.
    void windowBackupNamesItsFile()
    {
        const QString chosen = dir.filePath(QStringLiteral("chosen.Bak"));
        QFile::remove(chosen);
        TFrmAnsBackup_New::SetFileChooser([&](bool save, const QString &suggested) {
            return save && suggested.endsWith(QLatin1String(".Bak")) ? chosen : QString();
        });
        for (const QString &expected : {chosen, dir.filePath(QStringLiteral("chosen_2.Bak"))}) {
            TFrmAnsBackup_New window;
            window.show();
            MessageDlgScript::Scope answers;
            window.BitBtn1->click();
            QCOMPARE(answers.texts().size(), 1);
            QVERIFY2(answers.texts().first().endsWith(expected), qPrintable(answers.texts().first()));
            QVERIFY(TDbBackup::readsBack(expected));
        }
    }

    // The daily job: refused for a folder the server's account cannot write
    // or that names no absolute folder; quoted when the folder holds quotes.
    void dailyJobFolders_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("writable") << "daily" << true << true;
        QTest::newRow("quotes and blanks") << "it's a \"daily\" $(folder)" << true << true;
        QTest::newRow("server may not write") << "closed" << false << false;
        QTest::newRow("missing") << "missing/deeper" << true << false;
        QTest::newRow("the server's data folder") << "@data" << true << false;
        // The same folders as the server resolves them.
        QTest::newRow("data folder through \"/./\"") << "@dot" << true << false;
        QTest::newRow("data folder through \"..\"") << "@dotdot" << true << false;
        QTest::newRow("data folder through a link") << "@link" << true << false;
    }
    void dailyJobFolders()
    {
        QFETCH(QString, sub);
        QFETCH(bool, open);
        QFETCH(bool, accepted);
        // The test cluster lives in testdb beside the tests' folder.
        const QFileInfo data(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../../testdb")).canonicalFilePath());
        QString folder = dir.filePath(sub);
        if (sub == QLatin1String("@data"))
            folder = data.filePath() + QStringLiteral("/base");
        else if (sub == QLatin1String("@dot"))
            folder = data.path() + QStringLiteral("/./") + data.fileName() + QStringLiteral("/pg_wal");
        else if (sub == QLatin1String("@dotdot"))
            folder = data.filePath() + QStringLiteral("/base/../pg_wal");
        else if (sub == QLatin1String("@link")) {
            folder = dir.filePath(QStringLiteral("looks-harmless"));
            QFile::remove(folder);
            QVERIFY(QFile::link(data.filePath() + QStringLiteral("/pg_wal"), folder));
        }
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        if (!sub.startsWith(QLatin1String("missing")) && !sub.startsWith(QLatin1Char('@'))) {
            QVERIFY(QDir().mkpath(folder));
            QFile::setPermissions(folder, open ? QFileDevice::Permissions(0x7777) : QFileDevice::Permissions(0x7000));
            QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        }
        TServerOperations server(station());
        const bool ok = server.scheduleDailyBackup(db.name(), folder, QTime(3, 30));
        QVERIFY2(ok == accepted, qPrintable(server.lastError()));
        if (!accepted)
            return;
        QString schedule, command;
        QVERIFY(server.dailyBackupJob(db.name(), &schedule, &command));
        const QTime utc = TServerOperations::toUtc(QTime(3, 30));
        QCOMPARE(schedule, QStringLiteral("%1 %2 * * *").arg(utc.minute()).arg(utc.hour()));
        QVERIFY(command.contains(db.name()));
        // The same job is replaced, never doubled.
        QVERIFY(server.scheduleDailyBackup(db.name(), folder, QTime(4, 0)));
        QVERIFY(server.dailyBackupJob(db.name(), &schedule));
        QCOMPARE(schedule, QStringLiteral("%1 %2 * * *").arg(TServerOperations::toUtc(QTime(4, 0)).minute())
                               .arg(TServerOperations::toUtc(QTime(4, 0)).hour()));
    }

    // The window's daily job: a folder the server may not write is refused
    // with the reason; a good one is installed and its settings kept.
    void windowDailyJob()
    {
        const QString closed = dir.filePath(QStringLiteral("window-closed"));
        const QString open = dir.filePath(QStringLiteral("window-open"));
        QVERIFY(QDir().mkpath(closed) && QDir().mkpath(open));
        QFile::setPermissions(closed, QFileDevice::Permissions(0x7000));
        QFile::setPermissions(open, QFileDevice::Permissions(0x7777));
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        TFrmAnsBackup_New window;
        window.show();
        window.EdtTime->SetValueHour(6);
        window.EdtTime->SetValueMin(30);
        for (const auto &[folder, expected] : {std::pair{closed, QStringLiteral("تنظيم اتوماتيک پشتيبان انجام نشد")},
                                               std::pair{open, QStringLiteral("تنظيم اتوماتيک پشتيبان با موفقيت انجام شد")}}) {
            window.EdtBackPath->setText(folder);
            MessageDlgScript::Scope answers;
            window.BitBtn3->click();
            QCOMPARE(answers.texts().size(), 1);
            QVERIFY2(answers.texts().first().startsWith(expected), qPrintable(answers.texts().first()));
        }
        TServerOperations server(station());
        QString schedule;
        QVERIFY(server.dailyBackupJob(db.name(), &schedule));
        const QTime utc = TServerOperations::toUtc(QTime(6, 30));
        QCOMPARE(schedule, QStringLiteral("%1 %2 * * *").arg(utc.minute()).arg(utc.hour()));
        // An empty folder is asked for.
        window.EdtBackPath->clear();
        MessageDlgScript::Scope answers;
        window.BitBtn3->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("مسير فايل پشتيبان را تعيين نماييد")});
    }

    // The older restore window: the sessions on the database, and no file chosen.
    void restoreDataWindow()
    {
        TFrmAnsRestoreData window;
        window.show();
        QVERIFY(window.lbUsers->text().toInt() >= 1);
        MessageDlgScript::Scope answers;
        window.BitBtnOk->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("فايل پشتيبان را انتخاب نماييد")});
        QVERIFY(station().isOpen());
        QVERIFY(window.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("restore-data.png"))));
        TFrmAnsBackup_New backup;
        backup.show();
        QVERIFY(backup.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("backup-window.png"))));
    }

    void utcTimes_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QTime>("local");
        QTest::addColumn<QTime>("utc");
        QTest::newRow("Tehran morning") << QByteArray("Asia/Tehran") << QTime(6, 30) << QTime(3, 0);
        QTest::newRow("Tehran after midnight") << QByteArray("Asia/Tehran") << QTime(0, 5) << QTime(20, 35);
        QTest::newRow("UTC") << QByteArray("UTC") << QTime(12, 0) << QTime(12, 0);
    }
    void utcTimes()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QTime, local);
        QFETCH(QTime, utc);
        const QByteArray was = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        const QTime got = TServerOperations::toUtc(local, QDate(2026, 12, 12));
        qputenv("TZ", was);
        tzset();
        QCOMPARE(got, utc);
    }

    // A daily job made before a restore still runs after it, on the restored
    // database (the job names the database, which keeps its name). pg_cron
    // schedules by the minute: the job is set two minutes ahead.
    void dailyJobRunsAfterRestore()
    {
        const QString folder = dir.filePath(QStringLiteral("nightly"));
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        QDateTime at = QDateTime::currentDateTime().addSecs(120);
        TServerOperations server(station());
        QVERIFY2(server.scheduleDailyBackup(db.name(), folder, at.time()), qPrintable(server.lastError()));
        server.close();

        const QString failed = restoreAfterChange();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        // The job survived the swap of names.
        TServerOperations after(station());
        QString schedule;
        QVERIFY(after.dailyBackupJob(db.name(), &schedule));
        QVERIFY(!schedule.isEmpty());

        // pg_cron can miss a job written while the server's caches are reset
        // under the flood of schema changes the parallel tests make; then
        // the job is set again (same name, replaced) for the next minute.
        QStringList written;
        for (int attempt = 0; attempt < 4 && written.isEmpty(); ++attempt) {
            if (attempt > 0)
                QVERIFY2(after.scheduleDailyBackup(db.name(), folder, QDateTime::currentDateTime().addSecs(60).time()),
                         qPrintable(after.lastError()));
            // A miss is tried again below; the last one fails the check after the loop.
            (void)QTest::qWaitFor([&] {
                return !(written = QDir(folder).entryList({QStringLiteral("Auto*.Bak")}, QDir::Files)).isEmpty();
            }, attempt == 0 ? 150000 : 100000);
        }
        after.close();
        QVERIFY(!written.isEmpty());
        QVERIFY(written.first().startsWith(QStringLiteral("Auto") + db.name() + QLatin1Char('_')));
        const QString dumped = QDir(folder).filePath(written.first());
        QVERIFY(TDbBackup::readsBack(dumped));
        // The restored database was dumped: it has no "after" row to restore.
        const QString check = db.name() + QStringLiteral("_check");
        TServerOperations checker(station());
        QVERIFY(checker.dropDatabase(check) && checker.createEmptyLike(check, db.name()));
        QProcess run;
        run.start(TDbBackup::pgRestoreProgram(),
                  TDbBackup::clientArguments(station(), check) + QStringList{dumped});
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);
        {
            QSqlDatabase c = QSqlDatabase::cloneDatabase(station(), QStringLiteral("check"));
            c.setDatabaseName(check);
            QVERIFY(c.open());
            QCOMPARE(probeRows(c), QStringList{QStringLiteral("before")});
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        QVERIFY(checker.dropDatabase(check));
    }
};

QTEST_MAIN(TstDbRestore)
#include "tst_dbrestore.moc"
