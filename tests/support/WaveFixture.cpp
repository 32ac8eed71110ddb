/*
 * Writes and reads small audio files for the tests through libsndfile. openForWrite creates a file
 * with the given format, rate and channels and ends the test run if it cannot. write, writePrompt
 * and writeBytes fill and close such a file. samples and rawBytes read a file back through
 * libsndfile, while fileBytes returns its bytes unparsed.
 */
#include "WaveFixture.h"

#include <QFile>

#include <sndfile.h>

namespace {
SNDFILE *openForWrite(const QString &path, int format, int rate, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        qFatal("cannot write %s: %s", qPrintable(path), sf_strerror(nullptr));
    return f;
}
}

void WaveFixture::write(const QString &path, const QVector<qint16> &samples, int format, int rate, int channels)
{
    SNDFILE *f = openForWrite(path, format, rate, channels);
    // The count is in samples, not frames; an empty vector gives a valid file with no audio.
    if (!samples.isEmpty())
        sf_write_short(f, samples.constData(), samples.size());
    sf_close(f);
}

void WaveFixture::writePrompt(const QString &path, const QVector<qint16> &samples)
{
    write(path, samples, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

void WaveFixture::writeBytes(const QString &path, const QByteArray &bytes, int rate)
{
    SNDFILE *f = openForWrite(path, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, rate, 1);
    if (!bytes.isEmpty())
        sf_write_raw(f, bytes.constData(), bytes.size());
    sf_close(f);
}

QVector<qint16> WaveFixture::samples(const QString &path)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return {};
    // The buffer is sized from the header: 800 stereo frames make 1,600 samples. It is then cut to
    // what sf_read_short actually returned.
    QVector<qint16> out(qsizetype(info.frames * info.channels));
    out.resize(qsizetype(sf_read_short(f, out.data(), out.size())));
    sf_close(f);
    return out;
}

QByteArray WaveFixture::rawBytes(const QString &path)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f)
        return {};
    QByteArray out(qsizetype(info.frames * info.channels), '\0');
    // The buffer holds one byte per sample, which fits the 8-bit files that writeBytes makes.
    out.resize(qsizetype(sf_read_raw(f, out.data(), out.size())));
    sf_close(f);
    return out;
}

QByteArray WaveFixture::fileBytes(const QString &path)
{
    QFile f(path);
    // Empty when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
