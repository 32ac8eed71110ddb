/*
 * Checks TIniFile against hand-written settings files. Each test writes raw bytes to its own
 * numbered file in a temporary folder and opens that file with TIniFile. It then compares either
 * what the reader returns or what the writer leaves on disk, byte for byte. Reading is checked for
 * values taken as typed, sections and keys matched without case, first-match rules, the byte order
 * mark and code page 1256 files. Writing is checked for keeping untouched lines, spelling and line
 * ends, placing new keys and sections, and switching a code page file to UTF-8 only when a value
 * does not fit.
 */
#include <QtTest>

#include "Cp1256.h"
#include "IniFile.h"

// The settings files are read as the Windows stations read them: values as
// typed, names without regard to case; writing keeps everything else.
class TstIniFile : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // The static counter gives every fixture across all data rows its own name (f1.ini, f2.ini,
    // ...), so no test reads another's file. A short write aborts the run instead of letting a
    // test pass on half a file.
    QString fileWith(const QByteArray &content)
    {
        static int n = 0;
        const QString path = dir.filePath(QStringLiteral("f%1.ini").arg(++n));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            qFatal("cannot write the fixture");
        return path;
    }
    static QByteArray contentOf(const QString &path)
    {
        QFile f(path);
        // A missing file returns a marker instead of failing, so a byte comparison fails with
        // visible output.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // One CRLF file carries every read case: values with backslashes, commas, semicolons and
        // equals signs, padded and quoted values, an empty value, a commented key, and Path in two
        // sections.
        const QByteArray db = "[DataBase]\r\nServer=.\r\nType=WIN\r\nPath=C:\\Backup\\\r\n"
                              "List=a,b, c\r\nSemi=x;y ; z\r\nConn=Data Source=x;User=y\r\n"
                              "  Padded   =   value with blanks   \r\nQuoted=\"  kept  \"\r\n"
                              "Single='x'\r\nHalf=\"open\r\nEmpty=\r\n"
                              ";Commented=1\r\n[BackupAuto]\r\nPath=D:\\Bak\r\nTime=12:00\r\n";
        QTest::newRow("backslashes as typed") << db << "DataBase" << "Path" << "C:\\Backup\\";
        QTest::newRow("commas as typed") << db << "DataBase" << "List" << "a,b, c";
        QTest::newRow("semicolons inside a value") << db << "DataBase" << "Semi" << "x;y ; z";
        QTest::newRow("equals signs inside a value") << db << "DataBase" << "Conn" << "Data Source=x;User=y";
        QTest::newRow("blanks around key and value") << db << "DataBase" << "Padded" << "value with blanks";
        // Blanks around the value are trimmed first, then one outer pair of quotes is removed, so
        // the blanks inside the quotes survive.
        QTest::newRow("one pair of quotes dropped") << db << "DataBase" << "Quoted" << "  kept  ";
        QTest::newRow("single quotes dropped") << db << "DataBase" << "Single" << "x";
        QTest::newRow("unmatched quote kept") << db << "DataBase" << "Half" << "\"open";
        // A key with nothing after the equals sign exists and gives the empty string, not the
        // caller's default.
        QTest::newRow("empty value is not the default") << db << "DataBase" << "Empty" << "";
        QTest::newRow("section and key without case") << db << "dATAbASE" << "sErVeR" << ".";
        QTest::newRow("same key in the other section") << db << "backupauto" << "PATH" << "D:\\Bak";
        QTest::newRow("commented key is missing") << db << "DataBase" << "Commented" << "<default>";
        QTest::newRow("key of another section is missing") << db << "BackupAuto" << "Server" << "<default>";
        QTest::newRow("missing section") << db << "Other" << "Server" << "<default>";
        QTest::newRow("LF line ends") << QByteArray("[a]\nk=v\\\n") << "A" << "K" << "v\\";
        QTest::newRow("no line end at the end") << QByteArray("[a]\nk=last") << "a" << "k" << "last";
        // When two keys in a section differ only in case, the earlier line answers.
        QTest::newRow("first of two keys wins") << QByteArray("[a]\nk=1\nK=2\n") << "a" << "k" << "1";
        QTest::newRow("blanks inside the header") << QByteArray("[ Data Base ]\nk=1\n") << "data base" << "k" << "1";
        QTest::newRow("lines before any section ignored") << QByteArray("k=0\n[a]\nk=1\n") << "a" << "k" << "1";
        // The three leading bytes are the UTF-8 byte order mark. It must be dropped before the
        // header is recognised, and the rest read as UTF-8.
        QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xEF\xBB\xBF[a]\nk=\xD8\xB3\n") << "a" << "k"
                                                    << QString(QChar(0x0633));
        QTest::newRow("code page 1256 file") << QByteArray("[a]\nName=\xD3\xE1\xC7\xE3\n") << "a" << "name"
                                             << QStringLiteral("سلام");
    }

    void read()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const TIniFile ini(fileWith(content));
        QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), expected);
        // The default marker doubles as the missing flag: valueExists must be true exactly for
        // rows whose expected value is not <default>.
        QCOMPARE(ini.valueExists(section, key), expected != QLatin1String("<default>"));
    }

    void missingFileGivesDefaults()
    {
        // A path that does not exist is not an error; every read returns the caller's default.
        const TIniFile ini(dir.filePath(QStringLiteral("none.ini")));
        QCOMPARE(ini.readString(QStringLiteral("DataBase"), QStringLiteral("Server"), QStringLiteral(".")),
                 QStringLiteral("."));
        QCOMPARE(ini.readInteger(QStringLiteral("a"), QStringLiteral("b"), 7), 7);
        QVERIFY(!ini.sectionExists(QStringLiteral("DataBase")));
    }

    void numbersAndLists()
    {
        // Section n holds 12, a non-number, a padded hexadecimal literal and zero. Section m is
        // empty, and N differs from n only in case.
        const TIniFile ini(fileWith("[n]\nA=12\nB=x\nC= 0x1F \nD=0\n[m]\n[N]\nE=1\n"));
        QCOMPARE(ini.readInteger(QStringLiteral("n"), QStringLiteral("a"), -1), 12);
        QCOMPARE(ini.readInteger(QStringLiteral("n"), QStringLiteral("b"), -1), -1);
        // The blanks around 0x1F are trimmed and the prefix read as hexadecimal, giving 31.
        QCOMPARE(ini.readInteger(QStringLiteral("n"), QStringLiteral("c"), -1), 31);
        // The text 0 reads as false even though the default is true; only the missing zz falls
        // back to the default.
        QCOMPARE(ini.readBool(QStringLiteral("n"), QStringLiteral("d"), true), false);
        QCOMPARE(ini.readBool(QStringLiteral("n"), QStringLiteral("zz"), true), true);
        // Asking for N returns the keys of the first section that matches without case, n, so E
        // from the later N section is not listed.
        QCOMPARE(ini.readSection(QStringLiteral("N")), QStringList({"A", "B", "C", "D"}));
        // Section names come back in file order and original spelling, including the empty m and
        // the case twin N.
        QCOMPARE(ini.readSections(), QStringList({"n", "m", "N"}));
    }

    // Updating keeps comments, unknown lines, blank lines, the key's own
    // spelling and the CRLF line ends; new keys join the end of their section.
    void writeKeepsTheRest()
    {
        const QString path = fileWith("; station settings\r\nstray line\r\n[DataBase]\r\nServer = old\r\n"
                                      "junk without equals\r\n\r\n[BackupAuto]\r\nPath=C:\\\r\n");
        TIniFile ini(path);
        // The key is matched without case, and its spelling and the blank before the equals sign
        // are kept. Only the text after the equals sign is replaced, giving Server =db,5433.
        QVERIFY(ini.writeString(QStringLiteral("database"), QStringLiteral("SERVER"), QStringLiteral("db,5433")));
        // A new key goes after the last non-blank line of its section: after the junk line, before
        // the blank line that separates it from BackupAuto.
        QVERIFY(ini.writeString(QStringLiteral("DATABASE"), QStringLiteral("DataBaseName"), QStringLiteral("Telvarino")));
        QVERIFY(ini.writeString(QStringLiteral("BackupAuto"), QStringLiteral("Time"), QStringLiteral("23:30")));
        // A missing section is appended after a blank line, with the CRLF line ends the file
        // already uses.
        QVERIFY(ini.writeString(QStringLiteral("MainForm"), QStringLiteral("Skin"), QStringLiteral("C:\\Skins\\Blue.skn")));
        QCOMPARE(contentOf(path),
                 QByteArray("; station settings\r\nstray line\r\n[DataBase]\r\nServer =db,5433\r\n"
                            "junk without equals\r\nDataBaseName=Telvarino\r\n\r\n[BackupAuto]\r\nPath=C:\\\r\n"
                            "Time=23:30\r\n\r\n[MainForm]\r\nSkin=C:\\Skins\\Blue.skn\r\n"));
        // A fresh reader sees what was written.
        const TIniFile again(path);
        QCOMPARE(again.readString(QStringLiteral("mainform"), QStringLiteral("skin")), QStringLiteral("C:\\Skins\\Blue.skn"));
        QCOMPARE(again.readString(QStringLiteral("DataBase"), QStringLiteral("Server")), QStringLiteral("db,5433"));
    }

    void writeNewFileAndDelete()
    {
        const QString path = dir.filePath(QStringLiteral("new.ini"));
        TIniFile ini(path);
        // The line break in the value is written as a blank so the value stays on one line. A file
        // created from nothing uses LF line ends.
        QVERIFY(ini.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("line1\nline2")));
        QVERIFY(ini.writeInteger(QStringLiteral("A"), QStringLiteral("n"), 5));
        QVERIFY(ini.writeString(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("y")));
        QCOMPARE(contentOf(path), QByteArray("[A]\nk=line1 line2\nn=5\n\n[B]\nx=y\n"));
        QVERIFY(ini.deleteKey(QStringLiteral("a"), QStringLiteral("K")));
        QVERIFY(ini.eraseSection(QStringLiteral("b")));
        // Erasing B removes its header and its key, but the blank line before it stays, so the
        // file ends in two line ends.
        QCOMPARE(contentOf(path), QByteArray("[A]\nn=5\n\n"));
    }

    // A file written by a Windows station keeps its code page, Persian yeh
    // written as the Arabic one; a value the code page cannot hold turns the
    // file into UTF-8 rather than losing it.
    void codePageFileStaysInItsCodePage()
    {
        const QString path = fileWith("[a]\r\nName=\xD3\xE1\xC7\xE3\r\n");
        TIniFile ini(path);
        // The first value fits code page 1256, so it is added in that code page, and the existing
        // Name line is left byte for byte.
        QVERIFY(ini.writeString(QStringLiteral("a"), QStringLiteral("Other"), QString::fromUtf8("\xDB\x8C")));
        QCOMPARE(contentOf(path), QByteArray("[a]\r\nName=\xD3\xE1\xC7\xE3\r\nOther=\xED\r\n"));
        // This value has no code page 1256 byte, so the whole file is rewritten as UTF-8, and
        // Name's existing bytes are converted too.
        QVERIFY(ini.writeString(QStringLiteral("a"), QStringLiteral("Other"), QString::fromUtf8("\xE4\xB8\xAD")));
        QCOMPARE(contentOf(path), QByteArray("[a]\r\nName=\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85\r\nOther=\xE4\xB8\xAD\r\n"));
    }

    void failedWriteChangesNothing()
    {
        // The folder chain does not exist, so the file cannot be created.
        TIniFile ini(dir.filePath(QStringLiteral("no/such/folder/x.ini")));
        QVERIFY(!ini.writeString(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("v")));
        // The failed write must not leave the value in the reader either.
        QVERIFY(!ini.valueExists(QStringLiteral("a"), QStringLiteral("k")));
    }
};

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
