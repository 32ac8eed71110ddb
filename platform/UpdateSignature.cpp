/*
 * Signs and checks update lists with Ed25519 from Crypto++. sign and verify work on raw bytes,
 * signList and openList add or check a trailing Signature= line that covers every byte before it,
 * and keyText and readKey store keys as one Base64 line.
 */
#include "UpdateSignature.h"

#include <QList>

#include <cryptopp/osrng.h>
#include <cryptopp/xed25519.h>

namespace {
const QByteArray SignatureKey = QByteArrayLiteral("Signature=");

const CryptoPP::byte *bytesOf(const QByteArray &b) { return reinterpret_cast<const CryptoPP::byte *>(b.constData()); }

// Where the signature line begins, or -1 when the last line is not one.
qsizetype signatureLineStart(const QByteArray &text, QByteArray *signature)
{
    QByteArray trimmed = text;
    while (trimmed.endsWith('\n') || trimmed.endsWith('\r'))
        trimmed.chop(1);
    // Only trailing line breaks were stripped, so this index is also valid in text;
    // "a\nSignature=X\n" gives start 2.
    const qsizetype start = trimmed.lastIndexOf('\n') + 1;
    if (!trimmed.mid(start).startsWith(SignatureKey))
        return -1;
    // Bad Base64 leaves the signature empty, and verify then rejects it by its size.
    if (signature)
        *signature = QByteArray::fromBase64(trimmed.mid(start + SignatureKey.size()).trimmed(),
                                            QByteArray::AbortOnBase64DecodingErrors);
    return start;
}
}

namespace UpdateSignature {

KeyPair generate()
{
    CryptoPP::AutoSeededRandomPool rng;
    CryptoPP::ed25519Signer signer(rng);
    const auto &key = static_cast<const CryptoPP::ed25519PrivateKey &>(signer.GetPrivateKey());
    return {QByteArray(reinterpret_cast<const char *>(key.GetPrivateKeyBytePtr()), KeySize),
            QByteArray(reinterpret_cast<const char *>(key.GetPublicKeyBytePtr()), KeySize)};
}

QByteArray sign(const QByteArray &privateKey, const QByteArray &message)
{
    // A key of the wrong length yields an empty signature.
    if (privateKey.size() != KeySize)
        return {};
    CryptoPP::ed25519Signer signer(bytesOf(privateKey));
    QByteArray signature(SignatureSize, '\0');
    // Ed25519 signatures are deterministic: no random numbers are drawn.
    signer.SignMessage(CryptoPP::NullRNG(), bytesOf(message), size_t(message.size()),
                       reinterpret_cast<CryptoPP::byte *>(signature.data()));
    return signature;
}

bool verify(const QByteArray &publicKey, const QByteArray &message, const QByteArray &signature)
{
    // Wrong sizes are refused before Crypto++ sees them, and any Crypto++ exception counts as a
    // failed check.
    if (publicKey.size() != KeySize || signature.size() != SignatureSize)
        return false;
    try {
        CryptoPP::ed25519Verifier verifier(bytesOf(publicKey));
        return verifier.VerifyMessage(bytesOf(message), size_t(message.size()), bytesOf(signature),
                                      size_t(signature.size()));
    } catch (const CryptoPP::Exception &) {
        return false;
    }
}

QByteArray signList(const QByteArray &privateKey, const QByteArray &list)
{
    QByteArray body = list;
    const qsizetype old = signatureLineStart(body, nullptr);
    // An old signature line is dropped, so re-signing replaces it instead of signing it.
    if (old >= 0)
        body.truncate(old);
    // The added line break is part of the signed bytes; an empty list stays empty, and the result
    // is just the signature line.
    if (!body.isEmpty() && !body.endsWith('\n'))
        body += '\n';
    return body + SignatureKey + sign(privateKey, body).toBase64() + '\n';
}

bool openList(const QByteArray &publicKey, const QByteArray &signedList, QByteArray *body)
{
    QByteArray signature;
    const qsizetype start = signatureLineStart(signedList, &signature);
    // The message checked is everything before the signature line, its line break included, which
    // is exactly what signList signed.
    if (start < 0 || !verify(publicKey, signedList.left(start), signature))
        return false;
    if (body)
        *body = signedList.left(start);
    return true;
}

QByteArray keyText(const QByteArray &key)
{
    return key.toBase64() + '\n';
}

QByteArray readKey(const QByteArray &text)
{
    QByteArray line;
    for (const QByteArray &l : text.split('\n')) {
        const QByteArray t = l.trimmed();
        // Blank lines and # lines are skipped; a second content line makes the key text invalid.
        if (t.isEmpty() || t.startsWith('#'))
            continue;
        if (!line.isEmpty())
            return {};
        line = t;
    }
    const auto decoded = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
    // Anything that does not decode to exactly KeySize bytes, empty text included, gives an empty
    // array.
    return decoded && decoded.decoded.size() == KeySize ? decoded.decoded : QByteArray();
}
}
