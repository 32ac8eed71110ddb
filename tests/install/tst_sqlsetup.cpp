#include <QtTest>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>

#include "TestSupport.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// SqlSetup run as the administrator runs it: its help, and the socket folder
// of a cluster that lies too deep for a socket path. The fixture is a cluster
// in a folder about 200 characters deep, and a link planted beforehand at the
// /tmp name such a folder used to get (derived from the cluster's path), which
// points at a folder of the test's own.
class TstSqlSetup : public QObject
{
    Q_OBJECT
    QTemporaryDir root;
    QString dataDir;
    QStringList socketFolders;   // made by the cluster under test, removed at the end

    static QString program() { return TestSupport::programDir() + QStringLiteral("/SqlSetup"); }

    static int run(const QStringList &args, QString *out = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program(), args);
        if (!p.waitForFinished(180000))
            return -1;
        const QString text = QString::fromLocal8Bit(p.readAll());
        if (out)
            *out = text;
        if (p.exitCode() != 0)
            qWarning("%s", qPrintable(text));
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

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

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFileInfo(program()).isExecutable());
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
            run({QStringLiteral("stop"), QStringLiteral("--data"), dataDir});
        for (const QString &folder : std::as_const(socketFolders))
            QDir(folder).removeRecursively();
    }

    void helpIsTheCommentBlockOnly()
    {
        QString out;
        QCOMPARE(run({QStringLiteral("--help")}, &out), 0);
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

        QCOMPARE(run({QStringLiteral("start"), QStringLiteral("--data"), dataDir, QStringLiteral("--fast")}), 0);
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
        QCOMPARE(run({QStringLiteral("start"), QStringLiteral("--data"), dataDir, QStringLiteral("--fast")}), 0);
        QCOMPARE(recordedSocketFolder(), first);

        // After a stop the next start makes a new folder and the old one goes.
        QCOMPARE(run({QStringLiteral("stop"), QStringLiteral("--data"), dataDir}), 0);
        QCOMPARE(run({QStringLiteral("start"), QStringLiteral("--data"), dataDir, QStringLiteral("--fast")}), 0);
        const QString second = recordedSocketFolder();
        socketFolders << second;
        QVERIFY(second != first);
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(answers(second));
    }
};

QTEST_MAIN(TstSqlSetup)
#include "tst_sqlsetup.moc"
