/*
 * Tests the prompt-sound functions: the format check for 8 kHz 16-bit mono WAV, the half-to-even
 * divider, the normaliser on 16-bit and 8-bit files, the writers, the readers on crafted headers,
 * and playback through a scripted sound device. Most tests write their input through WaveFixture
 * into the class's temporary folder or a per-test QTemporaryDir, run one call, then compare
 * samples or raw bytes. Files the normaliser must not touch are compared byte for byte with a copy
 * taken beforehand. flacHeader and waveHeader build headers by hand whose claimed sizes disagree
 * with the bytes that follow. playWaveAndWait installs a local device globally and removes it
 * again before returning.
 */
#include <QtTest>

#include "SoundDevice.h"
#include "WaveFile.h"
#include "WaveFixture.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

// Prompt files: the format check, the normaliser and the writers. Every file
// is written by the test into its own temporary folder; sample values are
// chosen so that a rounding or scaling fault changes at least one of them.
class TstWaveFile : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // Files in the folder of `file` other than itself (leftover temporaries).
    static QStringList othersBeside(const QString &file)
    {
        const QFileInfo fi(file);
        QStringList names = QDir(fi.path()).entryList(QDir::Files);
        // Only regular files are listed, so a subfolder such as a blocking directory does not
        // count.
        names.removeAll(fi.fileName());
        return names;
    }

    // A FLAC stream of nothing but its STREAMINFO block (42 bytes) that
    // claims `total` samples: no frame follows.
    static QByteArray flacHeader(quint64 total, int rate, int channels)
    {
        // 4 magic bytes, a 4-byte block header and 34 bytes of STREAMINFO make up the 42.
        QByteArray b("fLaC");
        b += char(0x80);                      // last metadata block, STREAMINFO
        b += QByteArray::fromHex("000022");   // 34 bytes
        b += QByteArray::fromHex("10001000"); // block sizes 4096
        // Minimum and maximum frame sizes, 24 bits each, left at zero as unknown.
        b += QByteArray::fromHex("000000000000");
        // rate (20 bits), channels - 1 (3), bits - 1 (5), total samples (36)
        quint64 packed = (quint64(rate) << 44) | (quint64(channels - 1) << 41) | (quint64(15) << 36)
                       | (total & ((quint64(1) << 36) - 1));
        // The 64 bits go out most significant byte first; 15 in the bits field means 16-bit
        // samples, and total is masked to 36 bits, so 2^36 itself would wrap to 0, which is why
        // the first crafted case claims 2^36 − 1.
        for (int i = 7; i >= 0; --i)
            b += char((packed >> (i * 8)) & 0xff);
        b += QByteArray(16, '\0');            // MD5 unknown
        return b;
    }
    // A RIFF WAVE header for 16-bit PCM with the given channel count and
    // claimed data size, followed by `tail`.
    static QByteArray waveHeader(int channels, quint32 dataBytes, const QByteArray &tail)
    {
        auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
        auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
        QByteArray b("RIFF");
        // The RIFF size of 36 + dataBytes counts 'WAVE' (4), the fmt chunk with its header (24)
        // and the data chunk header (8); the byte rate is 8000 × 2 × channels and the block align
        // is 2 × channels, so 1000 channels claims 2000-byte frames.
        b += le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(quint16(channels)) + le32(8000)
           + le32(8000u * 2u * quint32(channels)) + le16(quint16(2 * channels)) + le16(16) + "data" + le32(dataBytes);
        // tail is appended as it is, so its length may differ from dataBytes.
        return b + tail;
    }

private Q_SLOTS:
    void isPromptFormat_data()
    {
        // Only plain WAV at 8 kHz, 16-bit, mono counts, even with no samples; WAVEX, RF64 and AIFF
        // fail on their container alone, though their samples would qualify.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("8 kHz 16-bit mono WAV") << "prompt" << true;
        QTest::newRow("prompt with no samples") << "empty" << true;
        QTest::newRow("WAVEX header") << "wavex" << false;
        QTest::newRow("RF64 header") << "rf64" << false;
        QTest::newRow("stereo") << "stereo" << false;
        QTest::newRow("16 kHz") << "16k" << false;
        QTest::newRow("8-bit") << "8bit" << false;
        QTest::newRow("float samples") << "float" << false;
        QTest::newRow("24-bit") << "24bit" << false;
        QTest::newRow("AIFF, 16-bit 8 kHz mono") << "aiff" << false;
        QTest::newRow("text file named .wav") << "text" << false;
        QTest::newRow("missing file") << "missing" << false;
    }
    void isPromptFormat()
    {
        QFETCH(QString, kind);
        QFETCH(bool, prompt);
        const QString file = path(QStringLiteral("fmt_%1.wav").arg(kind));
        // Four nonzero samples shared by every writer in this test.
        const QVector<qint16> s{100, -200, 300, -400};
        if (kind == QLatin1String("prompt"))
            WaveFixture::writePrompt(file, s);
        else if (kind == QLatin1String("empty"))
            WaveFixture::writePrompt(file, {});
        else if (kind == QLatin1String("wavex"))
            WaveFixture::write(file, s, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16);
        else if (kind == QLatin1String("rf64"))
            WaveFixture::write(file, s, SF_FORMAT_RF64 | SF_FORMAT_PCM_16);
        else if (kind == QLatin1String("stereo"))
            WaveFixture::write(file, s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 2);
        else if (kind == QLatin1String("16k"))
            WaveFixture::write(file, s, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000);
        else if (kind == QLatin1String("8bit"))
            WaveFixture::writeBytes(file, QByteArray("\x80\x90\x70", 3));
        else if (kind == QLatin1String("float"))
            WaveFixture::write(file, s, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        else if (kind == QLatin1String("24bit"))
            WaveFixture::write(file, s, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
        else if (kind == QLatin1String("aiff"))
            WaveFixture::write(file, s, SF_FORMAT_AIFF | SF_FORMAT_PCM_16);
        else if (kind == QLatin1String("text")) {
            // The text begins with RIFF, so a check of the first four bytes alone would not reject
            // it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("RIFF? no, just a note for the office\n");
        }
        // 'missing' writes nothing, so the check must answer false for a file that does not exist.
        QCOMPARE(IsPromptFormat(file), prompt);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<qint64>("d");
        QTest::addColumn<qint64>("q");
        // 2983 × 32767 / 5966 is 32767 / 2 = 16383.5, which goes to the even 16384.
        QTest::newRow("half up to even") << qint64(2983) * 32767 << qint64(5966) << qint64(16384);
        // 32767 / 14 = 2340.5 goes down to the even 2340, and its negative goes to −2340, so
        // halves are not rounded away from zero.
        QTest::newRow("half down to even") << qint64(32767) << qint64(14) << qint64(2340);
        QTest::newRow("negative half to even") << qint64(-32767) << qint64(14) << qint64(-2340);
        // 7 / 4 = 1.75 gives 2 and −11 / 4 = −2.75 gives −3: values that are not halves round to
        // the nearest integer.
        QTest::newRow("below half") << qint64(7) << qint64(4) << qint64(2);
        QTest::newRow("above half") << qint64(-11) << qint64(4) << qint64(-3);
        QTest::newRow("exact") << qint64(-12) << qint64(4) << qint64(-3);
    }
    void roundHalfEven()
    {
        QFETCH(qint64, n);
        QFETCH(qint64, d);
        QFETCH(qint64, q);
        QCOMPARE(DivideRoundHalfEven(n, d), q);
    }

    // 16-bit files: each row gives the samples written and those expected
    // after the run (empty: the file must stay byte for byte as it was).
    void normalize16_data()
    {
        QTest::addColumn<QVector<qint16>>("in");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QVector<qint16>>("out");
        // The expected values follow sample × 32767 / |peak| with halves going to even: with peak
        // 16384 the factor is about 1.99994, so 1 gives 2.
        QTest::newRow("peak 16384 doubles, 1 becomes 2")
            << QVector<qint16>{16384, -16384, 1, 0} << int(TNormalizeResult::Normalized)
            << QVector<qint16>{32767, -32767, 2, 0};
        QTest::newRow("exact half above an odd number rounds up to even")
            << QVector<qint16>{5966, 2983, -2983} << int(TNormalizeResult::Normalized)
            << QVector<qint16>{32767, 16384, -16384};
        // With peak 14, 1 gives 2340.5 → 2340 and 3 gives 7021.5 → 7022, each time the even
        // neighbour.
        QTest::newRow("exact half above an even number rounds down")
            << QVector<qint16>{14, 1, -1, 3} << int(TNormalizeResult::Normalized)
            << QVector<qint16>{32767, 2340, -2340, 7022};
        // The peak is the largest magnitude of either sign: −1000 maps to −32767, 500 to 16383.5 →
        // 16384, and 999 to 32734.233 → 32734.
        QTest::newRow("negative peak sets the scale")
            << QVector<qint16>{-1000, 500, 999} << int(TNormalizeResult::Normalized)
            << QVector<qint16>{-32767, 16384, 32734};
        // A peak of 32767 or −32768 is already full scale, and the file must stay byte for byte
        // unchanged.
        QTest::newRow("peak 32767 left alone") << QVector<qint16>{32767, 5, -7} << int(TNormalizeResult::AlreadyFull)
                                               << QVector<qint16>{};
        QTest::newRow("peak -32768 left alone") << QVector<qint16>{-32768, 5} << int(TNormalizeResult::AlreadyFull)
                                                << QVector<qint16>{};
        // All-zero and empty files both give Silent and are left untouched.
        QTest::newRow("silence") << QVector<qint16>{0, 0, 0} << int(TNormalizeResult::Silent) << QVector<qint16>{};
        QTest::newRow("no samples") << QVector<qint16>{} << int(TNormalizeResult::Silent) << QVector<qint16>{};
    }
    void normalize16()
    {
        QFETCH(QVector<qint16>, in);
        QFETCH(int, outcome);
        QFETCH(QVector<qint16>, out);
        QTemporaryDir folder;
        // The .Wav extension is mixed case, so the normaliser runs on a name that is not all
        // lowercase.
        const QString file = folder.filePath(QStringLiteral("101.Wav"));
        WaveFixture::writePrompt(file, in);
        const QByteArray before = WaveFixture::fileBytes(file);

        QList<QPair<int, QString>> steps;
        // The callback records each (percent, pass label) report for the checks below.
        const TNormalizeResult r = NormalizePrompt(file, [&](int p, const QString &pass) { steps.append({p, pass}); });
        QCOMPARE(int(r.outcome), outcome);
        if (out.isEmpty()) {
            QCOMPARE(WaveFixture::fileBytes(file), before);
        } else {
            QCOMPARE(WaveFixture::samples(file), out);
            // The rewritten file must still pass the prompt format check.
            QVERIFY(IsPromptFormat(file));
            // Both passes reported, each ending at 100.
            QCOMPARE(steps.last(), qMakePair(100, QStringLiteral("Normalize...")));
            QVERIFY(steps.contains(qMakePair(100, QStringLiteral("Scanning..."))));
            // A second run finds full scale and changes nothing.
            const QByteArray once = WaveFixture::fileBytes(file);
            // Called here without a callback, so the callback is optional.
            QCOMPARE(int(NormalizePrompt(file).outcome), int(TNormalizeResult::AlreadyFull));
            QCOMPARE(WaveFixture::fileBytes(file), once);
        }
        // No temporary file may be left beside the prompt, whatever the outcome.
        QCOMPARE(othersBeside(file), QStringList());
    }

    void normalizeEightBit_data()
    {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("out");
        // 192 is +64 and 96 is -32 from the centre: the scale is 127/64.
        QTest::newRow("scaled around 128") << QByteArray("\xc0\x60\x80\x81", 4) << int(TNormalizeResult::Normalized)
                                           << QByteArray("\xff\x40\x80\x82", 4);
        // In the row above, 192 → 128 + 127 = 255, 96 → −63.5, which is expected as −64 (byte 64),
        // 128 stays, and 129 → 1.98 → 2 (byte 130); byte 0 lies 128 below the centre, the largest
        // possible magnitude, so that file is already full.
        QTest::newRow("byte 0 is full scale") << QByteArray("\x00\x90", 2) << int(TNormalizeResult::AlreadyFull)
                                              << QByteArray();
        QTest::newRow("all at the centre") << QByteArray("\x80\x80", 2) << int(TNormalizeResult::Silent)
                                           << QByteArray();
    }
    void normalizeEightBit()
    {
        QFETCH(QByteArray, in);
        QFETCH(int, outcome);
        QFETCH(QByteArray, out);
        // The data tag names the file, so each row writes its own.
        const QString file = path(QStringLiteral("eight_%1.wav").arg(QTest::currentDataTag()));
        WaveFixture::writeBytes(file, in);
        const QByteArray before = WaveFixture::fileBytes(file);
        QCOMPARE(int(NormalizePrompt(file).outcome), outcome);
        // Whole-file bytes are compared for files that must not change, and raw sample bytes for
        // rewritten ones.
        if (out.isEmpty())
            QCOMPARE(WaveFixture::fileBytes(file), before);
        else
            QCOMPARE(WaveFixture::rawBytes(file), out);
    }

    void filesLeftAlone_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("outcome");
        // Float and A-law are not linear integer PCM and give NotPcm; 24- and 32-bit PCM give
        // TooWide; the file must be unchanged in every case.
        QTest::newRow("float") << int(SF_FORMAT_WAV | SF_FORMAT_FLOAT) << int(TNormalizeResult::NotPcm);
        QTest::newRow("24-bit PCM") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_24) << int(TNormalizeResult::TooWide);
        QTest::newRow("32-bit PCM") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_32) << int(TNormalizeResult::TooWide);
        QTest::newRow("A-law") << int(SF_FORMAT_WAV | SF_FORMAT_ALAW) << int(TNormalizeResult::NotPcm);
    }
    void filesLeftAlone()
    {
        QFETCH(int, format);
        QFETCH(int, outcome);
        // The format code in hex keeps each row's file name distinct.
        const QString file = path(QStringLiteral("alone_%1.wav").arg(format, 0, 16));
        WaveFixture::write(file, {1000, -2000, 30}, format);
        const QByteArray before = WaveFixture::fileBytes(file);
        QCOMPARE(int(NormalizePrompt(file).outcome), outcome);
        QCOMPARE(WaveFixture::fileBytes(file), before);
    }

    void unreadableFiles()
    {
        const QString text = path(QStringLiteral("note.wav"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a sound");
        f.close();
        // A file the sound reader cannot read and a file that does not exist both give Unreadable,
        // and the text file keeps its bytes.
        QCOMPARE(int(NormalizePrompt(text).outcome), int(TNormalizeResult::Unreadable));
        QCOMPARE(WaveFixture::fileBytes(text), QByteArray("not a sound"));
        QCOMPARE(int(NormalizePrompt(path(QStringLiteral("nowhere.wav"))).outcome),
                 int(TNormalizeResult::Unreadable));
    }

    // A ".tmp" left by a crash, in any case, is written over and renamed: no
    // second temporary file appears beside the prompt.
    void staleTemporaryOverwritten()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Abcd.Wav"));
        WaveFixture::writePrompt(file, {100, -50});
        // The stale temporary is named in lower case beside 'Abcd.Wav', so the normaliser must
        // match its temporary name without regard to case.
        QFile stale(folder.filePath(QStringLiteral("abcd.tmp")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("half a file from yesterday");
        stale.close();
        QCOMPARE(int(NormalizePrompt(file).outcome), int(TNormalizeResult::Normalized));
        // With peak 100, −50 × 32767 / 100 is −16383.5, which is expected as −16384.
        QCOMPARE(WaveFixture::samples(file), (QVector<qint16>{32767, -16384}));
        QCOMPARE(othersBeside(file), QStringList());
    }

    // When the scaled copy cannot be written the prompt stays whole.
    void failedWriteKeepsTarget()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Keep.wav"));
        WaveFixture::writePrompt(file, {1000, -10});
        const QByteArray before = WaveFixture::fileBytes(file);

        // A folder standing where the temporary file goes: fails for any user.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("KEEP.TMP")));
        QCOMPARE(int(NormalizePrompt(file).outcome), int(TNormalizeResult::WriteFailed));
        QCOMPARE(WaveFixture::fileBytes(file), before);
        // The directory is removed, so the second half tests the folder's permissions alone.
        QVERIFY(QDir(folder.path()).rmdir(QStringLiteral("KEEP.TMP")));

        // A read-only folder (the superuser writes anyway, so only checked
        // when the folder really refuses).
        QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0555) == 0);
        // Both Qt's view and access(W_OK) are consulted; if either one refuses, the folder counts
        // as read-only.
        const bool refuses = !QFileInfo(folder.path()).isWritable() || ::access(QFile::encodeName(folder.path()).constData(), W_OK) != 0;
        if (refuses) {
            QCOMPARE(int(NormalizePrompt(file).outcome), int(TNormalizeResult::WriteFailed));
            QCOMPARE(WaveFixture::fileBytes(file), before);
            QString error;
            // WritePromptFile must also fail here, fill in error, and leave the existing prompt as
            // it was.
            QVERIFY(!WritePromptFile(file, {1, 2, 3}, &error));
            QVERIFY(!error.isEmpty());
            QCOMPARE(WaveFixture::fileBytes(file), before);
        }
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    }

    // Writers find the existing file whatever its case and create missing
    // folders.
    void writerResolvesCase()
    {
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("pLesson")));
        const QString existing = program.filePath(QStringLiteral("pLesson/101.wav"));
        WaveFixture::writePrompt(existing, {1, 1, 1});
        QString error;
        // 'PLESSON/101.Wav' differs from the existing 'pLesson/101.wav' only in case; the write
        // must land on that file and not create a second one.
        QVERIFY2(WritePromptFile(program.filePath(QStringLiteral("PLESSON/101.Wav")), {7, 8}, &error), qPrintable(error));
        // Afterwards only 101.wav exists, holding the new samples.
        QCOMPARE(QDir(program.filePath(QStringLiteral("pLesson"))).entryList(QDir::Files), QStringList{"101.wav"});
        QCOMPARE(WaveFixture::samples(existing), (QVector<qint16>{7, 8}));

        // pExamName does not exist yet, so the writer must create it.
        QVERIFY(WritePromptFile(program.filePath(QStringLiteral("pExamName/12.Wav")), {5}, &error));
        QVERIFY(IsPromptFormat(program.filePath(QStringLiteral("pExamName/12.Wav"))));
    }

    // Files from outside whose header claims more than the file holds are
    // refused with a readable text before anything is sized from the claim;
    // the station goes on.
    void craftedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal");   // empty: read, with `samples` samples; "*": any refusal
        QTest::addColumn<int>("samples");
        // The 36-bit field cannot hold 2^36 itself, so 2^36 − 1 is the largest possible claim; at
        // 8000 Hz mono that is about 99 days of sound.
        QTest::newRow("FLAC claiming 2^36 samples") << flacHeader((quint64(1) << 36) - 1, 8000, 1)
                                                    << QStringLiteral("too long") << 0;
        QTest::newRow("FLAC stereo claiming 2^35 samples") << flacHeader(quint64(1) << 35, 8000, 2)
                                                           << QStringLiteral("too long") << 0;
        // 480000 is 60 s × 8000 Hz; no frame follows the header, so some refusal is expected, but
        // its wording is not fixed.
        QTest::newRow("FLAC claiming one minute, holding none") << flacHeader(480000, 8000, 1) << QStringLiteral("*") << 0;
        // 1000 channels with 4000 bytes of data: the refusal must say the header is not that of a
        // sound file.
        QTest::newRow("WAV claiming 1000 channels") << waveHeader(1000, 4000, QByteArray(4000, '\1'))
                                                    << QStringLiteral("not that of a sound file") << 0;
        // The header claims 0x7ffffff0 bytes but only four follow, that is two 16-bit samples;
        // both readers must take those two instead of refusing.
        QTest::newRow("WAV whose data size runs past the file")
            << waveHeader(1, 0x7ffffff0u, QByteArray::fromHex("01000200")) << QString() << 2;
    }
    void craftedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        QFETCH(int, samples);
        const QString file = path(QStringLiteral("crafted.wav"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        TWaveData wave;
        QString error;
        // ReadWaveFile and ReadPromptSamples must agree: both succeed when no refusal is expected,
        // and both fail otherwise.
        QCOMPARE(ReadWaveFile(file, wave, &error), refusal.isEmpty());
        QVector<qint16> prompt;
        QString promptError;
        QCOMPARE(ReadPromptSamples(file, prompt, &promptError), refusal.isEmpty());
        if (refusal.isEmpty()) {
            QCOMPARE(wave.samples.size(), samples);
            QCOMPARE(prompt.size(), samples);
        } else {
            QVERIFY2(refusal == QLatin1String("*") ? !error.isEmpty() : error.contains(refusal), qPrintable(error));
            QVERIFY(!promptError.isEmpty());   // a prompt tool's refusal, whichever check met it first
        }
    }

    void readPromptSamplesRefusesOtherFormats_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("taken");
        QTest::newRow("8 kHz mono") << 8000 << 1 << true;
        QTest::newRow("16 kHz mono") << 16000 << 1 << false;
        QTest::newRow("8 kHz stereo") << 8000 << 2 << false;
    }
    void readPromptSamplesRefusesOtherFormats()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(bool, taken);
        const QString file = path(QStringLiteral("rd_%1_%2.wav").arg(rate).arg(channels));
        WaveFixture::write(file, {10, 20, 30, 40}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, channels);
        QVector<qint16> s;
        QString error;
        // Only 8 kHz mono is taken; other formats fail with a message naming the one format
        // accepted.
        QCOMPARE(ReadPromptSamples(file, s, &error), taken);
        if (taken)
            QCOMPARE(s, (QVector<qint16>{10, 20, 30, 40}));
        else
            QVERIFY(error.contains(QLatin1String("8000 Hz mono")));
    }

    void playWaveAndWait()
    {
        // The scripted device ends playback at once, so PlayWaveAndWait returns without waiting on
        // real audio, and each clip is recorded in played.
        TScriptedSoundDevice device;
        device.finishPlaybackAtOnce = true;
        SetSoundDevice(&device);
        const QString file = path(QStringLiteral("play.wav"));
        WaveFixture::writePrompt(file, {3, 2, 1});
        QVERIFY(PlayWaveAndWait(file));
        QCOMPARE(device.played, (QList<QVector<qint16>>{{3, 2, 1}}));

        QString error;
        QVERIFY(!PlayWaveAndWait(path(QStringLiteral("absent.wav")), &error));
        QVERIFY(!error.isEmpty());

        // With output off, the device reports that there is none, and the error must be exactly
        // noDeviceText().
        device.output = false;
        QVERIFY(!PlayWaveAndWait(file, &error));
        QCOMPARE(error, TSoundDevice::noDeviceText());
        // Clears the global device, since the local one is destroyed when this test returns.
        SetSoundDevice(nullptr);
    }
};

QTEST_MAIN(TstWaveFile)
#include "tst_wavefile.moc"
