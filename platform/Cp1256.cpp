/*
 * Wraps Qt's windows-1256 codec. encode and canEncode first map the Persian yeh through
 * arabicForms; decode does no mapping.
 */
#include "Cp1256.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr char kCodec[] = "windows-1256";
}

QString Cp1256::arabicForms(QString text)
{
    text.replace(QChar(0x06CC), QChar(0x064A));
    return text;
}

QByteArray Cp1256::encode(const QString &text)
{
    QStringEncoder encoder(kCodec);
    Q_ASSERT(encoder.isValid());
    return encoder.encode(arabicForms(text));
}

QString Cp1256::decode(const QByteArray &bytes)
{
    QStringDecoder decoder(kCodec);
    Q_ASSERT(decoder.isValid());
    return decoder.decode(bytes);
}

bool Cp1256::canEncode(const QString &text)
{
    QStringEncoder encoder(kCodec);
    const QByteArray bytes = encoder.encode(arabicForms(text));
    Q_UNUSED(bytes);
    // The encoded bytes are discarded. Only the encoder's error flag matters, and any character
    // without a byte sets it.
    return !encoder.hasError();
}
