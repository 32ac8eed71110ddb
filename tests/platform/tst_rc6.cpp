/*
 * Checks Rc6 against published 128-bit-key test vectors and against Crypto++'s RC6 in CFB mode
 * with a one-byte feedback size. The CFB8 check runs both ways: encryption must match the library,
 * and decryption must restore the plaintext. A 15-byte key, an 8-byte block or an 8-byte IV must
 * give an empty result.
 */
#include <QtTest>

#include "Rc6.h"

#include <cryptopp/modes.h>
#include <cryptopp/rc6.h>

// RC6 as published, and 8-bit cipher feedback over it.
class TstRc6 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The 128-bit-key vectors of the RC6 submission (Rivest, Robshaw, Sidney, Yin).
    void publishedVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("zero key, zero block") << QByteArray(16, '\0') << QByteArray(16, '\0')
                                              << QByteArray::fromHex("8fc3a53656b1f778c129df4e9848a41e");
        QTest::newRow("second vector") << QByteArray::fromHex("0123456789abcdef0112233445566778")
                                       << QByteArray::fromHex("02132435465768798a9bacbdcedfe0f1")
                                       << QByteArray::fromHex("524e192f4715c6231f51f6367ea43f18");
    }

    void publishedVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        // Hex forms are compared so that a mismatch prints readable bytes.
        QCOMPARE(Rc6::encryptBlock(key, plain).toHex(), cipher.toHex());
    }

    void badSizesGiveNothing()
    {
        QVERIFY(Rc6::encryptBlock(QByteArray(15, 'k'), QByteArray(16, '\0')).isEmpty());
        QVERIFY(Rc6::encryptBlock(QByteArray(16, 'k'), QByteArray(8, '\0')).isEmpty());
        QVERIFY(Rc6::cfb8Encrypt(QByteArray(16, 'k'), QByteArray(8, '\0'), "abc").isEmpty());
    }

    // The hand-made shift register agrees with Crypto++'s own CFB mode with a
    // one-byte feedback size, both ways, for lengths around the block size.
    void cfb8AgreesWithLibrary_data()
    {
        QTest::addColumn<int>("length");
        // The lengths cover empty input, one byte, just under, at and just over one block, and
        // several blocks. In CFB8 each byte costs one block encryption.
        for (int n : {0, 1, 15, 16, 17, 100})
            QTest::addRow("%d bytes", n) << n;
    }

    void cfb8AgreesWithLibrary()
    {
        QFETCH(int, length);
        const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        const QByteArray iv = QByteArray::fromHex("0f0e0d0c0b0a09080706050403020100");
        QByteArray plain;
        for (int i = 0; i < length; ++i)
            plain.append(char((i * 37 + 11) & 0xFF));

        const auto *k = reinterpret_cast<const CryptoPP::byte *>(key.constData());
        const auto *v = reinterpret_cast<const CryptoPP::byte *>(iv.constData());
        // The last argument sets the feedback size to one byte, which makes the library's CFB mode
        // CFB8.
        CryptoPP::CFB_Mode<CryptoPP::RC6>::Encryption library(k, size_t(key.size()), v, 1);
        QByteArray expected(plain.size(), '\0');
        library.ProcessData(reinterpret_cast<CryptoPP::byte *>(expected.data()),
                            reinterpret_cast<const CryptoPP::byte *>(plain.constData()), size_t(plain.size()));

        const QByteArray cipher = Rc6::cfb8Encrypt(key, iv, plain);
        QCOMPARE(cipher.toHex(), expected.toHex());
        // Decrypting with the same key and IV must give the plaintext back.
        QCOMPARE(Rc6::cfb8Decrypt(key, iv, cipher), plain);
    }
};

QTEST_GUILESS_MAIN(TstRc6)
#include "tst_rc6.moc"
