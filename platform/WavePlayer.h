#pragma once
#include <QString>
#include <functional>

// Plays a wave file on the sound card and waits for its end, the way the
// prompt legends of the lists let the user hear a prompt. The wait is bounded
// by the file's own length (read with libsndfile) plus a margin, so a missing
// or silent sound device never holds the window. Tests replace the player so
// nothing sounds on the test machine.
namespace WavePlayer {
using Player = std::function<bool(const QString &path)>;

// True when the file was played to its end (or to the limit).
bool playAndWait(const QString &path);

// Replaces the player; an empty function restores the sound card's.
void setPlayer(Player player);

// The length of a sound file in milliseconds; -1 when libsndfile can't read it.
qint64 durationMs(const QString &path);

// Installs a player that only records the paths while it lives.
class Recorder
{
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;
    const QStringList &paths() const { return m_paths; }

private:
    QStringList m_paths;
};
}
