/*
 * Reads sound files through libsndfile into one channel of 16-bit samples, writes and normalises
 * voice prompts, and streams recordings into prompt files. Reading checks the header with
 * plausibleLength before it decodes anything, then reads in fixed blocks so memory grows only with
 * samples that really decode. Every writer follows the same order: resolve the target with
 * PromptWritePath, write to the PromptTempPath file beside it, close that file, then rename it
 * with ReplaceFile. If any step fails, the temporary file is removed and the target is left as it
 * was. TPromptWriter spreads that order over open, any number of write calls, and then commit or
 * discard.
 */
#include "WaveFile.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Lets unique_ptr close the SNDFILE on every return path, so no early return leaves a file open.
struct SndCloser {
    void operator()(SNDFILE *f) const { sf_close(f); }
};
using SndHandle = std::unique_ptr<SNDFILE, SndCloser>;

// Returns an empty handle when sf_open fails. In read mode `info` receives the file's format; in
// write mode it supplies the format.
SndHandle openSnd(const QString &path, int mode, SF_INFO &info)
{
    return SndHandle(sf_open(QFile::encodeName(path).constData(), mode, &info));
}

// With a null handle, sf_strerror reports the error of the last failed sf_open, which is why the
// open failures below pass nullptr.
QString sndError(SNDFILE *f)
{
    return QString::fromLocal8Bit(sf_strerror(f));
}

// Uses the same encodeName bytes as openSnd, so rename sees exactly the names that libsndfile
// opened.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The magnitude sample data is read in per pass: at most 4096 bytes, so a
// ten-minute recording is never held in memory by the normaliser.
constexpr int NormaliseBlockBytes = 4096;

// Reports 0 % when created, then a percent only when it differs from the last one reported. This
// keeps a per-block callback from flooding the window.
class ProgressSteps
{
public:
    ProgressSteps(const TNormalizeProgress &report, qint64 total, QString pass)
        : m_report(report), m_total(std::max<qint64>(total, 1)), m_pass(std::move(pass))
    {
        if (m_report)
            m_report(0, m_pass);
    }
    void advance(qint64 done)
    {
        if (!m_report)
            return;
        // Rounds to the nearest percent. With a total of 10000 bytes and 4096 done, (409600 +
        // 5000) / 10000 gives 41. The total is at least 1, so this never divides by zero.
        const int percent = int((done * 100 + m_total / 2) / m_total);
        if (percent != m_last) {
            m_last = percent;
            m_report(percent, m_pass);
        }
    }

private:
    // Holds only a reference, so the caller's std::function must outlive this object.
    // NormalizePrompt keeps each instance inside its own call.
    const TNormalizeProgress &m_report;
    qint64 m_total;
    QString m_pass;
    int m_last = 0;
};

// The longest sound a prompt tool reads: two hours at 8000 Hz (about
// 110 MB as 16-bit samples), far beyond any prompt.
constexpr qint64 MaxReadFrames = qint64(2) * 60 * 60 * PromptSampleRate;

QString tooLongText(int sampleRate)
{
    return QStringLiteral("The file is too long for a voice prompt (more than %1 samples at %2 Hz).")
        .arg(MaxReadFrames)
        .arg(sampleRate);
}

// A header is taken at its word only where the file could hold what it
// claims: a sane channel count and rate, a length under the cap, and for
// uncompressed samples no more bytes than the file has.
bool plausibleLength(const QString &path, const SF_INFO &info, QString *error)
{
    // Stores the text only when the caller asked for one, and returns false so that each check
    // below is a single return.
    auto refuse = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // A negative frame count would turn the byte check below into a pass, so it is refused here
    // first.
    if (info.channels < 1 || info.frames < 0)
        return refuse(QStringLiteral("The file holds no sound channels."));
    if (info.channels > 32 || info.samplerate < 1 || info.samplerate > 768000)
        return refuse(QStringLiteral("The file's header is not that of a sound file (%1 channels at %2 Hz).")
                          .arg(info.channels)
                          .arg(info.samplerate));
    if (info.frames > MaxReadFrames)
        return refuse(tooLongText(info.samplerate));
    int bytesPerSample = 0;
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: case SF_FORMAT_ULAW: case SF_FORMAT_ALAW: bytesPerSample = 1; break;
    case SF_FORMAT_PCM_16: bytesPerSample = 2; break;
    case SF_FORMAT_PCM_24: bytesPerSample = 3; break;
    case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: bytesPerSample = 4; break;
    case SF_FORMAT_DOUBLE: bytesPerSample = 8; break;
    default: break;   // compressed: only the cap and the decoder bound it
    }
    // Counts sample bytes only and ignores the header's own size, so the check only refuses clear
    // overclaims. For example, 8000 mono 16-bit frames claim 16000 bytes, so a 1000-byte file is
    // refused.
    if (bytesPerSample && info.frames * info.channels * bytesPerSample > QFileInfo(path).size())
        return refuse(QStringLiteral("The file is shorter than its header claims (%1 samples in %2 bytes).")
                          .arg(info.frames)
                          .arg(QFileInfo(path).size()));
    return true;
}

} // namespace

// Negative n is handled by symmetry, so -7 / 2 gives -4. For 7 / 2, q is 3 and twice is 2, which
// equals d; q is odd, so the result is 4. For 5 / 2, q is 2 (even), so the result stays 2. The
// caller must pass d > 0.
qint64 DivideRoundHalfEven(qint64 n, qint64 d)
{
    if (n < 0)
        return -DivideRoundHalfEven(-n, d);
    const qint64 q = n / d;
    const qint64 twice = 2 * (n % d);
    if (twice > d || (twice == d && (q & 1)))
        return q + 1;
    return q;
}

bool IsPromptFormat(const QString &path)
{
    SF_INFO info{};
    SndHandle f = openSnd(path, SFM_READ, info);
    if (!f)
        return false;
    // WAVEX and RF64 are separate major types in libsndfile, so the WAV test alone excludes them.
    return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV
        && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16
        && info.samplerate == PromptSampleRate && info.channels == 1;
}

bool ReadWaveFile(const QString &path, TWaveData &wave, QString *error)
{
    SF_INFO info{};
    SndHandle f = openSnd(path, SFM_READ, info);
    if (!f) {
        // Tells a missing file apart from a file that exists but that libsndfile cannot open.
        if (error)
            *error = QFileInfo::exists(path) ? sndError(nullptr) : QStringLiteral("File not found: %1").arg(path);
        return false;
    }
    if (!plausibleLength(path, info, error))
        return false;
    // Read in blocks until the decoder runs dry: the header's length is a
    // claim, and memory grows only with samples that were really there.
    constexpr sf_count_t BlockFrames = 65536;
    // Holds interleaved frames, with channels shorts per frame.
    std::vector<short> block(size_t(BlockFrames) * size_t(info.channels));
    QVector<qint16> samples;
    for (;;) {
        // sf_readf_short converts any sample format to 16 bits, so 8-bit, 24-bit and float files
        // all arrive as shorts.
        const sf_count_t got = sf_readf_short(f.get(), block.data(), BlockFrames);
        if (got <= 0)
            break;
        // The cap is checked before appending, so even a header that understates its length cannot
        // grow memory past MaxReadFrames.
        if (samples.size() + got > MaxReadFrames) {
            if (error)
                *error = tooLongText(info.samplerate);
            return false;
        }
        if (info.channels == 1) {
            samples.append(QVector<qint16>(block.cbegin(), block.cbegin() + got));
            continue;
        }
        // Each frame becomes the rounded mean of its channels. For stereo samples 3 and 4 the sum
        // is 7, and 7 / 2 gives 4; for -3 and -4 it gives -4.
        for (sf_count_t i = 0; i < got; ++i) {
            qint64 sum = 0;
            for (int c = 0; c < info.channels; ++c)
                sum += block[size_t(i) * size_t(info.channels) + size_t(c)];
            samples.append(qint16(DivideRoundHalfEven(sum, info.channels)));
        }
    }
    // `wave` is assigned only after a full read, so on any failure the caller's data is left
    // unchanged.
    wave.samples = std::move(samples);
    wave.sampleRate = info.samplerate;
    return true;
}

bool ReadPromptSamples(const QString &path, QVector<qint16> &samples, QString *error)
{
    SF_INFO info{};
    {
        // This first open only inspects the header. The scope closes the handle before
        // ReadWaveFile opens the file again.
        SndHandle f = openSnd(path, SFM_READ, info);
        if (!f) {
            if (error)
                *error = QStringLiteral("The file cannot be read as a wave file: %1").arg(sndError(nullptr));
            return false;
        }
    }
    // Only the rate and channel count are checked. Any PCM width passes, because ReadWaveFile
    // converts the samples to 16 bits.
    if (info.samplerate != PromptSampleRate || info.channels != 1) {
        if (error)
            *error = QStringLiteral("Only 8000 Hz mono files can be used (this file: %1 Hz, %2 channels).")
                         .arg(info.samplerate)
                         .arg(info.channels);
        return false;
    }
    TWaveData wave;
    if (!ReadWaveFile(path, wave, error))
        return false;
    samples = std::move(wave.samples);
    return true;
}

QString ResolvePromptPath(const QString &path)
{
    // Backslashes become slashes, and absoluteFilePath anchors a relative path at the current
    // directory before ProgramFolder::resolveNoCase is given an empty base.
    QString slashes = path.trimmed();
    slashes.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ProgramFolder::resolveNoCase(QString(), QFileInfo(slashes).absoluteFilePath());
}

QString PromptWritePath(const QString &path)
{
    const QString resolved = ResolvePromptPath(path);
    // The mkpath result is not checked. A folder that could not be created shows up when the
    // temporary file fails to open.
    QDir().mkpath(QFileInfo(resolved).absolutePath());
    return resolved;
}

QString PromptTempPath(const QString &target, const QString &extension)
{
    const QFileInfo fi(target);
    // "101.wav" gives "101.TMP", "a.b.wav" gives "a.b.TMP", and a name without a suffix such as
    // "README" gives "README.TMP".
    const QString name = (fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName()) + extension;
    return ProgramFolder::resolveNoCase(fi.absolutePath(), name);
}

bool ReplaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec && error)
        *error = QString::fromStdString(ec.message());
    return !ec;
}

bool WritePromptFile(const QString &path, const qint16 *samples, qsizetype count, QString *error, int sampleRate)
{
    const QString target = PromptWritePath(path);
    const QString temp = PromptTempPath(target);
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SndHandle f = openSnd(temp, SFM_WRITE, info);
    if (!f) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(temp, sndError(nullptr));
        return false;
    }
    // With a count of 0 nothing is written, and the result is a valid WAV file holding no samples.
    const sf_count_t written = count > 0 ? sf_write_short(f.get(), samples, sf_count_t(count)) : 0;
    const bool complete = written == sf_count_t(count);
    // The error text is taken while the handle still exists, because reset() below destroys it.
    const QString writeError = complete ? QString() : sndError(f.get());
    // The file is closed before the rename so that libsndfile finishes the header, with its final
    // sizes, before the target is replaced.
    f.reset();
    if (!complete) {
        QFile::remove(temp);
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(temp, writeError);
        return false;
    }
    if (!ReplaceFile(temp, target, error)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool WritePromptFile(const QString &path, const QVector<qint16> &samples, QString *error)
{
    // Always writes at PromptSampleRate.
    return WritePromptFile(path, samples.constData(), samples.size(), error);
}

TNormalizeResult NormalizePrompt(const QString &path, const TNormalizeProgress &progress)
{
    TNormalizeResult result;
    const QString target = ResolvePromptPath(path);
    SF_INFO info{};
    SndHandle src = openSnd(target, SFM_READ, info);
    if (!src) {
        // The outcome stays at its default, Unreadable.
        result.error = sndError(nullptr);
        return result;
    }
    // The frame count is reported even for the early outcomes below.
    result.frames = info.frames;
    const int sub = info.format & SF_FORMAT_SUBMASK;
    int eightBitCentre = -1;   // 128 for unsigned bytes, 0 for signed ones; -1 for 16 bits
    switch (sub) {
    case SF_FORMAT_PCM_16:
        result.bitsPerSample = 16;
        break;
    case SF_FORMAT_PCM_U8:
        result.bitsPerSample = 8;
        eightBitCentre = 128;
        break;
    case SF_FORMAT_PCM_S8:
        result.bitsPerSample = 8;
        eightBitCentre = 0;
        break;
    case SF_FORMAT_PCM_24:
        result.bitsPerSample = 24;
        result.outcome = TNormalizeResult::TooWide;
        return result;
    case SF_FORMAT_PCM_32:
        result.bitsPerSample = 32;
        result.outcome = TNormalizeResult::TooWide;
        return result;
    default:
        // Float, double, μ-law, A-law and compressed samples all end up here.
        result.outcome = TNormalizeResult::NotPcm;
        return result;
    }
    const bool eightBit = eightBitCentre >= 0;
    const qint64 totalSamples = qint64(info.frames) * info.channels;
    // Only drives the progress bar: the bytes of sample data as stored, 1 or 2 per sample.
    const qint64 totalBytes = totalSamples * (eightBit ? 1 : 2);
    if (totalSamples <= 0) {
        result.outcome = TNormalizeResult::Silent;
        return result;
    }

    // First pass: the peak magnitude. 8-bit samples are read as their raw
    // bytes so that nothing is lost to a conversion on the way.
    const auto byteValue = [eightBitCentre](unsigned char b) {
        // For unsigned samples 0x80 gives 0 and 0x00 gives -128; for signed samples 0xFF gives -1.
        return eightBitCentre == 128 ? int(b) - 128 : int(static_cast<signed char>(b));
    };
    // libsndfile reads whole frames: each block holds a whole number of them.
    const int channels = std::max(info.channels, 1);
    // Each buffer holds whole frames of about 4096 bytes. With 3 channels, 682 frames make 2046
    // shorts, or 4092 bytes.
    std::vector<short> block16(size_t(std::max(NormaliseBlockBytes / 2 / channels, 1) * channels));
    std::vector<unsigned char> block8(size_t(std::max(NormaliseBlockBytes / channels, 1) * channels));
    int peak = 0;
    {
        ProgressSteps steps(progress, totalBytes, QStringLiteral("Scanning..."));
        qint64 done = 0;
        for (;;) {
            sf_count_t got = 0;
            if (eightBit) {
                got = sf_read_raw(src.get(), block8.data(), sf_count_t(block8.size()));
                for (sf_count_t i = 0; i < got; ++i)
                    peak = std::max(peak, std::abs(byteValue(block8[size_t(i)])));
                done += got;
            } else {
                got = sf_read_short(src.get(), block16.data(), sf_count_t(block16.size()));
                for (sf_count_t i = 0; i < got; ++i)
                    peak = std::max(peak, std::abs(int(block16[size_t(i)])));
                done += got * 2;
            }
            // A read of zero ends the pass after its samples are counted. A negative return also
            // stops the pass.
            if (got <= 0)
                break;
            steps.advance(done);
        }
    }
    result.peak = peak;
    const int fullScale = eightBit ? 127 : 32767;
    if (peak == 0) {
        result.outcome = TNormalizeResult::Silent;
        return result;
    }
    // -32768, or an unsigned byte 0x00 (magnitude 128), already reaches full scale, so such files
    // are left untouched.
    if (peak >= fullScale) {
        result.outcome = TNormalizeResult::AlreadyFull;
        return result;
    }

    // Second pass: the scaled copy beside the target, which replaces it only
    // once it is whole.
    if (sf_seek(src.get(), 0, SEEK_SET) < 0) {
        result.outcome = TNormalizeResult::Unreadable;
        result.error = sndError(src.get());
        return result;
    }
    const QString temp = PromptTempPath(target);
    // Copying the input's info keeps the subformat, rate and channel count unchanged in the
    // output.
    SF_INFO outInfo = info;
    SndHandle out = openSnd(temp, SFM_WRITE, outInfo);
    if (!out) {
        result.outcome = TNormalizeResult::WriteFailed;
        result.error = sndError(nullptr);
        return result;
    }
    bool writeOk = true;
    {
        ProgressSteps steps(progress, totalBytes, QStringLiteral("Normalize..."));
        qint64 done = 0;
        for (;;) {
            sf_count_t got = 0;
            if (eightBit) {
                got = sf_read_raw(src.get(), block8.data(), sf_count_t(block8.size()));
                for (sf_count_t i = 0; i < got; ++i) {
                    // With a peak of 100, a byte value of 50 becomes 50 × 127 / 100 = 63.5, which
                    // rounds to 64 because 63 is odd. Adding 128 gives a stored byte of 192.
                    const qint64 scaled = DivideRoundHalfEven(qint64(byteValue(block8[size_t(i)])) * fullScale, peak);
                    const qint64 raw = scaled + eightBitCentre;
                    const qint64 lo = eightBitCentre == 128 ? 0 : -128;
                    // The clamp keeps the value in the byte range of the format, 0..255 for
                    // unsigned or -128..127 for signed. The mask then stores a signed -1 as 0xFF.
                    const qint64 clamped = std::clamp<qint64>(raw, lo, lo + 255);
                    block8[size_t(i)] = static_cast<unsigned char>(clamped & 0xff);
                }
                if (got > 0 && sf_write_raw(out.get(), block8.data(), got) != got)
                    writeOk = false;
                done += got;
            } else {
                got = sf_read_short(src.get(), block16.data(), sf_count_t(block16.size()));
                for (sf_count_t i = 0; i < got; ++i) {
                    // Because the peak is below 32767, the scaled value stays within ±32767. The
                    // clamp is only a guard.
                    const qint64 scaled = DivideRoundHalfEven(qint64(block16[size_t(i)]) * fullScale, peak);
                    block16[size_t(i)] = short(std::clamp<qint64>(scaled, -32768, 32767));
                }
                if (got > 0 && sf_write_short(out.get(), block16.data(), got) != got)
                    writeOk = false;
                done += got * 2;
            }
            // Stops at the first short write, so a failing disk is not written to further.
            if (got <= 0 || !writeOk)
                break;
            steps.advance(done);
        }
    }
    if (!writeOk)
        result.error = sndError(out.get());
    // release() hands the pointer to sf_close, so it is closed exactly once. A failed close after
    // good writes counts as a failure, since the header may be incomplete.
    if (sf_close(out.release()) != 0 && writeOk) {
        writeOk = false;
        result.error = QStringLiteral("Cannot close %1").arg(temp);
    }
    // The source is closed before the rename, so the target is no longer held open when it is
    // replaced.
    src.reset();
    if (!writeOk || !ReplaceFile(temp, target, &result.error)) {
        QFile::remove(temp);
        result.outcome = TNormalizeResult::WriteFailed;
        return result;
    }
    result.outcome = TNormalizeResult::Normalized;
    return result;
}

// --- TPromptWriter -----------------------------------------------------------------

TPromptWriter::~TPromptWriter()
{
    // Removes an unfinished recording; a file that was committed has no open handle left to
    // discard.
    discard();
}

bool TPromptWriter::open(const QString &target, QString *error)
{
    // Calling open again drops any recording still in progress, together with its temporary file.
    discard();
    m_target = PromptWritePath(target);
    // Recordings use ".REC", so they never share a temporary file with WritePromptFile or
    // NormalizePrompt, which use ".TMP".
    m_temp = PromptTempPath(m_target, QStringLiteral(".REC"));
    SF_INFO info{};
    info.samplerate = PromptSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    m_file = sf_open(QFile::encodeName(m_temp).constData(), SFM_WRITE, &info);
    if (!m_file) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(m_temp, sndError(nullptr));
        return false;
    }
    m_written = 0;
    m_failed = false;
    return true;
}

bool TPromptWriter::write(const QVector<qint16> &samples)
{
    if (!m_file || m_failed)
        return false;
    // After the first failure no further samples are written. m_written counts only the samples
    // libsndfile accepted, and a negative return adds nothing.
    const sf_count_t n = sf_write_short(static_cast<SNDFILE *>(m_file), samples.constData(), samples.size());
    if (n != samples.size())
        m_failed = true;
    m_written += std::max<sf_count_t>(n, 0);
    return !m_failed;
}

bool TPromptWriter::commit(QString *error)
{
    if (!m_file) {
        if (error)
            *error = QStringLiteral("Nothing was recorded.");
        return false;
    }
    const bool closed = sf_close(static_cast<SNDFILE *>(m_file)) == 0;
    // The handle is cleared before the checks, so a later discard() or the destructor never closes
    // it a second time.
    m_file = nullptr;
    // On failure the temporary file is removed, and the target keeps its previous contents.
    if (!closed || m_failed) {
        if (error)
            *error = QStringLiteral("The recording could not be written to %1.").arg(m_temp);
        QFile::remove(m_temp);
        return false;
    }
    if (!ReplaceFile(m_temp, m_target, error)) {
        QFile::remove(m_temp);
        return false;
    }
    return true;
}

void TPromptWriter::discard()
{
    // Does nothing when no recording is open, including after commit.
    if (!m_file)
        return;
    sf_close(static_cast<SNDFILE *>(m_file));
    m_file = nullptr;
    QFile::remove(m_temp);
}
