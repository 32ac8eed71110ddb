/*
 * Tests the workstation helpers against a temporary tree whose names mix upper and lower case.
 * Covered are case-blind path resolution and the program folder, the code page 1256 encoder and
 * decoder, and the per-user temporary folder. The station's address and names and the recorded
 * keyboard layout are checked too. initTestCase builds the tree once before any other test, and
 * the resolution and program-folder tests depend on it.
 */
#include <QtTest>

#include "Cp1256.h"
#include "KeyboardLayout.h"
#include "Machine.h"
#include "ProgramFolder.h"

#include <sys/stat.h>
#include <unistd.h>

// The stand-ins for the workstation: files found without regard to case,
// code page 1256 text, the user's own temporary folder, the station address.
class TstPlatformBasics : public QObject
{
    Q_OBJECT
    QTemporaryDir tree;

    // Missing parent folders are made first, then an empty file. A failure aborts the run because
    // later tests rely on the tree.
    static void touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", qPrintable(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        touch(tree.filePath(QStringLiteral("pVip/Salam.Wav")));
        touch(tree.filePath(QStringLiteral("pMenu/Menu1.wav")));
        touch(tree.filePath(QStringLiteral("pRep/Std/Card.HTML")));
        touch(tree.filePath(QStringLiteral("Same/a.txt")));
        // a.txt and A.txt side by side give the resolver two names that differ only in case.
        touch(tree.filePath(QStringLiteral("Same/A.txt")));
    }

    void resolveNoCase_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "pVip/Salam.Wav" << "pVip/Salam.Wav";
        QTest::newRow("folder and file in other case") << "PVIP/salam.wav" << "pVip/Salam.Wav";
        QTest::newRow("backslashes") << "pvip\\SALAM.WAV" << "pVip/Salam.Wav";
        QTest::newRow("three levels") << "prep\\STD\\card.html" << "pRep/Std/Card.HTML";
        // The folder is matched without case, but a file that is not found keeps its name as
        // typed, so a new file lands in the existing folder.
        QTest::newRow("new file in a found folder") << "PMENU/New.wav" << "pMenu/New.wav";
        // When a folder is not found, the remaining path is returned exactly as given.
        QTest::newRow("missing folder kept as given") << "pNumber/One.Wav" << "pNumber/One.Wav";
        // With two names differing only in case, the exact spelling wins over the other match.
        QTest::newRow("exact spelling wins") << "Same/A.txt" << "Same/A.txt";
        QTest::newRow("exact spelling wins, lower") << "same/a.txt" << "Same/a.txt";
        QTest::newRow("doubled separators") << "pVip//salam.wav" << "pVip/Salam.Wav";
    }

    void resolveNoCase()
    {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        // Each result is the base path, one slash and the resolved part. Backslashes become
        // slashes, and doubled separators collapse.
        QCOMPARE(ProgramFolder::resolveNoCase(tree.path(), relative), tree.path() + QLatin1Char('/') + expected);
    }

    void programFolder()
    {
        ProgramFolder::setPath(tree.path());
        // path() ends with a slash, so a file name can be appended directly.
        QCOMPARE(ProgramFolder::path(), tree.path() + QLatin1Char('/'));
        QCOMPARE(ProgramFolder::file(QStringLiteral("PVIP\\SALAM.wav")), tree.filePath(QStringLiteral("pVip/Salam.Wav")));
        ProgramFolder::setPath(QString());
        // An empty setPath leaves the folder to ProgramFolder's own choice; only the trailing
        // slash is checked.
        QVERIFY(ProgramFolder::path().endsWith(QLatin1Char('/')));
    }

    void cp1256_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("back");
        QTest::newRow("Latin") << "Admin 123" << QByteArray("Admin 123") << "Admin 123";
        QTest::newRow("Persian word") << QStringLiteral("سلام") << QByteArray("\xD3\xE1\xC7\xE3") << QStringLiteral("سلام");
        QTest::newRow("Persian letters") << QStringLiteral("پچژگ") << QByteArray("\x81\x8D\x8E\x90") << QStringLiteral("پچژگ");
        // Persian yeh encodes to the same byte as Arabic yeh in the next row, so decoding gives
        // the Arabic form. back is also what arabicForms must return.
        QTest::newRow("Persian yeh and keh") << QString::fromUtf16(u"\u06CC\u06A9")
                                             << QByteArray("\xED\x98") << QString::fromUtf16(u"\u064A\u06A9");
        QTest::newRow("Arabic yeh and kaf") << QString::fromUtf16(u"\u064A\u0643") << QByteArray("\xED\xDF")
                                            << QString::fromUtf16(u"\u064A\u0643");
        // The zero-width non-joiner and the direction mark survive the round trip; only the yeh
        // changes form.
        QTest::newRow("zero-width non-joiner and marks")
            << QString::fromUtf16(u"\u0645\u06CC\u200C\u0631\u0648\u062F\u200F")
            << QByteArray("\xE3\xED\x9D\xD1\xE6\xCF\xFE")
            << QString::fromUtf16(u"\u0645\u064A\u200C\u0631\u0648\u062F\u200F");
        QTest::newRow("empty") << QString() << QByteArray() << QString();
    }

    void cp1256()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, back);
        QCOMPARE(Cp1256::encode(text), bytes);
        QCOMPARE(Cp1256::decode(bytes), back);
        // canEncode holds for every row, including the Persian yeh, which folds to the Arabic
        // byte.
        QVERIFY(Cp1256::canEncode(text));
        QCOMPARE(Cp1256::arabicForms(text), back);
    }

    void cp1256EveryByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // Each of the 256 byte values decodes to exactly one character, and re-encoding gives the
        // same bytes, so no byte is lost.
        QCOMPARE(Cp1256::decode(all).size(), all.size());
        QCOMPARE(Cp1256::encode(Cp1256::decode(all)), all);
        // A character outside the code page must be reported as not encodable.
        QVERIFY(!Cp1256::canEncode(QString::fromUtf16(u"\u4E2D")));
    }

    // The per-user folder lies under the temporary folder, belongs to this
    // user alone, and is never one that someone else prepared.
    void userTempDir()
    {
        QTemporaryDir tmp;
        // TMPDIR is pointed at a fresh folder so the per-user folder is made where the test can
        // inspect it. The old value is put back at the end.
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        const QString dir = Machine::userTempDir();
        // The folder name carries the effective user id, so users sharing one temporary folder
        // each get their own.
        QCOMPARE(dir, tmp.path() + QStringLiteral("/telvarino-%1/").arg(::geteuid()));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        // Only the owner may read, write or enter the folder.
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(st.st_uid, ::geteuid());
        // Widened by someone: narrowed again.
        QCOMPARE(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
        // A second call after the folder was widened to 0777 returns the same path and sets the
        // mode back to 0700.
        QCOMPARE(Machine::userTempDir(), dir);
        QCOMPARE(::stat(QFile::encodeName(dir).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);

        // A link planted in its place is not followed.
        QTemporaryDir other;
        QVERIFY(QDir(dir).removeRecursively());
        // cleanPath drops the trailing slash, so the link is created under the folder's own name.
        QVERIFY(QFile::link(other.path(), QDir::cleanPath(dir)));
        const QByteArray oldHome = qgetenv("HOME");
        // HOME is redirected so the fallback folder under .cache is created inside the temporary
        // folder, not in the real home.
        qputenv("HOME", QFile::encodeName(tmp.path() + QStringLiteral("/home")));
        const QString fallback = Machine::userTempDir();
        // With a link in place of the folder, userTempDir returns the folder under HOME instead.
        QCOMPARE(fallback, tmp.path() + QStringLiteral("/home/.cache/telvarino/tmp/"));
        qputenv("HOME", oldHome);
        qputenv("TMPDIR", oldTmp);
    }

    void ipv4Address()
    {
        const QString ip = Machine::ipv4Address();
        QHostAddress address;
        QVERIFY2(address.setAddress(ip), qPrintable(ip));
        QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
        // The host name's address would pass the checks above, so it is rejected by value.
        QVERIFY2(ip != QLatin1String("127.0.1.1"), "the host name's address is not the station's");
        QVERIFY(!Machine::computerName().isEmpty());
        QVERIFY(!Machine::userName().isEmpty());
    }

    void keyboardLayoutIsRecordedWithoutDesktop()
    {
        // Without a desktop session, a request is only recorded: requested returns the layout
        // code, and applied stays empty.
        KeyboardLayout::request(QLatin1String(KeyboardLayout::Persian));
        QCOMPARE(KeyboardLayout::requested(), QStringLiteral("00000429"));
        KeyboardLayout::request(QLatin1String(KeyboardLayout::English));
        QCOMPARE(KeyboardLayout::requested(), QStringLiteral("00000409"));
        QVERIFY(KeyboardLayout::applied().isEmpty());
    }
};

QTEST_MAIN(TstPlatformBasics)
#include "tst_platformbasics.moc"
