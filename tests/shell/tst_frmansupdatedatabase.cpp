/*
 * Drives the database upgrade window end to end against a real test database. Each case sets the
 * version row in Str_DbVersion, points the window's log file and backup folder into a temporary
 * folder, shows the window and waits for it to close or stay open. It then checks the outcome, the
 * memo lines, the backup files, the log and the version read back through DATABASEVER(). Fake
 * script folders from fakeScripts let a case choose which scripts exist and which fail. Cases with
 * a second station clone the default connection and take the upgrade lock through TSchemaMigrator.
 * cleanup puts the version back to 5.62.0 after every case.
 */
#include <QtTest>
#include <QDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "FrmAnsUpdateDatabase.h"
#include "SchemaMigrator.h"
#include "MessageDlgPersian.h"
#include "SchemaMigrator.h"
#include "TestDatabase.h"
#include "WindowRegistry.h"

// The upgrade window as the start-up shows it: backup, scripts in order, the
// log, the countdown; and what it does when it must not run anything.
class TstFrmAnsUpdateDatabase : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Holds every log, backup folder and fake script folder the cases make. It lives for the whole
    // run, so each case, and each data row through its tag, uses its own names.
    QTemporaryDir dir;

    // Runs one statement on the default connection and returns only whether it succeeded; the
    // error text is dropped, so callers that need success wrap the call in QVERIFY.
    static bool exec(const QString &sql)
    {
        QSqlQuery q;
        return q.exec(sql);
    }
    static QString version()
    {
        QSqlQuery q;
        // Gives the version as "Major.Minor.Release", e.g. "5.62.0", or an empty string when
        // DATABASEVER() can't be queried or yields no row.
        if (!q.exec(QStringLiteral("SELECT Major || '.' || Minor || '.' || Release FROM DATABASEVER()")) || !q.next())
            return QString();
        return q.value(0).toString();
    }
    // Shows the window, lets it run and waits for it to close itself (or not).
    static bool runWindow(TFrmAnsUpdateDatabase &w, bool expectClosed)
    {
        // A short countdown step lets the window's self-closing countdown finish well inside the
        // 15 s wait below.
        w.setCountdownInterval(10);
        w.show();
        // qWaitFor runs the event loop until the window hides or 15 s pass, so a case that expects
        // the window to stay open always spends the full 15 s here.
        const bool closed = QTest::qWaitFor([&] { return !w.isVisible(); }, 15000);
        // True only when what happened matches expectClosed, so a window that closes when it
        // should stay open fails the check just as a hanging one does.
        return closed == expectClosed;
    }
    // Builds a scripts folder for TFrmAnsUpdateDatabase(nullptr, root). versions.txt lists keys
    // one per line in the order given by keys, not in the sorted order of the QMap. Each script
    // goes to S<key>.sql, and a listed key without a script, such as 8a0, gets no file.
    QString fakeScripts(const QString &name, const QMap<QString, QString> &scripts, const QStringList &keys)
    {
        const QString root = dir.filePath(name);
        QDir().mkpath(root);
        QFile list(root + QStringLiteral("/versions.txt"));
        list.open(QIODevice::WriteOnly);
        list.write(keys.join(QLatin1Char('\n')).toUtf8());
        for (auto it = scripts.begin(); it != scripts.end(); ++it) {
            QFile f(root + QStringLiteral("/S") + it.key() + QStringLiteral(".sql"));
            f.open(QIODevice::WriteOnly);
            f.write(it.value().toUtf8());
        }
        return root;
    }

private Q_SLOTS:
    // The database is created once and shared by all cases, which is why cleanup has to reset the
    // version after each one.
    void initTestCase() { QVERIFY2(db.create(), qPrintable(db.lastError())); }
    // Resets all three parts, including the Major that some cases set to 8 or 2, so every case
    // starts from 5.62.0 before its own UPDATE.
    void cleanup() { exec(QStringLiteral("UPDATE Str_DbVersion SET Major = 5, Minor = 62, Release = 0")); }

    // A database at 5.61 runs 5.62 only, after a backup, and the window
    // closes itself after the countdown.
    void oneVersionBehind()
    {
        // One minor version below the 5.62.0 that cleanup leaves, so the program's own list holds
        // exactly one step to run.
        QVERIFY(exec(QStringLiteral("UPDATE Str_DbVersion SET Minor = 61")));
        const QString log = dir.filePath(QStringLiteral("IVRDBUpdateLog.txt"));
        const QString backups = dir.filePath(QStringLiteral("backups"));
        // Records the message boxes shown while it lives; this case expects none.
        MessageDlgScript::Scope answers;
        TFrmAnsUpdateDatabase w;
        w.setLogFile(log);
        w.setBackupFolder(backups);
        QVERIFY(runWindow(w, true));
        QCOMPARE(w.outcome(), TFrmAnsUpdateDatabase::Outcome::Upgraded);
        QVERIFY(answers.messages().isEmpty());
        QCOMPARE(version(), QStringLiteral("5.62.0"));

        const QStringList lines = w.memoLines();
        // Five lines in order: the version mismatch, the backup, the single step to 5.62, the end
        // of the update, and a time stamp.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("نسخه بانك اطلاعاتي 5.61 با نسخه 5.62.0 نرم افزار يكي نيست"));
        QVERIFY2(lines[1].startsWith(QStringLiteral("فايل پشتيبان در مسير ")), qPrintable(lines[1]));
        QVERIFY(lines[1].endsWith(QStringLiteral("گرفته شد.")));
        QCOMPARE(lines[2], QStringLiteral("ارتقا به نسخه 5.62"));
        QCOMPARE(lines[3], QStringLiteral("اتمام عمليات بروزرساني بانک اطلاعاتي"));
        // The last line is a right-to-left mark (U+200F) followed by a date whose year starts with
        // 13 or 14, and then hh:mm.
        QVERIFY(QRegularExpression(QStringLiteral("^\u200F1[34]\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d$")).match(lines[4]).hasMatch());
        // By the time the window has hidden itself, the countdown on the close button has reached
        // zero.
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("BtnClose"))->text(), QStringLiteral("بستن 0"));

        const QStringList files = QDir(backups).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // The backup name carries a date and hour-minute stamp and the version before the upgrade,
        // 5.61, rather than the one after it.
        QVERIFY(QRegularExpression(QStringLiteral("^Telvarino_1[34]\\d{6}_\\d\\d-\\d\\d_Ver-5\\.61\\.Bak$"))
                    .match(files[0]).hasMatch());
        // The memo names the backup by its full path with native separators.
        QVERIFY(lines[1].contains(QDir::toNativeSeparators(QDir(backups).filePath(files[0]))));
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The log holds exactly the memo lines, each one ended by CRLF and written as UTF-8.
        QCOMPARE(QString::fromUtf8(f.readAll()), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }

    // A log that cannot be written is told, in the window and in a message;
    // the upgrade itself stands.
    void unwritableLogIsReported()
    {
        QVERIFY(exec(QStringLiteral("UPDATE Str_DbVersion SET Minor = 61")));
        // The parent folder doesn't exist, so the log file can't be created.
        const QString log = dir.filePath(QStringLiteral("no-such-folder/IVRDBUpdateLog.txt"));
        MessageDlgScript::Scope answers;
        TFrmAnsUpdateDatabase w;
        w.setLogFile(log);
        w.setBackupFolder(dir.filePath(QStringLiteral("backups-log")));
        QVERIFY(runWindow(w, true));
        QCOMPARE(w.outcome(), TFrmAnsUpdateDatabase::Outcome::Upgraded);
        // Exactly one message, whose text is the same line that ends the memo; the upgrade still
        // counts as Upgraded.
        QCOMPARE(answers.texts(), QStringList{TFrmAnsUpdateDatabase::LogNotSavedText(log)});
        QCOMPARE(w.memoLines().last(), TFrmAnsUpdateDatabase::LogNotSavedText(log));
        QVERIFY(!QFileInfo::exists(log));
    }

    // A failing script: its error is shown, the later ones wait, the version
    // stays at the last script that landed and the window stays open.
    void failingScript()
    {
        // Keys 8a0 to 8a3 become versions 8.0 to 8.3 in the memo. 8a2 holds two batches split by
        // GO, and the second one inserts into a table that doesn't exist.
        const QString root = fakeScripts(QStringLiteral("failing"),
                                         {{"8a1", "CREATE TABLE upw_one(id int)"},
                                          {"8a2", "CREATE TABLE upw_two(id int)\nGO\nINSERT INTO upw_nowhere VALUES (1)"},
                                          {"8a3", "CREATE TABLE upw_three(id int)"}},
                                         {"8a0", "8a1", "8a2", "8a3"});
        // Starting at 8.0 makes 8a0 the current version and leaves 8a1 onward to run.
        QVERIFY(exec(QStringLiteral("UPDATE Str_DbVersion SET Major = 8, Minor = 0")));
        MessageDlgScript::Scope answers;
        TFrmAnsUpdateDatabase w(nullptr, root);
        w.setLogFile(dir.filePath(QStringLiteral("failing.txt")));
        w.setBackupFolder(dir.filePath(QStringLiteral("failing-backups")));
        // Expects the window to stay open, so this waits the full 15 s.
        QVERIFY(runWindow(w, false));
        QTRY_COMPARE(w.outcome(), TFrmAnsUpdateDatabase::Outcome::Failed);
        // 8a1 landed and stamped 8.1.0; 8a2 failed, so the version stayed there.
        QCOMPARE(version(), QStringLiteral("8.1.0"));
        const QStringList lines = w.memoLines();
        QVERIFY(lines.contains(QStringLiteral("ارتقا به نسخه 8.1")));
        const qsizetype at = lines.indexOf(QStringLiteral("خطاي زير در بروز رساني نسخه 8.2 رخ داده است :"));
        QVERIFY(at > 0);
        QVERIFY2(lines[at + 1].contains(QLatin1String("upw_nowhere")), qPrintable(lines[at + 1]));
        QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("ارتقا به نسخه 8.3")));
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("BtnClose"))->isEnabled());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("failing.txt"))));
        QSqlQuery q;
        // upw_two, from the first batch of the failing script, is absent too, so nothing of 8a2
        // remains; upw_three is absent because 8a3 never ran.
        QVERIFY(q.exec(QStringLiteral("SELECT to_regclass('upw_two') IS NULL AND to_regclass('upw_three') IS NULL")) && q.next());
        QVERIFY(q.value(0).toBool());
        // A failed window doesn't close itself, so the test closes it.
        w.close();
    }

    // Views and routines that fail after the scripts landed: the error is
    // shown, the window stays open, and the next start (at the version the
    // scripts stamped) runs the last script and the definitions again.
    void failingDefinitions()
    {
        // One script, written with IF NOT EXISTS so it can run a second time, plus a definitions
        // folder holding one view.
        const QString root = fakeScripts(QStringLiteral("definitions"), {{"8a1", "CREATE TABLE IF NOT EXISTS upd_base(id int)"}},
                                         {"8a0", "8a1"});
        QVERIFY(QDir(root).mkdir(QStringLiteral("definitions")));
        QFile definition(root + QStringLiteral("/definitions/100_upd.sql"));
        QVERIFY(definition.open(QIODevice::WriteOnly));
        // The view joins upd_later, which doesn't exist yet, so the definitions fail after 8a1 has
        // landed.
        definition.write("CREATE OR REPLACE VIEW vw_upd AS SELECT id FROM upd_base JOIN upd_later USING (id);\n");
        definition.close();
        QVERIFY(exec(QStringLiteral("UPDATE Str_DbVersion SET Major = 8, Minor = 0")));
        {
            MessageDlgScript::Scope answers;
            TFrmAnsUpdateDatabase w(nullptr, root);
            w.setLogFile(dir.filePath(QStringLiteral("definitions.txt")));
            w.setBackupFolder(dir.filePath(QStringLiteral("definitions-backups")));
            QVERIFY(runWindow(w, false));
            QTRY_COMPARE(w.outcome(), TFrmAnsUpdateDatabase::Outcome::Failed);
            // The version is stamped 8.1.0 even though the definitions failed afterwards.
            QCOMPARE(version(), QStringLiteral("8.1.0"));
            const QString memo = w.memoLines().join(QLatin1Char('\n'));
            QVERIFY(memo.contains(QStringLiteral("ارتقا به نسخه 8.1")));
            QVERIFY2(memo.contains(QLatin1String("upd_later")), qPrintable(memo));
            QVERIFY(w.findChild<QPushButton *>(QStringLiteral("BtnClose"))->isEnabled());
            w.close();
        }
        // With the missing table in place, the second start at 8.1.0 runs 8a1 again and then the
        // view succeeds.
        QVERIFY(exec(QStringLiteral("CREATE TABLE upd_later(id int)")));
        MessageDlgScript::Scope answers;
        TFrmAnsUpdateDatabase w(nullptr, root);
        w.setLogFile(dir.filePath(QStringLiteral("definitions-again.txt")));
        w.setBackupFolder(dir.filePath(QStringLiteral("definitions-backups")));
        QVERIFY(runWindow(w, true));
        QCOMPARE(w.outcome(), TFrmAnsUpdateDatabase::Outcome::Upgraded);
        QVERIFY(w.memoLines().contains(QStringLiteral("ارتقا به نسخه 8.1")));
        // The view now exists and can be queried.
        QVERIFY(exec(QStringLiteral("SELECT id FROM vw_upd")));
        // The program's definitions again, for the other cases.
        TDMUpdate program;
        // Rebuilds the program's own definitions on the shared database after vw_upd was added.
        QCOMPARE(TSchemaMigrator(program).applyDefinitions(), TSchemaMigrator::Outcome::Done);
    }

    // Without a backup nothing runs: the user may try again or end, and
    // ending leaves the database at its version (the next start asks again).
    void failedBackupStopsTheUpgrade_data()
    {
        // answers holds the reply to each backup-failure message in turn; mendBeforeRetry removes
        // the blocking file as soon as the message shows, so the retry that follows can succeed.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("mendBeforeRetry");
        QTest::addColumn<int>("outcome");
        QTest::newRow("end") << QList<int>{mrAbort} << false << int(TFrmAnsUpdateDatabase::Outcome::BackupFailed);
        QTest::newRow("retry in vain, then end") << QList<int>{mrRetry, mrAbort} << false
                                                 << int(TFrmAnsUpdateDatabase::Outcome::BackupFailed);
        QTest::newRow("retry after the cause is gone") << QList<int>{mrRetry} << true
                                                       << int(TFrmAnsUpdateDatabase::Outcome::Upgraded);
    }

    void failedBackupStopsTheUpgrade()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, mendBeforeRetry);
        QFETCH(int, outcome);
        QVERIFY(exec(QStringLiteral("UPDATE Str_DbVersion SET Minor = 61")));
        // The backup folder cannot be made: a file stands where it would go.
        const QString blocker = dir.filePath(QStringLiteral("blocker-") + QTest::currentDataTag());
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QList<PersianMessage> asked;
        // Replies are scripted by call count; any call past the list answers abort, so a window
        // that asks more often than expected still ends, and the size check below catches it.
        MessageDlgScript::install([&](const PersianMessage &m) {
            asked << m;
            if (mendBeforeRetry)
                QFile::remove(blocker);
            // QList::value returns mrAbort for an index beyond the list; e.g. a second call with
            // answers {mrAbort} gets mrAbort.
            return answers.value(asked.size() - 1, mrAbort);
        });
        TFrmAnsUpdateDatabase w;
        w.setLogFile(dir.filePath(QStringLiteral("backup-failed.txt")));
        // A folder under a plain file can't be made, so the backup fails.
        w.setBackupFolder(blocker + QStringLiteral("/backups"));
        w.setCountdownInterval(10);
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 15000);
        MessageDlgScript::uninstall();
        QCOMPARE(int(w.outcome()), outcome);
        // One message per answer: each retry that fails asks again.
        QCOMPARE(asked.size(), answers.size());
        for (const PersianMessage &m : std::as_const(asked)) {
            QCOMPARE(m.message, TFrmAnsUpdateDatabase::BackupFailedText());
            QCOMPARE(m.buttons, TMsgDlgButtons(mbRetry | mbAbort));
        }
        const QStringList lines = w.memoLines();
        // One failure line in the memo per message asked.
        QCOMPARE(lines.count(QStringLiteral("خطا در تهيه فايل پشتيبان ...")), answers.size());
        if (outcome == int(TFrmAnsUpdateDatabase::Outcome::BackupFailed)) {
            QCOMPARE(version(), QStringLiteral("5.61.0"));
            QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("ارتقا به نسخه")));
            // The log is written even when the upgrade stops at the backup.
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("backup-failed.txt"))));
        } else {
            QCOMPARE(version(), QStringLiteral("5.62.0"));
            QVERIFY(lines.contains(QStringLiteral("ارتقا به نسخه 5.62")));
        }
        // In the mend row the file is already gone and this removal simply fails.
        QFile::remove(blocker);
    }

    // Two stations finding the same old version take turns: while the other
    // one upgrades this one waits, saying so, and then finds the database
    // upgraded and runs nothing.
    void secondStationWaitsItsTurn()
    {
        QVERIFY(exec(QStringLiteral("UPDATE Str_DbVersion SET Minor = 61")));
        // A second connection to the same database stands for another station. It is cloned under
        // the name other_station, which the next case reuses, so it must be removed at the end.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("other_station"));
        QVERIFY(other.open());
        {
            TDMUpdate scripts;
            TSchemaMigrator theirs(scripts, other);
            // The other station holds the lock before the window starts, so the window must wait
            // for its turn.
            QCOMPARE(theirs.tryLockUpgrade(), TSchemaMigrator::LockResult::Locked);

            MessageDlgScript::Scope answers;
            TFrmAnsUpdateDatabase w;
            w.setLogFile(dir.filePath(QStringLiteral("turns.txt")));
            w.setBackupFolder(dir.filePath(QStringLiteral("turns-backups")));
            w.setCountdownInterval(10);
            // The window checks the lock every 20 ms while it waits.
            w.setLockPollInterval(20);
            // The window waits inside the event loop, so the other station
            // works from a timer: once the window has said it waits, it
            // finishes its upgrade and gives the turn up.
            bool waited = false;
            QString versionWhileWaiting;
            bool theirsLanded = false;
            // Inside this block the name other refers to this timer; the connection of the same
            // name is reachable again after the block closes.
            QTimer other;
            other.setInterval(50);
            QObject::connect(&other, &QTimer::timeout, [&] {
                // Does nothing until the window's memo shows the waiting line.
                if (!w.memoLines().contains(TFrmAnsUpdateDatabase::WaitingText()))
                    return;
                other.stop();
                waited = true;
                versionWhileWaiting = version();   // nothing of its own ran meanwhile
                TDbVersion v;
                QStringList keys;
                // Upgrades the way the window would: read the version, plan, run all keys. It
                // stops with false at the first step that fails.
                theirsLanded = theirs.readVersion(&v) && theirs.plan(v, &keys) == TSchemaMigrator::Plan::Upgrade
                    && theirs.runAll(keys);
                // Gives up the lock whether or not the upgrade landed, so the polling window can
                // go on.
                theirs.unlockUpgrade();
            });
            other.start();
            w.show();
            QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 15000);
            QVERIFY(waited);
            QCOMPARE(versionWhileWaiting, QStringLiteral("5.61.0"));
            QVERIFY(theirsLanded);
            // Once it gets the lock, the window finds 5.62.0 and runs nothing: no backup and no
            // upgrade line, as the checks below show.
            QCOMPARE(w.outcome(), TFrmAnsUpdateDatabase::Outcome::UpToDate);
            QVERIFY(answers.messages().isEmpty());
            const QString log = w.memoLines().join(QLatin1Char('\n'));
            QVERIFY2(!log.contains(QStringLiteral("ارتقا به نسخه")), qPrintable(log));
            QVERIFY(!log.contains(QStringLiteral("فايل پشتيبان")));
            QCOMPARE(version(), QStringLiteral("5.62.0"));
        }
        // The connection must be closed and the handle dropped before removeDatabase; otherwise Qt
        // warns that the connection is still in use.
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
    }

    // Waiting may be given up by closing the window; nothing runs then.
    void waitingCanBeGivenUp()
    {
        QVERIFY(exec(QStringLiteral("UPDATE Str_DbVersion SET Minor = 61")));
        QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("other_station"));
        QVERIFY(other.open());
        {
            TDMUpdate scripts;
            TSchemaMigrator theirs(scripts, other);
            QCOMPARE(theirs.tryLockUpgrade(), TSchemaMigrator::LockResult::Locked);
            TFrmAnsUpdateDatabase w;
            w.setLogFile(dir.filePath(QStringLiteral("given-up.txt")));
            w.setBackupFolder(dir.filePath(QStringLiteral("given-up-backups")));
            w.setLockPollInterval(20);
            QTimer user;
            user.setInterval(50);
            // Plays the user and closes the window once it says it is waiting.
            QObject::connect(&user, &QTimer::timeout, [&] {
                if (w.memoLines().contains(TFrmAnsUpdateDatabase::WaitingText())) {
                    user.stop();
                    w.close();
                }
            });
            user.start();
            w.show();
            QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 15000);
            // QTRY because the outcome may settle only after the window has hidden.
            QTRY_COMPARE(w.outcome(), TFrmAnsUpdateDatabase::Outcome::NotRun);
            QCOMPARE(version(), QStringLiteral("5.61.0"));
            // Unlocking before the next case keeps that case from waiting on the lock.
            theirs.unlockUpgrade();
        }
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
    }

    // A version the program does not know, or one it can't read: nothing
    // runs and no backup is taken.
    void nothingRuns_data()
    {
        // setup puts the database into a state; title and firstLine describe the single expected
        // warning. Major 2 is older than the program but not in its list, and it is treated as
        // Newer, just like 5.63.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("newer") << "UPDATE Str_DbVersion SET Minor = 63" << int(TFrmAnsUpdateDatabase::Outcome::Newer)
                               << "" << "کاربر گرامي : ";
        QTest::newRow("unlisted older") << "UPDATE Str_DbVersion SET Major = 2" << int(TFrmAnsUpdateDatabase::Outcome::Newer)
                                        << "" << "کاربر گرامي : ";
        // Renaming DATABASEVER makes the version unreadable; nothingRuns renames it back at its
        // end.
        QTest::newRow("unreadable") << "ALTER FUNCTION DATABASEVER() RENAME TO databasever_away"
                                    << int(TFrmAnsUpdateDatabase::Outcome::Unreadable) << "خطاي 11"
                                    << "كاربر گرامي : ";
    }
    void nothingRuns()
    {
        QFETCH(QString, setup);
        QFETCH(int, outcome);
        QFETCH(QString, title);
        QFETCH(QString, firstLine);
        QVERIFY(exec(setup));
        const QString backups = dir.filePath(QStringLiteral("none-") + QTest::currentDataTag());
        // A database newer than the program opens the upgrade window; a
        // stand-in here notes that it was opened and closes at once.
        static int upgradeWindows;
        upgradeWindows = 0;
        RegisterWindowClass(QStringLiteral("TFrmUpgradeIVR"), [](QWidget *owner) -> QWidget * {
            ++upgradeWindows;
            auto *standIn = new QDialog(owner);
            QTimer::singleShot(0, standIn, &QDialog::reject);
            return standIn;
        });
        MessageDlgScript::Scope answers;
        {
            TFrmAnsUpdateDatabase w;
            w.setLogFile(dir.filePath(QStringLiteral("none.txt")));
            w.setBackupFolder(backups);
            w.setCountdownInterval(10);
            w.show();
            QTRY_COMPARE(int(w.outcome()), outcome);
            // Exactly one warning in both kinds of rows.
            QCOMPARE(answers.messages().size(), 1);
            QCOMPARE(answers.messages()[0].title, title);
            QCOMPARE(answers.messages()[0].type, mtWarning);
            QVERIFY(answers.messages()[0].message.startsWith(firstLine + QLatin1Char('\n')));
            if (outcome == int(TFrmAnsUpdateDatabase::Outcome::Newer)) {
                QVERIFY(answers.messages()[0].message.contains(QStringLiteral(" با نسخه5.62 نرم افزار يکي نيست\n")));
                QTRY_VERIFY(!w.isVisible());
                QCOMPARE(upgradeWindows, 1);
            } else {
                // Gives the window time to close itself if it were going to; it must not.
                QTest::qWait(100);
                QVERIFY(w.isVisible());   // until the user closes it
                // With an unreadable version the close button stays disabled.
                QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("BtnClose"))->isEnabled());
                w.close();
                QCOMPARE(upgradeWindows, 0);
            }
        }
        // No backup was taken: the folder is either absent or empty.
        QVERIFY(!QDir(backups).exists() || QDir(backups).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.txt"))));
        // Undoes the rename from the unreadable row. The result is ignored because in the other
        // rows the function was never renamed.
        exec(QStringLiteral("ALTER FUNCTION databasever_away() RENAME TO DATABASEVER"));
    }
};

QTEST_MAIN(TstFrmAnsUpdateDatabase)
#include "tst_frmansupdatedatabase.moc"
