#pragma once
#include <QByteArray>

// Ed25519 signatures of the program's update lists (Crypto++).
//
// A signed list is the list's text followed by one last line
//   Signature=<Base64 of the 64-byte signature>
// made over every byte before that line (its line break included). Keys are
// kept as text: the Base64 of the 32 key bytes on one line (the private key is
// the 32-byte seed); blank lines and lines starting with "#" are ignored.
//
//   const auto pair = UpdateSignature::generate();
//   const QByteArray list = UpdateSignature::signList(pair.privateKey, text);
//   QByteArray body;
//   bool genuine = UpdateSignature::openList(pair.publicKey, list, &body);
namespace UpdateSignature {
constexpr int KeySize = 32;
constexpr int SignatureSize = 64;

struct KeyPair {
    QByteArray privateKey;
    QByteArray publicKey;
};

KeyPair generate();
QByteArray sign(const QByteArray &privateKey, const QByteArray &message);
bool verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature);

// The list with its signature line; a signature line already at its end is replaced.
QByteArray signList(const QByteArray &privateKey, const QByteArray &list);
// True when the list ends with a signature line that the key verifies; *body
// is then the signed text (without the signature line).
bool openList(const QByteArray &publicKey, const QByteArray &signedList, QByteArray *body);

// A key as text and back; readKey gives an empty array for anything but one
// Base64 line of 32 bytes.
QByteArray keyText(const QByteArray &key);
QByteArray readKey(const QByteArray &text);
}
