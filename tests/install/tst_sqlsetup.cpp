#include <QtTest>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include "ConnectionSettings.h"
#include "ProgramFolder.h"
#include "ServerSupport.h"
#include "SysUtil.h"
#include "TestSupport.h"

#include <QSqlError>
#include <QSqlQuery>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// SqlSetup run as the administrator runs it: its help, the socket folder of a
// cluster that lies too deep for a socket path, a cluster of an ordinary
// user, and a server for the school's network with its logins. The fixtures
// are a cluster in a folder about 200 characters deep with a link planted
// beforehand at the /tmp name such a folder used to get (derived from the
// cluster's path), which points at a folder of the test's own; a throw-away
// account; and a shallow cluster on a free TCP port.
class TstSqlSetup : public QObject
{
    Q_OBJECT
    QTemporaryDir root;
    QString dataDir;
    QStringList socketFolders;   // made by the cluster under test, removed at the end

    QString recordedSocketFolder() const
    {
        QFile f(dataDir + QStringLiteral("/socket_dir"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
    }

    // The server answers on the socket in `socketFolder`, as the role
    // SqlSetup made for the user running it.
    static bool answers(const QString &socketFolder)
    {
        QProcess psql;
        psql.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-h"), socketFolder,
                                            QStringLiteral("-U"), QString::fromLocal8Bit(getpwuid(geteuid())->pw_name),
                                            QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
                                            QStringLiteral("SELECT 7")});
        return psql.waitForFinished(30000) && psql.readAll().trimmed() == "7";
    }

    static QString readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A password login over TCP on this machine; empty when it got in, else
    // the server's refusal.
    static QString tcpLogin(int port, const QString &user, const QString &password, QStringList *facts = nullptr)
    {
        QString refusal;
        {
            QSqlDatabase db = TestSupport::tcpConnection(QStringLiteral("tcp_login"), port, user, password,
                                                         QStringLiteral("postgres"));
            if (!db.open()) {
                refusal = db.lastError().text();
            } else if (facts) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("SELECT r.rolsuper, r.rolcreaterole, r.rolcreatedb, current_user "
                                      "FROM pg_roles r WHERE r.rolname = session_user"));
                if (q.next())
                    for (int i = 0; i < 4; ++i)
                        *facts << q.value(i).toString();
                // What only a superuser may do.
                *facts << (q.exec(QStringLiteral("COPY (SELECT 1) TO PROGRAM 'true'")) ? QStringLiteral("copy ran")
                                                                                        : QStringLiteral("copy refused"));
                *facts << (q.exec(QStringLiteral("CREATE ROLE tst_sqlsetup_intruder")) ? QStringLiteral("role made")
                                                                                        : QStringLiteral("role refused"));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tcp_login"));
        return refusal;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFileInfo(TestSupport::setupProgram()).isExecutable());
        QVERIFY(root.isValid());
        // The server's user must reach the cluster folder, or SqlSetup keeps the
        // cluster elsewhere under a short path.
        QString deep = root.path();
        chmod(QFile::encodeName(deep).constData(), 0755);
        for (int i = 0; i < 4; ++i) {
            deep += QLatin1Char('/') + QString(48, QLatin1Char('a' + i));
            QVERIFY(QDir().mkpath(deep));
            chmod(QFile::encodeName(deep).constData(), 0755);
        }
        dataDir = deep + QStringLiteral("/Data");
        QVERIFY(dataDir.size() > 120);
    }

    void cleanupTestCase()
    {
        if (!dataDir.isEmpty() && QFileInfo::exists(dataDir))
            TestSupport::runSetup({QStringLiteral("stop"), QStringLiteral("--data"), dataDir});
        if (QFileInfo::exists(root.filePath(QStringLiteral("net/Data"))))
            TestSupport::runSetup({QStringLiteral("stop"), QStringLiteral("--data"), root.filePath(QStringLiteral("net/Data"))});
        for (const QString &folder : std::as_const(socketFolders))
            QDir(folder).removeRecursively();
    }

    void helpIsTheCommentBlockOnly()
    {
        QString out;
        QCOMPARE(TestSupport::runSetup({QStringLiteral("--help")}, {}, &out), 0);
        QVERIFY2(out.startsWith(QStringLiteral("SqlSetup: creates")), qPrintable(out));
        QVERIFY(out.trimmed().endsWith(QStringLiteral("5 folder not writable.")));
        QVERIFY2(!out.contains(QStringLiteral("set -u")), qPrintable(out));
    }

    void deepClusterGetsAFreshSocketFolder()
    {
        // The name a deep cluster's socket folder used to have, planted as a
        // link to a private folder of the test.
        const QString victim = root.filePath(QStringLiteral("victim"));
        QVERIFY(QDir().mkpath(victim));
        QVERIFY(chmod(QFile::encodeName(victim).constData(), 0700) == 0);
        const QString planted = QStringLiteral("/tmp/telvarino-")
            + QString::fromLatin1(QCryptographicHash::hash(dataDir.toUtf8(), QCryptographicHash::Md5).toHex().left(12));
        QFile::remove(planted);
        QVERIFY(QFile::link(victim, planted));
        struct stat before {};
        QVERIFY(stat(QFile::encodeName(victim).constData(), &before) == 0);

        QCOMPARE(TestSupport::runSetup({QStringLiteral("start"), QStringLiteral("--data"), dataDir, QStringLiteral("--fast")}), 0);
        const QString first = recordedSocketFolder();
        socketFolders << first;
        QFile::remove(planted);

        // A folder of its own, with a random name, made afresh: never the
        // planted path, and the folder behind the link is untouched.
        QVERIFY2(first.startsWith(QStringLiteral("/tmp/telvarino-")), qPrintable(first));
        QVERIFY(first != planted);
        QVERIFY(!QFileInfo(first).isSymLink());
        QVERIFY(QFileInfo(first).isDir());
        struct stat after {};
        QVERIFY(stat(QFile::encodeName(victim).constData(), &after) == 0);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_mode, before.st_mode);
        QVERIFY(answers(first));

        // Starting a running cluster again keeps the folder it listens in.
        QCOMPARE(TestSupport::runSetup({QStringLiteral("start"), QStringLiteral("--data"), dataDir, QStringLiteral("--fast")}), 0);
        QCOMPARE(recordedSocketFolder(), first);

        // After a stop the next start makes a new folder and the old one goes.
        QCOMPARE(TestSupport::runSetup({QStringLiteral("stop"), QStringLiteral("--data"), dataDir}), 0);
        QCOMPARE(TestSupport::runSetup({QStringLiteral("start"), QStringLiteral("--data"), dataDir, QStringLiteral("--fast")}), 0);
        const QString second = recordedSocketFolder();
        socketFolders << second;
        QVERIFY(second != first);
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(answers(second));
    }

    // A start opens again a database that a restore closed to connections
    // and left so; a database whose restore is still at work (it holds the
    // restore's lock) stays closed, and so does template0.
    void startOpensWhatARestoreLeftClosed()
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("restore_left"));
        admin.setHostName(recordedSocketFolder());
        admin.setUserName(QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
        admin.setDatabaseName(QStringLiteral("postgres"));
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        const auto cleanup = qScopeGuard([&] {
            QSqlQuery(admin).exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS school_left"));
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS school_busy"));
            admin.close();
            admin = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("restore_left"));
        });
        QSqlQuery q(admin);
        for (const char *name : {"school_left", "school_busy"}) {
            QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE %1").arg(QLatin1String(name))), qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(QLatin1String(name))));
        }
        QVERIFY(q.exec(QStringLiteral("SELECT pg_advisory_lock(hashtextextended('telvarino: restore school_busy', 0))")));

        QCOMPARE(TestSupport::runSetup({QStringLiteral("start"), QStringLiteral("--data"), dataDir, QStringLiteral("--fast")}), 0);
        QVERIFY(q.exec(QStringLiteral("SELECT datname, datallowconn FROM pg_database"
                                      " WHERE datname IN ('school_left', 'school_busy', 'template0') ORDER BY datname")));
        QStringList found;
        while (q.next())
            found << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        QCOMPARE(found, (QStringList{QStringLiteral("school_busy=false"), QStringLiteral("school_left=true"),
                                     QStringLiteral("template0=false")}));
    }

    // An ordinary desktop user (here a throw-away account) runs the server
    // of its own program folder and its station logs in over the socket.
    void ordinaryUserRunsItsOwnServer()
    {
        QString user;
        QTemporaryDir home(QStringLiteral("/tmp/telvarino-tst-XXXXXX"));
        QVERIFY(home.isValid());
        QString setup = TestSupport::setupProgram();
        if (geteuid() == 0) {
            user = QStringLiteral("tstoffice%1").arg(QCoreApplication::applicationPid());
            QCOMPARE(QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-s"),
                                                                   QStringLiteral("/usr/sbin/nologin"), user}), 0);
            // The program folder of that user: SqlSetup and what lies beside it.
            const QDir from(TestSupport::programDir());
            for (const QString &name : from.entryList({QStringLiteral("SqlSetup"), QStringLiteral("*.sql")}, QDir::Files))
                QVERIFY(QFile::copy(from.filePath(name), home.filePath(name)));
            setup = home.filePath(QStringLiteral("SqlSetup"));
            QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), user, home.path()}), 0);
            chmod(QFile::encodeName(home.path()).constData(), 0755);
        }
        const auto removeUser = qScopeGuard([&] {
            TestSupport::runSetup({QStringLiteral("stop")}, {}, nullptr, user, setup);
            if (!user.isEmpty())
                QProcess::execute(QStringLiteral("userdel"), {user});
        });
        const QString data = home.filePath(QStringLiteral("Data"));
        QString out;
        QCOMPARE(TestSupport::runSetup({QStringLiteral("start"), QStringLiteral("--data"), data, QStringLiteral("--fast")}, {}, &out, user, setup), 0);
        // Running it again changes nothing.
        QCOMPARE(TestSupport::runSetup({QStringLiteral("start"), QStringLiteral("--data"), data, QStringLiteral("--fast")}, {}, &out, user, setup), 0);
        QVERIFY2(!out.contains(QStringLiteral("restarting")), qPrintable(out));

        QProcess psql;
        const QStringList args{QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-h"), data, QStringLiteral("-d"),
                               QStringLiteral("postgres"), QStringLiteral("-c"),
                               QStringLiteral("SELECT session_user, rolsuper FROM pg_roles WHERE rolname = session_user")};
        if (user.isEmpty())
            psql.start(QStringLiteral("psql"), args);
        else
            psql.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), user, QStringLiteral("--"), QStringLiteral("psql")} + args);
        QVERIFY(psql.waitForFinished(30000));
        const QString me = user.isEmpty() ? QString::fromLocal8Bit(getpwuid(geteuid())->pw_name) : user;
        QCOMPARE(QString::fromUtf8(psql.readAllStandardOutput()).trimmed(), me + QStringLiteral("|f"));
    }

    // Settings SqlSetup refuses before it changes anything.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("a name, not an address") << QStringList{QStringLiteral("--tcp"), QStringLiteral("5999"), QStringLiteral("--listen"), QStringLiteral("school.lan")};
        QTest::newRow("octet over 255") << QStringList{QStringLiteral("--tcp"), QStringLiteral("5999"), QStringLiteral("--listen"), QStringLiteral("192.168.1.300")};
        QTest::newRow("prefix over 32") << QStringList{QStringLiteral("--tcp"), QStringLiteral("5999"), QStringLiteral("--listen"), QStringLiteral("10.0.0.0/33")};
        QTest::newRow("a glob") << QStringList{QStringLiteral("--tcp"), QStringLiteral("5999"), QStringLiteral("--listen"), QStringLiteral("*")};
        QTest::newRow("port zero") << QStringList{QStringLiteral("--tcp"), QStringLiteral("0")};
        QTest::newRow("listen without a port") << QStringList{QStringLiteral("--listen"), QStringLiteral("10.1.0.0/16")};
    }

    void badArguments()
    {
        QFETCH(QStringList, args);
        const QString data = root.filePath(QStringLiteral("bad/Data"));
        QString out;
        QCOMPARE(TestSupport::runSetup(QStringList{QStringLiteral("start"), QStringLiteral("--data"), data} + args, {}, &out), 2);
        QVERIFY2(!QFileInfo::exists(data + QStringLiteral("/PG_VERSION")), qPrintable(out));
    }

    // A server for the school's network: the machine's own station keeps its
    // socket whatever the port, stations of the given subnets log in with a
    // password, and every setting survives a plain start.
    void serverForTheNetwork()
    {
        const QString data = root.filePath(QStringLiteral("net/Data"));
        const int port = TestSupport::freePort();
        QVERIFY(port > 0);
        const QStringList tcp{QStringLiteral("start"), QStringLiteral("--data"), data, QStringLiteral("--fast"),
                              QStringLiteral("--tcp"), QString::number(port), QStringLiteral("--listen"),
                              QStringLiteral("127.0.0.1")};
        QString out;
        QCOMPARE(TestSupport::runSetup(tcp, {}, &out), 0);
        QCOMPARE(readFile(data + QStringLiteral("/port")).trimmed(), QString::number(port));
        const QString hba = readFile(data + QStringLiteral("/pg_hba.conf"));
        QVERIFY2(hba.contains(QStringLiteral("host all +telvarino_all_schools 127.0.0.1/32 scram-sha-256")), qPrintable(hba));
        QVERIFY2(!hba.contains(QStringLiteral("trust")) && !hba.contains(QStringLiteral(" md5")), qPrintable(hba));

        // The station on this machine ("Server=.") finds the socket of that port.
        ProgramFolder::setPath(root.filePath(QStringLiteral("net")));
        {
            QFile ini(root.filePath(QStringLiteral("net/InitPrg.ini")));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[DataBase]\r\nType=WIN\r\nServer=.\r\nDataBaseName=postgres\r\n");
        }
        {
            QSqlDatabase his = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("his_local"));
            QVERIFY2(ConnectFromIni(his), qPrintable(his.lastError().text()));
            QCOMPARE(his.port(), port);
            his.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("his_local"));
        ProgramFolder::setPath(QString());

        // The same start again changes nothing; a plain start (run.sh) keeps
        // the network settings; status says where it listens.
        QCOMPARE(TestSupport::runSetup(tcp, {}, &out), 0);
        QVERIFY2(!out.contains(QStringLiteral("restarting")), qPrintable(out));
        QCOMPARE(TestSupport::runSetup({QStringLiteral("start"), QStringLiteral("--data"), data, QStringLiteral("--fast")}, {}, &out), 0);
        QVERIFY2(!out.contains(QStringLiteral("restarting")), qPrintable(out));
        QCOMPARE(TestSupport::runSetup({QStringLiteral("status"), QStringLiteral("--data"), data}, {}, &out), 0);
        QVERIFY2(out.contains(QStringLiteral("port %1").arg(port)) && out.contains(QStringLiteral("127.0.0.1/32")),
                 qPrintable(out));

        // A login for stations on other machines, with the password read from
        // standard input: the station's rights and nothing more.
        const QString login = QStringLiteral("tst_office_%1").arg(QCoreApplication::applicationPid());
        const QString password = QStringLiteral("Sch00l pass ") + QString::number(QCoreApplication::applicationPid());
        const QStringList school{QStringLiteral("--database"), QStringLiteral("telvarino")};
        QCOMPARE(TestSupport::runSetup(QStringList{QStringLiteral("add-login"), login, QStringLiteral("--data"), data} + school,
                                     password.toUtf8() + "\n", &out), 0);
        QStringList facts;
        QCOMPARE(tcpLogin(port, login, password, &facts), QString());
        QCOMPARE(facts, (QStringList{QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("true"),
                                     login, QStringLiteral("copy refused"), QStringLiteral("role refused")}));
        const QString refusal = tcpLogin(port, login, QStringLiteral("wrong"));
        QVERIFY2(refusal.contains(QStringLiteral("password authentication failed")), qPrintable(refusal));
        QVERIFY(!tcpLogin(port, QStringLiteral("postgres"), QString()).isEmpty());

        // Again: a new password replaces the old one.
        QCOMPARE(TestSupport::runSetup(QStringList{QStringLiteral("add-login"), login, QStringLiteral("--data"), data} + school,
                                     "Another one\n", &out), 0);
        QVERIFY(!tcpLogin(port, login, password).isEmpty());
        QCOMPARE(tcpLogin(port, login, QStringLiteral("Another one")), QString());
        // The password is in no log of the server.
        QVERIFY(!readFile(data + QStringLiteral("/server.log")).contains(QStringLiteral("Sch00l pass")));

        // Refused: an empty password, the server's own administrator.
        QCOMPARE(TestSupport::runSetup(QStringList{QStringLiteral("add-login"), login, QStringLiteral("--data"), data} + school, "\n", &out), 2);
        QCOMPARE(TestSupport::runSetup({QStringLiteral("add-login"), QStringLiteral("postgres"), QStringLiteral("--data"), data}, "x\n", &out), 2);

        // --local-only forgets the network: the server is this machine's alone.
        QCOMPARE(TestSupport::runSetup({QStringLiteral("start"), QStringLiteral("--data"), data, QStringLiteral("--fast"), QStringLiteral("--local-only")}, {}, &out), 0);
        QVERIFY(!tcpLogin(port, login, QStringLiteral("Another one")).isEmpty());
        // (this machine's own line stays; the line of the --listen subnet goes)
        QCOMPARE(readFile(data + QStringLiteral("/pg_hba.conf")).count(QStringLiteral("+telvarino_all_schools 127.0.0.1/32")), 1);
        QCOMPARE(readFile(data + QStringLiteral("/pg_hba.conf")).count(QLatin1Char('"') + login + QStringLiteral("\" 127.0.0.1/32")), 1);
    }
};

QTEST_MAIN(TstSqlSetup)
#include "tst_sqlsetup.moc"
