#pragma once
#include <QByteArray>

// RC6 (32-bit words, 20 rounds, 128-bit block, the published key schedule)
// from Crypto++, and cipher feedback with 8-bit segments over it (CFB-8 as in
// NIST SP 800-38A): one block encryption per byte, the output as long as the
// input.
namespace Rc6 {
constexpr int BlockSize = 16;

// Encrypts one 16-byte block; `key` is 16, 24 or 32 bytes. An empty result
// for a block or key of another length.
QByteArray encryptBlock(const QByteArray &key, const QByteArray &block);

// CFB-8 from the 16-byte initial register `iv`. For each byte: encrypt the
// register, XOR the byte with the first byte of that, shift the register one
// byte to the left and append the cipher byte.
QByteArray cfb8Encrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain);
QByteArray cfb8Decrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &cipher);
}
