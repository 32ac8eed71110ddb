/*
 * Checks that the upgrade scripts turn an older database into exactly the schema a freshly created
 * one has. The catalog of a new database is read once into a sorted list of one-line object
 * descriptions. Each test then stamps an older version into Str_DbVersion, runs the scripts
 * through TSchemaMigrator the way migrate() does, and compares the catalog again with
 * difference(). All tests share one database and run in declaration order, so each starts from
 * what the previous one left, and the scripts must cope with objects and rows that already exist.
 * Data moves and new grants are checked by reading rows, and a second run from the same stamp
 * shows that nothing is applied twice.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "DMUpdate.h"
#include "SchemaMigrator.h"
#include "TestDatabase.h"

// The migration scripts bring a database stamped with any listed older
// version to the very schema a new database gets, and may run again on a
// database that already has what they bring.
class TstMigrationScripts : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // Sorted catalog lines of the freshly created database, taken in initTestCase before any test
    // changes it; every schema comparison is made against this list.
    QStringList baseline;

    // Runs a query and renders each result row as its cells joined by " | ", so a row holding 1
    // and 3 becomes "1 | 3". A failed query yields one "QUERY FAILED: ..." line instead of an
    // empty list, so the error shows up in a schema diff or a QCOMPARE.
    static QStringList rows(const QString &sql)
    {
        QStringList out;
        QSqlQuery q;
        if (!q.exec(sql)) {
            out << QStringLiteral("QUERY FAILED: ") + q.lastError().text();
            return out;
        }
        while (q.next()) {
            QStringList cells;
            // A NULL cell converts to an empty string, so NULL and empty text render alike.
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join(QLatin1String(" | "));
        }
        return out;
    }

    // Everything the schema holds, one line per object, from the catalog.
    static QStringList schema()
    {
        // Appended to each catalog query: it keeps objects of schema public and drops those that
        // pg_depend records as members of an extension (deptype 'e'). %1 is the oid column of the
        // query it is appended to.
        const QString ours = QStringLiteral(
            " AND n.nspname = 'public' AND NOT EXISTS (SELECT 1 FROM pg_depend e WHERE e.objid = %1 AND e.deptype = 'e')");
        QStringList out;
        // Columns of tables and views with their type, NOT NULL flag, identity kind and default
        // expression, so a changed default or width shows as a changed line.
        out << rows(QStringLiteral(
                   "SELECT 'column', c.relname, c.relkind, a.attname, format_type(a.atttypid, a.atttypmod), "
                   "       a.attnotnull, a.attidentity, pg_get_expr(d.adbin, d.adrelid) "
                   "  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                   "  JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                   "  LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
                   " WHERE c.relkind IN ('r', 'v')") + ours.arg(QStringLiteral("c.oid")));
        // "WHERE true" lets the shared filter start with AND.
        out << rows(QStringLiteral(
                   "SELECT 'constraint', c.conrelid::regclass::text, c.conname, pg_get_constraintdef(c.oid) "
                   "  FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace WHERE true")
                    + ours.arg(QStringLiteral("c.oid")));
        // Indexes come from the pg_indexes view filtered by schema name only; the extension filter
        // is not applied to them.
        out << rows(QStringLiteral("SELECT 'index', tablename, indexdef FROM pg_indexes WHERE schemaname = 'public'"));
        out << rows(QStringLiteral(
                   "SELECT 'view', c.relname, pg_get_viewdef(c.oid) FROM pg_class c "
                   "  JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind = 'v'")
                    + ours.arg(QStringLiteral("c.oid")));
        // A routine's body is reduced to its md5, so a changed body shows as a different line
        // without putting the whole source into the list.
        out << rows(QStringLiteral(
                   "SELECT 'routine', p.proname, pg_get_function_identity_arguments(p.oid), "
                   "       md5(pg_get_functiondef(p.oid)) FROM pg_proc p "
                   "  JOIN pg_namespace n ON n.oid = p.pronamespace WHERE p.prokind IN ('f', 'p')")
                    + ours.arg(QStringLiteral("p.oid")));
        // Internal triggers, which PostgreSQL creates for foreign keys, are left out; the
        // constraint lines already cover those keys.
        out << rows(QStringLiteral(
                   "SELECT 'trigger', t.tgrelid::regclass::text, pg_get_triggerdef(t.oid) FROM pg_trigger t "
                   "  JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                   " WHERE NOT t.tgisinternal") + ours.arg(QStringLiteral("t.oid")));
        // Domains ('d') and enums ('e'), with base type and NOT NULL flag.
        out << rows(QStringLiteral(
                   "SELECT 'type', t.typname, t.typtype, format_type(t.typbasetype, t.typtypmod), t.typnotnull "
                   "  FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace "
                   " WHERE t.typtype IN ('d', 'e') ") + ours.arg(QStringLiteral("t.oid")));
        out << rows(QStringLiteral(
                   "SELECT 'sequence', c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                   " WHERE c.relkind = 'S'") + ours.arg(QStringLiteral("c.oid")));
        // One line per object, whatever the catalog's layout of its text.
        for (QString &line : out)
            line = line.simplified();
        // Sorting makes the list independent of catalog order, so two databases holding the same
        // objects give equal lists.
        out.sort();
        return out;
    }

    static bool exec(const QString &sql)
    {
        QSqlQuery q;
        if (!q.exec(sql)) {
            qWarning("%s\n%s", qPrintable(sql.left(200)), qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }

    // Writes the version that key parses to into Str_DbVersion, so the migrator takes the database
    // for that old. The build number is parsed but always stamped as 0; a key that versionNumbers
    // rejects returns false without writing anything.
    static bool stamp(const QString &key)
    {
        int major, minor, release, build;
        if (!TDMUpdate::versionNumbers(key, &major, &minor, &release, &build))
            return false;
        return exec(QStringLiteral("UPDATE Str_DbVersion SET Major = %1, Minor = %2, Release = %3, Build = 0")
                        .arg(major).arg(minor).arg(release));
    }

    // Runs the migration the way the upgrade window does; the scripts' errors on failure.
    static QString migrate()
    {
        TDMUpdate scripts;
        TSchemaMigrator migrator(scripts);
        TDbVersion version;
        // The version is read back from the database as stamped; any plan other than Upgrade
        // counts as a failure and names the version read.
        if (!migrator.readVersion(&version))
            return QStringLiteral("version unreadable");
        QStringList keys;
        if (migrator.plan(version, &keys) != TSchemaMigrator::Plan::Upgrade)
            return QStringLiteral("nothing to run from ") + version.key();
        QString failure;
        // The callback runs once per script key. Any outcome other than Done records that key with
        // its error, and a later failure overwrites an earlier one.
        migrator.runAll(keys, [&](const QString &key, TSchemaMigrator::Outcome outcome, const QString &error) {
            if (outcome != TSchemaMigrator::Outcome::Done)
                failure = key + QStringLiteral(": ") + error;
        });
        if (!failure.isEmpty())
            return failure;
        // After all scripts, the stored version must have reached the program's own key, so a run
        // that leaves the version behind fails here.
        if (!migrator.readVersion(&version) || version.key() != scripts.programKey())
            return QStringLiteral("ended at ") + version.key();
        return QString();
    }

    // Compares two catalog lists as sets: "- " marks lines found only in expected, "+ " lines
    // found only in actual, and order and duplicates are ignored. The full diff goes to the
    // warning log when report is true, while the returned text is cut at 2000 characters for the
    // failure message.
    static QString difference(const QStringList &expected, const QStringList &actual, bool report = true)
    {
        QStringList lines;
        for (const QString &l : expected)
            if (!actual.contains(l))
                lines << QStringLiteral("- ") + l;
        for (const QString &l : actual)
            if (!expected.contains(l))
                lines << QStringLiteral("+ ") + l;
        if (report && !lines.isEmpty())
            qWarning("%s", qPrintable(lines.join(QLatin1Char('\n'))));
        return lines.join(QLatin1Char('\n')).left(2000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Builds the new database whose catalog every test must reach.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        baseline = schema();
        // More than 100 lines shows that the catalog queries really found the schema rather than
        // filtering everything out.
        QVERIFY(baseline.size() > 100);
        // A failed query's line starts with an uppercase Q, which sorts before the lowercase
        // object kinds, so first() shows the error text.
        QVERIFY2(!baseline.join(QLatin1Char('\n')).contains(QLatin1String("QUERY FAILED")), qPrintable(baseline.first()));
    }

    // A current database stamped with an older version: every script from
    // there on runs and changes nothing.
    void stampedOlder_data()
    {
        QTest::addColumn<QString>("key");
        // Each key is stamped on the same, already current database in turn. Every script from
        // that version on must then run without error and leave the catalog equal to the baseline.
        for (const char *key : {"5a61", "5a26", "5a0", "4a2a7", "4a2", "3a5"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }
    void stampedOlder()
    {
        QFETCH(QString, key);
        QVERIFY(stamp(key));
        const QString failure = migrate();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString diff = difference(baseline, schema());
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // An older database: the objects the versions after 3.5 brought are
    // missing or have their older form, with rows in the tables that change.
    void olderDatabaseConverges()
    {
        // The fixture turns the shared database into its older form and fills the tables whose
        // rows the scripts move.
        QFile fixture(QFINDTESTDATA("migration/older-3.5.sql"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY(exec(QString::fromUtf8(fixture.readAll())));
        // Before migrating, the diff must exceed 1000 characters, which shows that the fixture
        // really changed the schema; report is false so this expected diff is not logged.
        QVERIFY(difference(baseline, schema(), false).size() > 1000);
        // Stamped after the fixture ran, so the migrator starts from 3.5 whatever version the
        // fixture left.
        QVERIFY(stamp(QStringLiteral("3a5")));

        const QString failure = migrate();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QString diff = difference(baseline, schema());
        QVERIFY2(diff.isEmpty(), qPrintable(diff));

        // Rows moved by the scripts, once.
        QCOMPARE(rows(QStringLiteral("SELECT Sms_Id, Send_FeedBack FROM Sms_SMS ORDER BY Sms_Id")),
                 (QStringList{"1 | 3", "2 | 1", "3 | 0"}));
        QCOMPARE(rows(QStringLiteral("SELECT Code, KartNumber FROM Ans_Student ORDER BY Student_Id")),
                 (QStringList{"7 | 1001", "8 | 1002"}));
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM Str_Config WHERE xValue = 'SMS_Enzebat'")),
                 QStringList{"1"});
        QCOMPARE(rows(QStringLiteral("SELECT ScoreDesc FROM Ans_SumScoreDesc ORDER BY ID")),
                 (QStringList{"Failed", "Conditional", "Pass"}));

        // And once more from the start: nothing moves twice.
        QVERIFY(stamp(QStringLiteral("3a5")));
        // Second run on already migrated data: each script must find its own work done and neither
        // duplicate config or verdict rows nor move Send_FeedBack values again.
        const QString again = migrate();
        QVERIFY2(again.isEmpty(), qPrintable(again));
        QCOMPARE(rows(QStringLiteral("SELECT Sms_Id, Send_FeedBack FROM Sms_SMS ORDER BY Sms_Id")),
                 (QStringList{"1 | 3", "2 | 1", "3 | 0"}));
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM Str_Config WHERE xValue = 'SMS_Enzebat'")),
                 QStringList{"1"});
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM Ans_SumScoreDesc")), QStringList{"3"});
        QVERIFY(difference(baseline, schema()).isEmpty());
    }

    // New commands are granted to users and groups that hold grants, once;
    // those without any grant (who see every command) and the built-in
    // administrator get none.
    void grantsOfNewCommands()
    {
        // Three principals: user 501 and group 503 hold a grant, and 502 holds none. Access ids
        // 9001 to 9003 are fixed so that rows the scripts add can be told apart by id.
        QVERIFY(exec(QStringLiteral(
            "INSERT INTO Lev_User (User_id, UserLogName, UserOrGrp) VALUES (501, 'limited', 0), (502, 'free', 0), "
            "  (503, 'group', 1);"
            "INSERT INTO Lev_Access (Access_Id, System_Ref, User_Ref, GrpOrUser_Ref, ActionName) VALUES "
            "  (9001, 1, 501, 501, 'ActAnsStudentDef'), (9002, 1, 503, 503, 'ActAnsStudentDef'), "
            "  (9003, 1, 501, 501, 'actboofejeton ')")));
        // Per principal, counts the grants the scripts added, leaving out the seeded actions.
        // count(*) equal to count(DISTINCT Access_Id) and min(Access_Id) above 9003 show that each
        // added row is new; a principal with no added grant gets no line at all.
        const QString grants = QStringLiteral(
            "SELECT User_Ref, count(*), count(DISTINCT Access_Id), min(Access_Id) > 9003 FROM Lev_Access "
            " WHERE ActionName NOT IN ('ActAnsStudentDef', 'actboofejeton ') GROUP BY User_Ref ORDER BY User_Ref");
        // After 5.8: 5.9 (9), 5.11 (3), 5.14, 5.23, 5.26, 5.29, 5.39, 5.40, 5.45, 5.52, 5.54
        // and 5.58 (3; 501 holds one of them already, written in another case).
        const QStringList expected{"501 | 23 | 23 | true", "503 | 24 | 24 | true"};
        // Starting from 5.8 runs every script that grants a command after that version.
        QVERIFY(stamp(QStringLiteral("5a8")));
        QString failure = migrate();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(rows(grants), expected);
        // A second run from 5.8 must leave the counts unchanged, so a grant the principal already
        // holds is not written again.
        QVERIFY(stamp(QStringLiteral("5a8")));
        failure = migrate();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(rows(grants), expected);
        QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM Lev_Access WHERE User_Ref IN (100100, 502)")),
                 QStringList{"0"});
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs the private slots in
// declaration order on the one shared database.
QTEST_MAIN(TstMigrationScripts)
#include "tst_migrationscripts.moc"
