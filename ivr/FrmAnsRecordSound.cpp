/*
 * A modal dialog for recording, playing and editing one prompt wave file; Open sets its path and
 * the text to be read aloud. A three-state machine (Idle, Recording, Playing) in setState enables
 * the buttons. The sound device's signals feed recorded chunks to the writer, move the editor's
 * cursor during playback, and return the dialog to Idle when playback ends or the device fails.
 * Stop commits a recording through the writer, normalises the file and reloads it into the wave
 * editor. Edits go through runEdit, which reports failures and refreshes the size and button
 * states. Esc and the close button both reach mayLeave, which settles an ongoing recording first.
 */
#include "FrmAnsRecordSound.h"

#include "MessageDlgPersian.h"
#include "SoundDevice.h"
#include "WaveEditor.h"
#include "WaveFile.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// UTF-8 text converted with QString::fromUtf8 where it is shown.
const char *const NormalizingText = "در حال نرمال سازي ...";
const char *const LeaveWhileRecordingText = "ضبط صدا در جريان است. صداي ضبط شده نگه داشته شود ؟\n\nبلي : توقف ضبط و نگه داشتن صدا\nخير : دور انداختن صداي ضبط شده (صداي قبلي مي ماند)\nانصراف : ادامه ضبط";

// Places the caption at grid column col*2 and the box at col*2+1, so col 0..2 gives six columns;
// col 2 uses columns 4 and 5. The boxes are read-only and laid out left-to-right, so times read
// the same in the right-to-left dialog.
QLineEdit *timeBox(QGridLayout *grid, int row, int col, const QString &caption, const QString &name)
{
    auto *label = new QLabel(caption);
    label->setLayoutDirection(Qt::LeftToRight);
    auto *box = new QLineEdit(QStringLiteral("00:00:00"));
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setLayoutDirection(Qt::LeftToRight);
    box->setMaximumWidth(90);
    grid->addWidget(label, row, col * 2);
    grid->addWidget(box, row, col * 2 + 1);
    return box;
}

QToolButton *editButton(QHBoxLayout *row, const QString &text, const QString &hint, const QString &name)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(b);
    return b;
}
}

TFrmAnsRecordSound::TFrmAnsRecordSound(QWidget *parent)
    : QDialog(parent)
    , m_device(SoundDevice())
{
    setObjectName(QStringLiteral("FrmAnsRecordSound"));
    setWindowTitle(QStringLiteral("ضبط صدا"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(760, 480);

    auto *column = new QVBoxLayout(this);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("مسير فايل صوتي :")));
    lbFileName = new QLabel;
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    lbFileName->setLayoutDirection(Qt::LeftToRight);
    lbFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fileRow->addWidget(lbFileName, 1);
    BtnOpenFile = new QPushButton(QStringLiteral("..."));
    BtnOpenFile->setObjectName(QStringLiteral("BtnOpenFile"));
    BtnOpenFile->setMaximumWidth(32);
    BtnOpenFile->setToolTip(QStringLiteral("باز كردن فايل صوتي ديگر"));
    fileRow->addWidget(BtnOpenFile);
    column->addLayout(fileRow);

    auto *descRow = new QHBoxLayout;
    descRow->addWidget(new QLabel(QStringLiteral("متن زير را بخوانيد :")));
    lbDesc = new QLabel;
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    QFont big = lbDesc->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lbDesc->setFont(big);
    lbDesc->setWordWrap(true);
    descRow->addWidget(lbDesc, 1);
    column->addLayout(descRow);

    auto *edits = new QHBoxLayout;
    BtnCut = editButton(edits, QStringLiteral("برش"), QStringLiteral("برش قطعه انتخاب شده"), QStringLiteral("BtnCut"));
    BtnCopy = editButton(edits, QStringLiteral("كپي"), QStringLiteral("كپي در حافظه"), QStringLiteral("BtnCopy"));
    BtnPaste = editButton(edits, QStringLiteral("چسباندن"), QStringLiteral("چسباندن"), QStringLiteral("BtnPaste"));
    BtnDelete = editButton(edits, QStringLiteral("حذف"), QStringLiteral("حذف قطعه انتخاب شده"), QStringLiteral("BtnDelete"));
    BtnCopyToFile = editButton(edits, QStringLiteral("كپي در فايل"), QStringLiteral("كپي قطعه انتخابي در فايل..."),
                               QStringLiteral("BtnCopyToFile"));
    BtnInsertFile = editButton(edits, QStringLiteral("درج فايل"), QStringLiteral("درج فايل صدا ..."),
                               QStringLiteral("BtnInsertFile"));
    BtnMix = editButton(edits, QStringLiteral("تركيب با فايل"), QStringLiteral("Mix Wiith File"), QStringLiteral("BtnMix"));
    edits->addStretch(1);
    BtnZoomIn = editButton(edits, QStringLiteral("+"), QStringLiteral("بزرگ نمايي"), QStringLiteral("BtnZoomIn"));
    BtnZoomOut = editButton(edits, QStringLiteral("-"), QStringLiteral("كوچك نمايي"), QStringLiteral("BtnZoomOut"));
    column->addLayout(edits);

    auto *waveRow = new QHBoxLayout;
    WaveEditor = new TWaveEditor;
    waveRow->addWidget(WaveEditor, 1);
    pbLevel = new QProgressBar;
    pbLevel->setObjectName(QStringLiteral("pbLevel"));
    pbLevel->setOrientation(Qt::Vertical);
    // The level range 0..32768 matches the clamp in the device's level handler below.
    pbLevel->setRange(0, 32768);
    pbLevel->setValue(0);
    pbLevel->setTextVisible(false);
    waveRow->addWidget(pbLevel);
    column->addLayout(waveRow, 1);

    auto *times = new QGridLayout;
    edPos = timeBox(times, 0, 0, QStringLiteral("Pos:"), QStringLiteral("edPos"));
    edSize = timeBox(times, 1, 0, QStringLiteral("Size:"), QStringLiteral("edSize"));
    edMinPos = timeBox(times, 0, 1, QStringLiteral("Min. Pos.:"), QStringLiteral("edMinPos"));
    edMaxPos = timeBox(times, 1, 1, QStringLiteral("Max. Pos.:"), QStringLiteral("edMaxPos"));
    edSelStart = timeBox(times, 0, 2, QStringLiteral("Sel. Start:"), QStringLiteral("edSelStart"));
    edSelEnd = timeBox(times, 1, 2, QStringLiteral("Sel. End:"), QStringLiteral("edSelEnd"));
    column->addLayout(times);

    auto *buttons = new QHBoxLayout;
    BtnRecord = new QPushButton(QStringLiteral("ضبط"));
    BtnRecord->setObjectName(QStringLiteral("BtnRecord"));
    BtnPlay = new QPushButton(QStringLiteral("پخش"));
    BtnPlay->setObjectName(QStringLiteral("BtnPlay"));
    BtnStop = new QPushButton(QStringLiteral("توقف"));
    BtnStop->setObjectName(QStringLiteral("BtnStop"));
    // With autoDefault off, Enter in the dialog does not start recording or playing.
    for (QPushButton *b : {BtnRecord, BtnPlay, BtnStop}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    lbStatus = new QLabel(QStringLiteral("..."));
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    buttons->addWidget(lbStatus, 1);
    pbNormalize = new QProgressBar;
    pbNormalize->setObjectName(QStringLiteral("pbNormalize"));
    pbNormalize->setRange(0, 100);
    // The normalising bar stays hidden except during BtnStopClick's normalise step.
    pbNormalize->setVisible(false);
    buttons->addWidget(pbNormalize, 1);
    column->addLayout(buttons);

    // The file dialog is held as a member function object, and every file prompt in the window
    // goes through it; the filter lists .wav in three letter cases.
    FileChooser = [this](bool save, const QString &start) {
        const QString filter = QStringLiteral("Wave (*.wav *.Wav *.WAV)");
        return save ? QFileDialog::getSaveFileName(this, QString(), start, filter)
                    : QFileDialog::getOpenFileName(this, QString(), start, filter);
    };

    connect(BtnRecord, &QPushButton::clicked, this, &TFrmAnsRecordSound::BtnRecordClick);
    connect(BtnPlay, &QPushButton::clicked, this, &TFrmAnsRecordSound::BtnPlayClick);
    connect(BtnStop, &QPushButton::clicked, this, &TFrmAnsRecordSound::BtnStopClick);
    connect(BtnOpenFile, &QPushButton::clicked, this, &TFrmAnsRecordSound::BtnOpenFileClick);
    connect(BtnZoomIn, &QToolButton::clicked, this, &TFrmAnsRecordSound::BtnZoomInClick);
    connect(BtnZoomOut, &QToolButton::clicked, this, &TFrmAnsRecordSound::BtnZoomOutClick);
    // Cut, paste and delete change the wave's length, so they refresh the size; copy does not.
    connect(BtnCut, &QToolButton::clicked, this, [this] { runEdit([this](QString *e) { return WaveEditor->cutSelection(e); }, true); });
    connect(BtnCopy, &QToolButton::clicked, this, [this] { runEdit([this](QString *e) { return WaveEditor->copySelection(e); }, false); });
    connect(BtnPaste, &QToolButton::clicked, this, [this] { runEdit([this](QString *e) { return WaveEditor->paste(e); }, true); });
    connect(BtnDelete, &QToolButton::clicked, this, [this] { runEdit([this](QString *e) { return WaveEditor->deleteSelection(e); }, true); });
    // The save prompt starts at the target path, and a cancelled prompt returns an empty name and
    // does nothing; copying to a file leaves the wave itself unchanged.
    connect(BtnCopyToFile, &QToolButton::clicked, this, [this] {
        const QString file = FileChooser(true, targetPath());
        if (!file.isEmpty())
            runEdit([this, file](QString *e) { return WaveEditor->copySelectionToFile(file, e); }, false);
    });
    connect(BtnInsertFile, &QToolButton::clicked, this, [this] {
        const QString file = FileChooser(false, targetPath());
        if (!file.isEmpty())
            runEdit([this, file](QString *e) { return WaveEditor->insertFile(file, e); }, true);
    });
    connect(BtnMix, &QToolButton::clicked, this, [this] {
        const QString file = FileChooser(false, targetPath());
        if (!file.isEmpty())
            runEdit([this, file](QString *e) { return WaveEditor->mixFile(file, e); }, true);
    });

    connect(WaveEditor, &TWaveEditor::positionChanged, this, [this](qint64 s) {
        edPos->setText(TWaveEditor::timeText(s, WaveEditor->samplesPerSec()));
    });
    connect(WaveEditor, &TWaveEditor::minPositionChanged, this, [this](qint64 s) {
        edMinPos->setText(TWaveEditor::timeText(s, WaveEditor->samplesPerSec()));
    });
    connect(WaveEditor, &TWaveEditor::maxPositionChanged, this, [this](qint64 s) {
        edMaxPos->setText(TWaveEditor::timeText(s, WaveEditor->samplesPerSec()));
    });
    // The edit buttons depend on the selection, so every selection change re-evaluates them.
    connect(WaveEditor, &TWaveEditor::selectionChanged, this, [this](qint64 a, qint64 b) {
        edSelStart->setText(TWaveEditor::timeText(a, WaveEditor->samplesPerSec()));
        edSelEnd->setText(TWaveEditor::timeText(b, WaveEditor->samplesPerSec()));
        updateEditButtons();
    });
    connect(WaveEditor, &TWaveEditor::clipboardChanged, this, &TFrmAnsRecordSound::updateEditButtons);

    // Chunks are dropped unless a recording is running with a writer. The size shows the writer's
    // sample count at PromptSampleRate.
    connect(m_device, &TSoundDevice::samplesRecorded, this, [this](const QVector<qint16> &chunk) {
        if (m_state != Recording || !m_writer)
            return;
        m_writer->write(chunk);
        edSize->setText(TWaveEditor::timeText(m_writer->written(), PromptSampleRate));
    });
    // Device levels are clamped to the bar's range, and setState resets the bar to 0 when idle.
    connect(m_device, &TSoundDevice::level, this, [this](int value) { pbLevel->setValue(std::clamp(value, 0, 32768)); });
    // The device reports positions from the start of the played slice, so m_playStart is added:
    // playing from sample 48000 with s = 8000 puts the cursor at 56000.
    connect(m_device, &TSoundDevice::playPosition, this, [this](qint64 s) {
        if (m_state == Playing)
            WaveEditor->setPosition(m_playStart + s);
    });
    // A finish that arrives when not Playing is ignored, so it cannot override a state already set
    // by Stop.
    connect(m_device, &TSoundDevice::playFinished, this, [this] {
        if (m_state == Playing)
            setState(Idle);
    });
    // A failure while Idle is ignored.
    connect(m_device, &TSoundDevice::failed, this, [this](const QString &text) {
        if (m_state == Idle)
            return;
        // A lost device: the unfinished recording is dropped, the old prompt stays.
        const bool wasRecording = m_state == Recording;
        if (m_writer)
            m_writer->discard();
        setState(Idle);
        // The editor was cleared when recording started, so after a lost recording it reloads the
        // old file from disk.
        if (wasRecording)
            loadTarget();
        showError(text);
    });

    // The writer exists before any state change, and BtnRecordClick relies on it without checking.
    m_writer = std::make_unique<TPromptWriter>();
    setState(Idle);
}

// When the static hook is set, Open passes it the path and text and shows no dialog.
std::function<void(const QString &, const QString &)> TFrmAnsRecordSound::OpenHook;

void TFrmAnsRecordSound::Open(QWidget *owner, const QString &path, const QString &desc)
{
    if (OpenHook) {
        OpenHook(path, desc);
        return;
    }
    // The dialog lives on the stack and runs modally; when exec returns it is destroyed, and the
    // destructor stops the device.
    TFrmAnsRecordSound w(owner);
    w.lbFileName->setText(path);
    w.lbDesc->setText(desc);
    w.exec();
}

TFrmAnsRecordSound::~TFrmAnsRecordSound()
{
    // Only the device is stopped here; the writer is not committed or discarded.
    stopDevices();
}

QString TFrmAnsRecordSound::targetPath() const
{
    return lbFileName->text().trimmed();
}

void TFrmAnsRecordSound::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads the file. If the resolved path does not exist, the editor stays
    // empty with no message.
    if (m_shown)
        return;
    m_shown = true;
    if (QFileInfo::exists(ResolvePromptPath(targetPath())))
        loadTarget();
    // A missing input or output device is shown in the status line instead of a dialog; Record and
    // Play check again with hasDevice.
    if (!m_device->hasInput() || !m_device->hasOutput())
        lbStatus->setText(TSoundDevice::noDeviceText());
}

void TFrmAnsRecordSound::setState(State state)
{
    m_state = state;
    // While recording or playing, only Stop is enabled, and the wave editor is disabled, so
    // nothing is edited during either.
    const bool idle = state == Idle;
    BtnRecord->setEnabled(idle);
    BtnPlay->setEnabled(idle);
    BtnStop->setEnabled(!idle);
    BtnOpenFile->setEnabled(idle);
    WaveEditor->setEnabled(idle);
    if (state == Playing) {
        lbStatus->setText(QStringLiteral("در حال پخش..."));
        BtnStop->setText(QStringLiteral("توقف پخش"));
    } else if (state == Recording) {
        lbStatus->setText(QStringLiteral("در حال ضبط..."));
        BtnStop->setText(QStringLiteral("توقف ضبط"));
    } else {
        lbStatus->setText(QStringLiteral("..."));
        BtnStop->setText(QStringLiteral("توقف"));
        pbLevel->setValue(0);
    }
    updateEditButtons();
}

void TFrmAnsRecordSound::updateEditButtons()
{
    const bool idle = m_state == Idle;
    // Selection-based edits need Idle and a selection; paste and insert also need a loaded file,
    // whose editor file name is not empty.
    const bool selected = idle && WaveEditor->hasSelection();
    BtnCut->setEnabled(selected);
    BtnCopy->setEnabled(selected);
    BtnDelete->setEnabled(selected);
    BtnCopyToFile->setEnabled(selected);
    BtnMix->setEnabled(selected);
    BtnPaste->setEnabled(idle && TWaveEditor::canPaste() && !WaveEditor->fileName().isEmpty());
    BtnInsertFile->setEnabled(idle && !WaveEditor->fileName().isEmpty());
    BtnZoomIn->setEnabled(idle);
    BtnZoomOut->setEnabled(idle);
}

void TFrmAnsRecordSound::showError(const QString &text)
{
    MessageDlgPersian(QString(), QStringLiteral("Error: ") + text, mbOK, mtError);
}

void TFrmAnsRecordSound::showSize()
{
    // The size is waveSize minus one sample, floored at 0, so an empty wave shows the same as a
    // one-sample wave.
    edSize->setText(TWaveEditor::timeText(std::max<qint64>(WaveEditor->waveSize() - 1, 0), WaveEditor->samplesPerSec()));
}

void TFrmAnsRecordSound::loadTarget()
{
    QString error;
    // Three outcomes: a loaded file shows its size; a file that exists but fails to load shows the
    // error; a missing file clears the editor silently.
    if (WaveEditor->loadFile(ResolvePromptPath(targetPath()), m_zoom, &error))
        showSize();
    else if (QFileInfo::exists(ResolvePromptPath(targetPath())))
        showError(error);
    else
        WaveEditor->clear();
    updateEditButtons();
}

bool TFrmAnsRecordSound::hasDevice(bool input)
{
    // input true checks the recording side and false checks the playback side; either missing
    // warns once and returns false.
    if (input ? m_device->hasInput() : m_device->hasOutput())
        return true;
    MessageDlgPersian(QString(), TSoundDevice::noDeviceText(), mbOK, mtWarning);
    return false;
}

void TFrmAnsRecordSound::runEdit(const std::function<bool(QString *)> &edit, bool showsSize)
{
    QString error;
    // A failed edit shows its error and leaves the size and buttons as they were.
    if (!edit(&error)) {
        showError(error);
        return;
    }
    if (showsSize)
        showSize();
    updateEditButtons();
}

void TFrmAnsRecordSound::BtnRecordClick()
{
    if (m_state != Idle)
        return;
    if (!hasDevice(true))
        return;
    // Recording overwrites the target, so it is confirmed first; anything but OK leaves everything
    // as it was.
    if (MessageDlgPersian(QString(), QStringLiteral("در صورت تاييد صداي قبلي حذف خواهد شد. تاييد مي كنيد؟"),
                          mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    QString error;
    // The writer opens before the device starts, so the first chunk has somewhere to go. If either
    // step fails, the partial file is discarded and the old prompt is reloaded.
    if (!m_writer->open(targetPath(), &error) || !m_device->startRecording(PromptSampleRate, &error)) {
        m_writer->discard();
        setState(Idle);
        showError(error);
        loadTarget();
        return;
    }
    // The zoom is reset and the editor cleared only once both steps succeeded; the editor stays
    // empty while recording.
    m_zoom = 100;
    WaveEditor->clear();
    edSize->setText(QStringLiteral("00:00:00"));
    setState(Recording);
}

void TFrmAnsRecordSound::BtnStopClick()
{
    if (m_state == Idle)
        return;
    // The state is read before stopDevices, which decides by m_state what to stop; setState comes
    // later.
    const State was = m_state;
    stopDevices();
    if (was == Recording) {
        QString error;
        // A failed commit returns to Idle, reports the error and reloads the old prompt, skipping
        // normalising.
        if (!m_writer->commit(&error)) {
            setState(Idle);
            showError(error);
            loadTarget();
            return;
        }
    }
    // The status is painted before the work starts: normalising a long
    // recording takes a moment and the window shows why.
    lbStatus->setText(QString::fromUtf8(NormalizingText));
    BtnRecord->setEnabled(false);
    BtnPlay->setEnabled(false);
    BtnStop->setEnabled(false);
    pbNormalize->setValue(0);
    pbNormalize->setVisible(true);
    lbStatus->repaint();
    // User input is excluded, so the status and bar paint without letting clicks reach the window
    // mid-work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TNormalizeResult normalized =
        NormalizePrompt(ResolvePromptPath(targetPath()), [this](int percent, const QString &pass) {
            pbNormalize->setFormat(pass + QStringLiteral(" %p%"));
            pbNormalize->setValue(percent);
            // Each progress step paints the bar with its pass name, such as "<pass> 42%".
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    QApplication::restoreOverrideCursor();
    pbNormalize->setVisible(false);
    m_zoom = 100;
    // Idle comes before loadTarget, so updateEditButtons inside it sees the final state.
    setState(Idle);
    loadTarget();
    // The file is whole either way; the user hears of a normalising that could not be written.
    if (normalized.outcome == TNormalizeResult::WriteFailed)
        showError(normalized.error);
}

void TFrmAnsRecordSound::BtnPlayClick()
{
    if (m_state != Idle)
        return;
    if (!QFileInfo::exists(ResolvePromptPath(targetPath()))) {
        MessageDlgPersian(QStringLiteral("هشدار"), QStringLiteral("فايل صوتي موجود نيست !"), mbOK, mtWarning);
        return;
    }
    if (!hasDevice(false))
        return;
    // At the end the cursor rewinds first: with min 0, max 80000 and the cursor at 80000, playback
    // restarts at 0 and plays 80000 samples.
    if (WaveEditor->position() == WaveEditor->maxPosition())
        WaveEditor->setPosition(WaveEditor->minPosition());
    m_playStart = WaveEditor->position();
    // The count is floored at 0, so a cursor past maxPosition plays an empty slice instead of a
    // negative one.
    const qint64 count = std::max<qint64>(WaveEditor->maxPosition() - m_playStart, 0);
    QString error;
    if (!m_device->startPlayback(WaveEditor->samples().mid(m_playStart, count), WaveEditor->samplesPerSec(), &error)) {
        // A failed start stays Idle and shows a fixed message instead of the device's error text.
        MessageDlgPersian(QStringLiteral("Error"), QStringLiteral("اشکال در پخش فايل صوتي.لطفا مجدد ذخيره کنيد."),
                          mbOK, mtError);
        return;
    }
    setState(Playing);
}

void TFrmAnsRecordSound::BtnOpenFileClick()
{
    if (m_state != Idle)
        return;
    const QString file = FileChooser(false, targetPath());
    if (file.isEmpty())
        return;
    QString error;
    // The chosen file loads at zoom 100; on success it becomes the target path, so later
    // recording, playing and reloading use that file.
    if (!WaveEditor->loadFile(file, 100, &error)) {
        showError(error);
        return;
    }
    m_zoom = 100;
    lbFileName->setText(file);
    showSize();
    updateEditButtons();
}

void TFrmAnsRecordSound::BtnZoomInClick()
{
    // Zoom moves in steps of 20 between 20 and 500, starting from 100, and each step reloads the
    // file from disk at the new zoom.
    if (m_zoom >= 500)
        return;
    m_zoom += 20;
    loadTarget();
}

void TFrmAnsRecordSound::BtnZoomOutClick()
{
    if (m_zoom <= 20)
        return;
    m_zoom -= 20;
    loadTarget();
}

void TFrmAnsRecordSound::stopDevices()
{
    // Stops only what the current state runs and leaves m_state unchanged; callers set the state
    // afterwards.
    if (m_state == Playing)
        m_device->stopPlayback();
    if (m_state == Recording)
        m_device->stopRecording();
}

// Leaving while recording asks what becomes of the recording: kept (as
// Stop would keep it), thrown away (the old prompt stays), or recording goes
// on and the window stays. False for the last.
bool TFrmAnsRecordSound::mayLeave()
{
    if (m_state == Recording) {
        const int answer = MessageDlgPersian(QStringLiteral("ضبط صدا"), QString::fromUtf8(LeaveWhileRecordingText),
                                             mbYes | mbNo | mbCancel, mtConfirmation);
        if (answer == mrYes) {
            // Yes goes through BtnStopClick, so the recording is committed and normalised as Stop
            // would do it.
            BtnStopClick();
            return true;
        }
        // Any answer other than Yes or No, Cancel or closing the box included, keeps recording and
        // keeps the window open.
        if (answer != mrNo)
            return false;
    }
    // Playing, or a recording thrown away: the old prompt stays.
    stopDevices();
    // The writer's discard runs even after playback; setState then re-enables the buttons before
    // the window goes.
    if (m_writer)
        m_writer->discard();
    setState(Idle);
    return true;
}

// Closing the window goes through reject() as Esc does (QDialog's close
// event calls it and stays open while the dialog does).
void TFrmAnsRecordSound::reject()
{
    if (!mayLeave())
        return;
    // QDialog::reject is reached only when mayLeave allows it, so Esc and the close button end the
    // dialog the same way.
    QDialog::reject();
}
