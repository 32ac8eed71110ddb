/*
 * Tests how the station's database login is decided and applied. BuildConnectionString turns
 * server, type, user, database and password into TConnectionSettings, and applyTo puts them on a
 * QPSQL connection through its setters. ConnectFromIni reads InitPrg.ini in the program folder and
 * opens the connection. AttachDbConnectionString builds settings for the "postgres" database from
 * the same file. ProgramFolder is pointed at a temporary folder for the whole run, and the
 * Data/socket_dir file there names the folder used when the server is ".". Every connection this
 * test makes is named "his_" something, so cleanup can remove them all.
 */
#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

#include "Machine.h"
#include "ProgramFolder.h"
#include "SysUtil.h"
#include "TestDatabase.h"

// "InitPrg.ini" decides how the station logs in; the values reach the driver
// through its setters only.
class TstConnectionSettings : public QObject
{
    Q_OBJECT
    TestDatabase db;
    // The program folder for the whole run: it holds InitPrg.ini and Data/socket_dir, and cases
    // rewrite them.
    QTemporaryDir programDir;

    // Replaces InitPrg.ini completely; the whole content must be written.
    void writeIni(const QByteArray &content)
    {
        QFile f(programDir.filePath(QStringLiteral("InitPrg.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(content), content.size());
    }
    // Data/socket_dir holds one line, the folder used for a "." server.
    void writeSocketDir(const QString &folder)
    {
        QDir(programDir.path()).mkpath(QStringLiteral("Data"));
        QFile f(programDir.filePath(QStringLiteral("Data/socket_dir")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(folder.toUtf8() + '\n');
    }
    // Returns the first column of the first row, or the error text in angle brackets so that a
    // failed query shows in the comparison.
    static QString scalar(const QSqlDatabase &c, const QString &sql)
    {
        QSqlQuery q(c);
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<%1>").arg(q.lastError().text());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Creates the test database on the test server; every later case needs it.
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        ProgramFolder::setPath(programDir.path());
        // The default local server folder; the "." rows of decisions expect this value.
        writeSocketDir(QStringLiteral("/run/telvarino-sock"));
    }
    void cleanupTestCase()
    {
        for (const QString &name : QSqlDatabase::connectionNames())
            if (name.startsWith(QLatin1String("his")))
                QSqlDatabase::removeDatabase(name);
        // Puts the program folder back, so no other code uses the removed temporary folder.
        ProgramFolder::setPath(QString());
    }

    void decisions_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("password");
        // Expected: login kind (-1 = no connection), host, port, user, password.
        QTest::addColumn<int>("login");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("expectedUser");
        QTest::addColumn<QString>("expectedPassword");

        // The operating-system user; WIN logins use it whatever user is given.
        const QString me = Machine::userName();
        const int sys = TConnectionSettings::SystemUser, sql = TConnectionSettings::ServerLogin;
        // WIN ignores the given user and password: it logs in as the system user with no password,
        // and "." becomes the folder in Data/socket_dir.
        QTest::newRow("WIN: operating-system user, local server")
            << "." << "WIN" << "sa" << "Telvarino" << "secret" << sys << "/run/telvarino-sock" << -1 << me << "";
        // The type is matched without regard to case.
        QTest::newRow("win in lower case") << "." << "win" << "sa" << "Telvarino" << "" << sys << "/run/telvarino-sock"
                                           << -1 << me << "";
        QTest::newRow("SQL login with password") << "db.school.local" << "SQL" << "office" << "Telvarino"
                                                 << "p@ss w0rd" << sql << "db.school.local" << -1 << "office"
                                                 << "p@ss w0rd";
        // "host,port" is split at the comma. Passwords keep their blanks, so " pw " is sent as is.
        QTest::newRow("sQl in mixed case, password untrimmed") << "10.0.0.5,5433" << "sQl" << "office" << "Telvarino"
                                                               << " pw " << sql << "10.0.0.5" << 5433 << "office"
                                                               << " pw ";
        // A password made only of blanks is sent as no password.
        QTest::newRow("SQL with a blank password sends none") << "." << "SQL" << "office" << "Telvarino" << "   "
                                                               << sql << "/run/telvarino-sock" << -1 << "office" << "";
        // Blanks around the host and the port are trimmed.
        QTest::newRow("host,port with blanks") << "db , 6000" << "WIN" << "" << "x" << "" << sys << "db" << 6000 << me
                                               << "";
        // A folder path is used as the host as given.
        QTest::newRow("socket folder") << "/var/run/postgresql" << "WIN" << "" << "x" << "" << sys
                                       << "/var/run/postgresql" << -1 << me << "";
        // Values go through the setters, not through a joined connection string, so quotes and
        // key=value text stay part of the value.
        QTest::newRow("quotes stay in the values") << "h" << "SQL" << "u' host=evil" << "d' dbname=postgres"
                                                   << "p' sslmode=disable" << sql << "h" << -1 << "u' host=evil"
                                                   << "p' sslmode=disable";
        // Only WIN and SQL, in any case, are valid types; anything else gives no login and an
        // error text.
        QTest::newRow("unknown type") << "." << "NT" << "sa" << "Telvarino" << "" << -1 << "" << -1 << "" << "";
        QTest::newRow("empty type") << "." << "" << "sa" << "Telvarino" << "" << -1 << "" << -1 << "" << "";
        QTest::newRow("WINDOWS is not WIN") << "." << "WINDOWS" << "sa" << "Telvarino" << "" << -1 << "" << -1 << ""
                                            << "";
        // A port must be a number and must fit in 0 to 65535, or the settings are invalid.
        QTest::newRow("port that is not a number") << "db,abc" << "WIN" << "" << "x" << "" << -1 << "" << -1 << ""
                                                   << "";
        // 70000 is above 65535.
        QTest::newRow("port out of range") << "db,70000" << "SQL" << "u" << "x" << "" << -1 << "" << -1 << "" << "";
    }

    void decisions()
    {
        QFETCH(QString, server);
        QFETCH(QString, type);
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(QString, password);
        QFETCH(int, login);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, expectedUser);
        QFETCH(QString, expectedPassword);

        const TConnectionSettings s = BuildConnectionString(server, type, user, database, password);
        // Valid exactly when a login kind is expected.
        QCOMPARE(s.isValid(), login >= 0);
        if (login < 0) {
            QVERIFY(!s.error.isEmpty());
            // Put on a connection, settings without a login clear it.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("his_invalid"));
            c.setHostName(QStringLiteral("old"));
            c.setDatabaseName(QStringLiteral("old"));
            // Invalid settings clear the connection instead of leaving old values on it.
            s.applyTo(c);
            QVERIFY(c.hostName().isEmpty() && c.databaseName().isEmpty());
            return;
        }
        QCOMPARE(int(s.login), login);
        QCOMPARE(s.hostName, host);
        QCOMPARE(s.port, port);
        QCOMPARE(s.databaseName, database);
        QCOMPARE(s.userName, expectedUser);
        QCOMPARE(s.password, expectedPassword);
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("his_apply"));
        s.applyTo(c);
        QCOMPARE(c.hostName(), host);
        QCOMPARE(c.port(), port);
        QCOMPARE(c.databaseName(), database);
        QCOMPARE(c.userName(), expectedUser);
        QCOMPARE(c.password(), expectedPassword);
    }

    void missingDatabaseNameIsEmpty()
    {
        // No database name is not an error: the settings stay valid with an empty name.
        const TConnectionSettings s = BuildConnectionString(QStringLiteral("."), QStringLiteral("WIN"), QString(),
                                                            QString(), QString());
        QVERIFY(s.isValid());
        QVERIFY(s.databaseName.isEmpty());
    }

    // The station's real connection, from a settings file beside a program
    // folder, to the test server.
    void connectFromIni_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("viaLocalServer");
        // Data/socket_dir points at a folder that does not exist, so the connection can only work
        // through the host named in the file.
        QTest::newRow("WIN on the socket folder") << "[DataBase]\r\nType=WIN\r\nServer=%HOST%\r\nDataBaseName=%DB%\r\n"
                                                  << false;
        // Section and key names match without regard to case. With no Type key the connection
        // still opens, so a missing key is not treated like the empty type that
        // BuildConnectionString refuses.
        QTest::newRow("Server=. is the local server") << "[database]\nserver=.\ndatabasename=%DB%\n" << true;
        // The user is the system user, so the test server accepts the login with no password; the
        // blank Pass is sent as none.
        QTest::newRow("SQL login without password") << "[DataBase]\nType=sql\nServer=%HOST%\nUser=%USER%\nPass= \n"
                                                       "DataBaseName=%DB%\n"
                                                    << false;
    }

    void connectFromIni()
    {
        QFETCH(QString, ini);
        QFETCH(bool, viaLocalServer);
        // For the "." row the socket folder file names the test server's host; for the others it
        // names a folder that does not exist.
        writeSocketDir(viaLocalServer ? TestDatabase::host() : QStringLiteral("/nonexistent"));
        ini.replace(QLatin1String("%HOST%"), TestDatabase::host())
            .replace(QLatin1String("%DB%"), db.name())
            .replace(QLatin1String("%USER%"), Machine::userName());
        writeIni(ini.toUtf8());

        QSqlDatabase his = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("his_real"));
        QVERIFY2(ConnectFromIni(his), qPrintable(his.lastError().text()));
        QVERIFY(his.isOpen());
        // The session really reached the test database, as the system user in every row.
        QCOMPARE(scalar(his, QStringLiteral("SELECT current_database()")), db.name());
        QCOMPARE(scalar(his, QStringLiteral("SELECT session_user")), Machine::userName());
        his.close();
        // Restores the default socket folder for later cases.
        writeSocketDir(QStringLiteral("/run/telvarino-sock"));
    }

    void connectFromIniFailures()
    {
        QSqlDatabase his = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("his_fail"));

        // No settings file: the connection is not touched.
        QFile::remove(programDir.filePath(QStringLiteral("InitPrg.ini")));
        // A marker value shows that a missing file leaves the connection's settings alone.
        his.setHostName(QStringLiteral("untouched"));
        QVERIFY(!ConnectFromIni(his));
        QCOMPARE(his.hostName(), QStringLiteral("untouched"));

        // An unknown type: no connection is tried.
        writeIni("[DataBase]\nType=Kerberos\nServer=" + TestDatabase::host().toUtf8() + "\nDataBaseName="
                 + db.name().toUtf8() + "\n");
        QVERIFY(!ConnectFromIni(his));
        // The connection is not opened when the type is unknown.
        QVERIFY(!his.isOpen());

        // A database name that tries to name another database stays one name.
        writeIni("[DataBase]\nType=WIN\nServer=" + TestDatabase::host().toUtf8() + "\nDataBaseName=nosuch' dbname='"
                 + db.name().toUtf8() + "\n");
        QVERIFY(!ConnectFromIni(his));
        QVERIFY(!his.isOpen());
        // The server error names the whole text, "nosuch" included, as one database name.
        QVERIFY2(his.lastError().text().contains(QLatin1String("nosuch")), qPrintable(his.lastError().text()));

        // A database that does not exist.
        writeIni("[DataBase]\nServer=" + TestDatabase::host().toUtf8() + "\nDataBaseName=telvarino_missing_db\n");
        QVERIFY(!ConnectFromIni(his));
    }

    void attachConnection()
    {
        // Without a settings file there is nothing to attach through.
        QFile::remove(programDir.filePath(QStringLiteral("InitPrg.ini")));
        QVERIFY(!AttachDbConnectionString().isValid());

        writeIni("[DataBase]\nType=win\nServer=" + TestDatabase::host().toUtf8() + "\nDataBaseName=" + db.name().toUtf8()
                 + "\n");
        TConnectionSettings s = AttachDbConnectionString();
        QVERIFY2(s.isValid(), qPrintable(s.error));
        // Attaching always targets the "postgres" database, whatever DataBaseName says; here none
        // is given.
        QCOMPARE(s.databaseName, QStringLiteral("postgres"));
        QCOMPARE(s.userName, Machine::userName());
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("his_attach"));
        s.applyTo(admin);
        // The attach settings can really open the server's "postgres" database.
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
        QCOMPARE(scalar(admin, QStringLiteral("SELECT current_database()")), QStringLiteral("postgres"));
        admin.close();

        // The port comes from the "host,port" Server value; the file has no DataBaseName.
        writeIni("[DataBase]\nType=SQL\nServer=db,5433\nUser=office\nPass=x\n");
        s = AttachDbConnectionString();
        QVERIFY(s.isValid());
        QCOMPARE(s.userName, QStringLiteral("office"));
        QCOMPARE(s.password, QStringLiteral("x"));
        QCOMPARE(s.port, 5433);
        QCOMPARE(s.databaseName, QStringLiteral("postgres"));

        // An SQL login with no User key falls back to "sa", and a blank Pass is sent as none.
        writeIni("[DataBase]\nType=SQL\nPass=  \n");
        s = AttachDbConnectionString();
        QCOMPARE(s.userName, QStringLiteral("sa"));
        QVERIFY(s.password.isEmpty());

        writeIni("[DataBase]\nType=Other\n");
        // An unknown type gives invalid attach settings too.
        QVERIFY(!AttachDbConnectionString().isValid());
    }
};

// The QPSQL driver is loaded through QSqlDatabase, which needs an application object.
QTEST_MAIN(TstConnectionSettings)
#include "tst_connectionsettings.moc"
