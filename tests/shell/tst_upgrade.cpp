/*
 * Runs the upgrade window and TProgramUpdater end to end against an HTTP/1.0 server inside the
 * test process, bound to the loopback address. Before each test row, init rebuilds a temporary
 * program folder and the table of served bodies. Every test therefore starts from the old program,
 * the old template and a list signed with keys made once in initTestCase. A test writes the
 * address into InitPrg.ini, shows a TFrmUpgradeIVR and waits for finished(). It then checks what
 * was staged, which paths the server was asked for, and what applyPending later puts in place.
 * Faults come from the served table, the held and slow sets, TProgramUpdater's fault hook and a
 * file-size limit; cleanup clears the folder path and the hook.
 */
#include <QtTest>
#include <QCryptographicHash>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>

#include "FrmUpgradeIVR.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "ProgramUpdater.h"
#include "UpdateSignature.h"

#include <csignal>
#include <memory>
#include <sys/resource.h>

// The online upgrade against a loopback HTTP server. Fixture: a program
// folder with the program file, a report template, SqlSetup and the
// publisher's public key (a pair the test makes), and a server that answers
// each path from a table (a missing path is 404; "held" paths never answer,
// "slow" ones send a little at a time). The information file, signed with
// the test's private key, announces version 5.63.0 with a new program and
// template.
class TstUpgrade : public QObject
{
    Q_OBJECT
    QTemporaryDir temp;
    // Path of the temporary program folder, recomputed in init; setAddress, leftovers and every
    // file check build on it.
    QString program;
    // Listens on a free loopback port chosen in initTestCase; address() reads that port back, so
    // no port is hard-coded.
    QTcpServer server;
    // Maps a percent-decoded request path to its reply body; a path missing from the table gets a
    // 404 with an empty body, which is how the "lost" and "missing" rows are made.
    QHash<QString, QByteArray> served;
    // A held path is recorded but never answered, so the client waits on an open connection. A
    // slow path is answered in 1000-byte pieces by a timer.
    QSet<QString> held, slow;
    // Every path asked for, in arrival order, held ones included; tests compare it to show that
    // nothing beyond the expected files was fetched.
    QStringList requested;
    // Generated once per run. The public half of keys is written to the key file in every init,
    // while otherKeys only signs a forged list.
    UpdateSignature::KeyPair keys, otherKeys;

    // Hex SHA-256, the form each File= line carries as its third field.
    static QByteArray sha(const QByteArray &b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

    // 200,000 bytes, so the fsize row's 100,000-byte limit is hit halfway through, and the slow
    // row needs 200 ticks of 20 ms, about four seconds, to finish.
    const QByteArray newProgram = QByteArray(200000, 'P');
    const QByteArray newTemplate = "<html>karname 5.63</html>";
    const QByteArray hostileSetup = "#!/bin/sh\nrm -rf /\n";

    // Each File= line is name|size|hex digest, with the size and digest taken from the test's own
    // bodies. The template name keeps a backslash, which the updater must turn into
    // pRep/Karname.fr3 when requesting it.
    QByteArray unsignedList(const QString &version = QStringLiteral("5.63.0")) const
    {
        return "Version=" + version.toUtf8() + "\n"
               "Message=سلام\\nآخرين تغييرات به شرح ذيل مي باشد\n"
               "File=telvarino|" + QByteArray::number(newProgram.size()) + "|" + sha(newProgram) + "\n"
               "File=pRep\\Karname.fr3|" + QByteArray::number(newTemplate.size()) + "|" + sha(newTemplate) + "\n";
    }
    // The same list signed with the test's private key; forgedListsFetchNothing reuses the text
    // from its last "Signature=" to build the borrowed-signature forgery.
    QByteArray information(const QString &version = QStringLiteral("5.63.0")) const
    {
        return UpdateSignature::signList(keys.privateKey, unsignedList(version));
    }

    // Drains every pending connection. Each socket is the context of its own handlers, so they die
    // with it, and deleteLater frees it once the peer or the server closes.
    void serve()
    {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // Treats the first chunk read as the whole request. The path is the second
                // space-separated token, so "GET /up/info.txt HTTP/1.1" gives "/up/info.txt"; a
                // request with no space gives an empty path, which is then a 404.
                const QByteArray request = s->readAll();
                const QString path = QUrl::fromPercentEncoding(request.split(0x20).value(1));
                requested << path;
                // Nothing is written and nothing is closed, so only the client can end this
                // connection.
                if (held.contains(path))
                    return;
                const bool found = served.contains(path);
                const QByteArray body = served.value(path);
                // Content-Length always matches the body actually sent, so the short and long rows
                // differ from the list only in the size the list declares, not in the HTTP
                // framing.
                const QByteArray head = (found ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.0 404 Not Found\r\n")
                                        + QByteArray("Content-Length: ") + QByteArray::number(body.size())
                                        + "\r\nConnection: close\r\n\r\n";
                if (slow.contains(path)) {
                    // A thousand bytes every 20 ms: the transfer lasts seconds.
                    s->write(head);
                    // The timer is parented to the socket, so it is destroyed with it. The counter
                    // lives in a shared_ptr because the non-mutable lambda cannot change a value
                    // it captured by copy.
                    auto *timer = new QTimer(s);
                    auto sent = std::make_shared<qsizetype>(0);
                    connect(timer, &QTimer::timeout, s, [s, body, sent, timer] {
                        // Uses >= because the last piece may overshoot the size. For 200,000
                        // bytes, 200 ticks write the body and the 201st tick stops the timer and
                        // closes.
                        if (*sent >= body.size()) {
                            timer->stop();
                            s->disconnectFromHost();
                            return;
                        }
                        s->write(body.mid(*sent, 1000));
                        *sent += 1000;
                    });
                    timer->start(20);
                    return;
                }
                // The fast path sends head and body in one write; disconnectFromHost lets pending
                // data go out before the socket closes.
                s->write(head + body);
                s->disconnectFromHost();
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    }

    // Creates missing parent folders first, so nested paths such as pRep/Karname.fr3 can be
    // written into a freshly emptied folder.
    void writeFile(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Yields "<missing>" for an unreadable file, so a failed QCOMPARE shows that marker rather
    // than an empty array.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Lists directories, hidden ones included, whose names start with "Upgrade" in the program
    // folder; tests expect none once a run or an apply has ended.
    QStringList leftovers() const
    {
        return QDir(program).entryList({QStringLiteral("Upgrade*")}, QDir::Dirs | QDir::Hidden);
    }

    // Rewrites InitPrg.ini with just the [Upgrade] section, so each test controls the address the
    // window will read when shown.
    void setAddress(const QString &address)
    {
        writeFile(program + QStringLiteral("/InitPrg.ini"), "[Upgrade]\nAddress=" + address.toUtf8() + "\n");
    }
    // Shows the window with the address given and waits until it has done.
    void runWindow(TFrmUpgradeIVR &window, const QString &address)
    {
        // The address goes to disk before show(), because the window starts working as soon as it
        // appears. The 30 s timeout leaves room for the slow transfers.
        setAddress(address);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.finished(), 30000);
    }
    // Stages the test's upgrade through the window.
    void stageUpgrade()
    {
        // Shared by tests that need a staged upgrade as a starting point; on failure the window's
        // status and log text become the failure message.
        TFrmUpgradeIVR window;
        // Records the text of each message dialog shown while it lives; tests read the record
        // through texts().
        MessageDlgScript::Scope answers;
        runWindow(window, address());
        QVERIFY2(window.staged(), qPrintable(window.lbMessage->text() + window.RichEdit1->toPlainText()));
    }

private Q_SLOTS:
    // SetCountdownStepMs(1) makes the window's countdown before downloading pass almost at once.
    // closingAtEachStage raises it to catch the window mid-countdown, and init sets it back.
    void initTestCase()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, &TstUpgrade::serve);
        TFrmUpgradeIVR::SetCountdownStepMs(1);
        keys = UpdateSignature::generate();
        otherKeys = UpdateSignature::generate();
    }

    // Runs before every row, and nextStartInstallsWholeVersionsOnly also calls it directly. It
    // empties the folder, then restores the old files, the public key and the served table.
    void init()
    {
        program = temp.filePath(QStringLiteral("program"));
        QDir(program).removeRecursively();
        writeFile(program + QStringLiteral("/telvarino"), "old program");
        // The old program is owner-executable, so the isExecutable checks after an apply or a
        // rollback show that the bit survives replacement.
        QFile::setPermissions(program + QStringLiteral("/telvarino"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(program + QStringLiteral("/pRep/Karname.fr3"), "old template");
        writeFile(program + QStringLiteral("/SqlSetup"), "the real SqlSetup");
        writeFile(TProgramUpdater::keyFile(program), UpdateSignature::keyText(keys.publicKey));
        // Points the code under test at the temporary folder; cleanup resets it to an empty path.
        ProgramFolder::setPath(program);
        served.clear();
        held.clear();
        slow.clear();
        requested.clear();
        // Served paths sit beside /up/info.txt, because the files are fetched relative to the
        // list's own URL, for example /up/ plus telvarino.
        served[QStringLiteral("/up/info.txt")] = information();
        served[QStringLiteral("/up/telvarino")] = newProgram;
        served[QStringLiteral("/up/pRep/Karname.fr3")] = newTemplate;
        TFrmUpgradeIVR::SetCountdownStepMs(1);
    }
    // Clears the fault hook so a failing write or rename set by one row cannot reach the next
    // test.
    void cleanup()
    {
        ProgramFolder::setPath(QString());
        TProgramUpdater::setFaultHook({});
    }

    QString address() const { return QStringLiteral("http://127.0.0.1:%1/up/info.txt").arg(server.serverPort()); }

    // A whole upgrade is staged, leaves the running files alone, and takes
    // effect at the next start with the program still executable.
    void wholeUpgradeTakesEffectAtTheNextStart()
    {
        // Before applyPending the running program is still the old one. Afterwards both files are
        // new and the staging folders are gone. The screenshot is saved beside the test binary.
        TFrmUpgradeIVR window;
        MessageDlgScript::Scope answers;
        runWindow(window, address());
        QVERIFY2(window.staged(), qPrintable(window.lbMessage->text() + window.RichEdit1->toPlainText()));
        // A successful staging shows exactly one message dialog, which its scope records; page 1
        // and a file total of "2" reflect the two File lines.
        QCOMPARE(answers.texts().size(), 1);
        QCOMPARE(window.PageControl1->currentIndex(), 1);
        QCOMPARE(window.lbFileTotal->text(), QStringLiteral("2"));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), QByteArray("old program"));
        QVERIFY(TProgramUpdater::applyPending(program));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), newProgram);
        QCOMPARE(read(program + QStringLiteral("/pRep/Karname.fr3")), newTemplate);
        QVERIFY(QFileInfo(program + QStringLiteral("/telvarino")).isExecutable());
        QVERIFY(leftovers().isEmpty());
        QVERIFY(window.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("upgrade.png"))));
    }

    // Nothing is fetched from a list the publisher did not sign, however
    // it names its files: SqlSetup stays the real one.
    void forgedListsFetchNothing_data()
    {
        QTest::addColumn<QString>("forgery");
        QTest::newRow("unsigned") << "unsigned";
        QTest::newRow("signed with another key") << "other key";
        QTest::newRow("changed after signing") << "changed";
        QTest::newRow("another list's signature") << "borrowed";
        QTest::newRow("a signature line of garbage") << "garbage";
    }
    void forgedListsFetchNothing()
    {
        QFETCH(QString, forgery);
        // Adds a File line naming the existing SqlSetup and serves a matching body, so only the
        // signature check can stop the fetch; requested then proves it was never asked for.
        const QByteArray hostile = unsignedList() + "File=SqlSetup|" + QByteArray::number(hostileSetup.size()) + "|"
                                   + sha(hostileSetup) + "\n";
        served[QStringLiteral("/up/SqlSetup")] = hostileSetup;
        QByteArray list;
        // The five forgeries: no signature; a valid signature by the wrong key; the genuine signed
        // list with a SqlSetup line inserted before telvarino; the extended list with the genuine
        // list's signature attached; and a signature line that is not base64.
        if (forgery == QLatin1String("unsigned"))
            list = hostile;
        else if (forgery == QLatin1String("other key"))
            list = UpdateSignature::signList(otherKeys.privateKey, hostile);
        else if (forgery == QLatin1String("changed"))
            list = information().replace("File=telvarino", QByteArray("File=SqlSetup|" + QByteArray::number(hostileSetup.size())
                                                                            + "|" + sha(hostileSetup) + "\nFile=telvarino"));
        else if (forgery == QLatin1String("borrowed"))
            list = hostile + information().mid(information().lastIndexOf("Signature="));
        else
            list = hostile + "Signature=not base64 at all\n";
        served[QStringLiteral("/up/info.txt")] = list;
        TFrmUpgradeIVR window;
        MessageDlgScript::Scope answers;
        runWindow(window, address());
        // Every forgery ends with the same NotSignedText, with only the list fetched, nothing
        // staged, and no dialog shown.
        QCOMPARE(window.RichEdit1->toPlainText(), TFrmUpgradeIVR::NotSignedText());
        QVERIFY(!window.staged());
        QCOMPARE(requested, QStringList{QStringLiteral("/up/info.txt")});
        QCOMPARE(read(program + QStringLiteral("/SqlSetup")), QByteArray("the real SqlSetup"));
        QVERIFY(leftovers().isEmpty());
        QVERIFY(answers.texts().isEmpty());
    }

    // Nothing is staged unless every file arrived whole; the message says which did not.
    void incompleteUpgradesInstallNothing_data()
    {
        // Each row pairs a fault with the expected start of lbMessage. Replacing "5.63" with
        // "6.00" keeps the template's length, so only its digest is wrong; "short" keeps 10 bytes
        // and "long" adds 8.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("lost file") << "lost" << "فايل Karname.fr3 يافت نشد.";
        QTest::newRow("bad checksum") << "damaged" << "فايل Karname.fr3 سالم دريافت نشد.";
        QTest::newRow("cut short") << "short" << "فايل Karname.fr3 سالم دريافت نشد.";
        QTest::newRow("longer than listed") << "long" << "فايل Karname.fr3 سالم دريافت نشد.";
        QTest::newRow("a write fails") << "write" << "فايل telvarino روي ديسک نوشته نشد";
        QTest::newRow("larger than the files may grow") << "fsize" << "فايل telvarino روي ديسک نوشته نشد";
    }
    void incompleteUpgradesInstallNothing()
    {
        // All network faults hit the template, which is listed after the program, so the program
        // may already be downloaded when the run fails and must still be discarded.
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const QString path = QStringLiteral("/up/pRep/Karname.fr3");
        if (fault == QLatin1String("lost"))
            served.remove(path);
        else if (fault == QLatin1String("damaged"))
            served[path] = QByteArray(newTemplate).replace("5.63", "6.00");
        else if (fault == QLatin1String("short"))
            served[path] = newTemplate.left(10);
        else if (fault == QLatin1String("long"))
            served[path] = newTemplate + "and more";
        else if (fault == QLatin1String("write"))
            TProgramUpdater::setFaultHook([](const QString &operation, const QString &file) {
                // The hook receives an operation and a file path. Returning true makes that
                // operation fail for that file, as the expected "not written" message for
                // telvarino shows.
                return operation == QLatin1String("write") && file.endsWith(QLatin1String("/telvarino"));
            });
        // A file may grow to 100,000 bytes here: the disk is full half way
        // through the 200,000-byte program, as far as the writes can tell.
        rlimit old{};
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of killing
        // the test process. The old limit is saved here so it can be restored.
        if (fault == QLatin1String("fsize")) {
            std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
            rlimit small = old;
            small.rlim_cur = 100000;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        TFrmUpgradeIVR window;
        MessageDlgScript::Scope answers;
        runWindow(window, address());
        // The limit is restored right after the run, before this test or a later one writes larger
        // files.
        if (fault == QLatin1String("fsize"))
            setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!window.staged());
        QVERIFY(answers.texts().isEmpty());
        QVERIFY2(window.lbMessage->text().startsWith(message), qPrintable(window.lbMessage->text()));
        QVERIFY(window.lbMessage->text().contains(QStringLiteral("بروز رساني انجام نشد")));
        QVERIFY(leftovers().isEmpty());
        // With nothing staged, applyPending still returns true and leaves the old program in
        // place.
        QVERIFY(TProgramUpdater::applyPending(program));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), QByteArray("old program"));
    }

    // The next start puts nothing in place unless every staged file is
    // whole, and when a file cannot be put in place the ones already moved
    // go back: the folder is the old version or the new one, never a mix.
    void nextStartInstallsWholeVersionsOnly()
    {
        // After staging, the pending folder exists while the running files are untouched.
        stageUpgrade();
        const QString pending = TProgramUpdater::pendingFolder(program);
        QVERIFY(QFileInfo(pending).isDir());

        // The second file cannot be put in place: the first goes back.
        int renames = 0;
        // Fails only the first rename into pRep, counted through the captured reference. The
        // program has been moved by then, and the test expects it to be moved back with its
        // executable bit.
        TProgramUpdater::setFaultHook([&](const QString &operation, const QString &file) {
            return operation == QLatin1String("rename") && file.startsWith(program + QStringLiteral("/pRep/"))
                   && ++renames == 1;
        });
        QString error;
        QVERIFY(!TProgramUpdater::applyPending(program, &error));
        QVERIFY(error.contains(QStringLiteral("Karname.fr3")));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), QByteArray("old program"));
        QCOMPARE(read(program + QStringLiteral("/pRep/Karname.fr3")), QByteArray("old template"));
        QVERIFY(QFileInfo(program + QStringLiteral("/telvarino")).isExecutable());

        // The next start tries again and succeeds.
        TProgramUpdater::setFaultHook({});
        // With the hook cleared, the same pending folder applies completely, showing that a failed
        // apply leaves it usable.
        QVERIFY(TProgramUpdater::applyPending(program, &error));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), newProgram);
        QCOMPARE(read(program + QStringLiteral("/pRep/Karname.fr3")), newTemplate);
        QVERIFY(leftovers().isEmpty());

        // A staged file changed after it was checked: nothing moves.
        init();
        // init has just rebuilt the folder at the same path, so pending still names the right
        // staging folder for this new run.
        stageUpgrade();
        // Finds the staged program at any depth and shrinks it from 200,000 to 1000 bytes, so it
        // no longer matches the checked size; applyPending must then refuse every file.
        QDirIterator it(pending, {QStringLiteral("telvarino")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(it.hasNext());
        QVERIFY(QFile::resize(it.next(), 1000));
        QVERIFY(!TProgramUpdater::applyPending(program, &error));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), QByteArray("old program"));
        QCOMPARE(read(program + QStringLiteral("/pRep/Karname.fr3")), QByteArray("old template"));
        QVERIFY(leftovers().isEmpty());
    }

    void checksWithoutAnUpgrade_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::newRow("no server") << "http://127.0.0.1:1/up/info.txt" << "ارتباط با سرور برقرار نيست";
        QTest::newRow("no information file") << "missing" << "اشکال سيستمي: فايل مادر يافت نشد.";
        QTest::newRow("no address") << "" << TFrmUpgradeIVR::NoAddressText();
        QTest::newRow("not a web address") << "file:///etc/passwd" << TFrmUpgradeIVR::BadAddressText();
        QTest::newRow("no public key") << "no key" << TFrmUpgradeIVR::NotSetUpText();
        QTest::newRow("same version") << "same" << "نرم افزار شما آخرين نگارش مي باشد. و نيازي به بروزرساني نيست!";
        QTest::newRow("file outside the program") << "climbing" << "اشکال سيستمي: فايل مادر يافت نشد.";
        QTest::newRow("an endless list") << "huge" << "اشکال سيستمي: فايل مادر يافت نشد.";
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
            // Serves a correctly signed list announcing 5.62.0, which the window must answer with
            // its "latest version" text.
            served[QStringLiteral("/up/info.txt")] = information(QStringLiteral("5.62.0"));
            url = address();
        } else if (where == QLatin1String("climbing")) {
            // The list is correctly signed, so only the name check can reject "../evil". It
            // reports the same text as a missing list.
            served[QStringLiteral("/up/info.txt")] = UpdateSignature::signList(
                keys.privateKey, unsignedList() + "File=../evil|1|" + sha("x") + "\n");
            url = address();
        } else if (where == QLatin1String("huge")) {
            // Ten bytes over MaxListSize; the row expects the same text as a missing list.
            served[QStringLiteral("/up/info.txt")] = QByteArray(TProgramUpdater::MaxListSize + 10, '#');
            url = address();
        } else if (where == QLatin1String("no key")) {
            QFile::remove(TProgramUpdater::keyFile(program));
            url = address();
        }
        TFrmUpgradeIVR window;
        MessageDlgScript::Scope answers;
        runWindow(window, url);
        QVERIFY2(window.RichEdit1->toPlainText().contains(text), qPrintable(window.RichEdit1->toPlainText()));
        QCOMPARE(window.PageControl1->currentIndex(), 0);
        QVERIFY(!window.staged());
        // Without a public key the window gives up before any request reaches the server.
        if (where == QLatin1String("no key"))
            QVERIFY(requested.isEmpty());
    }

    // Closing the window, or "انصراف", at any stage ends the transfer: no
    // late signal reaches the freed window, nothing is left half-written, and
    // nothing more is fetched.
    void closingAtEachStage_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("closed while checking") << "check" << false;
        QTest::newRow("closed during the countdown") << "countdown" << false;
        QTest::newRow("closed while downloading") << "download" << false;
        QTest::newRow("cancelled while downloading") << "download" << true;
    }
    void closingAtEachStage()
    {
        QFETCH(QString, stage);
        QFETCH(bool, cancel);
        // "check" holds the list so the window sits mid-check; "countdown" slows each countdown
        // step to 200 ms; "download" dribbles the program for about four seconds.
        if (stage == QLatin1String("check"))
            held.insert(QStringLiteral("/up/info.txt"));
        if (stage == QLatin1String("countdown"))
            TFrmUpgradeIVR::SetCountdownStepMs(200);
        if (stage == QLatin1String("download"))
            slow.insert(QStringLiteral("/up/telvarino"));
        setAddress(address());
        MessageDlgScript::Scope answers;
        // Created on the heap because the test deletes it itself after close; the 300 ms wait
        // afterwards lets any late timer, socket signal or reply arrive with the window already
        // freed.
        auto *window = new TFrmUpgradeIVR;
        window->show();
        // Each stage is reached before closing: the list was requested, the countdown is running,
        // or part of the program has arrived, shown by a progress value above zero.
        if (stage == QLatin1String("check"))
            QTRY_VERIFY(requested.contains(QStringLiteral("/up/info.txt")));
        else if (stage == QLatin1String("countdown"))
            QTRY_VERIFY(window->countingDown());
        else
            QTRY_VERIFY(window->ProgressBar1->value() > 0);
        if (cancel) {
            // BitBtn1 cancels at once: the status ends with the cancel text and finished() is true
            // before close() is called.
            window->BitBtn1->click();
            QVERIFY(window->lbMessage->text().endsWith(QStringLiteral("عمليات بروز رساني کنسل شد")));
            QVERIFY(window->finished());
            window->close();
        } else {
            window->close();
        }
        QVERIFY(window->finished());
        QVERIFY(!window->staged());
        delete window;   // as the opener does once the window is closed
        QTest::qWait(300);
        QVERIFY(leftovers().isEmpty());
        // The template is never requested in any stage, and the program only in the download
        // stage, where it was already in flight.
        QVERIFY(!requested.contains(QStringLiteral("/up/pRep/Karname.fr3")));
        if (stage != QLatin1String("download"))
            QVERIFY(!requested.contains(QStringLiteral("/up/telvarino")));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), QByteArray("old program"));
        QVERIFY(answers.texts().isEmpty());
    }

    // The publisher's tool makes a key pair and signs a list the updater
    // accepts with that public key beside the program.
    void signingTool()
    {
        // The signing tool is found relative to the test binary's folder.
        const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../../tools/sign-update/sign-update"));
        QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));
        const QString privateKey = temp.filePath(QStringLiteral("publisher.key"));
        const QString list = temp.filePath(QStringLiteral("upgrade.txt"));
        QFile::remove(privateKey);
        QFile::remove(TProgramUpdater::keyFile(program));
        // keygen writes the private key and the public key file the updater reads. The private key
        // must be unreadable by group and others, and a second keygen onto the same private key
        // must fail.
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("keygen"), privateKey, TProgramUpdater::keyFile(program)}), 0);
        QVERIFY(!(QFile::permissions(privateKey) & (QFile::ReadGroup | QFile::ReadOther)));
        // A second keygen never overwrites the publisher's key.
        QVERIFY(QProcess::execute(tool, {QStringLiteral("keygen"), privateKey, temp.filePath(QStringLiteral("x.pub"))}) != 0);
        writeFile(list, unsignedList());
        // sign rewrites the list file itself, which is then served as is and must stage and apply
        // with the tool's key.
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("sign"), privateKey, list}), 0);
        served[QStringLiteral("/up/info.txt")] = read(list);
        stageUpgrade();
        QVERIFY(TProgramUpdater::applyPending(program));
        QCOMPARE(read(program + QStringLiteral("/telvarino")), newProgram);
    }

    // safeName returns the name with slashes for separators, or empty for a rejected name: one
    // that climbs out, an absolute path, a drive letter, or a name under Data.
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

    // Versions compare component by component as numbers, so 10 beats 9, and missing components
    // count as zero. FileNameFromUrl keeps the last path segment, or the whole text when there is
    // no slash.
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
