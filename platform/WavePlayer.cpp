/*
 * Plays a sound file through QSoundEffect inside a local event loop and returns once playback
 * ends, fails or a timer runs out, unless a replacement player has been installed. The replacement
 * lives in one function-local static shared by playAndWait, setPlayer and Recorder. A Recorder
 * installs a capturing lambda when it is built and clears the slot when it is destroyed, so a
 * second live Recorder replaces the first one's player, and destroying either restores the sound
 * card for both.
 */
#include "WavePlayer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSoundEffect>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <sndfile.h>

namespace {
// Built on first use and empty until setPlayer stores a function; playAndWait tests it for
// emptiness on every call.
WavePlayer::Player &replacement()
{
    static WavePlayer::Player p;
    return p;
}

// Time for the device to start and drain beyond the file's own length.
constexpr qint64 MarginMs = 1500;
// A file libsndfile can't read still gets a short chance to play.
constexpr qint64 UnknownLengthMs = 5000;

bool soundCardPlay(const QString &path)
{
    if (!QFile::exists(path))
        return false;
    // -1 when libsndfile cannot read the file; the limit below then falls back to UnknownLengthMs.
    const qint64 length = WavePlayer::durationMs(path);
    QSoundEffect effect;
    QEventLoop loop;
    bool started = false;
    // Ready can arrive asynchronously after setSource; the started flag keeps this handler and the
    // check after setSource from both calling play().
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, [&] {
        if (effect.status() == QSoundEffect::Ready && !started) {
            started = true;
            effect.play();
        } else if (effect.status() == QSoundEffect::Error) {
            loop.quit();
        }
    });
    // playingChanged also fires when playback begins, so only a change to not-playing after play()
    // was called ends the wait.
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (started && !effect.isPlaying())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // For example, a 2000 ms file waits at most 3500 ms, and an unreadable file waits at most 6500
    // ms.
    limit.start(int((length >= 0 ? length : UnknownLengthMs) + MarginMs));
    effect.setSource(QUrl::fromLocalFile(path));
    // Covers a source that is already Ready right after setSource.
    if (effect.status() == QSoundEffect::Ready && !started) {
        started = true;
        effect.play();
    }
    // An immediate Error skips the loop, so the call does not wait for the timer.
    if (effect.status() != QSoundEffect::Error)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    effect.stop();
    // A run cut off by the timer still counts as played; only an error or a sound that never
    // started returns false.
    return started && effect.status() != QSoundEffect::Error;
}
}

bool WavePlayer::playAndWait(const QString &path)
{
    // A non-empty std::function converts to true, so an installed player takes over every call.
    if (replacement())
        return replacement()(path);
    return soundCardPlay(path);
}

void WavePlayer::setPlayer(Player player)
{
    replacement() = std::move(player);
}

qint64 WavePlayer::durationMs(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return -1;
    sf_close(file);
    if (info.samplerate <= 0)
        return -1;
    // Frames are widened to 64 bits before the multiplication; integer division truncates, so
    // 44100 frames at 22050 Hz gives 2000 ms.
    return qint64(info.frames) * 1000 / info.samplerate;
}

WavePlayer::Recorder::Recorder()
{
    // The player records each path and reports success without sounding anything.
    setPlayer([this](const QString &path) {
        m_paths << path;
        return true;
    });
}

WavePlayer::Recorder::~Recorder()
{
    // An empty function sends later calls back to the sound card.
    setPlayer({});
}
