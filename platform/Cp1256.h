#pragma once
#include <QByteArray>
#include <QString>

// Text as code page 1256 bytes: the byte form of Persian text in the files and
// ciphers the station shares with the older Windows stations. Persian yeh
// (U+06CC) has no byte of its own, so it is written as the Arabic yeh (U+064A),
// as Windows did; Persian keh (U+06A9) keeps its own byte (0x98). Decoding
// gives the Arabic yeh back.
namespace Cp1256 {
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
// True when every character of the text has a byte (after the yeh mapping),
// so that decode(encode(text)) gives the text back up to that mapping.
bool canEncode(const QString &text);
// The text with Persian yeh replaced by the Arabic yeh: what decode(encode())
// gives back.
QString arabicForms(QString text);
}
