#include <QtTest>
#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "BaseDatabase.h"
#include "DMUpdate.h"
#include "FrmAnsCenterYear.h"
#include "FrmLogIn.h"
#include "FrmMain.h"
#include "FrmSplash.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "ServerSupport.h"
#include "ShellWindows.h"
#include "SysUtil.h"
#include "TestSupport.h"

#include <csignal>
#include <sys/stat.h>

// Stations on other machines than the database server: a server started by
// SqlSetup with --tcp and --listen 127.0.0.1 and a login made with add-login,
// and program folders whose "InitPrg.ini" says Type=SQL and
// Server=127.0.0.1,PORT. The station creates its database when the server
// lacks it; the database appears whole or not at all, also when the station
// dies while building it or two stations start at once (each of those is a
// process of its own: this program started again with --die-after-third-file
// or --station).

namespace {
QString S(const char *text) { return QString::fromUtf8(text); }

// Answers the modal windows of the start-up as they come up.
class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;
    void add(const char *className, Step step) { m_steps.append({QByteArray(className), std::move(step)}); }
    void start()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    int done() const { return m_done; }

private:
    void poll()
    {
        if (m_done >= m_steps.size() || m_busy)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->inherits(m_steps[m_done].first.constData()))
            return;
        m_busy = true;
        const Step step = m_steps[m_done].second;
        ++m_done;
        step(modal);
        m_busy = false;
    }
    QList<QPair<QByteArray, Step>> m_steps;
    QTimer m_timer;
    int m_done = 0;
    bool m_busy = false;
};

// What a station needs of the machine, kept inside its program folder.
void privateMachine(const QString &programFolder)
{
    const QString temp = programFolder + QStringLiteral("/tmp");
    QDir().mkpath(temp);
    qputenv("TMPDIR", temp.toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, programFolder + QStringLiteral("/settings"));
    ProgramFolder::setPath(programFolder);
    TFrmSplash::setTickInterval(5);
}

// Starts the station of the program folder as far as the school-and-year
// window, which comes only after the built-in administrator has logged in;
// true when it came.
bool startUpToTheSchoolChoice()
{
    ModalDriver driver;
    bool loggedIn = false;
    driver.add("TFrmLogIn", [](QWidget *w) {
        auto *login = static_cast<TFrmLogIn *>(w);
        login->ELogName->setFocus();
        QTest::keyClicks(login->ELogName, TFrmLogIn::DefaultAdminName());
        login->EPassword->setFocus();
        QTest::keyClicks(login->EPassword, TFrmLogIn::DefaultAdminPassword());
        QTest::keyClick(login, Qt::Key_F2);
    });
    driver.add("TFrmAnsCenterYear", [&](QWidget *w) {
        loggedIn = true;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    driver.start();
    TFrmMain w;
    w.StartUp();
    return loggedIn;
}

// --station FOLDER: one station starting on its own.
int stationProcess(const QString &folder)
{
    privateMachine(folder);
    registerShellWindows();
    MessageDlgScript::Scope answers({mrCancel});
    TFrmMain::setLauncher([](const QString &, const QStringList &) { return true; });
    const bool loggedIn = startUpToTheSchoolChoice();
    for (const QString &text : answers.texts())
        fprintf(stderr, "message: %s\n", qPrintable(text));
    return loggedIn ? 0 : 1;
}

// --die-after-third-file FOLDER NAME: the station's creation step, cut off
// (the process killed) once three base files have landed.
int dieAfterThirdFile(const QString &folder, const QString &name)
{
    privateMachine(folder);
    const TConnectionSettings settings = AttachDbConnectionString();
    QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("server"));
    settings.applyTo(server);
    QString error;
    TBaseDatabase::ensureDatabase(server, name, &error, [](int done, int) {
        if (done == 3)
            raise(SIGKILL);
    });
    fprintf(stderr, "not killed: %s\n", qPrintable(error));
    return 1;
}
} // namespace

class TstRemoteStation : public QObject
{
    Q_OBJECT
    QTemporaryDir serverDir{QStringLiteral("/tmp/telvarino-remote-XXXXXX")};
    QTemporaryDir folders;
    QString data;
    int port = 0;
    QString login;
    QString password;

    // A program folder of a station on another machine.
    QString programFolder(const QString &name, const QString &database, const QString &pass)
    {
        const QString folder = folders.filePath(name);
        QDir().mkpath(folder);
        QFile ini(folder + QStringLiteral("/InitPrg.ini"));
        if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ini.write(QStringLiteral("[DataBase]\r\nType=SQL\r\nServer=127.0.0.1,%1\r\nUser=%2\r\nPass=%3\r\n"
                                     "DataBaseName=%4\r\n")
                          .arg(port)
                          .arg(login, pass, database)
                          .toUtf8());
        return folder;
    }

    // A connection over the network as the station's login.
    QSqlDatabase remote(const QString &database)
    {
        return TestSupport::tcpConnection(QStringLiteral("remote"), port, login, password, database);
    }

    // Which of `name` and its building name the server holds.
    QStringList databases(const QString &name)
    {
        QSqlDatabase db = remote(QStringLiteral("postgres"));
        if (!db.open())
            return {db.lastError().text()};
        QStringList names;
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE datname IN (?, ?) ORDER BY 1"));
            q.addBindValue(name);
            q.addBindValue(TBaseDatabase::BuildingName(name));
            q.exec();
            while (q.next())
                names << q.value(0).toString();
        }
        db.close();
        return names;
    }

    // The version, the definitions' stamp and the owner of a database.
    QString stateOf(const QString &name)
    {
        QSqlDatabase db = remote(name);
        if (!db.open())
            return db.lastError().text();
        QString state;
        {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT Major || '.' || Minor FROM DATABASEVER()")) && q.next())
                state = q.value(0).toString();
            if (q.exec(QStringLiteral("SELECT Definitions FROM Str_DbVersion")) && q.next()
                && q.value(0).toString() == TDMUpdate().definitionsDigest())
                state += QStringLiteral(" stamped");
            if (q.exec(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()"))
                && q.next())
                state += QStringLiteral(" owner ") + q.value(0).toString();
        }
        db.close();
        return state;
    }

    // Each database belongs to its school's role.
    static QString whole(const QString &name) { return QStringLiteral("5.62 stamped owner telvarino_db_") + name; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(serverDir.isValid() && folders.isValid());
        // The server's account must reach its cluster folder.
        chmod(QFile::encodeName(serverDir.path()).constData(), 0755);
        data = serverDir.filePath(QStringLiteral("Data"));
        port = TestSupport::freePort();
        QVERIFY(port > 0);
        QCOMPARE(TestSupport::startLoopbackServer(data, port), 0);
        login = QStringLiteral("office_%1").arg(QCoreApplication::applicationPid());
        password = QStringLiteral("Pw-%1-school").arg(QCoreApplication::applicationPid());
        // The login's school databases: the ones the tests below make.
        QStringList args{QStringLiteral("add-login"), login, QStringLiteral("--data"), data};
        for (const char *name : {"telvarino", "telvarino_wrong", "telvarino_killed", "telvarino_pair"})
            args << QStringLiteral("--database") << QString::fromLatin1(name);
        QCOMPARE(TestSupport::runSetup(args, password.toUtf8() + '\n'), 0);
        registerShellWindows();
    }

    void cleanupTestCase()
    {
        QSqlDatabase::removeDatabase(QStringLiteral("remote"));
        ProgramFolder::setPath(QString());
        if (!data.isEmpty())
            TestSupport::runSetup({QStringLiteral("stop"), QStringLiteral("--data"), data});
    }

    void createsItsDatabaseAndLogsIn()
    {
        const QString folder = programFolder(QStringLiteral("first"), QStringLiteral("telvarino"), password);
        privateMachine(folder);
        MessageDlgScript::Scope answers({mrCancel});
        QVERIFY(startUpToTheSchoolChoice());
        QCOMPARE(stateOf(QStringLiteral("telvarino")), whole(QStringLiteral("telvarino")));
        // The next start uses what is there.
        QVERIFY(startUpToTheSchoolChoice());
        QCOMPARE(databases(QStringLiteral("telvarino")), QStringList{QStringLiteral("telvarino")});
        QVERIFY2(answers.messages().isEmpty(), qPrintable(answers.texts().join(QLatin1Char('\n'))));
    }

    void wrongPasswordIsRefused()
    {
        const QString wrong = QStringLiteral("NotThePassword-%1").arg(QCoreApplication::applicationPid());
        const QString folder = programFolder(QStringLiteral("wrong"), QStringLiteral("telvarino_wrong"), wrong);
        privateMachine(folder);
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
        QStringList launched;
        TFrmMain::setLauncher([&](const QString &program, const QStringList &) {
            launched << QFileInfo(program).fileName();
            return true;
        });
        MessageDlgScript::Scope answers({mrOk});
        bool loginShown = false;
        ModalDriver driver;
        driver.add("TFrmLogIn", [&](QWidget *w) {
            loginShown = true;
            QTest::keyClick(w, Qt::Key_Escape);
        });
        driver.start();
        {
            TFrmMain w;
            QVERIFY(!w.StartUp());
            QVERIFY(w.StationEnded());
        }
        qInstallMessageHandler(previous);
        TFrmMain::setLauncher({});
        QVERIFY(!loginShown);
        QCOMPARE(answers.texts().size(), 1);
        QVERIFY(answers.texts().first().contains(S("ارتباط با بانك اطلاعاتي برقرار نشد.")));
        QCOMPARE(launched, QStringList{QStringLiteral("SqlSetup")});
        // The password is in no message, no log line and no server log.
        QVERIFY(!logged.isEmpty());
        for (const QString &text : answers.texts() + logged)
            QVERIFY2(!text.contains(wrong) && !text.contains(password), qPrintable(text));
        QFile log(data + QStringLiteral("/server.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray serverLog = log.readAll();
        QVERIFY(!serverLog.contains(wrong.toUtf8()) && !serverLog.contains(password.toUtf8()));
        QVERIFY(databases(QStringLiteral("telvarino_wrong")).isEmpty());
    }

    void killedCreationLeavesNoDatabase()
    {
        const QString name = QStringLiteral("telvarino_killed");
        const QString folder = programFolder(QStringLiteral("killed"), name, password);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--die-after-third-file"), folder, name});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // Only the half-built database under its building name.
        QCOMPARE(databases(name), QStringList{TBaseDatabase::BuildingName(name)});

        // The next start drops it and builds the database whole.
        privateMachine(folder);
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("next_start"));
        AttachDbConnectionString().applyTo(server);
        QString error;
        QCOMPARE(TBaseDatabase::ensureDatabase(server, name, &error), TBaseDatabase::Created);
        QCOMPARE(databases(name), QStringList{name});
        QCOMPARE(stateOf(name), whole(name));

        // A building copy found beside the database (its station died after
        // another had made it) goes at the next start too.
        {
            QSqlDatabase db = remote(QStringLiteral("postgres"));
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE %1").arg(TBaseDatabase::BuildingName(name))));
            db.close();
        }
        QCOMPARE(TBaseDatabase::ensureDatabase(server, name, &error), TBaseDatabase::Existed);
        server = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("next_start"));
        QCOMPARE(databases(name), QStringList{name});
    }

    void twoStationsStartingAtOnce()
    {
        const QString name = QStringLiteral("telvarino_pair");
        // The test holds the turn at creating the database until both
        // stations wait for it, so they surely come at once.
        QSqlDatabase holder = remote(QStringLiteral("postgres"));
        QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
        QSqlQuery turn(holder);
        turn.prepare(QStringLiteral("SELECT pg_advisory_lock(hashtextextended(?, 0))"));
        turn.addBindValue(TBaseDatabase::CreationLockKey(name));
        QVERIFY(turn.exec());
        QList<QProcess *> stations;
        for (const QString &which : {QStringLiteral("pair1"), QStringLiteral("pair2")}) {
            auto *p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--station"), programFolder(which, name, password)});
            stations << p;
        }
        int waiting = 0;
        QSqlQuery waiters(holder);
        for (int i = 0; i < 3000 && waiting < 2; ++i) {
            if (stations[0]->state() == QProcess::NotRunning && stations[1]->state() == QProcess::NotRunning)
                break;
            QTest::qWait(20);
            if (waiters.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted"))
                && waiters.next())
                waiting = waiters.value(0).toInt();
        }
        waiters.finish();
        turn.prepare(QStringLiteral("SELECT pg_advisory_unlock(hashtextextended(?, 0))"));
        turn.addBindValue(TBaseDatabase::CreationLockKey(name));
        QVERIFY(turn.exec());
        turn.finish();
        holder.close();
        QCOMPARE(waiting, 2);
        for (QProcess *p : std::as_const(stations)) {
            QVERIFY(p->waitForFinished(180000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);   // logged in
            delete p;
        }
        QCOMPARE(databases(name), QStringList{name});
        QCOMPARE(stateOf(name), whole(name));
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--station"))
        return stationProcess(args.at(2));
    if (args.size() >= 4 && args.at(1) == QLatin1String("--die-after-third-file"))
        return dieAfterThirdFile(args.at(2), args.at(3));
    TstRemoteStation test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remotestation.moc"
