/*
 * Points TMPDIR at a private temporary folder for the whole run, so GetTempDir and the station
 * file land there, and puts the old value back at the end. GetStationCode reads that file. A
 * MessageDlgScript::Scope lists, through messages(), the messages raised while it lives, so the
 * tests can check the warning for a missing file. SwitchKeyboardLayout is checked through
 * KeyboardLayout::requested(), after each row resets it to a marker value. CopyProgressStep and
 * CopyFileWithProgress are checked on sizes around block edges, with and without a QProgressBar,
 * and on failing paths.
 */
#include <QtTest>
#include <QProgressBar>

#include "KeyboardLayout.h"
#include "MessageDlgPersian.h"
#include "SysUtil.h"

// The station's routines for its workstation: the station code file in the
// user's temporary folder, the keyboard letters and the file copy with a bar.
class TstWorkstation : public QObject
{
    Q_OBJECT
    QTemporaryDir tmp;
    // Holds the caller's TMPDIR so cleanupTestCase can restore it.
    QByteArray oldTmpDir;

    // GetTempDir ends in a slash, as tempDirIsTheUsersOwn checks, so the name is appended
    // directly.
    QString stationFile() const { return GetTempDir() + QStringLiteral("IpSt.txt"); }

private Q_SLOTS:
    void initTestCase()
    {
        oldTmpDir = qgetenv("TMPDIR");
        // Set before any test slot runs, so every GetTempDir call in this run resolves under tmp.
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    }
    void cleanupTestCase() { qputenv("TMPDIR", oldTmpDir); }

    void tempDirIsTheUsersOwn()
    {
        const QString dir = GetTempDir();
        // Requires a subfolder of tmp, not tmp itself.
        QVERIFY(dir.startsWith(tmp.path() + QLatin1Char('/')));
        QVERIFY(dir.endsWith(QLatin1Char('/')));
        QVERIFY(QFileInfo(dir).isDir());
    }

    void stationCode_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        // Only the first line counts, trimmed of blanks. CR LF and LF both end it. An empty first
        // line gives an empty code even when later lines hold one, and none of these rows raises a
        // message.
        QTest::newRow("address alone") << QByteArray("192.168.1.20") << "192.168.1.20";
        QTest::newRow("blanks and a second line") << QByteArray("  10.0.0.7   \r\n10.0.0.8\r\n") << "10.0.0.7";
        QTest::newRow("LF line end") << QByteArray("172.16.0.3\n") << "172.16.0.3";
        QTest::newRow("empty file") << QByteArray("") << "";
        QTest::newRow("empty first line") << QByteArray("\r\n10.0.0.9\r\n") << "";
    }

    void stationCode()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QFile f(stationFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        MessageDlgScript::Scope answers;
        QCOMPARE(GetStationCode(), expected);
        QVERIFY(answers.messages().isEmpty());
    }

    void missingStationCodeWarns()
    {
        QFile::remove(stationFile());
        MessageDlgScript::Scope answers;
        // With no file the code is "0", and exactly one warning is raised, with an OK button and
        // an empty title.
        QCOMPARE(GetStationCode(), QStringLiteral("0"));
        QCOMPARE(answers.messages().size(), 1);
        const PersianMessage m = answers.messages().constFirst();
        QCOMPARE(m.message, QString::fromUtf16(u"کاربر گرامي : ") + QLatin1Char('\r') + QString::fromUtf16(u"کد دستگاه شما مشخص نيست. لطفا با مدير سيستم تماس بگيريد."));
        QVERIFY(m.title.isEmpty());
        QCOMPARE(m.buttons, TMsgDlgButtons(mbOK));
        QCOMPARE(m.type, mtWarning);
    }

    void keyboardLetters_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("layout");
        // Only the single letters E/e and F/f choose a layout. Anything else leaves the marker
        // from keyboardLetters in place.
        QTest::newRow("E") << "E" << "00000409";
        QTest::newRow("e") << "e" << "00000409";
        QTest::newRow("F") << "F" << "00000429";
        QTest::newRow("f") << "f" << "00000429";
        QTest::newRow("empty does nothing") << "" << "unchanged";
        QTest::newRow("a word beginning with E does nothing") << "English" << "unchanged";
        QTest::newRow("another letter does nothing") << "P" << "unchanged";
    }

    void keyboardLetters()
    {
        QFETCH(QString, letter);
        QFETCH(QString, layout);
        // Marker value: if it is still requested after the call, the call did nothing.
        KeyboardLayout::request(QStringLiteral("unchanged"));
        SwitchKeyboardLayout(letter);
        QCOMPARE(KeyboardLayout::requested(), layout);
    }

    void copyProgressStep_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("step");
        // Worked sizes: 0 bytes gives step 0. Up to 2048 bytes the step equals the size. 2049
        // bytes gives 1. 8 MiB (8 << 20 = 8388608 bytes) gives 4096.
        QTest::newRow("empty") << qint64(0) << 0;
        QTest::newRow("2048 bytes") << qint64(2048) << 2048;
        QTest::newRow("2049 bytes") << qint64(2049) << 1;
        QTest::newRow("8 MiB") << qint64(8 << 20) << 4096;
    }

    void copyProgressStep()
    {
        QFETCH(qint64, size);
        QFETCH(int, step);
        QCOMPARE(CopyProgressStep(size), step);
    }

    void copyFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("withBar");
        // Sizes sit around the 16384-byte block used in these rows: empty, one byte, exactly one
        // block, and three blocks plus 7.
        QTest::newRow("empty, with bar") << 0 << true;
        QTest::newRow("one byte") << 1 << true;
        QTest::newRow("2048 bytes") << 2048 << true;
        QTest::newRow("one block exactly") << 16384 << true;
        QTest::newRow("several blocks") << 16384 * 3 + 7 << true;
        QTest::newRow("several blocks, no bar") << 16384 * 3 + 7 << false;
    }

    void copyFile()
    {
        QFETCH(int, size);
        QFETCH(bool, withBar);
        QByteArray data(size, Qt::Uninitialized);
        // The byte pattern depends on both position and size, so a block written at the wrong
        // offset changes the compare.
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 131 + size) & 0xFF);
        const QString source = tmp.filePath(QStringLiteral("source.jpg"));
        const QString target = tmp.filePath(QStringLiteral("Main_BackGround.Jpg"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(data);
            f.close();
            // Reopened for append so setFileTime has an open handle without cutting the data just
            // written.
            QVERIFY(f.open(QIODevice::Append));
            QVERIFY(f.setFileTime(QDateTime(QDate(2020, 3, 20), QTime(8, 30)), QFileDevice::FileModificationTime));
        }
        {
            QFile old(target);   // an older, longer target is replaced whole
            QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The old target is 100 bytes longer, so any tail left behind would make the compare
            // fail.
            old.write(QByteArray(size + 100, 'x'));
        }
        QProgressBar bar;
        QVERIFY(CopyFileWithProgress(source, target, withBar ? &bar : nullptr));
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), data);
        // The copy must carry the source's modification time.
        QCOMPARE(QFileInfo(target).lastModified(), QDateTime(QDate(2020, 3, 20), QTime(8, 30)));
        if (withBar) {
            QCOMPARE(bar.minimum(), 0);
            // The bar runs from 0 to the size and ends full. For an empty file all three values
            // are 0.
            QCOMPARE(bar.maximum(), size);
            QCOMPARE(bar.value(), size);
        }
    }

    void copyFileFailures()
    {
        const QString target = tmp.filePath(QStringLiteral("kept.jpg"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("old picture");
        }
        QProgressBar bar;
        // A missing source and a target in a missing folder both return false. The file passed
        // first as target and then as source keeps its bytes.
        QVERIFY(!CopyFileWithProgress(tmp.filePath(QStringLiteral("no-such.jpg")), target, &bar));
        QVERIFY(!CopyFileWithProgress(target, tmp.filePath(QStringLiteral("no/such/folder/x.jpg")), &bar));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old picture"));
    }
};

// QTEST_MAIN gives the application object that QProgressBar needs.
QTEST_MAIN(TstWorkstation)
#include "tst_workstation.moc"
