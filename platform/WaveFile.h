#pragma once
#include <QString>
#include <QVector>
#include <functional>

// Wave files of the voice prompts that the IVR server plays: RIFF WAVE, PCM,
// 16 bits, 8000 Hz, one channel. Reading, writing, checking and normalising
// go through libsndfile.
//
// Writers never write a prompt in place: they write a temporary file in the
// same folder and rename it over the target, so the IVR server (which may
// play the file at any moment) and a crash half way both find either the old
// file or the new one whole. Target paths are matched without regard to
// letter case ("pLesson/101.Wav" overwrites an existing "101.wav").
//
//   TWaveData wave;
//   if (!ReadWaveFile(path, wave, &error)) ... show "Error: " + error
//   wave.samples.remove(0, 8000);        // drop the first second
//   WritePromptFile(path, wave.samples, &error);

// --- The prompt format -------------------------------------------------------

constexpr int PromptSampleRate = 8000;

// True when the file opens and is a plain WAV (not WAVEX or RF64) holding
// 16-bit PCM at 8000 Hz on one channel.
bool IsPromptFormat(const QString &path);

// --- Reading and writing whole files -----------------------------------------

struct TWaveData {
    QVector<qint16> samples;   // one channel, 16 bits
    int sampleRate = PromptSampleRate;
};

// Reads a file libsndfile knows; more than one channel is mixed down to one
// (the rounded mean), other sample sizes become 16 bits. `error` receives a
// readable English text on failure (the windows show it after "Error: ").
// The header is not trusted: a file claiming more channels than a sound
// file has, more than two hours at 8000 Hz, or more uncompressed samples
// than it has bytes is refused, and samples are read in blocks as they
// decode, so memory follows what the file really holds.
bool ReadWaveFile(const QString &path, TWaveData &wave, QString *error = nullptr);

// Reads a file to be inserted into or mixed with a prompt: only 8000 Hz mono
// files are taken, anything else fails with a clear text.
bool ReadPromptSamples(const QString &path, QVector<qint16> &samples, QString *error = nullptr);

// Writes the samples in the prompt format over `path` (temporary file, then
// rename; a missing folder is created). On failure the target is unchanged.
bool WritePromptFile(const QString &path, const QVector<qint16> &samples, QString *error = nullptr);
// The editor keeps a file opened at another rate at that rate.
bool WritePromptFile(const QString &path, const qint16 *samples, qsizetype count, QString *error = nullptr,
                     int sampleRate = PromptSampleRate);

// --- Where a prompt is written -----------------------------------------------

// An existing file or folder for `path` ("\\" or "/" between components),
// each component matched without regard to case; missing parts kept as given.
QString ResolvePromptPath(const QString &path);

// The path a writer uses for `path`: each component matched without regard to
// case against what exists, and the missing folders created.
QString PromptWritePath(const QString &path);

// The temporary file beside `target`: its name with the extension replaced by
// `extension` (".TMP"); a stale file of that name in any letter case is
// reused, so it is overwritten rather than left beside a second one.
QString PromptTempPath(const QString &target, const QString &extension = QStringLiteral(".TMP"));

// Renames `from` over `to` in one step (rename(2)): `to` is replaced whole or
// not at all.
bool ReplaceFile(const QString &from, const QString &to, QString *error = nullptr);

// --- Normalising ---------------------------------------------------------------

// What NormalizePrompt did with a file.
struct TNormalizeResult {
    enum Outcome {
        Normalized,    // scaled so that its loudest sample is at full scale
        AlreadyFull,   // its peak already at full scale: untouched
        Silent,        // peak 0 or no samples: untouched
        NotPcm,        // float or compressed samples: untouched
        TooWide,       // PCM wider than 16 bits: untouched
        Unreadable,    // could not be opened: untouched
        WriteFailed    // the scaled copy could not be written: untouched
    };
    Outcome outcome = Unreadable;
    int bitsPerSample = 0;
    qint64 frames = 0;
    int peak = 0;          // magnitude of the loudest sample (8-bit: distance from 128)
    QString error;

    bool changed() const { return outcome == Normalized; }
};

// Progress of the two passes: percent 0..100 and the pass ("Scanning..." then
// "Normalize...").
using TNormalizeProgress = std::function<void(int percent, const QString &pass)>;

// Brings the loudest sample of a PCM file to full scale, in place. 16-bit
// samples s become s * 32767 / P and 8-bit ones (b - 128) * 127 / P + 128, both
// computed in integers with exact halves rounded to the even neighbour. The
// file is streamed twice in blocks; the scaled copy is written to the ".TMP"
// file beside it, which then replaces the target.
TNormalizeResult NormalizePrompt(const QString &path, const TNormalizeProgress &progress = {});

// n / d rounded to the nearest integer, exact halves to the even one (d > 0).
qint64 DivideRoundHalfEven(qint64 n, qint64 d);

// --- Recording into a file -------------------------------------------------------

// Streams recorded samples into a temporary prompt file beside the target;
// commit() closes it and renames it over the target, discard() removes it
// and leaves the target as it was.
class TPromptWriter
{
public:
    TPromptWriter() = default;
    ~TPromptWriter();
    TPromptWriter(const TPromptWriter &) = delete;
    TPromptWriter &operator=(const TPromptWriter &) = delete;

    bool open(const QString &target, QString *error = nullptr);
    bool isOpen() const { return m_file != nullptr; }
    bool write(const QVector<qint16> &samples);
    qint64 written() const { return m_written; }
    bool commit(QString *error = nullptr);
    void discard();

private:
    void *m_file = nullptr;   // SNDFILE
    QString m_target, m_temp;
    qint64 m_written = 0;
    bool m_failed = false;
};
