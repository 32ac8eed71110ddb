/*
 * Records and plays 16-bit mono samples on the workstation's default audio devices through Qt
 * Multimedia, and keeps the process-wide choice of which TSoundDevice the program talks to.
 * Recording pushes raw bytes from a QAudioSource, regroups them into whole samples and emits level
 * and samplesRecorded for each chunk. Playback lets a QAudioSink pull from a QBuffer while a timer
 * reports the position. On a device error the activity is stopped before failed is emitted, and
 * both stop methods clear their member before stopping, so the state changes that stopping causes
 * are ignored.
 */
#include "SoundDevice.h"

#include "WaveFile.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {

// Signed 16-bit, one channel, so each qint16 is one frame for both recording and playback.
QAudioFormat monoFormat(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Gives 0 for an empty chunk; abs is taken on int, so -32768 yields 32768 without overflowing
// qint16.
int loudest(const qint16 *data, qsizetype count)
{
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(data[i])));
    return peak;
}

// The workstation's sound card through Qt Multimedia.
class TQtSoundDevice : public TSoundDevice
{
public:
    explicit TQtSoundDevice(QObject *parent = nullptr)
        : TSoundDevice(parent)
    {
        // The position is the sink's processed time in samples, e.g. 1500000 µs at 8000 Hz gives
        // 12000.
        m_positionTimer.setInterval(250);
        connect(&m_positionTimer, &QTimer::timeout, this, [this] {
            if (m_sink)
                Q_EMIT playPosition(m_sink->processedUSecs() * m_playRate / 1000000);
        });
    }

    bool hasInput() const override { return !QMediaDevices::defaultAudioInput().isNull(); }
    bool hasOutput() const override { return !QMediaDevices::defaultAudioOutput().isNull(); }

    bool startRecording(int sampleRate, QString *error) override
    {
        // Only one source exists at a time, so a second start ends the running recording.
        stopRecording();
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            if (error)
                *error = noDeviceText();
            return false;
        }
        m_source = new QAudioSource(device, monoFormat(sampleRate), this);
        connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State) {
            // Underruns are ignored. The text is built first because stopRecording clears
            // m_source.
            if (m_source && m_source->error() != QAudio::NoError && m_source->error() != QAudio::UnderrunError) {
                const QString text = QStringLiteral("Recording device error %1").arg(int(m_source->error()));
                stopRecording();
                Q_EMIT failed(text);
            }
        });
        // Push mode: the returned QIODevice signals readyRead as captured bytes arrive.
        m_input = m_source->start();
        if (!m_input || m_source->error() != QAudio::NoError) {
            if (error)
                *error = QStringLiteral("The recording device could not be opened.");
            stopRecording();
            return false;
        }
        connect(m_input, &QIODevice::readyRead, this, [this] {
            if (!m_input)
                return;
            // An odd trailing byte waits in m_pending for its partner: 5 bytes give 2 samples now
            // and carry 1 byte over.
            QByteArray bytes = m_pending + m_input->readAll();
            const qsizetype whole = bytes.size() / 2 * 2;
            m_pending = bytes.mid(whole);
            if (whole == 0)
                return;
            QVector<qint16> chunk(whole / 2);
            memcpy(chunk.data(), bytes.constData(), size_t(whole));
            Q_EMIT level(loudest(chunk.constData(), chunk.size()));
            Q_EMIT samplesRecorded(chunk);
        });
        return true;
    }

    void stopRecording() override
    {
        if (!m_source)
            return;
        // The members are cleared before stop(), so handlers that stop() triggers find a null
        // source and do nothing; deleteLater allows this to run inside the source's own signal.
        QAudioSource *source = m_source;
        m_source = nullptr;
        m_input = nullptr;
        m_pending.clear();
        source->stop();
        source->deleteLater();
    }

    bool isRecording() const override { return m_source != nullptr; }

    bool startPlayback(const QVector<qint16> &samples, int sampleRate, QString *error) override
    {
        stopPlayback();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            if (error)
                *error = noDeviceText();
            return false;
        }
        m_playRate = sampleRate;
        // QBuffer::setData does nothing on an open buffer, so the previous buffer is closed first.
        m_buffer.close();
        m_buffer.setData(reinterpret_cast<const char *>(samples.constData()), samples.size() * 2);
        m_buffer.open(QIODevice::ReadOnly);
        m_sink = new QAudioSink(device, monoFormat(sampleRate), this);
        connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (!m_sink)
                return;
            if (m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError) {
                const QString text = QStringLiteral("Playback device error %1").arg(int(m_sink->error()));
                stopPlayback();
                Q_EMIT failed(text);
            } else if (state == QAudio::IdleState && m_buffer.atEnd()) {
                const qint64 end = m_buffer.size() / 2;
                stopPlayback();
                Q_EMIT playPosition(end);
                Q_EMIT playFinished();
            }
        });
        m_sink->start(&m_buffer);
        if (m_sink->error() != QAudio::NoError) {
            if (error)
                *error = QStringLiteral("The playback device could not be opened.");
            stopPlayback();
            return false;
        }
        m_positionTimer.start();
        return true;
    }

    void stopPlayback() override
    {
        // m_sink is cleared before stop(), so the Stopped state reaches the handler with a null
        // sink; stopping therefore emits neither playFinished nor failed.
        m_positionTimer.stop();
        if (!m_sink)
            return;
        QAudioSink *sink = m_sink;
        m_sink = nullptr;
        sink->stop();
        sink->deleteLater();
    }

    bool isPlaying() const override { return m_sink != nullptr; }

private:
    QPointer<QAudioSource> m_source;
    QPointer<QIODevice> m_input;
    // At most one byte: half of a sample that is still waiting for its other byte.
    QByteArray m_pending;
    QPointer<QAudioSink> m_sink;
    QBuffer m_buffer;
    QTimer m_positionTimer;
    int m_playRate = PromptSampleRate;
};

// When the device set here is destroyed, the QPointer becomes null and SoundDevice() falls back to
// g_own.
QPointer<TSoundDevice> g_device;
// Created on first need, without a parent, and never deleted.
TSoundDevice *g_own = nullptr;

} // namespace

QString TSoundDevice::noDeviceText()
{
    return QStringLiteral("دستگاه صوتي (كارت صدا) در اين رايانه پيدا نشد؛ ضبط و پخش ممكن نيست.");
}

TSoundDevice *SoundDevice()
{
    if (g_device)
        return g_device;
    if (!g_own)
        g_own = new TQtSoundDevice;
    return g_own;
}

void SetSoundDevice(TSoundDevice *device)
{
    g_device = device;
}

bool PlayWaveAndWait(const QString &path, QString *error)
{
    TWaveData wave;
    if (!ReadWaveFile(path, wave, error))
        return false;
    TSoundDevice *device = SoundDevice();
    QEventLoop loop;
    bool finished = false;
    QString failure;
    // The lambdas capture locals by reference, so both connections are removed on every way out of
    // this function.
    const auto done = QObject::connect(device, &TSoundDevice::playFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    const auto failedConn = QObject::connect(device, &TSoundDevice::failed, &loop, [&](const QString &text) {
        failure = text;
        loop.quit();
    });
    if (!device->startPlayback(wave.samples, wave.sampleRate, error)) {
        QObject::disconnect(done);
        QObject::disconnect(failedConn);
        return false;
    }
    // The file's own length bounds the wait; a second more covers the device's start.
    const qint64 lengthMs = wave.sampleRate > 0 ? qint64(wave.samples.size()) * 1000 / wave.sampleRate : 0;
    // Guard timer: 16000 samples at 8000 Hz give 2000 ms, so the loop quits after at most 3000 ms.
    QTimer::singleShot(int(std::min<qint64>(lengthMs + 1000, INT_MAX)), &loop, &QEventLoop::quit);
    // User input is held back while waiting; other events, such as the device's signals, are still
    // handled.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(done);
    QObject::disconnect(failedConn);
    // Reached on timeout or device error; the text from failed is preferred over the timeout
    // message.
    if (!finished) {
        device->stopPlayback();
        if (error)
            *error = failure.isEmpty() ? QStringLiteral("Playback did not finish in time.") : failure;
    }
    return finished;
}

// --- The scripted stand-in ---------------------------------------------------------

bool TScriptedSoundDevice::startRecording(int, QString *error)
{
    // Every attempt is counted, including failed ones; without input the no-device text wins over
    // failStartWith.
    ++recordingStarts;
    if (!input || !failStartWith.isEmpty()) {
        if (error)
            *error = input ? failStartWith : noDeviceText();
        return false;
    }
    m_recording = true;
    return true;
}

bool TScriptedSoundDevice::startPlayback(const QVector<qint16> &samples, int, QString *error)
{
    ++playbackStarts;
    if (!output || !failStartWith.isEmpty()) {
        if (error)
            *error = output ? failStartWith : noDeviceText();
        return false;
    }
    played.append(samples);
    m_playing = true;
    if (finishPlaybackAtOnce) {
        const qint64 end = samples.size();
        // Posted to the event loop, so callers can connect after this returns; it is skipped if
        // playback was stopped in the meantime.
        QTimer::singleShot(0, this, [this, end] {
            if (!m_playing)
                return;
            reachPosition(end);
            finishPlayback();
        });
    }
    return true;
}

void TScriptedSoundDevice::feed(const QVector<qint16> &chunk)
{
    if (!m_recording)
        return;
    Q_EMIT level(loudest(chunk.constData(), chunk.size()));
    Q_EMIT samplesRecorded(chunk);
}

void TScriptedSoundDevice::reachPosition(qint64 sample)
{
    if (m_playing)
        Q_EMIT playPosition(sample);
}

void TScriptedSoundDevice::finishPlayback()
{
    if (!m_playing)
        return;
    // Cleared before emitting, so handlers see isPlaying() false and a second call emits nothing.
    m_playing = false;
    Q_EMIT playFinished();
}

void TScriptedSoundDevice::fail(const QString &error)
{
    // Both activities end before failed is emitted, as on the Qt device.
    m_recording = false;
    m_playing = false;
    Q_EMIT failed(error);
}
