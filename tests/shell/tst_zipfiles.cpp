/*
 * Tests TSideFolderArchive and the TFrmAnsZipFiles window against a program folder rebuilt inside
 * one QTemporaryDir before every case. init writes media files into several side folders plus a
 * settings file in the program folder itself, then points ProgramFolder at it; cleanup resets that
 * path and the window's file chooser so nothing carries into the next case. The helpers write,
 * read, tree and craft make and inspect files and hand-built QuaZip archives, so a case can
 * compare the folder's file list before and after an extraction. Cases cover round trips, refused
 * entries, folder links, cancelling, file modes, name clashes, unreadable input and the window's
 * dialogs.
 */
#include <QtTest>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FrmAnsZipFiles.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "SideFolderArchive.h"
#include "TestSupport.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <sys/stat.h>

// Archives of the folders beside the program. Fixture: a program folder in a
// temporary folder ("program") with prompt and photo files, a file of its
// own outside the ten folders, and a sibling folder ("outside") that nothing
// may reach.
class TstZipFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir temp;
    // program is the folder handed to TSideFolderArchive and ProgramFolder; outside is its
    // sibling, which every extraction case checks is still empty afterwards.
    QString program, outside;

    // Missing parent folders are made first, so a nested path such as pImage/old/1002.JPG is
    // written in one call. A failed open makes QVERIFY record the failure and return from this
    // helper only.
    static void write(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as "<missing>", so a QCOMPARE against the expected
        // content fails with a readable value instead of an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Every file below a folder, relative to it.
    static QStringList tree(const QString &folder)
    {
        QStringList out;
        // Hidden and System widen the listing to dot files and special files. Only files are
        // listed, though folders are walked into, so an empty folder leaves no trace in the
        // result.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(folder).relativeFilePath(it.next());
        // QDirIterator gives no fixed order; sorting lets two trees be compared directly with
        // QCOMPARE.
        out.sort();
        return out;
    }
    // A crafted archive: each entry a name, content and whether it claims to be a link.
    static void craft(const QString &zipFile, const QList<std::tuple<QString, QByteArray, bool>> &entries)
    {
        // QuaZip is opened in create mode, so the archive is written from scratch.
        QuaZip zip(zipFile);
        QVERIFY(zip.open(QuaZip::mdCreate));
        for (const auto &[name, content, link] : entries) {
            QuaZipNewInfo info(name);
            // A link is marked the Unix way, with the S_IFLNK type and 0777 permissions in the
            // upper 16 bits of the external attributes; zip readers take the stored content as the
            // link's target.
            if (link)
                info.externalAttr = quint32(S_IFLNK | 0777) << 16;
            QuaZipFile f(&zip);
            // Each entry is written and closed before the next is opened, since entries go into
            // the archive one after another.
            QVERIFY(f.open(QIODevice::WriteOnly, info));
            f.write(content);
            f.close();
        }
        zip.close();
    }

private Q_SLOTS:
    void init()
    {
        program = temp.filePath(QStringLiteral("program"));
        outside = temp.filePath(QStringLiteral("outside"));
        // The temporary folder lives as long as the test object, so each init wipes whatever the
        // last case left before rebuilding; outside is recreated empty.
        QDir(program).removeRecursively();
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        // Sizes of 5000 and 3000 bytes let roundTrip tell original content from changed content.
        // The nested folder with an upper-case extension and the Persian file name exercise
        // subfolders and UTF-8 names.
        write(program + QStringLiteral("/pMenu/Welcome.Wav"), QByteArray(5000, 'w'));
        write(program + QStringLiteral("/pImage/1001.jpg"), QByteArray(3000, 'j'));
        write(program + QStringLiteral("/pImage/old/1002.JPG"), "old photo");
        write(program + QStringLiteral("/pVip/نام.wav"), "persian name");
        // InitPrg.ini sits in the program folder itself, outside every side folder, so it must
        // neither be archived nor overwritten.
        write(program + QStringLiteral("/InitPrg.ini"), "[DataBase]\n");
        ProgramFolder::setPath(program);
    }
    void cleanup()
    {
        // An empty path and an empty chooser leave no state behind for the next case.
        ProgramFolder::setPath(QString());
        TFrmAnsZipFiles::SetFileChooser({});
    }

    // A round trip: the folders' files come back as they were; media files
    // are stored as they are, names in UTF-8, nothing beside the folders.
    void roundTrip()
    {
        const QString file = temp.filePath(QStringLiteral("side.zip"));
        TSideFolderArchive zip(program);
        QCOMPARE(zip.create(file), TSideFolderArchive::Done);
        // Four counts the four media files; InitPrg.ini is left out.
        QCOMPARE(zip.fileCount(), 4);
        {
            QuaZip check(file);
            QVERIFY(check.open(QuaZip::mdUnzip));
            QStringList names;
            for (const QuaZipFileInfo64 &info : check.getFileInfoList64()) {
                names << info.name;
                // Method 0 means stored without compression. The suffix checks are case-sensitive,
                // so pImage/old/1002.JPG is checked by neither of them.
                if (info.name.endsWith(QLatin1String(".jpg")))
                    QCOMPARE(info.method, quint16(0));
                if (info.name.endsWith(QLatin1String(".Wav")))
                    QCOMPARE(info.method, quint16(Z_DEFLATED));
            }
            QVERIFY(names.contains(QStringLiteral("pVip/نام.wav")));
            // Folders are written as entries of their own, named with a trailing slash.
            QVERIFY(names.contains(QStringLiteral("pImage/old/")));
            QVERIFY(!names.contains(QStringLiteral("InitPrg.ini")));
        }
        const QStringList before = tree(program);
        // One file is changed and a whole folder deleted before extracting, which shows that
        // extraction both overwrites existing files and recreates missing folders.
        write(program + QStringLiteral("/pImage/1001.jpg"), "changed since");
        QDir(program + QStringLiteral("/pMenu")).removeRecursively();
        QCOMPARE(zip.extract(file), TSideFolderArchive::Done);
        QCOMPARE(tree(program), before);
        QCOMPARE(read(program + QStringLiteral("/pImage/1001.jpg")), QByteArray(3000, 'j'));
        QCOMPARE(read(program + QStringLiteral("/pMenu/Welcome.Wav")), QByteArray(5000, 'w'));
    }

    // Entries that would write outside the ten folders are refused and
    // logged; the rest are written, "\" read as "/", folders matched without case.
    void craftedEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("writtenAs");   // empty: refused
        // Rows down to "other folder" must be refused; the last three must be written under
        // writtenAs, showing backslashes read as slashes, folder names matched without case, and a
        // side folder that does not exist on disk being created.
        QTest::newRow("climbs out") << "../outside/evil.txt" << false << "";
        QTest::newRow("climbs out of a folder") << "pImage/../../outside/evil.txt" << false << "";
        // The real outside path is used, so a reader that honoured an absolute name would write
        // straight into the folder being checked.
        QTest::newRow("absolute") << (outside + "/evil.txt") << false << "";
        QTest::newRow("drive letter") << "C:/outside/evil.txt" << false << "";
        QTest::newRow("backslashes climbing") << "pImage\\..\\..\\outside\\evil.txt" << false << "";
        // The link's content ends in the outside path (see craftedEntries), so following it would
        // lead out of the program folder.
        QTest::newRow("a link") << "pImage/link" << true << "";
        QTest::newRow("root settings file") << "InitPrg.ini" << false << "";
        QTest::newRow("other folder") << "Data/postgresql.conf" << false << "";
        QTest::newRow("backslashes") << "pImage\\win\\2001.jpg" << false << "pImage/win/2001.jpg";
        QTest::newRow("other case") << "PIMAGE/2002.jpg" << false << "pImage/2002.jpg";
        QTest::newRow("new folder") << "pPrsImage/7.jpg" << false << "pPrsImage/7.jpg";
    }
    void craftedEntries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, link);
        QFETCH(QString, writtenAs);
        const QString file = temp.filePath(QStringLiteral("crafted.zip"));
        // Removed first so each data row starts from a new archive.
        QFile::remove(file);
        // Every archive holds the entry under test followed by a harmless pMenu/ok.wav, showing
        // that one refused entry does not stop the rest.
        craft(file, {{entry, QByteArray("payload ") + (link ? outside.toUtf8() : QByteArray()), link},
                     {QStringLiteral("pMenu/ok.wav"), "fine", false}});
        const QStringList before = tree(program);
        TSideFolderArchive zip(program);
        QStringList log;
        zip.onMessage = [&](const QString &line) { log << line; };
        // Refusals still end in Done: extraction carries on and reports refused names through
        // refused() and onMessage instead of failing.
        QCOMPARE(zip.extract(file), TSideFolderArchive::Done);
        QCOMPARE(read(program + QStringLiteral("/pMenu/ok.wav")), QByteArray("fine"));
        QVERIFY(tree(outside).isEmpty());
        // The root settings file must be untouched in every row, not only the row that names it.
        QCOMPARE(read(program + QStringLiteral("/InitPrg.ini")), QByteArray("[DataBase]\n"));
        if (writtenAs.isEmpty()) {
            QCOMPARE(zip.refused(), QStringList{entry});
            QVERIFY(log.contains(QStringLiteral("Refused: ") + entry));
            // The only change allowed is the new pMenu/ok.wav, so the expected tree is the earlier
            // one plus that file, sorted again.
            QStringList expected = before;
            if (!expected.contains(QStringLiteral("pMenu/ok.wav")))
                expected << QStringLiteral("pMenu/ok.wav");
            expected.sort();
            QCOMPARE(tree(program), expected);
        } else {
            QVERIFY(zip.refused().isEmpty());
            // The content begins with "payload", proving the entry landed under the normalized
            // name, such as pImage/win/2001.jpg for the backslash row.
            QVERIFY(read(program + QLatin1Char('/') + writtenAs).startsWith("payload"));
        }
    }

    // A folder that is a link to somewhere else is never written through.
    void folderLinkNotFollowed()
    {
        // pLesson becomes a symbolic link to outside. The entry's name is plain and inside a side
        // folder, so only a check on the folder on disk can refuse it.
        QDir(program + QStringLiteral("/pLesson")).removeRecursively();
        QVERIFY(QFile::link(outside, program + QStringLiteral("/pLesson")));
        const QString file = temp.filePath(QStringLiteral("linked.zip"));
        QFile::remove(file);
        craft(file, {{QStringLiteral("pLesson/evil.wav"), "x", false}});
        TSideFolderArchive zip(program);
        QCOMPARE(zip.extract(file), TSideFolderArchive::Done);
        QCOMPARE(zip.refused(), QStringList{QStringLiteral("pLesson/evil.wav")});
        QVERIFY(tree(outside).isEmpty());
    }

    // Cancelling leaves no archive and no temporary file; an existing archive
    // of that name stays as it was until a new one is whole.
    void cancelKeepsTheOldArchive()
    {
        const QString file = temp.filePath(QStringLiteral("keep.zip"));
        write(file, "the old archive");
        TSideFolderArchive zip(program);
        // Returning false from the progress callback asks to stop; doing so on the first call
        // cancels before the archive is whole.
        zip.onProgress = [](qint64, qint64, qint64, qint64) { return false; };
        QCOMPARE(zip.create(file), TSideFolderArchive::Cancelled);
        QCOMPARE(read(file), QByteArray("the old archive"));
        // No *.part file may be left in the archive's folder after cancelling.
        QCOMPARE(QDir(temp.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden).size(), 0);
        // With the callback cleared, the second run finishes and replaces the old file with an
        // archive QuaZip can open.
        zip.onProgress = {};
        QCOMPARE(zip.create(file), TSideFolderArchive::Done);
        QuaZip check(file);
        QVERIFY(check.open(QuaZip::mdUnzip));
    }

    // Extracted files and folders get the usual modes under the user's
    // umask, whatever modes the archive gives them.
    void extractedModes()
    {
        const QString file = temp.filePath(QStringLiteral("modes.zip"));
        QFile::remove(file);
        {
            QuaZip zip(file);
            QVERIFY(zip.open(QuaZip::mdCreate));
            // The entries claim 0777 and 0666 modes in their external attributes; the directory
            // entry carries S_IFDIR and gets no content.
            const QList<std::pair<QString, quint32>> entries{{QStringLiteral("pMedia/open/"), S_IFDIR | 0777},
                                                             {QStringLiteral("pMedia/open/prompt.wav"), S_IFREG | 0777},
                                                             {QStringLiteral("pMedia/deep/er/note.txt"), S_IFREG | 0666}};
            for (const auto &[name, mode] : entries) {
                QuaZipNewInfo info(name);
                info.externalAttr = mode << 16;
                QuaZipFile f(&zip);
                QVERIFY(f.open(QIODevice::WriteOnly, info));
                if (!name.endsWith(QLatin1Char('/')))
                    f.write("data");
                f.close();
            }
            zip.close();
        }
        // umask can only be read by setting it, so it is set to 022 and put straight back; mask
        // holds the user's value.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        TSideFolderArchive zip(program);
        QCOMPARE(zip.extract(file), TSideFolderArchive::Done);
        const auto mode = [](const QString &path) {
            struct stat st {};
            // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type;
            // -1 marks a path stat could not reach.
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        // Folders must come out as 0755 and files as 0644, each less the umask: with 022 that is
        // 0755 and 0644, with 077 it is 0700 and 0600. deep and deep/er have no entries of their
        // own and are made as parents of note.txt.
        QCOMPARE(mode(program + QStringLiteral("/pMedia/open")), int(0755 & ~mask));
        QCOMPARE(mode(program + QStringLiteral("/pMedia/open/prompt.wav")), int(0644 & ~mask));
        QCOMPARE(mode(program + QStringLiteral("/pMedia/deep")), int(0755 & ~mask));
        QCOMPARE(mode(program + QStringLiteral("/pMedia/deep/er")), int(0755 & ~mask));
        QCOMPARE(mode(program + QStringLiteral("/pMedia/deep/er/note.txt")), int(0644 & ~mask));
    }

    // An archive whose entries would make one path both a file and a folder
    // is refused before anything is written.
    void fileAndFolderOfOneName_data()
    {
        QTest::addColumn<QStringList>("names");
        // Each list begins with a harmless pImage/new.jpg, so an extraction that wrote anything
        // before finding the clash would leave that file behind and the tree check would catch it.
        // pMenu clashes with an existing folder, the next row needs an existing file to be a
        // folder, the middle two clash inside the archive in either order, and the last is a
        // folder entry over an existing file.
        QTest::newRow("a file named like a folder") << QStringList{"pImage/new.jpg", "pMenu"};
        QTest::newRow("a folder under a file") << QStringList{"pImage/new.jpg", "pImage/1001.jpg/x.jpg"};
        QTest::newRow("a file, then a folder of its name") << QStringList{"pImage/new.jpg", "pLesson/a", "pLesson/a/b"};
        QTest::newRow("a folder, then a file of its name") << QStringList{"pImage/new.jpg", "pLesson/a/b", "pLesson/a"};
        QTest::newRow("a folder entry over a file") << QStringList{"pImage/new.jpg", "pImage/1001.jpg/"};
    }
    void fileAndFolderOfOneName()
    {
        QFETCH(QStringList, names);
        const QString file = temp.filePath(QStringLiteral("clash.zip"));
        QFile::remove(file);
        QList<std::tuple<QString, QByteArray, bool>> entries;
        for (const QString &name : names)
            entries.append({name, name.endsWith(QLatin1Char('/')) ? QByteArray() : QByteArray("new"), false});
        craft(file, entries);
        const QStringList before = tree(program);
        TSideFolderArchive zip(program);
        QCOMPARE(zip.extract(file), TSideFolderArchive::Failed);
        QVERIFY2(zip.lastError().startsWith(QStringLiteral("Error in Extract; ")), qPrintable(zip.lastError()));
        // A file count of zero shows that nothing was counted as added before the refusal.
        QCOMPARE(zip.fileCount(), 0);
        QCOMPARE(tree(program), before);
        // Beyond the unchanged tree, the existing folder and file keep their kind and content.
        QVERIFY(QFileInfo(program + QStringLiteral("/pMenu")).isDir());
        QCOMPARE(read(program + QStringLiteral("/pImage/1001.jpg")), QByteArray(3000, 'j'));
    }

    void notAnArchive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        // "missing" has no file at all; "not an archive" is a plain text file, which fails only
        // once the archive is read.
        QTest::newRow("missing") << "none.zip" << "Error: file not found: ";
        QTest::newRow("not an archive") << "notes.zip" << "Error in Extract";
    }
    void notAnArchive()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        const QString file = temp.filePath(name);
        if (name == QLatin1String("notes.zip"))
            write(file, "these are notes");
        TSideFolderArchive zip(program);
        QCOMPARE(zip.extract(file), TSideFolderArchive::Failed);
        QVERIFY2(zip.lastError().startsWith(error), qPrintable(zip.lastError()));
    }

    // The window: "No" to replacing an archive leaves it untouched; the count
    // is told in the log.
    void windowCreates()
    {
        const QString file = temp.filePath(QStringLiteral("window.zip"));
        write(file, "older");
        // The chooser replaces the file dialog: it returns the archive path only for a save
        // request whose suggested name starts with DefaultArchiveName's prefix, and an empty
        // string otherwise.
        TFrmAnsZipFiles::SetFileChooser([&](bool save, const QString &suggested) {
            return save && QFileInfo(suggested).fileName().startsWith(QLatin1String("OtherFile_TaviloSchool_")) ? file : QString();
        });
        TFrmAnsZipFiles window;
        window.show();
        {
            // The Scope gives the listed answers to the message boxes raised while it lives and
            // collects their texts; one No to the overwrite question must leave "older" in place.
            MessageDlgScript::Scope answers({mrNo});
            window.BtnCreate->click();
            QCOMPARE(answers.texts(), QStringList{QStringLiteral("Overwrite Existing File: ") + file + QStringLiteral("?")});
            QCOMPARE(read(file), QByteArray("older"));
        }
        // Yes to overwriting, then Ok to the closing report; the count of 4 matches the four media
        // files of the round trip.
        MessageDlgScript::Scope answers({mrYes, mrOk});
        window.BtnCreate->click();
        QCOMPARE(answers.texts().last(), QStringLiteral("4 files were added"));
        QVERIFY(window.ZipMsgs->toPlainText().contains(QStringLiteral("Beginning Add to ") + file));
        // The status bar keeps the run's totals.
        QVERIFY2(QRegularExpression(QStringLiteral("^Total size: \\d+ Kb$")).match(window.lbTotal->text()).hasMatch(),
                 qPrintable(window.lbTotal->text()));
        QCOMPARE(window.lbCount->text(), QStringLiteral("4 files"));
        TestSupport::shoot(&window, QStringLiteral("zip-files"));
    }

    // Cancelling the making of an archive in the window says so, not how
    // many files were added, and leaves no archive.
    void windowCancelsCreation()
    {
        const QString file = temp.filePath(QStringLiteral("cancelled.zip"));
        QFile::remove(file);
        // Here the chooser returns the same path for every request.
        TFrmAnsZipFiles::SetFileChooser([&](bool, const QString &) { return file; });
        TFrmAnsZipFiles window;
        window.show();
        MessageDlgScript::Scope answers({mrOk});
        // Esc arrives while the first file is being added.
        QTimer::singleShot(0, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
        window.BtnCreate->click();
        // Only the cancellation text is shown, and the window stays open, so Esc stops the run
        // without closing the form.
        QCOMPARE(answers.texts(), QStringList{TFrmAnsZipFiles::CreateCancelledText()});
        QVERIFY(window.isVisible());
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!window.ZipMsgs->toPlainText().contains(QStringLiteral("added")));
    }

    void defaultName()
    {
        // 1 Farvardin 1403 fell on 20 March 2024.
        QCOMPARE(TFrmAnsZipFiles::DefaultArchiveName(QDateTime(QDate(2024, 3, 20), QTime(9, 5))),
                 QStringLiteral("OtherFile_TaviloSchool_14030101_09-05.zip"));
    }
};

// QTEST_MAIN builds an application object suited to widgets, which the window cases need.
QTEST_MAIN(TstZipFiles)
#include "tst_zipfiles.moc"
