/*
 * Tests the schema migrator against a shared test database: the program's list of upgrade keys and
 * their key format, which scripts a stored version calls for, and what running scripts and
 * definitions does to the stored version. TSchemaMigrator reads the version through readVersion,
 * turns it into a plan and a key list, and then runs those keys with runAll or runScript, or runs
 * the definitions with applyDefinitions. Every test uses the one database that initTestCase
 * creates, so a test that stamps its own version puts back 5.62 before it ends. Tests that follow
 * rely on the database matching the program again.
 */
#include <QtTest>
#include <QSqlQuery>
#include <QDir>
#include <QTemporaryDir>

#include "DMUpdate.h"
#include "SchemaMigrator.h"
#include "TestDatabase.h"

// The version compare, and the rule that a script lands whole with its
// version or not at all, so a failed script runs again next time.
class TstSchemaMigrator : public QObject
{
    Q_OBJECT
    TestDatabase db;

    // Runs one statement on the default connection. On failure it prints the driver's error and
    // returns false, so the QVERIFY around it shows which statement broke.
    static bool exec(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql)) {
            qWarning() << q.lastError().text();
            return false;
        }
        return true;
    }
    // Sets the version on every row of Str_DbVersion, with Build set to 0. Release defaults to 0,
    // so stamp(9, 0) gives 9.0. Returns false if the statement fails.
    static bool stamp(int major, int minor, int release = 0)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("UPDATE Str_DbVersion SET Major = ?, Minor = ?, Release = ?, Build = 0"));
        q.addBindValue(major);
        q.addBindValue(minor);
        q.addBindValue(release);
        return q.exec();
    }
    // to_regclass yields null for a name that resolves to no relation, so this is true for views
    // as well as tables. A failed query or a missing row counts as false.
    static bool tableExists(const QString &name)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
        q.addBindValue(name);
        return q.exec() && q.next() && q.value(0).toBool();
    }

private Q_SLOTS:
    // Created once; every later test works on this database through the default connection.
    void initTestCase() { QVERIFY2(db.create(), qPrintable(db.lastError())); }

    // The shipped list holds 97 keys, oldest first. Release keys of the 4.2 line order by number,
    // so a9 comes before a10 even though text order would put it after.
    void programScripts()
    {
        TDMUpdate scripts;
        const QStringList keys = scripts.FileVersion();
        QCOMPARE(keys.size(), 97);
        QCOMPARE(keys.first(), QStringLiteral("3a5"));
        QCOMPARE(keys.last(), QStringLiteral("5a62"));
        QCOMPARE(keys.mid(16, 4), (QStringList{"4a2a9", "4a2a10", "4a2a11", "4a2a12"}));
        QCOMPARE(keys.indexOf(QStringLiteral("5a0")), 34);
        for (const QString &key : keys) {
            QString text;
            // Each listed key must come with a readable script.
            QVERIFY2(scripts.script(key, &text), qPrintable(key));
        }
        QCOMPARE(scripts.programKey(), QStringLiteral("5a62"));
        // The base schema carries the program's version.
        TSchemaMigrator migrator(scripts);
        TDbVersion v;
        QVERIFY(migrator.readVersion(&v));
        QCOMPARE(v.key(), scripts.programKey());
        // ... and its definitions, stamped as the program reckons them.
        QCOMPARE(v.definitions, scripts.definitionsDigest());
        // With both the key and the digest matching, there is nothing to run.
        QCOMPARE(migrator.plan(v), TSchemaMigrator::Plan::UpToDate);
    }

    // A key is major 'a' minor, with an optional 'a' release. The shown form puts a dot between
    // major and minor and keeps 'a' before the release. versionNumbers always gives four numbers,
    // with the missing ones set to zero.
    void keys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("3a5") << "3a5" << "3.5" << QList<int>{3, 5, 0, 0};
        QTest::newRow("4a2a7") << "4a2a7" << "4.2a7" << QList<int>{4, 2, 7, 0};
        QTest::newRow("5a10") << "5a10" << "5.10" << QList<int>{5, 10, 0, 0};
    }
    void keys()
    {
        QFETCH(QString, key);
        QFETCH(QString, shown);
        QFETCH(QList<int>, numbers);
        QCOMPARE(TDMUpdate::shownVersion(key), shown);
        int n[4];
        QVERIFY(TDMUpdate::versionNumbers(key, &n[0], &n[1], &n[2], &n[3]));
        QCOMPARE((QList<int>{n[0], n[1], n[2], n[3]}), numbers);
        // keyOf takes only three numbers and must rebuild the same key, so the fourth number plays
        // no part in a key.
        QCOMPARE(TDMUpdate::keyOf(n[0], n[1], n[2]), key);
    }

    // Each version row holds major, minor, release and an optional fourth number for the
    // definitions. Count is the number of keys planned, and firstKeys is their expected beginning.
    // For example, 3a5 sits at index 0 of 97, so 3.5 needs the other 96. 5a10 sits at index 44, so
    // 5.9 needs indexes 44 to 96, which is 53 keys.
    void plan_data()
    {
        QTest::addColumn<QList<int>>("version");
        QTest::addColumn<int>("plan");
        QTest::addColumn<QStringList>("firstKeys");
        QTest::addColumn<int>("count");
        const int upgrade = int(TSchemaMigrator::Plan::Upgrade);
        const int newer = int(TSchemaMigrator::Plan::Newer);
        // Current key and the program's own digest, so nothing is planned.
        QTest::newRow("current") << QList<int>{5, 62, 0} << int(TSchemaMigrator::Plan::UpToDate) << QStringList{} << 0;
        // Not known to have the definitions in their current form: the last
        // script again, then the definitions.
        QTest::newRow("current, definitions stale") << QList<int>{5, 62, 0, 1} << upgrade << QStringList{"5a62"} << 1;
        QTest::newRow("current, definitions unknown") << QList<int>{5, 62, 0, 2} << upgrade << QStringList{"5a62"} << 1;
        // Only the newest script remains.
        QTest::newRow("one behind") << QList<int>{5, 61, 0} << upgrade << QStringList{"5a62"} << 1;
        QTest::newRow("oldest") << QList<int>{3, 5, 0} << upgrade << QStringList{"3a6", "3a7"} << 96;
        QTest::newRow("4.2 line") << QList<int>{4, 2, 7} << upgrade << QStringList{"4a2a8", "4a2a9"} << 82;
        QTest::newRow("4.2 itself") << QList<int>{4, 2, 0} << upgrade << QStringList{"4a2a1"} << 89;
        QTest::newRow("5.9 before 5.10") << QList<int>{5, 9, 0} << upgrade << QStringList{"5a10", "5a11"} << 53;
        // Newer is chosen for anything past the last key.
        QTest::newRow("newer") << QList<int>{5, 63, 0} << newer << QStringList{} << 0;
        QTest::newRow("next major") << QList<int>{6, 0, 0} << newer << QStringList{} << 0;
        // Newer is also chosen for versions the list does not hold: 3.4 comes before the first
        // key, 4.17 falls between keys, and 4.2a13 is not a listed release. In short, a version is
        // upgradable only if it is one of the keys.
        QTest::newRow("unlisted old") << QList<int>{3, 4, 0} << newer << QStringList{} << 0;
        QTest::newRow("unlisted between") << QList<int>{4, 17, 0} << newer << QStringList{} << 0;
        QTest::newRow("unlisted 4.2 release") << QList<int>{4, 2, 13} << newer << QStringList{} << 0;
    }
    // The list starts out holding "stale", so a count of 0 or a matching prefix also shows that
    // plan replaces the list rather than adding to it.
    void plan()
    {
        QFETCH(QList<int>, version);
        QFETCH(int, plan);
        QFETCH(QStringList, firstKeys);
        QFETCH(int, count);
        TDMUpdate scripts;
        TSchemaMigrator migrator(scripts);
        TDbVersion v;
        v.major = version[0];
        v.minor = version[1];
        v.release = version[2];
        // A fourth number: 1 another digest, 2 none.
        const int definitions = version.value(3);
        // A well-formed digest that differs from the program's.
        v.definitions = definitions == 1 ? QStringLiteral("0123456789abcdef0123456789abcdef")
                        : definitions == 2 ? QString()
                                           : scripts.definitionsDigest();
        QStringList keys{QStringLiteral("stale")};
        QCOMPARE(int(migrator.plan(v, &keys)), plan);
        QCOMPARE(keys.size(), count);
        QCOMPARE(keys.mid(0, firstKeys.size()), firstKeys);
        // Every upgrade ends at the program's key.
        if (count)
            QCOMPARE(keys.last(), QStringLiteral("5a62"));
    }

    // Inside a transaction on the same connection, deleting the version rows makes readVersion
    // fail. The rollback brings the rows back, so later tests still read 5.62.
    void unreadableVersion()
    {
        QVERIFY(exec(QStringLiteral("BEGIN")));
        QVERIFY(exec(QStringLiteral("DELETE FROM Str_DbVersion")));
        TDMUpdate scripts;
        TSchemaMigrator migrator(scripts);
        TDbVersion v;
        QVERIFY(!migrator.readVersion(&v));
        QVERIFY(exec(QStringLiteral("ROLLBACK")));
        QVERIFY(migrator.readVersion(&v));
    }

    // A failing script is rolled back whole, keeps the version where it was,
    // stops the run before the later scripts and runs again next time.
    void failedScriptRunsAgain()
    {
        // Builds a script folder of its own. versions.txt gives the key order, and each S<key>.sql
        // file holds a script whose GO lines split it into batches.
        QTemporaryDir dir;
        const auto write = [&](const QString &name, const QString &text) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        };
        // 9a0 has no script. It serves only as the starting version, and runScript on it later
        // reports Missing.
        write(QStringLiteral("versions.txt"), QStringLiteral("# test\n9a0\n9a1\n9a2\n9a3\n"));
        write(QStringLiteral("S9a1.sql"), QStringLiteral("CREATE TABLE mig_one(id int)\nGO\nINSERT INTO mig_one VALUES (1)\n"));
        // The second batch inserts into mig_needed, which does not exist yet, so 9a2 fails after
        // its first batch has already run.
        write(QStringLiteral("S9a2.sql"), QStringLiteral("CREATE TABLE mig_two(id int)\nGO\n"
                                                         "INSERT INTO mig_needed SELECT 1\nGO\n"
                                                         "INSERT INTO mig_two VALUES (2)\n"));
        write(QStringLiteral("S9a3.sql"), QStringLiteral("CREATE TABLE mig_three(id int)\n"));
        TDMUpdate scripts(dir.path());
        TSchemaMigrator migrator(scripts);
        // From 9.0 the plan is every key after 9a0.
        QVERIFY(stamp(9, 0));

        TDbVersion v;
        QVERIFY(migrator.readVersion(&v));
        QStringList keys;
        QCOMPARE(migrator.plan(v, &keys), TSchemaMigrator::Plan::Upgrade);
        QCOMPARE(keys, (QStringList{"9a1", "9a2", "9a3"}));

        QStringList heard;
        QString failure;
        // The callback hears each key with its outcome and any error text. Because 9a2 fails, 9a3
        // is never heard from.
        QVERIFY(!migrator.runAll(keys, [&](const QString &key, TSchemaMigrator::Outcome outcome, const QString &error) {
            heard << key + QLatin1Char('=') + QString::number(int(outcome));
            if (!error.isEmpty())
                failure = error;
        }));
        QCOMPARE(heard, (QStringList{"9a1=0", "9a2=2"}));
        QVERIFY2(failure.contains(QLatin1String("mig_needed")), qPrintable(failure));
        QVERIFY(migrator.readVersion(&v));
        // The version stays at 9.1, the last script that landed.
        QCOMPARE(v.text(), QStringLiteral("9.1"));
        QVERIFY(tableExists(QStringLiteral("mig_one")));
        QVERIFY(!tableExists(QStringLiteral("mig_two")));    // its first batch went with it
        QVERIFY(!tableExists(QStringLiteral("mig_three")));  // never ran past the failure

        // Once the cause is gone, the next start runs it again, and the rest.
        QVERIFY(exec(QStringLiteral("CREATE TABLE mig_needed(id int)")));
        // Planning from the 9.1 read back overwrites the same list with the keys that still
        // remain.
        QVERIFY(migrator.plan(v, &keys) == TSchemaMigrator::Plan::Upgrade);
        QCOMPARE(keys, (QStringList{"9a2", "9a3"}));
        QVERIFY(migrator.runAll(keys));
        QVERIFY(migrator.readVersion(&v));
        QCOMPARE(v.text(), QStringLiteral("9.3"));
        QVERIFY(tableExists(QStringLiteral("mig_two")));
        QVERIFY(tableExists(QStringLiteral("mig_three")));
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM mig_one")) && q.next());
        // A single row shows that 9a1 did not run a second time.
        QCOMPARE(q.value(0).toInt(), 1);

        // A key without its script stops the run the same way.
        QCOMPARE(migrator.runScript(QStringLiteral("9a0")), TSchemaMigrator::Outcome::Missing);
        // Puts back the program's version for the tests that follow.
        QVERIFY(stamp(5, 62));
    }

    // Definitions that fail after the scripts landed leave the upgrade
    // undone: the database reads as not current and gets them at the next
    // start, however far the scripts got.
    void failedDefinitionsRunAgain()
    {
        // Files under definitions are run after the scripts. 200_b reads def_needed, which is only
        // created further down.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("definitions")));
        const auto write = [&](const QString &name, const QString &text) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        };
        write(QStringLiteral("versions.txt"), QStringLiteral("9a0\n9a1\n"));
        // IF NOT EXISTS, because 9a1 runs several more times in this test.
        write(QStringLiteral("S9a1.sql"), QStringLiteral("CREATE TABLE IF NOT EXISTS def_base(id int)\n"));
        write(QStringLiteral("definitions/100_a.sql"),
              QStringLiteral("CREATE OR REPLACE VIEW vw_def_a AS SELECT id FROM def_base;\n"));
        write(QStringLiteral("definitions/200_b.sql"),
              QStringLiteral("CREATE OR REPLACE VIEW vw_def_b AS SELECT id FROM def_needed;\n"));
        TDMUpdate scripts(dir.path());
        TSchemaMigrator migrator(scripts);
        QVERIFY(stamp(9, 0));

        TDbVersion v;
        QStringList keys;
        QVERIFY(migrator.readVersion(&v));
        QCOMPARE(migrator.plan(v, &keys), TSchemaMigrator::Plan::Upgrade);
        QStringList heard;
        QVERIFY(!migrator.runAll(keys, [&](const QString &key, TSchemaMigrator::Outcome outcome, const QString &) {
            heard << key + QLatin1Char('=') + QString::number(int(outcome));
        }));
        // The definitions report with an empty key, after 9a1.
        QCOMPARE(heard, (QStringList{"9a1=0", "=2"}));
        // The script landed with its version; the definitions went whole.
        QVERIFY(migrator.readVersion(&v));
        QCOMPARE(v.text(), QStringLiteral("9.1"));
        QVERIFY(tableExists(QStringLiteral("def_base")));
        QVERIFY(!tableExists(QStringLiteral("vw_def_a")));
        // An empty digest plans the last script again, as in the "definitions unknown" row of
        // plan_data.
        QVERIFY(v.definitions.isEmpty());
        QCOMPARE(migrator.plan(v, &keys), TSchemaMigrator::Plan::Upgrade);
        QCOMPARE(keys, QStringList{"9a1"});

        QVERIFY(exec(QStringLiteral("CREATE TABLE def_needed(id int)")));
        QVERIFY(migrator.runAll(keys));
        QVERIFY(migrator.readVersion(&v));
        // Once everything succeeds, the stored digest matches the program's.
        QCOMPARE(v.definitions, scripts.definitionsDigest());
        QCOMPARE(migrator.plan(v, &keys), TSchemaMigrator::Plan::UpToDate);
        QVERIFY(tableExists(QStringLiteral("vw_def_a")));
        QVERIFY(tableExists(QStringLiteral("vw_def_b")));

        // Changed definitions at the same version are not current either.
        write(QStringLiteral("definitions/200_b.sql"),
              QStringLiteral("CREATE OR REPLACE VIEW vw_def_b AS SELECT id, 2 AS two FROM def_needed;\n"));
        QCOMPARE(migrator.plan(v, &keys), TSchemaMigrator::Plan::Upgrade);
        QVERIFY(migrator.runAll(keys));
        QVERIFY(migrator.readVersion(&v));
        QCOMPARE(migrator.plan(v, &keys), TSchemaMigrator::Plan::UpToDate);
        // The new column can only come from the replaced view.
        QVERIFY(exec(QStringLiteral("SELECT two FROM vw_def_b")));

        // A script that lands clears the stamp in its own transaction.
        QCOMPARE(migrator.runScript(QStringLiteral("9a1")), TSchemaMigrator::Outcome::Done);
        QVERIFY(migrator.readVersion(&v));
        QVERIFY(v.definitions.isEmpty());

        // Returns the shared database to the program's version and definitions, so its digest
        // matches for later tests.
        QVERIFY(stamp(5, 62));
        TDMUpdate program;
        QCOMPARE(TSchemaMigrator(program).applyDefinitions(), TSchemaMigrator::Outcome::Done);
    }

    // A station that runs a script on a database another station has
    // meanwhile brought further never stamps the version back: the script
    // fails and leaves nothing behind.
    void stampedVersionNeverGoesBack()
    {
        QTemporaryDir dir;
        const auto write = [&](const QString &name, const QString &text) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        };
        // 9a10 comes after 9a2, which checks that keys compare by number rather than by text.
        write(QStringLiteral("versions.txt"), QStringLiteral("9a0\n9a1\n9a2\n9a10\n"));
        write(QStringLiteral("S9a1.sql"), QStringLiteral("CREATE TABLE back_one(id int)\n"));
        write(QStringLiteral("S9a2.sql"), QStringLiteral("CREATE TABLE back_two(id int)\n"));
        write(QStringLiteral("S9a10.sql"), QStringLiteral("SELECT 1\n"));
        TDMUpdate scripts(dir.path());
        TSchemaMigrator migrator(scripts);
        // Stands in for another station having already brought the database to 9.2.
        QVERIFY(stamp(9, 2));
        QString error;
        // An older script fails with an error text, and its CREATE TABLE is rolled back.
        QCOMPARE(migrator.runScript(QStringLiteral("9a1"), &error), TSchemaMigrator::Outcome::Failed);
        QVERIFY(!error.isEmpty());
        TDbVersion v;
        QVERIFY(migrator.readVersion(&v));
        QCOMPARE(v.text(), QStringLiteral("9.2"));
        QVERIFY(!tableExists(QStringLiteral("back_one")));
        // The same version again (the last script runs again when its
        // definitions are not current) and a later one still stamp; 9.10
        // stands after 9.2.
        QCOMPARE(migrator.runScript(QStringLiteral("9a2")), TSchemaMigrator::Outcome::Done);
        QCOMPARE(migrator.runScript(QStringLiteral("9a10")), TSchemaMigrator::Outcome::Done);
        // 9.2 is now below 9.10, so the same script that landed a moment ago fails.
        QCOMPARE(migrator.runScript(QStringLiteral("9a2")), TSchemaMigrator::Outcome::Failed);
        QVERIFY(migrator.readVersion(&v));
        QCOMPARE(v.text(), QStringLiteral("9.10"));
        QVERIFY(stamp(5, 62));
    }

    // One station at a time holds the upgrade lock, on its own session.
    void upgradeLockTakesTurns()
    {
        TDMUpdate scripts;
        // A second session under its own connection name plays the other station. The lock belongs
        // to a session, not to a migrator object.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(QSqlDatabase::database(), QStringLiteral("other_station"));
        QVERIFY(other.open());
        {
            TSchemaMigrator mine(scripts);
            TSchemaMigrator theirs(scripts, other);
            QCOMPARE(mine.tryLockUpgrade(), TSchemaMigrator::LockResult::Locked);
            QCOMPARE(theirs.tryLockUpgrade(), TSchemaMigrator::LockResult::Busy);
            mine.unlockUpgrade();
            QCOMPARE(theirs.tryLockUpgrade(), TSchemaMigrator::LockResult::Locked);
            QCOMPARE(mine.tryLockUpgrade(), TSchemaMigrator::LockResult::Busy);
            // A station whose connection ends gives its turn up.
            other.close();
            // QTRY_COMPARE retries for a while, since the server may take a moment to end the
            // closed session and free its lock.
            QTRY_COMPARE(mine.tryLockUpgrade(), TSchemaMigrator::LockResult::Locked);
            mine.unlockUpgrade();
        }
        // The handle is dropped first, because removeDatabase expects no copies of the connection
        // to remain.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other_station"));
    }
};

QTEST_MAIN(TstSchemaMigrator)
#include "tst_schemamigrator.moc"
