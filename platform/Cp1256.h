#pragma once
#include <QByteArray>
#include <QString>

// Text as code page 1256 bytes: the byte form of Persian text in the files and
// ciphers the station shares with the older Windows stations. Persian yeh
// (U+06CC) has no byte of its own, so it is written as the Arabic yeh (U+064A);
// Persian keh (U+06A9) is written as the Arabic kaf (U+0643), the form the
// station's byte tables know. Decoding gives back the Arabic forms.
namespace Cp1256 {
QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);
// True when every character of the text has a byte (after the yeh and keh
// mapping), so that decode(encode(text)) gives the text back up to that mapping.
bool canEncode(const QString &text);
// The text with Persian yeh and keh replaced by their Arabic forms.
QString arabicForms(QString text);
}
