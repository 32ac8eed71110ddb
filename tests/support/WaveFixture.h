#pragma once
#include <QByteArray>
#include <QString>
#include <QVector>

// Small wave files written by the tests themselves through libsndfile.
namespace WaveFixture {
// `format` is a libsndfile format (major | sub type); 16-bit samples are
// written as they are, other sample types converted by libsndfile.
// Frames hold `channels` interleaved samples. Fails the test run on error.
void write(const QString &path, const QVector<qint16> &samples, int format, int rate = 8000, int channels = 1);
// A prompt: WAV, 16-bit PCM, 8000 Hz, mono.
void writePrompt(const QString &path, const QVector<qint16> &samples);
// 8-bit unsigned WAV from raw bytes (128 is silence).
void writeBytes(const QString &path, const QByteArray &bytes, int rate = 8000);
// The 16-bit samples (or raw 8-bit bytes) of a file; empty when unreadable.
QVector<qint16> samples(const QString &path);
QByteArray rawBytes(const QString &path);
QByteArray fileBytes(const QString &path);
}
