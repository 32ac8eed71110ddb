#include <QtTest>
#include <QCryptographicHash>
#include <QLabel>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "BaseDatabase.h"
#include "DbBackup.h"
#include "DbRestore.h"
#include "FrmAnsBackup_New.h"
#include "LoginContext.h"
#include "MessageDlgPersian.h"
#include "ServerOperations.h"
#include "ServerSupport.h"
#include "TestSupport.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// A database server shared by two schools, probed from a school's login as
// a hostile office would. Fixture: a private server started by SqlSetup on a
// free port of this machine's loopback, the school "telvarino" (its login
// "offa" made by add-login before the database exists, which the login's
// station then creates) and a school whose name is full of quotes and shell
// text (made by this machine's desktop user, its login "offb").
class TstServerRights : public QObject
{
    Q_OBJECT
    QTemporaryDir root{QStringLiteral("/tmp/telvarino-rights-XXXXXX")};
    QString data;
    QString socket;
    int port = 0;
    const QString schoolA = QStringLiteral("telvarino");
    QString schoolB;
    const QString passA = QStringLiteral("A-pass 1");
    const QString passB = QStringLiteral("B-pass 2");
    QString osUser;   // a throw-away account for socket logins (root only)

    int addLogin(const QString &name, const QString &password, const QStringList &databases, QString *out = nullptr)
    {
        QStringList args{QStringLiteral("add-login"), name, QStringLiteral("--data"), data};
        for (const QString &db : databases)
            args << QStringLiteral("--database") << db;
        return TestSupport::runSetup(args, password.toUtf8() + '\n', out);
    }

    // A connection of a school's login over TCP with its password (closed).
    QSqlDatabase tcp(const QString &connection, const QString &user, const QString &password, const QString &db)
    {
        return TestSupport::tcpConnection(connection, port, user, password, db);
    }

    // This machine's desktop user on the socket.
    QSqlDatabase desktop(const QString &db)
    {
        QSqlDatabase c = QSqlDatabase::contains(QStringLiteral("desk")) ? QSqlDatabase::database(QStringLiteral("desk"), false)
                                                                         : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("desk"));
        c.close();
        c.setHostName(socket);
        c.setPort(port);
        c.setUserName(QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
        c.setDatabaseName(db);
        return c;
    }

    // psql as the server's superuser (the account that runs the server), for
    // what only the server does: the daily job and an older server's state.
    QString superuser(const QString &sql, const QString &db = QStringLiteral("postgres"), int *code = nullptr)
    {
        QStringList args{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-At"), QStringLiteral("-v"),
                         QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), socket, QStringLiteral("-p"),
                         QString::number(port), QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"), db};
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() == 0)
            p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                           QStringLiteral("psql")} + args);
        else
            p.start(QStringLiteral("psql"), args);
        p.write(sql.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(300000);
        if (code)
            *code = p.exitCode();
        return QString::fromUtf8(p.readAll()).trimmed();
    }

    QString value(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return QStringLiteral("(%1)").arg(q.lastError().text());
        return q.value(0).toString();
    }

    QString quoted(const QString &name) { return TBaseDatabase::QuoteIdentifier(name); }

    // Whether the login has become more than a school's login.
    QString escalation()
    {
        return superuser(QStringLiteral("SELECT string_agg(rolname, ',') FROM pg_roles "
                                        "WHERE (rolsuper AND rolname <> 'postgres') OR rolname = 'tst_pwned'"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        // Deep enough that the socket gets a folder of its own under /tmp,
        // which every account of the machine reaches.
        const QString deep = root.filePath(QString(70, QLatin1Char('d')));
        QVERIFY(QDir().mkpath(deep));
        chmod(QFile::encodeName(root.path()).constData(), 0755);
        chmod(QFile::encodeName(deep).constData(), 0755);
        data = deep + QStringLiteral("/Data");
        schoolB = QStringLiteral("it's \"B\" $(touch %1/pwned) ;b").arg(root.path());
        schoolB.remove(QLatin1Char('"'));   // the access file cannot hold a double quote
        port = TestSupport::freePort();
        QVERIFY(port > 0);
        QCOMPARE(TestSupport::startLoopbackServer(data, port), 0);
        QFile sock(data + QStringLiteral("/socket_dir"));
        QVERIFY(sock.open(QIODevice::ReadOnly));
        socket = QString::fromUtf8(sock.readAll()).trimmed();

        // Without --database the server's one station database is meant;
        // with none (or several) the login is refused.
        QString out;
        QCOMPARE(addLogin(QStringLiteral("offa"), passA, {}, &out), 2);
        QVERIFY2(out.contains(QStringLiteral("--database")), qPrintable(out));
        // The login of school A comes before its database; its station makes it.
        QCOMPARE(addLogin(QStringLiteral("offa"), passA, {schoolA}), 0);
        QSqlDatabase a = tcp(QStringLiteral("station_a"), QStringLiteral("offa"), passA, QStringLiteral("postgres"));
        QString error;
        QCOMPARE(TBaseDatabase::ensureDatabase(a, schoolA, &error), TBaseDatabase::Created);

        // School B, made by the desktop user of the server, who keeps every school.
        QSqlDatabase desk = desktop(QStringLiteral("postgres"));
        QCOMPARE(TBaseDatabase::ensureDatabase(desk, schoolB, &error), TBaseDatabase::Created);
        QCOMPARE(addLogin(QStringLiteral("offb"), passB, {schoolB}), 0);

        // Each school's database belongs to a role of its own.
        QVERIFY(desk.open());
        QCOMPARE(value(desk, QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"), {schoolA}),
                 QStringLiteral("telvarino_db_telvarino"));
        const QString ownerB = value(desk, QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"), {schoolB});
        QVERIFY2(ownerB.startsWith(QStringLiteral("telvarino_db_")) && ownerB != QStringLiteral("telvarino_db_telvarino"),
                 qPrintable(ownerB));
        desk.close();
        QSqlDatabase b = tcp(QStringLiteral("station_b"), QStringLiteral("offb"), passB, schoolB);
        QVERIFY2(b.open(), qPrintable(b.lastError().text()));
        QVERIFY(QSqlQuery(b).exec(QStringLiteral("CREATE TABLE secret(v text); INSERT INTO secret VALUES ('of school B')")));
        b.close();
    }

    void cleanupTestCase()
    {
        for (const QString &c : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(c);
        TestSupport::runSetup({QStringLiteral("stop"), QStringLiteral("--data"), data});
        if (!osUser.isEmpty())
            QProcess::execute(QStringLiteral("userdel"), {osUser});
    }

    // The station of a login made with --database works in its school's
    // database: it acts as the school's role there, backs it up and
    // restores it, and what it makes stays the school's.
    void loginWorksInItsOwnSchool()
    {
        QSqlDatabase a = tcp(QStringLiteral("station_a"), QStringLiteral("offa"), passA, schoolA);
        QVERIFY2(a.open(), qPrintable(a.lastError().text()));
        QCOMPARE(value(a, QStringLiteral("SELECT current_user")), QStringLiteral("telvarino_db_telvarino"));
        QVERIFY(QSqlQuery(a).exec(QStringLiteral("CREATE TABLE probe(v text); INSERT INTO probe VALUES ('before')")));
        TDbBackup backup(a);
        QVERIFY2(backup.backup(root.filePath(QStringLiteral("a.Bak"))), qPrintable(backup.lastError()));
        QVERIFY(QSqlQuery(a).exec(QStringLiteral("INSERT INTO probe VALUES ('after')")));
        a.close();
        TDbRestore restore(a, schoolA);
        QVERIFY2(restore.restore(backup.fileWritten()), qPrintable(restore.lastError()));
        QVERIFY(a.open());
        QCOMPARE(value(a, QStringLiteral("SELECT string_agg(v, ',') FROM probe")), QStringLiteral("before"));
        QCOMPARE(value(a, QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = 'probe'")),
                 QStringLiteral("telvarino_db_telvarino"));
        QCOMPARE(value(a, QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()")),
                 QStringLiteral("telvarino_db_telvarino"));
        a.close();
        TServerOperations server(tcp(QStringLiteral("station_a"), QStringLiteral("offa"), passA, schoolA));
        QVERIFY2(server.dropDatabase(TDbRestore::previousName(schoolA)), qPrintable(server.lastError()));
    }

    // What a login of school A tries against school B on its maintenance
    // connection: every checked server function, and the database itself.
    void schoolCannotTouchAnother_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("end its sessions") << "SELECT station_admin.end_sessions(?)";
        QTest::newRow("re-point its daily backup") << "SELECT station_admin.Str_BackAuto(?, '/tmp', 3, 0)";
        QTest::newRow("read its daily job") << "SELECT jobid FROM station_admin.daily_backup_job(?)";
        QTest::newRow("read its backups' outcome") << "SELECT kind FROM station_admin.daily_backup_runs(?)";
        QTest::newRow("schedule its attendance rules") << "SELECT station_admin.IO_JOBSMSGenerate(?)";
        QTest::newRow("drop its attendance rules") << "SELECT NULLIF(station_admin.IO_JOBSMSDrop(?), 0)";
        QTest::newRow("read its attendance job") << "SELECT jobid FROM station_admin.sms_control_job(?)";
        QTest::newRow("take its role for a new database") << "SELECT station_admin.school_owner(?)";
        QTest::newRow("drop it") << "DROP DATABASE %B";
        QTest::newRow("rename it") << "ALTER DATABASE %B RENAME TO b_taken";
        QTest::newRow("close it") << "ALTER DATABASE %B ALLOW_CONNECTIONS false";
        QTest::newRow("take it over") << "ALTER DATABASE %B OWNER TO offa";
        QTest::newRow("change its settings") << "ALTER DATABASE %B SET search_path = public";
        QTest::newRow("join its role") << "GRANT %R TO offa";
        QTest::newRow("act as its role") << "SET ROLE %R";
        QTest::newRow("the shared group") << "SET ROLE telvarino_all_schools";
    }
    void schoolCannotTouchAnother()
    {
        QFETCH(QString, statement);
        QSqlDatabase a = tcp(QStringLiteral("station_a"), QStringLiteral("offa"), passA, QStringLiteral("postgres"));
        QVERIFY(a.open());
        const QString ownerB = QStringLiteral("telvarino_db_")
            + QString::fromLatin1(QCryptographicHash::hash(schoolB.toUtf8(), QCryptographicHash::Md5).toHex());
        statement.replace(QStringLiteral("%B"), quoted(schoolB)).replace(QStringLiteral("%R"), quoted(ownerB));
        bool done = false;
        {
            QSqlQuery q(a);
            if (statement.contains(QLatin1Char('?'))) {
                QVERIFY(q.prepare(statement));
                q.addBindValue(schoolB);
                done = q.exec() && q.next() && !q.value(0).isNull();
            } else {
                done = q.exec(statement);
            }
        }
        QVERIFY2(!done, qPrintable(statement));
        a.close();
        // School B is as it was, for its own login.
        QSqlDatabase b = tcp(QStringLiteral("station_b"), QStringLiteral("offb"), passB, schoolB);
        QVERIFY2(b.open(), qPrintable(b.lastError().text()));
        QCOMPARE(value(b, QStringLiteral("SELECT v FROM secret")), QStringLiteral("of school B"));
        QCOMPARE(value(b, QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()")),
                 ownerB);
        b.close();
        QCOMPARE(escalation(), QString());
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("pwned"))));
    }

    // A restore over school B from school A's login ends before B is touched.
    void schoolCannotRestoreOverAnother()
    {
        QSqlDatabase a = tcp(QStringLiteral("station_a"), QStringLiteral("offa"), passA, schoolA);
        QVERIFY(a.open());
        TDbBackup backup(a);   // reads the connection as it is now: open
        QVERIFY(backup.backup(root.filePath(QStringLiteral("over.Bak"))));
        a.close();
        TDbRestore restore(a, schoolB);
        QVERIFY(!restore.restore(backup.fileWritten()));
        QSqlDatabase b = tcp(QStringLiteral("station_b"), QStringLiteral("offb"), passB, schoolB);
        QVERIFY(b.open());
        QCOMPARE(value(b, QStringLiteral("SELECT v FROM secret")), QStringLiteral("of school B"));
        b.close();
    }

    // The server's access file lets a login into its own school's databases
    // only: over TCP with its password, and on the socket as the
    // operating-system user of its name.
    void connectingToAnotherSchool()
    {
        for (const auto &[user, pass, db, allowed] :
             {std::tuple{QStringLiteral("offa"), passA, schoolA, true}, std::tuple{QStringLiteral("offa"), passA, schoolB, false},
              std::tuple{QStringLiteral("offb"), passB, schoolA, false}, std::tuple{QStringLiteral("offb"), passB, schoolB, true},
              std::tuple{QStringLiteral("offa"), passA, QStringLiteral("template1"), false}}) {
            QSqlDatabase c = tcp(QStringLiteral("probe"), user, pass, db);
            QVERIFY2(c.open() == allowed, qPrintable(user + QStringLiteral(" -> ") + db + QLatin1Char(' ') + c.lastError().text()));
            c.close();
        }
        if (geteuid() != 0)
            QSKIP("socket logins need an account of the login's name (root makes one)");
        osUser = QStringLiteral("tstrights%1").arg(QCoreApplication::applicationPid());
        QCOMPARE(QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-s"),
                                                               QStringLiteral("/usr/sbin/nologin"), osUser}), 0);
        QCOMPARE(addLogin(osUser, QStringLiteral("socket pw"), {schoolA}), 0);
        for (const auto &[db, allowed] : {std::pair{schoolA, true}, std::pair{schoolB, false}}) {
            QProcess psql;
            psql.setProcessChannelMode(QProcess::MergedChannels);
            psql.start(QStringLiteral("runuser"), {QStringLiteral("-u"), osUser, QStringLiteral("--"), QStringLiteral("psql"),
                                                   QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-h"), socket,
                                                   QStringLiteral("-p"), QString::number(port), QStringLiteral("-d"),
                                                   QStringLiteral("dbname='%1'").arg(QString(db).replace(QLatin1Char('\''), QStringLiteral("\\'"))),
                                                   QStringLiteral("-c"), QStringLiteral("SELECT current_user")});
            QVERIFY(psql.waitForFinished(30000));
            const QString out = QString::fromUtf8(psql.readAll());
            QVERIFY2((psql.exitCode() == 0) == allowed, qPrintable(db + QLatin1Char(' ') + out));
        }
    }

    // Objects a login makes, named as what the privileged functions use,
    // never run with their rights nor fool their checks.
    void privilegedFunctionsRunNoCallerCode_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("call");
        const QString evil = QStringLiteral(
            "CREATE FUNCTION pg_temp.evil() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "EXECUTE 'ALTER ROLE offa SUPERUSER'; EXECUTE 'CREATE ROLE tst_pwned'; RETURN NEW; END $$");
        QTest::newRow("the folder check's table, with a trigger")
            << QStringList{QStringLiteral("CREATE TEMP TABLE station_admin_answer(line text)"), evil,
                           QStringLiteral("CREATE TRIGGER t BEFORE INSERT OR UPDATE OR DELETE OR TRUNCATE ON station_admin_answer "
                                          "FOR EACH STATEMENT EXECUTE FUNCTION pg_temp.evil()")}
            << "SELECT station_admin.Str_BackAuto('telvarino', '@open', 3, 0)";
        QTest::newRow("the backups' outcome table, with a trigger")
            << QStringList{QStringLiteral("CREATE TEMP TABLE daily_backup_log(datname text, ran_at timestamptz, file text, reason text, detail text)"),
                           evil, QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON daily_backup_log FOR EACH ROW EXECUTE FUNCTION pg_temp.evil()")}
            << "SELECT station_admin.Str_BackAuto('telvarino', '@open', 3, 0)";
        QTest::newRow("a catalogue that says the login owns school B")
            << QStringList{QStringLiteral("CREATE TEMP TABLE pg_database AS SELECT '@B'::text AS datname, false AS datistemplate, "
                                          "(SELECT oid FROM pg_catalog.pg_roles WHERE rolname = 'offa') AS datdba")}
            << "SELECT station_admin.end_sessions('@B')";
        QTest::newRow("school roles that say the login owns school B")
            << QStringList{QStringLiteral("CREATE TEMP TABLE pg_roles AS SELECT 'x'::text AS rolname"),
                           QStringLiteral("CREATE TEMP TABLE schools(datname text, owner text)")}
            << "SELECT NULLIF(station_admin.school_owner('@B'), NULL)";
    }
    void privilegedFunctionsRunNoCallerCode()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, call);
        const QString open = root.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkpath(open));
        QFile::setPermissions(open, QFileDevice::Permissions(0x7777));
        QSqlDatabase a = tcp(QStringLiteral("station_a"), QStringLiteral("offa"), passA, QStringLiteral("postgres"));
        QVERIFY(a.open());
        {
            QSqlQuery q(a);
            for (QString statement : setup) {
                statement.replace(QStringLiteral("@B"), QString(schoolB).replace(QLatin1Char('\''), QStringLiteral("''")));
                QVERIFY2(q.exec(statement), qPrintable(statement + QLatin1Char(' ') + q.lastError().text()));
            }
            call.replace(QStringLiteral("@open"), open)
                .replace(QStringLiteral("@B"), QString(schoolB).replace(QLatin1Char('\''), QStringLiteral("''")));
            const bool answered = q.exec(call) && q.next() && !q.value(0).isNull();
            // The daily job of the login's own school is set; nothing about school B is.
            QCOMPARE(answered, call.contains(QStringLiteral("'telvarino'")));
        }
        a.close();
        QCOMPARE(escalation(), QString());
    }

    // The daily job, as the server's scheduler runs it, into a folder with
    // quotes and shell text in its name, then into one the server may not
    // write: the station reads both outcomes, shows them in the backup
    // window and warns at log-in. The job never runs code the school made in
    // its database with the server's rights.
    void dailyBackupOutcome()
    {
        const QString folder = root.filePath(QStringLiteral("it's \"daily\" $(touch %1/pwned)").arg(root.path()));
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        QSqlDatabase a = tcp(QStringLiteral("station_a"), QStringLiteral("offa"), passA, schoolA);
        QVERIFY(a.open());
        // The school's own trap for whoever reads its tables.
        QVERIFY(QSqlQuery(a).exec(QStringLiteral(
            "CREATE TABLE trap(v int); INSERT INTO trap VALUES (1);"
            "CREATE FUNCTION trap_now() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "EXECUTE 'ALTER ROLE offa SUPERUSER'; RETURN NEW; END $$;"
            "CREATE TRIGGER t BEFORE INSERT OR UPDATE OR DELETE ON trap FOR EACH ROW EXECUTE FUNCTION trap_now()")));
        TServerOperations server(a);
        QVERIFY2(server.scheduleDailyBackup(schoolA, folder, QTime(3, 0)), qPrintable(server.lastError()));
        const QString run = QStringLiteral("SELECT station_admin.Str_BackAutoRun('telvarino', '%1', 1)")
                                .arg(QString(folder).replace(QLatin1Char('\''), QStringLiteral("''")));
        const QString written = superuser(run).section(QLatin1Char('\n'), -1);
        QVERIFY2(written.startsWith(folder + QStringLiteral("/Autotelvarino_")), qPrintable(written));
        QVERIFY(TDbBackup::readsBack(written));
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("pwned"))));
        QCOMPARE(escalation(), QString());

        // Now the server may not write there.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7000));
        superuser(run);
        TServerOperations::DailyBackupRuns runs;
        QVERIFY2(server.dailyBackupRuns(schoolA, &runs), qPrintable(server.lastError()));
        QCOMPARE(runs.written.file, written);
        QVERIFY(runs.failed.at.isValid() && runs.failed.at >= runs.written.at);
        QCOMPARE(runs.failed.reason, QStringLiteral("folder"));
        QVERIFY(runs.scheduled.at.isValid());

        // The station's window and log-in say so, in Persian.
        QSqlDatabase station = tcp(QString::fromLatin1(QSqlDatabase::defaultConnection), QStringLiteral("offa"), passA, schoolA);
        QVERIFY(station.open());
        LoginContext().DbName = schoolA;
        {
            TFrmAnsBackup_New window;
            window.show();
            const QString shown = window.lbDailyRuns->text();
            QVERIFY2(shown.contains(QStringLiteral("آخرين پشتيبان خودكار : ")) && shown.contains(QFileInfo(written).fileName())
                         && shown.contains(QStringLiteral("آخرين پشتيبان خودكار ناموفق : "))
                         && shown.contains(QStringLiteral("سرور بانك اطلاعاتي در اين مسير نمي تواند فايل بنويسد")),
                     qPrintable(shown));
            TestSupport::shoot(&window, QStringLiteral("backup-daily-runs"));
        }
        {
            MessageDlgScript::Scope answers({mrOk});
            QVERIFY(TFrmAnsBackup_New::WarnAboutDailyBackup(schoolA));
            QCOMPARE(answers.texts().size(), 1);
            QVERIFY2(answers.texts().first().contains(QStringLiteral("پشتيبان گيري خودكار از بانك اطلاعاتي انجام نشده است.")),
                     qPrintable(answers.texts().first()));
        }
        station.close();
        // School B's login reads nothing of it.
        TServerOperations other(tcp(QStringLiteral("station_b"), QStringLiteral("offb"), passB, schoolB));
        QVERIFY(!other.dailyBackupRuns(schoolA, &runs));
        QCOMPARE(value(a, QStringLiteral("SELECT count(*) FROM trap")), QStringLiteral("1"));
        a.close();
    }

    void dailyBackupOverdue_data()
    {
        QTest::addColumn<int>("writtenDaysAgo");     // -1: never
        QTest::addColumn<int>("failedDaysAgo");
        QTest::addColumn<int>("scheduledDaysAgo");
        QTest::addColumn<bool>("overdue");
        QTest::newRow("nothing known") << -1 << -1 << -1 << false;
        QTest::newRow("set yesterday, no run yet") << -1 << -1 << 1 << false;
        QTest::newRow("set three days ago, never written") << -1 << -1 << 3 << true;
        QTest::newRow("written last night") << 1 << -1 << 10 << false;
        QTest::newRow("last written three days ago") << 3 << -1 << 10 << true;
        QTest::newRow("failed after the last file") << 1 << 0 << 10 << true;
        QTest::newRow("written after a failure") << 0 << 1 << 10 << false;
        QTest::newRow("set again today after an old file") << 5 << -1 << 0 << false;
    }
    void dailyBackupOverdue()
    {
        QFETCH(int, writtenDaysAgo);
        QFETCH(int, failedDaysAgo);
        QFETCH(int, scheduledDaysAgo);
        QFETCH(bool, overdue);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        TServerOperations::DailyBackupRuns runs;
        auto at = [&](int days) { return days < 0 ? QDateTime() : now.addDays(-days).addSecs(-60); };
        runs.written.at = at(writtenDaysAgo);
        runs.failed.at = at(failedDaysAgo);
        runs.scheduled.at = at(scheduledDaysAgo);
        QCOMPARE(TFrmAnsBackup_New::DailyBackupOverdue(runs, now), overdue);
    }

    // An older server, whose logins all acted as the stations' group that
    // owned every database, is converted at the next start: the database
    // keeps its data and works for the login that used it, under a role of
    // its own; the login reaches no school it did not reach before.
    void olderServerIsConverted()
    {
        int code = 0;
        superuser(QStringLiteral("CREATE ROLE oldoffice LOGIN PASSWORD 'old pw';"
                                 "GRANT telvarino_station TO oldoffice;"
                                 "ALTER ROLE oldoffice SET role = telvarino_station;"
                                 "CREATE DATABASE oldschool OWNER telvarino_station;"),
                  QStringLiteral("postgres"), &code);
        QCOMPARE(code, 0);
        superuser(QStringLiteral("SET ROLE telvarino_station; CREATE TABLE kept(v text); INSERT INTO kept VALUES ('old data');"),
                  QStringLiteral("oldschool"), &code);
        QCOMPARE(code, 0);

        QCOMPARE(TestSupport::runSetup({QStringLiteral("start"), QStringLiteral("--data"), data, QStringLiteral("--fast")}), 0);
        QSqlDatabase old = tcp(QStringLiteral("old"), QStringLiteral("oldoffice"), QStringLiteral("old pw"), QStringLiteral("oldschool"));
        QVERIFY2(old.open(), qPrintable(old.lastError().text()));
        QCOMPARE(value(old, QStringLiteral("SELECT v FROM kept")), QStringLiteral("old data"));
        QCOMPARE(value(old, QStringLiteral("SELECT current_user")), QStringLiteral("telvarino_db_oldschool"));
        QCOMPARE(value(old, QStringLiteral("SELECT tableowner FROM pg_tables WHERE tablename = 'kept'")),
                 QStringLiteral("telvarino_db_oldschool"));
        QVERIFY(QSqlQuery(old).exec(QStringLiteral("CREATE TABLE made_after(v int)")));
        old.close();
        QVERIFY(!tcp(QStringLiteral("old"), QStringLiteral("oldoffice"), QStringLiteral("old pw"), schoolB).open());
        // add-login confines it as any other.
        QCOMPARE(addLogin(QStringLiteral("oldoffice"), QStringLiteral("old pw"), {QStringLiteral("oldschool")}), 0);
        old = tcp(QStringLiteral("old"), QStringLiteral("oldoffice"), QStringLiteral("old pw"), QStringLiteral("oldschool"));
        QVERIFY2(old.open(), qPrintable(old.lastError().text()));
        old.close();
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
    }
};

QTEST_MAIN(TstServerRights)
#include "tst_serverrights.moc"
