/*
 * Tests the prompt recorder window, TFrmAnsRecordSound, with a TScriptedSoundDevice installed as
 * the sound device, so a test can push recorded samples, make the device fail and move or end
 * playback. init gives every test a new temporary folder, a new device, an empty wave-editor
 * clipboard and the four-sample prompt file, and cleanup removes the device again. Tests open the
 * window through open(), click its buttons, then compare the samples in the file with those in the
 * editor view. MessageDlgScript scopes hand out queued answers in the order the questions come and
 * collect the texts shown. FileChooser is replaced by lambdas so Open, Insert, Mix and
 * Copy-to-file get a chosen path with no dialog.
 */
#include <QtTest>

#include "FrmAnsRecordSound.h"
#include "IvrWindows.h"
#include "MessageDlgPersian.h"
#include "SoundDevice.h"
#include "WaveEditor.h"
#include "WaveFile.h"
#include "WaveFixture.h"
#include "WindowRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <sndfile.h>

// The prompt recorder with a scripted sound card: every test gets a fresh
// folder with the prompt "pLesson/101.wav" holding {1000, -500, 250, 0} (not
// yet at full scale, so a normalising run shows in the file).
class TstRecordSound : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // Owned here and installed globally in init; cleanup uninstalls it before the next init
    // destroys and replaces it.
    std::unique_ptr<TScriptedSoundDevice> device;
    QString target;

    const QString askRecord = QStringLiteral("در صورت تاييد صداي قبلي حذف خواهد شد. تاييد مي كنيد؟");
    const QString noFile = QStringLiteral("فايل صوتي موجود نيست !");
    const QString cannotPlay = QStringLiteral("اشکال در پخش فايل صوتي.لطفا مجدد ذخيره کنيد.");
    // Peak 1000, so normalising scales every sample by 32767/1000 and the change is visible in the
    // file.
    const QVector<qint16> original{1000, -500, 250, 0};

    // The labels are set before show, and the window loads lbFileName's file when shown, as
    // showsTheFileOnOpening checks.
    std::unique_ptr<TFrmAnsRecordSound> open(const QString &path)
    {
        auto w = std::make_unique<TFrmAnsRecordSound>();
        w->lbFileName->setText(path);
        w->lbDesc->setText(QStringLiteral("رياضي"));
        w->show();
        return w;
    }
    // Verifies the button is enabled first, since a click on a disabled button does nothing and
    // the test would go on unaware.
    static void click(QAbstractButton *b)
    {
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Keeps a picture of the window when TELVARINO_SHOT_DIR names a folder.
    static void shoot(QWidget *w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TELVARINO_SHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }
    // The state between operations: Record and Play enabled, Stop disabled and the status label
    // reading "...".
    static bool idle(TFrmAnsRecordSound *w)
    {
        return w->BtnRecord->isEnabled() && w->BtnPlay->isEnabled() && !w->BtnStop->isEnabled()
            && w->lbStatus->text() == QLatin1String("...");
    }

private Q_SLOTS:
    void initTestCase()
    {
        registerIvrWindows();
        QVERIFY(IsWindowClassRegistered(QStringLiteral("TFrmAnsRecordSound")));
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        device = std::make_unique<TScriptedSoundDevice>();
        // Installed before any window opens, so every window in the test uses the scripted device.
        SetSoundDevice(device.get());
        // The clipboard outlives windows, so it is emptied to keep a previous test's copy from
        // being pasted; edits relies on Paste starting disabled.
        TWaveEditor::clearClipboard();
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("pLesson")));
        target = dir->filePath(QStringLiteral("pLesson/101.wav"));
        WaveFixture::writePrompt(target, original);
    }
    void cleanup()
    {
        SetSoundDevice(nullptr);
    }

    // Windows of lower folders open it by class name and set its labels by name.
    void openedByClassName()
    {
        std::unique_ptr<QWidget> w(CreateFormByClass(QStringLiteral("TFrmAnsRecordSound"), nullptr));
        QVERIFY(w);
        // The blanks around the path must not stop the file from loading.
        w->findChild<QLabel *>(QStringLiteral("lbFileName"))->setText(QStringLiteral(" ") + target + QStringLiteral(" "));
        w->findChild<QLabel *>(QStringLiteral("lbDesc"))->setText(QStringLiteral("رياضي"));
        w->show();
        QCOMPARE(w->findChild<TWaveEditor *>()->samples(), original);
    }

    void showsTheFileOnOpening()
    {
        auto w = open(target);
        QVERIFY(idle(w.get()));
        QCOMPARE(w->WaveEditor->samples(), original);
        // Positions run from 0 to the sample count, here 4.
        QCOMPARE(w->WaveEditor->minPosition(), 0);
        QCOMPARE(w->WaveEditor->maxPosition(), 4);
        QCOMPARE(w->zoomLevel(), 100);
        QVERIFY(!w->pbNormalize->isVisible());
        // 4 samples at 8000 Hz: the last one starts well within the first hundredth.
        QCOMPARE(w->edSize->text(), QStringLiteral("00:00:00"));
        // A second of sound, a part of it selected, for a look at the window.
        QVector<qint16> second(8000);
        for (int i = 0; i < second.size(); ++i)
            second[i] = qint16(12000 * std::sin(i * 0.05) * std::sin(i * 0.0004));
        WaveFixture::writePrompt(target, second);
        auto big = open(target);
        big->resize(900, 520);
        big->WaveEditor->setSelection(2000, 3500);
        big->WaveEditor->setPosition(2000);
        shoot(big.get(), QStringLiteral("recorder"));
    }

    // Record, feed, Stop: the states the buttons go through, and the file
    // that results (the fed samples, normalised).
    void recordAndStop()
    {
        MessageDlgScript::Scope answers({mrOk});
        auto w = open(target);
        click(w->BtnRecord);
        QCOMPARE(answers.texts(), QStringList{askRecord});
        QCOMPARE(w->state(), TFrmAnsRecordSound::Recording);
        QCOMPARE(w->lbStatus->text(), QStringLiteral("در حال ضبط..."));
        QCOMPARE(w->BtnStop->text(), QStringLiteral("توقف ضبط"));
        QVERIFY(w->BtnStop->isEnabled() && !w->BtnRecord->isEnabled() && !w->BtnPlay->isEnabled());
        // Starting a recording empties the editor view.
        QCOMPARE(w->WaveEditor->waveSize(), 0);

        device->feed({100, -50});
        device->feed({25});
        // After the one-sample chunk {25} the level bar reads 25.
        QCOMPARE(w->pbLevel->value(), 25);
        // Until Stop the old prompt is what the IVR server plays.
        QCOMPARE(WaveFixture::samples(target), original);

        click(w->BtnStop);
        QVERIFY(idle(w.get()));
        // {100, -50, 25} scaled so the peak 100 becomes 32767: -50 gives -16383.5, rounded to
        // -16384, and 25 gives 8191.75, rounded to 8192.
        QCOMPARE(WaveFixture::samples(target), (QVector<qint16>{32767, -16384, 8192}));
        QVERIFY(IsPromptFormat(target));
        QCOMPARE(w->WaveEditor->samples(), (QVector<qint16>{32767, -16384, 8192}));
        // No temporary file is left next to the prompt.
        QCOMPARE(QDir(dir->filePath(QStringLiteral("pLesson"))).entryList(QDir::Files), QStringList{"101.wav"});
    }

    // When the normalised copy cannot be written the recording stays as
    // recorded and the user is told.
    void normalisingThatCannotWrite()
    {
        MessageDlgScript::Scope answers({mrOk, mrOk});
        // A folder named 101.TMP stands where the normalised copy would be written, so that write
        // fails.
        QVERIFY(QDir(dir->filePath(QStringLiteral("pLesson"))).mkdir(QStringLiteral("101.TMP")));
        auto w = open(target);
        click(w->BtnRecord);
        device->feed({100, -50});
        click(w->BtnStop);
        QVERIFY(idle(w.get()));
        // The recording stays unscaled and the second message is the error.
        QCOMPARE(WaveFixture::samples(target), (QVector<qint16>{100, -50}));
        QCOMPARE(answers.texts().size(), 2);
        QVERIFY(answers.texts().last().startsWith(QLatin1String("Error: ")));
    }

    void cancelledQuestionTouchesNothing()
    {
        // Cancel on the question: no recording is started, and the selection and the file stay as
        // they were.
        MessageDlgScript::Scope answers({mrCancel});
        auto w = open(target);
        w->WaveEditor->setSelection(1, 3);
        click(w->BtnRecord);
        QCOMPARE(device->recordingStarts, 0);
        QVERIFY(idle(w.get()));
        QCOMPARE(w->WaveEditor->selEnd(), 3);
        QCOMPARE(WaveFixture::samples(target), original);
    }

    // Closing the window or pressing Esc while recording asks what becomes
    // of the recording: kept (as Stop keeps it), thrown away (the old prompt
    // stays), or recording goes on in the open window.
    void leavingWhileRecording_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QVector<qint16>>("file");
        const QVector<qint16> kept{32767, -16384};
        // kept is the fed {100, -50} normalised: 100 to 32767, -50 to -16384.
        QTest::newRow("close, keep") << false << int(mrYes) << true << kept;
        QTest::newRow("close, discard") << false << int(mrNo) << true << original;
        QTest::newRow("close, go on") << false << int(mrCancel) << false << original;
        QTest::newRow("Esc, keep") << true << int(mrYes) << true << kept;
        QTest::newRow("Esc, discard") << true << int(mrNo) << true << original;
        QTest::newRow("Esc, go on") << true << int(mrCancel) << false << original;
    }
    void leavingWhileRecording()
    {
        QFETCH(bool, esc);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QVector<qint16>, file);
        // mrOk answers the record question; the second answer goes to the question asked on
        // leaving.
        MessageDlgScript::Scope answers({mrOk, answer});
        auto w = open(target);
        click(w->BtnRecord);
        device->feed({100, -50});
        if (esc)
            QTest::keyClick(w.get(), Qt::Key_Escape);
        else
            w->close();
        QCOMPARE(answers.texts().size(), 2);
        QVERIFY(answers.messages().at(1).buttons == (mbYes | mbNo | mbCancel));
        QCOMPARE(w->isVisible(), !closed);
        if (!closed) {
            // Still recording: what comes now is in the recording too.
            QCOMPARE(w->state(), TFrmAnsRecordSound::Recording);
            device->feed({25});
            click(w->BtnStop);
            // Samples fed after Cancel are part of the recording, normalised as in recordAndStop.
            QCOMPARE(WaveFixture::samples(target), (QVector<qint16>{32767, -16384, 8192}));
            return;
        }
        QCOMPARE(WaveFixture::samples(target), file);
        QCOMPARE(QDir(dir->filePath(QStringLiteral("pLesson"))).entryList(QDir::Files), QStringList{"101.wav"});
        // Not recording: leaving asks nothing.
        auto again = open(target);
        again->close();
        QCOMPARE(answers.texts().size(), 2);
    }

    void failuresKeepTheOldPrompt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("start refused") << "start";
        QTest::newRow("device lost while recording") << "lost";
    }
    void failuresKeepTheOldPrompt()
    {
        QFETCH(QString, how);
        MessageDlgScript::Scope answers({mrOk, mrOk});
        auto w = open(target);
        if (how == QLatin1String("start"))
            device->failStartWith = QStringLiteral("device busy");
        click(w->BtnRecord);
        if (how == QLatin1String("lost")) {
            // These samples are recorded before the failure and must not reach the file or the
            // view.
            device->feed({9, 9, 9});
            device->fail(QStringLiteral("device unplugged"));
        }
        QVERIFY(idle(w.get()));
        QCOMPARE(answers.texts().last(),
                 QStringLiteral("Error: ") + (how == QLatin1String("start") ? "device busy" : "device unplugged"));
        QCOMPARE(WaveFixture::samples(target), original);
        QCOMPARE(w->WaveEditor->samples(), original);
        QCOMPARE(QDir(dir->filePath(QStringLiteral("pLesson"))).entryList(QDir::Files), QStringList{"101.wav"});
    }

    // Without a sound card the window says so in plain words and still edits.
    void noSoundDevice()
    {
        // A device with neither input nor output, as the window sees a machine without a sound
        // card.
        device->input = device->output = false;
        MessageDlgScript::Scope answers;
        auto w = open(target);
        QCOMPARE(w->lbStatus->text(), TSoundDevice::noDeviceText());
        shoot(w.get(), QStringLiteral("recorder_no_device"));
        click(w->BtnRecord);
        click(w->BtnPlay);
        QCOMPARE(answers.texts(), (QStringList{TSoundDevice::noDeviceText(), TSoundDevice::noDeviceText()}));
        // Play reports the missing device, not the playback error text.
        QVERIFY(!answers.texts().join(QString()).contains(cannotPlay));
        w->WaveEditor->setSelection(0, 1);
        click(w->BtnDelete);
        // Deleting the selection [0, 1) removes the first sample, so editing works without a
        // device.
        QCOMPARE(WaveFixture::samples(target), (QVector<qint16>{-500, 250, 0}));
    }

    // The workstation's own device where no sound server runs (as on these
    // machines): the same plain message, and the file still opens.
    void realDeviceWithoutSoundServer()
    {
        // With no device installed, SoundDevice() is the workstation's own; the test is skipped
        // where that one works.
        SetSoundDevice(nullptr);
        if (SoundDevice()->hasInput() || SoundDevice()->hasOutput())
            QSKIP("this machine has a sound device");
        MessageDlgScript::Scope answers;
        auto w = open(target);
        QCOMPARE(w->lbStatus->text(), TSoundDevice::noDeviceText());
        QCOMPARE(w->WaveEditor->samples(), original);
        click(w->BtnPlay);
        QCOMPARE(answers.texts(), QStringList{TSoundDevice::noDeviceText()});
        QString error;
        // The standalone player fails with the same text.
        QVERIFY(!PlayWaveAndWait(target, &error));
        QCOMPARE(error, TSoundDevice::noDeviceText());
    }

    void playFromTheMaximumStartsAtTheMinimum()
    {
        auto w = open(target);
        // Range 1..3 with the position at its end: Play starts again from 1 and plays samples 1
        // and 2, {-500, 250}.
        w->WaveEditor->setPlayRange(1, 3);
        w->WaveEditor->setPosition(3);
        click(w->BtnPlay);
        QCOMPARE(w->state(), TFrmAnsRecordSound::Playing);
        QCOMPARE(w->lbStatus->text(), QStringLiteral("در حال پخش..."));
        QCOMPARE(w->BtnStop->text(), QStringLiteral("توقف پخش"));
        QCOMPARE(device->played, (QList<QVector<qint16>>{{-500, 250}}));
        // The device reports 1 sample into playback, which the editor shows as position 1 + 1 = 2.
        device->reachPosition(1);
        QCOMPARE(w->WaveEditor->position(), 2);
        device->finishPlayback();
        QVERIFY(idle(w.get()));
        // Playing to the end does not normalise.
        QCOMPARE(WaveFixture::samples(target), original);
    }

    // Stop during playback normalises; a second time changes nothing.
    void stopAfterPlayingNormalisesOnce()
    {
        auto w = open(target);
        click(w->BtnPlay);
        click(w->BtnStop);
        QVERIFY(idle(w.get()));
        const QByteArray once = WaveFixture::fileBytes(target);
        // Scaled by 32.767: -500 gives -16383.5, rounded to -16384, 250 gives 8191.75, rounded to
        // 8192, and 1000 gives 32767.
        QCOMPARE(WaveFixture::samples(target), (QVector<qint16>{32767, -16384, 8192, 0}));
        click(w->BtnPlay);
        click(w->BtnStop);
        // The file is already at full scale, so a second Stop leaves it byte for byte the same.
        QCOMPARE(WaveFixture::fileBytes(target), once);
    }

    void playMessages_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no file") << true << QStringLiteral("هشدار") << noFile;
        QTest::newRow("device refuses") << false << QStringLiteral("Error") << cannotPlay;
    }
    void playMessages()
    {
        QFETCH(bool, missing);
        QFETCH(QString, title);
        QFETCH(QString, text);
        MessageDlgScript::Scope answers;
        // In the missing case the device would fail too, yet only the missing-file warning is
        // expected, so the file is checked before playing.
        auto w = open(missing ? dir->filePath(QStringLiteral("pLesson/none.Wav")) : target);
        device->failStartWith = QStringLiteral("busy");
        click(w->BtnPlay);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(answers.messages().first().title, title);
        QCOMPARE(answers.messages().first().message, text);
        QVERIFY(idle(w.get()));
    }

    // Click sets the position, a drag selects: at zoom 100 the file fills the width.
    void clickAndDrag()
    {
        const QVector<qint16> hundred(100, 50);
        WaveFixture::writePrompt(target, hundred);
        auto w = open(target);
        QWidget *view = w->WaveEditor->viewport();
        const int width = view->width();
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(width / 2, 10));
        // At zoom 100 the 100 samples span the viewport width, e.g. width 400 and x 200 give
        // sample 50.
        const auto sampleAt = [width](int x) { return qint64(x) * 100 / width; };
        QCOMPARE(w->WaveEditor->position(), sampleAt(width / 2));
        QVERIFY(!w->BtnCut->isEnabled());
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(width / 4, 10));
        // Built by hand so that the move carries the held left button, which the drag needs.
        QMouseEvent move(QEvent::MouseMove, QPointF(width * 3 / 4, 10), view->mapToGlobal(QPointF(width * 3 / 4, 10)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(width * 3 / 4, 10));
        QCOMPARE(w->WaveEditor->selStart(), sampleAt(width / 4));
        QCOMPARE(w->WaveEditor->selEnd(), sampleAt(width * 3 / 4));
        // Half the width in samples, 50, less room for rounding at both ends.
        QVERIFY(w->WaveEditor->selEnd() - w->WaveEditor->selStart() >= 45);
        QVERIFY(w->BtnCut->isEnabled() && w->BtnMix->isEnabled());
    }

    void zoomBounds()
    {
        auto w = open(target);
        for (int i = 0; i < 20; ++i)
            click(w->BtnZoomIn);
        // 500 is the largest zoom; the extra click uses mouseClick because the button may be
        // disabled at the limit.
        QCOMPARE(w->zoomLevel(), 500);
        QCOMPARE(w->WaveEditor->zoom(), 500);
        QTest::mouseClick(w->BtnZoomIn, Qt::LeftButton);
        QCOMPARE(w->zoomLevel(), 500);
        // At 500 the content is about five viewport widths, less a few pixels for rounding.
        QVERIFY(w->WaveEditor->contentWidth() >= 5 * w->WaveEditor->viewport()->width() - 5);
        for (int i = 0; i < 30; ++i)
            QTest::mouseClick(w->BtnZoomOut, Qt::LeftButton);
        // 20 is the smallest zoom; 30 clicks are more than enough to reach it.
        QCOMPARE(w->zoomLevel(), 20);
    }

    // Each edit, sample by sample, in the file and in the view. The piece
    // file holds {7, 8, 9} (or 16 kHz for the failing rows).
    void edits_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<qint64>("selStart");
        QTest::addColumn<qint64>("selEnd");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QVector<qint16>>("piece");
        QTest::addColumn<QVector<qint16>>("expected");
        const QVector<qint16> piece{7, 8, 9};
        // Deleting [1, 3) from {1000, -500, 250, 0} leaves {1000, 0}.
        QTest::newRow("delete") << "delete" << 1LL << 3LL << 0LL << piece << QVector<qint16>{1000, 0};
        // The cut leaves {1000, 0}, and pasting {-500, 250} at position 0 puts them first.
        QTest::newRow("cut, then paste at the start")
            << "cut+paste" << 1LL << 3LL << 0LL << piece << QVector<qint16>{-500, 250, 1000, 0};
        // Copy [0, 2) and paste at 4, the end of the file, appends {1000, -500}.
        QTest::newRow("copy, then paste at the end")
            << "copy+paste" << 0LL << 2LL << 4LL << piece << QVector<qint16>{1000, -500, 250, 0, 1000, -500};
        // An empty selection and position 1: the piece file goes in after the first sample.
        QTest::newRow("insert a file") << "insert" << 0LL << 0LL << 1LL << piece
                                       << QVector<qint16>{1000, 7, 8, 9, -500, 250, 0};
        // Averages are rounded half to even: (1000 + 1) / 2 = 500.5 gives 500 and (-500 - 1) / 2 =
        // -250.5 gives -250; samples past the file's end stay as they were.
        QTest::newRow("mix, file shorter than the selection")
            << "mix" << 0LL << 4LL << 0LL << QVector<qint16>{1, -1} << QVector<qint16>{500, -250, 250, 0};
        // (-500 + 7) / 2 = -246.5 -> -246; (250 + 8) / 2 = 129.
        QTest::newRow("mix, file longer than the selection")
            << "mix" << 1LL << 3LL << 0LL << QVector<qint16>{7, 8, 9, 10} << QVector<qint16>{1000, -246, 129, 0};
        // (1000 + 1) / 2 = 500.5 gives 500 and (-500 + 3) / 2 = -248.5 gives -248, each rounded to
        // the even neighbour.
        QTest::newRow("mix, exact halves to even")
            << "mix" << 0LL << 2LL << 0LL << QVector<qint16>{1, 3} << QVector<qint16>{500, -248, 250, 0};
    }
    void edits()
    {
        QFETCH(QString, op);
        QFETCH(qint64, selStart);
        QFETCH(qint64, selEnd);
        QFETCH(qint64, position);
        QFETCH(QVector<qint16>, piece);
        QFETCH(QVector<qint16>, expected);
        MessageDlgScript::Scope answers;
        const QString pieceFile = dir->filePath(QStringLiteral("piece.wav"));
        WaveFixture::writePrompt(pieceFile, piece);
        auto w = open(target);
        // Insert and Mix both take their file from this chooser.
        w->FileChooser = [&](bool, const QString &) { return pieceFile; };
        w->WaveEditor->setSelection(selStart, selEnd);
        w->WaveEditor->setPosition(position);
        if (op == QLatin1String("delete"))
            click(w->BtnDelete);
        else if (op == QLatin1String("cut+paste") || op == QLatin1String("copy+paste")) {
            // Paste is disabled because init emptied the clipboard.
            QVERIFY(!w->BtnPaste->isEnabled());
            click(op.startsWith(QLatin1String("cut")) ? w->BtnCut : w->BtnCopy);
            // The position is set again after the cut or copy, so the paste lands where the row
            // asks.
            w->WaveEditor->setPosition(position);
            click(w->BtnPaste);
        } else if (op == QLatin1String("insert"))
            click(w->BtnInsertFile);
        else if (op == QLatin1String("mix"))
            click(w->BtnMix);
        QCOMPARE(answers.texts(), QStringList());
        QCOMPARE(WaveFixture::samples(target), expected);
        QCOMPARE(w->WaveEditor->samples(), expected);
        // The upper bound of the position follows the new sample count.
        QCOMPARE(w->WaveEditor->maxPosition(), expected.size());
        QVERIFY(IsPromptFormat(target));
        QCOMPARE(QDir(dir->filePath(QStringLiteral("pLesson"))).entryList(QDir::Files), QStringList{"101.wav"});
    }

    void failingEditChangesNothing_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<bool>("mix");
        QTest::newRow("insert a 16 kHz file") << 16000 << false;
        QTest::newRow("mix a 16 kHz file") << 16000 << true;
    }
    void failingEditChangesNothing()
    {
        QFETCH(int, rate);
        QFETCH(bool, mix);
        MessageDlgScript::Scope answers;
        const QString other = dir->filePath(QStringLiteral("wide.wav"));
        // A 16 kHz file; the error must name the 8000 Hz mono format required, and the prompt must
        // stay byte for byte the same.
        WaveFixture::write(other, {5, 5}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate);
        auto w = open(target);
        w->FileChooser = [&](bool, const QString &) { return other; };
        w->WaveEditor->setSelection(0, 2);
        const QByteArray before = WaveFixture::fileBytes(target);
        click(mix ? w->BtnMix : w->BtnInsertFile);
        QCOMPARE(answers.messages().size(), 1);
        QVERIFY(answers.messages().first().message.startsWith(QLatin1String("Error: ")));
        QVERIFY(answers.messages().first().message.contains(QLatin1String("8000 Hz mono")));
        QCOMPARE(WaveFixture::fileBytes(target), before);
        QCOMPARE(w->WaveEditor->samples(), original);
    }

    void copySelectionToFile()
    {
        const QString out = dir->filePath(QStringLiteral("pVip/Part.wav"));
        auto w = open(target);
        // Gives out only for a save dialog that starts at the target; any other call gets an empty
        // string.
        w->FileChooser = [&](bool save, const QString &start) {
            return save && start == target ? out : QString();
        };
        w->WaveEditor->setSelection(1, 3);
        click(w->BtnCopyToFile);
        QVERIFY(IsPromptFormat(out));
        QCOMPARE(WaveFixture::samples(out), (QVector<qint16>{-500, 250}));
        QCOMPARE(WaveFixture::samples(target), original);
    }

    // The opener writes ".Wav" where the file is "101.wav": recording, edits
    // and normalising all land in that one file.
    void caseVariantOfTheTarget()
    {
        MessageDlgScript::Scope answers({mrOk});
        // An upper-case folder, a backslash and ".Wav": everything must still act on the existing
        // pLesson/101.wav.
        auto w = open(dir->path() + QStringLiteral("/PLESSON\\101.Wav"));
        QCOMPARE(w->WaveEditor->samples(), original);
        click(w->BtnRecord);
        device->feed({2000, 10});
        click(w->BtnStop);
        w->WaveEditor->setSelection(1, 2);
        click(w->BtnDelete);
        QCOMPARE(QDir(dir->filePath(QStringLiteral("pLesson"))).entryList(QDir::Files), QStringList{"101.wav"});
        // {2000, 10} normalised is {32767, 164}, and deleting [1, 2) leaves {32767}.
        QCOMPARE(WaveFixture::samples(target), (QVector<qint16>{32767}));
        // No second folder such as PLESSON was created.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"pLesson"});
    }

    void openAnotherFileBecomesTheTarget()
    {
        const QString other = dir->filePath(QStringLiteral("other.wav"));
        WaveFixture::writePrompt(other, {3, 3});
        MessageDlgScript::Scope answers;
        auto w = open(target);
        // Opening a file that is not a wave gives one message and keeps the old target.
        w->FileChooser = [&](bool, const QString &) { return dir->filePath(QStringLiteral("note.txt")); };
        click(w->BtnOpenFile);
        QCOMPARE(answers.messages().size(), 1);
        QCOMPARE(w->targetPath(), target);
        w->FileChooser = [&](bool, const QString &) { return other; };
        click(w->BtnOpenFile);
        QCOMPARE(w->targetPath(), other);
        QCOMPARE(w->WaveEditor->samples(), (QVector<qint16>{3, 3}));
    }
};

QTEST_MAIN(TstRecordSound)
#include "tst_recordsound.moc"
