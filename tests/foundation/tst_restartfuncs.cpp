/*
 * Tests the helpers that lower-case names and find, end and stop programs and services by name. It
 * runs on a bare core application, and its own process id keeps the copied program's name and the
 * unknown service's name apart from anything else on the machine. The kill test starts two real
 * processes and must see both found and ended before it checks that nothing matching is left.
 */
#include <QtTest>

#include "restartFuncs.h"

// Ending the delivery programs before a restore: every instance goes.
class TstRestartFuncs : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void lowerCaseAscii_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ASCII") << "TelvarinoServer.EXE" << "telvarinoserver.exe";
        // Only A to Z change: the umlauted capitals, the Persian letters and an empty text stay as
        // they are.
        QTest::newRow("only A to Z") << QString::fromUtf16(u"ÄÖ-Kelmira_Server") << QString::fromUtf16(u"ÄÖ-kelmira_server");
        QTest::newRow("Persian untouched") << QStringLiteral("سرور A") << QStringLiteral("سرور a");
        QTest::newRow("empty") << "" << "";
    }

    void lowerCaseAscii()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(LowerCaseAscii(text), expected);
    }

    // Two instances of one program (a copy of sleep under a name of its own):
    // found by a part of the name in any case, and both ended.
    void killEndsEveryInstance()
    {
        const QString name = QStringLiteral("TvSleepSrv%1").arg(QCoreApplication::applicationPid());
        const QString program = dir.filePath(name);
        // The copy's name carries this test's process id, so no other program, and no parallel
        // run, matches it.
        QVERIFY(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), program));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser));

        QProcess first, second;
        first.start(program, {QStringLiteral("300")});
        second.start(program, {QStringLiteral("300")});
        QVERIFY(first.waitForStarted());
        QVERIFY(second.waitForStarted());

        const QString part = name.mid(2).toUpper();   // "SLEEPSRV<pid>"
        // The find is retried because a new process may not be listed at once; with two matches it
        // gives the higher process id.
        QTRY_COMPARE(FindProcessIdByExeName(part), qMax(first.processId(), second.processId()));
        // The count of ended processes comes back, here both instances and not only the one found.
        QCOMPARE(KillProcessByExeName(part), 2);
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(FindProcessIdByExeName(part), qint64(0));
        QCOMPARE(KillProcessByExeName(part), 0);
    }

    void emptyOrUnknownNameMatchesNothing()
    {
        // An empty name matches no process rather than every one, and ends none.
        QCOMPARE(FindProcessIdByExeName(QString()), qint64(0));
        QCOMPARE(KillProcessByExeName(QString()), 0);
        QCOMPARE(FindProcessIdByExeName(QStringLiteral("no-such-program-%1").arg(QCoreApplication::applicationPid())),
                 qint64(0));
    }

    // The test itself is never ended, even when its own name matches.
    void neverEndsItself()
    {
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // The test's own file name matches its own process, yet the find never returns that id.
        QVERIFY(FindProcessIdByExeName(self) != QCoreApplication::applicationPid());
    }

    void stopOfAMissingServiceFailsAtOnce()
    {
        // An empty machine name, an empty service name and a machine other than this one each make
        // the stop return false.
        QVERIFY(!StopServiceAndWait(QString(), QStringLiteral("telvarino-no-such-service-%1").arg(QCoreApplication::applicationPid()), 60000));
        QVERIFY(!StopServiceAndWait(QStringLiteral("."), QString(), 60000));
        QVERIFY(!StopServiceAndWait(QStringLiteral("OTHER-STATION-PC"), QStringLiteral("cron"), 60000));
    }
};

// A core application without GUI is enough, as the tests need only its process id and file path.
QTEST_GUILESS_MAIN(TstRestartFuncs)
#include "tst_restartfuncs.moc"
