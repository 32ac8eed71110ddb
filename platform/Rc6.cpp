/*
 * Wraps the Crypto++ RC6 forward cipher: one-block encryption, plus an 8-bit cipher feedback mode
 * built by hand on top of it. Both CFB-8 directions share cfb8, which only ever encrypts the
 * register.
 */
#include "Rc6.h"

#include <cryptopp/rc6.h>

namespace {
bool usableKey(const QByteArray &key)
{
    return key.size() == 16 || key.size() == 24 || key.size() == 32;
}

const CryptoPP::byte *bytes(const QByteArray &a)
{
    return reinterpret_cast<const CryptoPP::byte *>(a.constData());
}

QByteArray cfb8(const QByteArray &key, const QByteArray &iv, const QByteArray &in, bool encrypting)
{
    // A wrong key or register length gives an empty result; an empty input gives an empty output.
    if (!usableKey(key) || iv.size() != Rc6::BlockSize)
        return {};
    CryptoPP::RC6::Encryption rc6(bytes(key), size_t(key.size()));
    CryptoPP::byte reg[Rc6::BlockSize];
    CryptoPP::byte pad[Rc6::BlockSize];
    std::memcpy(reg, iv.constData(), sizeof reg);
    QByteArray out(in.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < in.size(); ++i) {
        // Cipher feedback uses only the forward cipher, so decryption also calls ProcessBlock of
        // the Encryption object.
        rc6.ProcessBlock(reg, pad);
        const auto inByte = CryptoPP::byte(in.at(i));
        const auto outByte = CryptoPP::byte(inByte ^ pad[0]);
        out[i] = char(outByte);
        std::memmove(reg, reg + 1, sizeof reg - 1);
        // The register always takes the cipher byte: the output when encrypting, the input when
        // decrypting. After 16 bytes it holds cipher bytes only.
        reg[sizeof reg - 1] = encrypting ? outByte : inByte;
    }
    return out;
}
}

QByteArray Rc6::encryptBlock(const QByteArray &key, const QByteArray &block)
{
    if (!usableKey(key) || block.size() != BlockSize)
        return {};
    CryptoPP::RC6::Encryption rc6(bytes(key), size_t(key.size()));
    QByteArray out(BlockSize, Qt::Uninitialized);
    rc6.ProcessBlock(bytes(block), reinterpret_cast<CryptoPP::byte *>(out.data()));
    return out;
}

QByteArray Rc6::cfb8Encrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain)
{
    return cfb8(key, iv, plain, true);
}

QByteArray Rc6::cfb8Decrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &cipher)
{
    return cfb8(key, iv, cipher, false);
}
