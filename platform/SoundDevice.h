#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The sound card: records and plays 16-bit mono samples (8000 Hz for the
// prompts). Windows talk to SoundDevice(), which is the Qt Multimedia device
// of the workstation unless a test has put a stand-in in its place. Without
// a sound card (or sound server) hasInput()/hasOutput() are false and every
// start fails with noDeviceText(); the windows say so and go on working on
// the files.
//
//   TSoundDevice *dev = SoundDevice();
//   connect(dev, &TSoundDevice::playFinished, this, ...);
//   QString error;
//   if (!dev->startPlayback(samples, 8000, &error)) ... show error
class TSoundDevice : public QObject
{
    Q_OBJECT
public:
    explicit TSoundDevice(QObject *parent = nullptr) : QObject(parent) {}

    virtual bool hasInput() const = 0;
    virtual bool hasOutput() const = 0;

    // Recording: samples arrive through samplesRecorded until stopRecording.
    virtual bool startRecording(int sampleRate, QString *error) = 0;
    virtual void stopRecording() = 0;
    virtual bool isRecording() const = 0;

    // Playback of the given samples; playPosition counts from their start.
    // Stopping does not emit playFinished.
    virtual bool startPlayback(const QVector<qint16> &samples, int sampleRate, QString *error) = 0;
    virtual void stopPlayback() = 0;
    virtual bool isPlaying() const = 0;

    // The plain Persian words the windows show when there is no device.
    static QString noDeviceText();

Q_SIGNALS:
    void samplesRecorded(const QVector<qint16> &chunk);
    void level(int value);               // 0..32768, the loudest sample of the last chunk
    void playPosition(qint64 sample);    // about four times a second while playing
    void playFinished();                 // the last sample has been played
    void failed(const QString &error);   // recording or playback stopped on a device error
};

// The current device (created on first use) and the test hook that replaces
// it; a null device restores the workstation's own. The caller keeps
// ownership of a device it sets.
TSoundDevice *SoundDevice();
void SetSoundDevice(TSoundDevice *device);

// Plays a wave file to its end and only then returns; waits at most the
// file's length and a little more, so a lost device cannot hang the window.
// False when the file cannot be read or nothing could be played (`error`
// says why).
bool PlayWaveAndWait(const QString &path, QString *error = nullptr);

// A sound card driven by a test: it records what it is asked to play and
// hands out the samples the test feeds it, and can be made to fail.
class TScriptedSoundDevice : public TSoundDevice
{
    Q_OBJECT
public:
    explicit TScriptedSoundDevice(QObject *parent = nullptr) : TSoundDevice(parent) {}

    bool input = true;
    bool output = true;
    QString failStartWith;          // non-empty: every start fails with this text
    bool finishPlaybackAtOnce = false;   // play "instantly" (emits playFinished from the event loop)

    // What was asked of it.
    QList<QVector<qint16>> played;
    int playbackStarts = 0;
    int recordingStarts = 0;

    // Test controls.
    void feed(const QVector<qint16> &chunk);
    void reachPosition(qint64 sample);
    void finishPlayback();
    void fail(const QString &error);

    bool hasInput() const override { return input; }
    bool hasOutput() const override { return output; }
    bool startRecording(int sampleRate, QString *error) override;
    void stopRecording() override { m_recording = false; }
    bool isRecording() const override { return m_recording; }
    bool startPlayback(const QVector<qint16> &samples, int sampleRate, QString *error) override;
    void stopPlayback() override { m_playing = false; }
    bool isPlaying() const override { return m_playing; }

private:
    bool m_recording = false;
    bool m_playing = false;
};
