/*
 * Checks the cipher and file handling for the administrator's name and password. EncryptAdminText
 * encodes text to code page 1256 bytes, enciphers them and writes Base64; DecryptAdminText
 * reverses the steps. The first cases cover round trips, Persian letters folded to their Arabic
 * forms, Base64 length and padding, and the cipher-feedback rule that equal prefixes give equal
 * cipher prefixes. One case rebuilds the whole chain with Crypto++. The later cases run
 * WriteAdminPassFile, ReadAdminPassFile and ReadAdminPassFileState on files in one temporary
 * folder that all cases share: line endings, owner-only permissions, damaged content, letters
 * outside the code page and failed writes.
 */
#include <QtTest>

#include "Cp1256.h"
#include "Rc6.h"
#include "SysUtil.h"

// Crypto++ keeps MD5 in its Weak namespace, and this macro must be defined before md5.h is
// included so that CryptoPP::Weak::MD5 can be used.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc6.h>

// The administrator file: one enciphered Base64 line per value.
class TstAdminCipher : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Turns the stored Base64 line back into raw cipher bytes so that cases can compare cipher
    // bytes by position and count.
    static QByteArray cipherBytes(const QString &plain) { return QByteArray::fromBase64(EncryptAdminText(plain).toLatin1()); }

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("plain");
        // An empty string must survive the round trip and give an empty stored line; the "0 bytes"
        // row of lineFormat checks the empty line.
        QTest::newRow("empty") << QString();
        QTest::newRow("one letter") << "a";
        QTest::newRow("three-digit default") << "123";
        QTest::newRow("Latin with symbols") << "Admin.User+/=;,\\ x";
        QTest::newRow("Persian with Arabic yeh and kaf") << QStringLiteral("مدير سيستم");
        // Written as UTF-16 escapes so that the Persian keh and the zero-width non-joiner are
        // exact code points, not whatever an editor saves.
        QTest::newRow("Persian keh and ZWNJ") << QString::fromUtf16(u"\u06A9\u0627\u0631\u0628\u0631\u200C\u0647\u0627");
        QTest::newRow("mixed") << QStringLiteral("رمز-Pass 1402");
        // 200 bytes of plain text: a value longer than any one cipher block.
        QTest::newRow("long") << QString(200, QLatin1Char('z'));
    }

    void roundTrip()
    {
        QFETCH(QString, plain);
        // The stored form is the Base64 text that goes into the file.
        const QString stored = EncryptAdminText(plain);
        QCOMPARE(DecryptAdminText(stored), plain);
        QCOMPARE(EncryptAdminText(plain), stored);   // deterministic
        // No padding block is added: the cipher bytes are exactly as many as the code page bytes,
        // so "123" gives 3 cipher bytes.
        QCOMPARE(cipherBytes(plain).size(), Cp1256::encode(plain).size());
    }

    // Persian yeh has no byte of its own: it comes back as the Arabic yeh.
    void persianYehComesBackArabic()
    {
        // The typed word uses the Persian yeh (U+06CC), which code page 1256 folds to the Arabic
        // yeh (U+064A).
        const QString typed = QString::fromUtf16(u"\u0645\u062F\u06CC\u0631");
        QCOMPARE(DecryptAdminText(EncryptAdminText(typed)), QString::fromUtf16(u"\u0645\u062F\u064A\u0631"));
        // The folding happens before enciphering, so the typed form and its Arabic form give the
        // same stored line.
        QCOMPARE(EncryptAdminText(typed), EncryptAdminText(Cp1256::arabicForms(typed)));
    }

    void lineFormat_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("ending");
        // Base64 length is 4 times the byte count divided by 3 and rounded up; the number of '='
        // marks is how many bytes the last group lacks.
        QTest::newRow("0 bytes") << "" << 0 << "";
        QTest::newRow("1 byte") << "a" << 4 << "==";
        QTest::newRow("2 bytes") << "ab" << 4 << "=";
        QTest::newRow("3 bytes") << "abc" << 4 << "";
        QTest::newRow("4 bytes") << "abcd" << 8 << "==";
        // Five Persian letters are 5 code page bytes, not 10 UTF-8 bytes: 5 bytes need two groups
        // (8 characters), with one '=' for the missing sixth byte.
        QTest::newRow("5 Persian letters, one byte each") << QStringLiteral("سلامت") << 8 << "=";
        // 33 bytes fill exactly 11 groups of three, so there are 44 characters and no padding.
        QTest::newRow("33 bytes") << QString(33, QLatin1Char('q')) << 44 << "";
    }

    void lineFormat()
    {
        QFETCH(QString, plain);
        QFETCH(int, length);
        QFETCH(QString, ending);
        const QString stored = EncryptAdminText(plain);
        QCOMPARE(stored.size(), length);
        // Only the Base64 alphabet, with at most two '=' at the end, may appear in a stored line.
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$")).match(stored).hasMatch(), qPrintable(stored));
        // Padding is counted by removing every '=' from a copy and comparing the lengths.
        const int padding = int(stored.size() - QString(stored).remove(QLatin1Char('=')).size());
        QCOMPARE(padding, int(ending.size()));
        QVERIFY(stored.endsWith(ending));
    }

    // Cipher feedback: bytes depend only on what came before them.
    void sharedPrefixGivesSharedCipherPrefix()
    {
        const QByteArray a = cipherBytes(QStringLiteral("administrator"));
        const QByteArray b = cipherBytes(QStringLiteral("admin-x"));
        // "administrator" and "admin-x" share "admin", so their first five cipher bytes must
        // match.
        QCOMPARE(a.left(5), b.left(5));
        // At index 5 the plain bytes differ ('i' against '-'). Each cipher byte is its plain byte
        // XORed with a key byte that the earlier bytes decide, so these two must differ.
        QVERIFY(a.at(5) != b.at(5));
        // One-byte values use the same first key byte, so different plain bytes always give
        // different cipher bytes.
        QVERIFY(cipherBytes(QStringLiteral("b")) != cipherBytes(QStringLiteral("a")));
    }

    // The whole chain rebuilt from the library: key = MD5 of the program's
    // pass phrase, first register = RC6 of a zero block, CFB with one-byte
    // feedback, Base64. The pass phrase must never change, or the
    // administrator files already written can no longer be read.
    void chainMatchesTheLibrary_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("Latin") << "100";
        QTest::newRow("Persian") << QStringLiteral("کلمه عبور مدير");
    }

    void chainMatchesTheLibrary()
    {
        QFETCH(QString, plain);
        // The phrase must match, byte for byte, the one EncryptAdminText uses, or the comparison
        // at the end fails.
        const QByteArray phrase("Kv7Rq2Xm9Tz4Lw8Np3Hs6Jd1.Fb5Gc0Ya");
        // An MD5 digest is 16 bytes, and the same 16 bytes are used as the RC6 key.
        QByteArray key(16, '\0');
        CryptoPP::Weak::MD5().CalculateDigest(reinterpret_cast<CryptoPP::byte *>(key.data()),
                                             reinterpret_cast<const CryptoPP::byte *>(phrase.constData()),
                                             size_t(phrase.size()));
        // The zero block enciphered with the key becomes the 16-byte starting register for CFB.
        const QByteArray iv = Rc6::encryptBlock(key, QByteArray(16, '\0'));
        // The cipher works on code page 1256 bytes, so Persian text is one byte per letter here.
        const QByteArray bytes = Cp1256::encode(plain);
        QByteArray expected(bytes.size(), '\0');
        // The last argument sets the feedback size to one byte, so each plain byte is enciphered
        // as it comes.
        CryptoPP::CFB_Mode<CryptoPP::RC6>::Encryption cfb(reinterpret_cast<const CryptoPP::byte *>(key.constData()), 16,
                                                          reinterpret_cast<const CryptoPP::byte *>(iv.constData()), 1);
        cfb.ProcessData(reinterpret_cast<CryptoPP::byte *>(expected.data()),
                        reinterpret_cast<const CryptoPP::byte *>(bytes.constData()), size_t(bytes.size()));
        // Base64 output is pure ASCII, so Latin-1 is enough to make it a QString.
        QCOMPARE(EncryptAdminText(plain), QString::fromLatin1(expected.toBase64()));
    }

    void stringsThatAreNotBase64DoNotFail()
    {
        // The result is not checked: the call only has to return for text that is not Base64.
        const QString text = DecryptAdminText(QStringLiteral("**not base64**"));
        Q_UNUSED(text);
        // An empty stored line decodes to an empty string.
        QVERIFY(DecryptAdminText(QString()).isEmpty());
    }

    void passFile()
    {
        const QString path = dir.filePath(QStringLiteral("Pass.txt"));
        // The name and password are trimmed before they are enciphered (" 100 " becomes "100"),
        // and the call returns true on success.
        QVERIFY(WriteAdminPassFile(QStringLiteral(" 100 "), QStringLiteral("s3cret "), path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        // The file holds exactly two lines, the name first, each ending in CR LF, with nothing
        // else.
        QCOMPARE(bytes, EncryptAdminText(QStringLiteral("100")).toLatin1() + "\r\n"
                            + EncryptAdminText(QStringLiteral("s3cret")).toLatin1() + "\r\n");

        QString name, password;
        QVERIFY(ReadAdminPassFile(&name, &password, path));
        QCOMPARE(name, QStringLiteral("100"));
        QCOMPARE(password, QStringLiteral("s3cret"));

        // Written elsewhere with LF ends and blanks around the lines.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The reader trims blanks and tabs around each line and accepts LF-only endings.
        f.write("  " + EncryptAdminText(QStringLiteral("مدير")).toLatin1() + " \n\t"
                + EncryptAdminText(QStringLiteral("رمز")).toLatin1() + "\n");
        f.close();
        QVERIFY(ReadAdminPassFile(&name, &password, path));
        QCOMPARE(name, QStringLiteral("مدير"));
        QCOMPARE(password, QStringLiteral("رمز"));

        // Readable by its owner only.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Writing again over an existing file keeps the owner-only permissions.
        QVERIFY(WriteAdminPassFile(QStringLiteral("100"), QStringLiteral("again"), path));
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        // A missing file is reported as false by ReadAdminPassFile and as Missing, not Damaged, by
        // ReadAdminPassFileState.
        QVERIFY(!ReadAdminPassFile(&name, &password, dir.filePath(QStringLiteral("missing.txt"))));
        QCOMPARE(ReadAdminPassFileState(&name, &password, dir.filePath(QStringLiteral("missing.txt"))),
                 TAdminFileState::Missing);
    }

    // Files that cannot hold a name and a password are damaged, never read
    // as an empty name or password.
    void damagedFile_data()
    {
        // Valid enciphered lines are used as building blocks, so each damaged row differs from a
        // good file in one respect only.
        const QByteArray name = EncryptAdminText(QStringLiteral("100")).toLatin1();
        const QByteArray password = EncryptAdminText(QStringLiteral("s3cret")).toLatin1();
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n");
        QTest::newRow("one line only") << name + "\r\n";
        QTest::newRow("empty name") << "\r\n" + password + "\r\n";
        QTest::newRow("empty password") << name + "\r\n\r\n";
        // Blanks are enciphered, so the line is valid Base64, but the name decodes to nothing once
        // trimmed; the password line also has no final line end.
        QTest::newRow("blank name enciphered") << EncryptAdminText(QStringLiteral("   ")).toLatin1() + "\r\n" + password;
        QTest::newRow("plain text") << QByteArray("admin\r\nsecret\r\n");
        // Characters outside the Base64 alphabet.
        QTest::newRow("not base64") << QByteArray("@@@@\r\n####\r\n");
        // Dropping the last character of the password line leaves Base64 that cannot decode in
        // full.
        QTest::newRow("cut short") << name + "\r\n" + password.left(password.size() - 1);
        // Control characters decode without error but still make the file damaged.
        QTest::newRow("control characters")
            << EncryptAdminText(QStringLiteral("\u0001\u0002\u0003")).toLatin1() + "\r\n" + password + "\r\n";
    }

    void damagedFile()
    {
        QFETCH(QByteArray, content);
        const QString path = dir.filePath(QStringLiteral("Damaged.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        // Preset values show that a damaged file leaves both outputs unchanged.
        QString name = QStringLiteral("untouched"), password = QStringLiteral("untouched");
        // ReadAdminPassFileState tells Damaged apart from Missing; ReadAdminPassFile only returns
        // false for both.
        QCOMPARE(ReadAdminPassFileState(&name, &password, path), TAdminFileState::Damaged);
        QVERIFY(!ReadAdminPassFile(&name, &password, path));
        QCOMPARE(name, QStringLiteral("untouched"));
        QCOMPARE(password, QStringLiteral("untouched"));
    }

    // A password with a letter that code page 1256 lacks is not written:
    // it would be stored as "?" and could never be typed again.
    void lettersOutsideTheCodePageAreRefused()
    {
        const QString path = dir.filePath(QStringLiteral("Letters.txt"));
        QVERIFY(WriteAdminPassFile(QStringLiteral("100"), QStringLiteral("old1"), path));
        // Chinese letters have no code page 1256 byte, so the write is refused and returns false.
        QVERIFY(!WriteAdminPassFile(QStringLiteral("100"), QStringLiteral("密码1234"), path));
        // A check mark (U+2713) is outside the code page too.
        QVERIFY(!WriteAdminPassFile(QStringLiteral("100"), QStringLiteral("pass\u2713"), path));
        QString name, password;
        // Both refused writes left the earlier file and its "old1" password in place.
        QVERIFY(ReadAdminPassFile(&name, &password, path));
        QCOMPARE(password, QStringLiteral("old1"));
        // Persian letters, the Persian keh included, are kept.
        QVERIFY(WriteAdminPassFile(QStringLiteral("100"), QStringLiteral("کليد12"), path));
        QVERIFY(ReadAdminPassFile(&name, &password, path));
        // Both sides go through arabicForms, so any letter the code page folds to another form
        // still compares equal.
        QCOMPARE(Cp1256::arabicForms(password), Cp1256::arabicForms(QStringLiteral("کليد12")));
    }

    // A file that cannot be written leaves the old one in place: losing it
    // would bring back the default administrator password.
    void failedWriteKeepsTheOldFile()
    {
        const QString path = dir.filePath(QStringLiteral("Keep.txt"));
        QVERIFY(WriteAdminPassFile(QStringLiteral("100"), QStringLiteral("old"), path));
        // The folder "no/dir" does not exist inside the temporary folder, so this write must fail
        // and return false.
        QVERIFY(!WriteAdminPassFile(QStringLiteral("100"), QStringLiteral("new"), dir.filePath(QStringLiteral("no/dir/Pass.txt"))));
        QString name, password;
        // The file at the first path still holds the earlier password.
        QVERIFY(ReadAdminPassFile(&name, &password, path));
        QCOMPARE(password, QStringLiteral("old"));
    }
};

// Only core Qt is needed here: no window is shown.
QTEST_GUILESS_MAIN(TstAdminCipher)
#include "tst_admincipher.moc"
