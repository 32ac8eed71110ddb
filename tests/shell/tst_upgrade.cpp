#include <QtTest>
#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>

#include "FrmUpgradeIVR.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "ProgramUpdater.h"

// The online upgrade against a loopback HTTP server. Fixture: a program
// folder with the program file and a report template, and a server that
// answers each path from a table (a missing path is 404); the information
// file announces version 5.63.0 with a new program and template.
class TstUpgrade : public QObject
{
    Q_OBJECT
    QTemporaryDir temp;
    QString program;
    QTcpServer server;
    QHash<QString, QByteArray> served;

    static QByteArray sha(const QByteArray &b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

    const QByteArray newProgram = QByteArray(200000, 'P');
    const QByteArray newTemplate = "<html>karname 5.63</html>";

    QByteArray information(const QString &version = QStringLiteral("5.63.0")) const
    {
        return "Version=" + version.toUtf8() + "\n"
               "Message=سلام\\nآخرين تغييرات به شرح ذيل مي باشد\n"
               "File=telvarino|" + QByteArray::number(newProgram.size()) + "|" + sha(newProgram) + "\n"
               "File=pRep\\Karname.fr3|" + QByteArray::number(newTemplate.size()) + "|" + sha(newTemplate) + "\n";
    }

    void serve()
    {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                const QByteArray request = s->readAll();
                const QString path = QUrl::fromPercentEncoding(request.split(0x20).value(1));
                const bool found = served.contains(path);
                const QByteArray body = served.value(path);
                s->write((found ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n") + QByteArray("Content-Length: ")
                         + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                s->disconnectFromHost();
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    }

    void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Shows the window with the address given and waits until it has done.
    void runWindow(TFrmUpgradeIVR &window, const QString &address)
    {
        writeFile(program + QStringLiteral("/InitPrg.ini"), "[Upgrade]\nAddress=" + address.toUtf8() + "\n");
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.finished(), 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, &TstUpgrade::serve);
        TFrmUpgradeIVR::SetCountdownStepMs(1);
    }

    void init()
    {
        program = temp.filePath(QStringLiteral("program"));
        QDir(program).removeRecursively();
        writeFile(program + QStringLiteral("/telvarino"), "old program");
        QFile::setPermissions(program + QStringLiteral("/telvarino"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(program + QStringLiteral("/pRep/Karname.fr3"), "old template");
        ProgramFolder::setPath(program);
        served.clear();
        served[QStringLiteral("/up/info.txt")] = information();
        served[QStringLiteral("/up/telvarino")] = newProgram;
        served[QStringLiteral("/up/pRep/Karname.fr3")] = newTemplate;
    }
    void cleanup() { ProgramFolder::setPath(QString()); }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1/up/info.txt").arg(server.serverPort()); }

    // A whole upgrade is staged, leaves the running files alone, and takes
    // effect at the next start with the program still executable.
    void wholeUpgradeTakesEffectAtTheNextStart()
    {
        TFrmUpgradeIVR window;
        MessageDlgScript::Scope answers;
        runWindow(window, address());
        QVERIFY2(window.staged(), qPrintable(window.lbMessage->text() + window.RichEdit1->toPlainText()));
        QCOMPARE(answers.texts().size(), 1);
        QCOMPARE(window.PageControl1->currentIndex(), 1);
        QCOMPARE(window.lbFileTotal->text(), QStringLiteral("2"));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), QByteArray("old program"));
        QVERIFY(TProgramUpdater::applyPending(program));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), newProgram);
        QCOMPARE(read(program + QStringLiteral("/pRep/Karname.fr3")), newTemplate);
        QVERIFY(QFileInfo(program + QStringLiteral("/telvarino")).isExecutable());
        QVERIFY(!QFileInfo::exists(TProgramUpdater::pendingFolder(program)));
        QVERIFY(window.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("upgrade.png"))));
    }

    // Nothing is staged unless every file arrived whole; the message says which did not.
    void incompleteUpgradesInstallNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("lost file") << "lost" << "فايل Karname.fr3 يافت نشد.";
        QTest::newRow("bad checksum") << "damaged" << "فايل Karname.fr3 سالم دريافت نشد.";
        QTest::newRow("cut short") << "short" << "فايل Karname.fr3 سالم دريافت نشد.";
    }
    void incompleteUpgradesInstallNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const QString path = QStringLiteral("/up/pRep/Karname.fr3");
        if (fault == QLatin1String("lost"))
            served.remove(path);
        else if (fault == QLatin1String("damaged"))
            served[path] = QByteArray(newTemplate).replace("5.63", "6.00");
        else
            served[path] = newTemplate.left(10);
        TFrmUpgradeIVR window;
        MessageDlgScript::Scope answers;
        runWindow(window, address());
        QVERIFY(!window.staged());
        QVERIFY(answers.texts().isEmpty());
        QVERIFY2(window.lbMessage->text().startsWith(message), qPrintable(window.lbMessage->text()));
        QVERIFY(!QFileInfo::exists(TProgramUpdater::pendingFolder(program)));
        QCOMPARE(QDir(program).entryList({QStringLiteral("Upgrade*")}, QDir::Dirs | QDir::Hidden).size(), 0);
        QVERIFY(TProgramUpdater::applyPending(program));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), QByteArray("old program"));
    }

    void checksWithoutAnUpgrade_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::newRow("no server") << "http://127.0.0.1:1/up/info.txt" << "ارتباط با سرور برقرار نيست";
        QTest::newRow("no information file") << "missing" << "اشکال سيستمي: فايل مادر يافت نشد.";
        QTest::newRow("no address") << "" << "اشکال سيستمي: فايل مادر يافت نشد.";
        QTest::newRow("same version") << "same" << "نرم افزار شما آخرين نگارش مي باشد. و نيازي به بروزرساني نيست!";
        QTest::newRow("file outside the program") << "climbing" << "اشکال سيستمي: فايل مادر يافت نشد.";
    }
    void checksWithoutAnUpgrade()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QString url = where;
        if (where == QLatin1String("missing")) {
            served.remove(QStringLiteral("/up/info.txt"));
            url = address();
        } else if (where == QLatin1String("same")) {
            served[QStringLiteral("/up/info.txt")] = information(QStringLiteral("5.62.0"));
            url = address();
        } else if (where == QLatin1String("climbing")) {
            served[QStringLiteral("/up/info.txt")] = information() + "File=../evil|1|" + sha("x") + "\n";
            url = address();
        }
        TFrmUpgradeIVR window;
        MessageDlgScript::Scope answers;
        runWindow(window, url);
        QVERIFY(window.RichEdit1->toPlainText().contains(text));
        QCOMPARE(window.PageControl1->currentIndex(), 0);
        QVERIFY(!window.staged());
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "telvarino" << "telvarino";
        QTest::newRow("backslashes") << "pRep\\a.fr3" << "pRep/a.fr3";
        QTest::newRow("climbing") << "pRep/../../x" << "";
        QTest::newRow("absolute") << "/usr/bin/x" << "";
        QTest::newRow("drive") << "C:\\x" << "";
        QTest::newRow("the database") << "Data/postgresql.conf" << "";
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(TProgramUpdater::safeName(name), safe);
    }

    void versions()
    {
        QVERIFY(TProgramUpdater::compareVersions(QStringLiteral("5.62.10"), QStringLiteral("5.62.9")) > 0);
        QCOMPARE(TProgramUpdater::compareVersions(QStringLiteral("5.62"), QStringLiteral("5.62.0")), 0);
        QCOMPARE(TFrmUpgradeIVR::FileNameFromUrl(QStringLiteral("http://a/b/c.zip")), QStringLiteral("c.zip"));
        QCOMPARE(TFrmUpgradeIVR::FileNameFromUrl(QStringLiteral("plain")), QStringLiteral("plain"));
    }
};

QTEST_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
