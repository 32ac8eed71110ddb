#include <QtTest>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <sndfile.h>

#include "FrmAnsControlSoundFile.h"
#include "MessageDlgPersian.h"
#include "ProgramFolder.h"
#include "PromptCheck.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WaveFixture.h"

// A program folder written by the test: pLesson holds a good "101.Wav", an
// 8-bit file, a stereo file, a 16 kHz file and a text file named ".wav"; pVip
// holds one good prompt. The database holds lesson 101 (stored with trailing
// blanks) and lesson 102 (no file), and one discipline item without a file.
class TstPromptChecker : public QObject
{
    Q_OBJECT
    TestDatabase db;
    QTemporaryDir program;

    QString lesson(const QString &name) const { return program.filePath("pLesson/" + name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(db.create(), qPrintable(db.lastError()));
        QVERIFY(program.isValid());
        ProgramFolder::setPath(program.path());
        for (const char *d : {"pLesson", "pVip", "pMenu"})
            QVERIFY(QDir(program.path()).mkpath(d));
        const QVector<qint16> tone(800, 1000);
        WaveFixture::writePrompt(lesson("101.Wav"), tone);
        WaveFixture::writeBytes(lesson("eight.wav"), QByteArray(800, char(140)));
        WaveFixture::write(lesson("stereo.wav"), QVector<qint16>(1600, 500), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2);
        WaveFixture::write(lesson("fast.WAV"), tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1);
        QFile text(lesson("text.wav"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a wave at all\n");
        text.close();
        WaveFixture::writePrompt(program.filePath("pVip/salam.wav"), tone);
        // Not a wave file by its name: never tested.
        QFile other(lesson("notes.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
    }

    void cleanupTestCase() { ProgramFolder::setPath(QString()); }

    void init() { MessageDlgScript::clearRecorded(); }

    void emptyDatabaseListsTheFixedPrompts()
    {
        TPromptCheck check;
        check.listFolders();
        const TPromptCheck::Missing m = check.missingPrompts(db.connection());
        QVERIFY2(m.error.isEmpty(), qPrintable(m.error));
        QCOMPARE(TPromptCheck::fixedPrompts().size(), 52);
        QCOMPARE(m.missing, 52);
        QCOMPARE(m.lookedAt, 52);
        const int fixed = m.lines.indexOf(QStringLiteral("**** فايلهاي اصلي  ****"));
        QVERIFY(fixed > 0);
        // Every section before it is empty: its header and closing line only.
        for (int i = 0; i < fixed; ++i)
            QVERIFY2(m.lines.at(i).startsWith(QStringLiteral("****")) || m.lines.at(i).startsWith(u'*'),
                     qPrintable(m.lines.at(i)));
        QCOMPARE(m.lines.at(fixed + 1), QStringLiteral("مسير :\\pMenu\\Absent.wav"));
        QCOMPARE(m.lines.at(fixed + 2), QStringLiteral("------------"));
        QCOMPARE(m.lines.last(), QStringLiteral("*******************************"));
    }

    // Each bad file once, whatever is wrong with it; the good ones and other
    // extensions never.
    void damagedFilesOnce()
    {
        TPromptCheck check;
        check.listFolders();
        QCOMPARE(check.fileCount(), 6);
        QStringList bad = check.damagedFiles();
        for (QString &p : bad)
            p = QFileInfo(QDir::fromNativeSeparators(p)).fileName();
        bad.sort();
        QCOMPARE(bad, (QStringList{"eight.wav", "fast.WAV", "stereo.wav", "text.wav"}));
    }

    void windowRunsBothPasses()
    {
        QVERIFY(TestSupport::exec("INSERT INTO Ans_LessonList (LessonCodeAmoozesh, LessonName) VALUES "
                                  "('101   ', 'رياضي'), ('102', 'علوم')"));
        QVERIFY(TestSupport::exec("INSERT INTO Ans_Enzebat (Code, xDesc, Score, Type) VALUES ('E1', 'تاخير', 1, 0)"));
        MessageDlgScript::install([](const PersianMessage &) { return int(mrOk); });
        TFrmAnsControlSoundFile w;
        QTest::mouseClick(w.BtnRun, Qt::LeftButton);
        MessageDlgScript::uninstall();

        QCOMPARE(w.lbTotal->text(), QStringLiteral("6"));
        QCOMPARE(w.lbDamaged->text(), QStringLiteral("4"));
        QCOMPARE(w.lstDamaged->count(), 4);
        QCOMPARE(w.lbMissing->text(), QStringLiteral("54"));   // 102, E1 and the 52 fixed ones
        QCOMPARE(w.lbLookedAt->text(), QStringLiteral("55"));
        QStringList lines;
        for (int i = 0; i < w.lstMissing->count(); ++i)
            lines << w.lstMissing->item(i)->text();
        QVERIFY(!lines.contains(QStringLiteral("درس: رياضي")));        // 101.Wav found by its trimmed code
        const int l = lines.indexOf(QStringLiteral("درس: علوم"));
        QVERIFY(l > 0);
        QCOMPARE(lines.at(l + 1), QStringLiteral("مسير :\\pLesson\\102.wav"));
        QVERIFY(lines.contains(QStringLiteral("مسير :\\pEnzebat\\E1.wav")));
        // pVip files are tested but never expected.
        QVERIFY(!lines.join(u'\n').contains(QStringLiteral("pVip")));
        QCOMPARE(MessageDlgScript::recorded().last().message, QStringLiteral("پايان عمليات كنترل"));
        QVERIFY(TestSupport::exec("DELETE FROM Ans_Enzebat"));
        QVERIFY(TestSupport::exec("DELETE FROM Ans_LessonList"));
    }
};

QTEST_MAIN(TstPromptChecker)
#include "tst_promptchecker.moc"
