// sign-update: makes the publisher's key pair and signs update lists.
//
//   sign-update keygen PRIVATE-KEY-FILE PUBLIC-KEY-FILE
//   sign-update sign PRIVATE-KEY-FILE LIST [SIGNED-LIST]
//
// keygen writes a new pair (the private key readable by its owner only) and
// refuses to overwrite either file. sign reads the private key from the file
// named and writes the list with its signature line, in place when no output
// is named. The formats are described in README.md.
#include "UpdateSignature.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace {
int fail(const QString &text)
{
    std::fprintf(stderr, "sign-update: %s\n", qPrintable(text));
    return 1;
}

bool readFile(const QString &path, QByteArray *content)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *content = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool writeFile(const QString &path, const QByteArray &content, QFileDevice::Permissions permissions)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return false;
    f.setPermissions(permissions);
    return f.commit();
}

int usage()
{
    std::fprintf(stderr, "usage: sign-update keygen PRIVATE-KEY-FILE PUBLIC-KEY-FILE\n"
                         "       sign-update sign PRIVATE-KEY-FILE LIST [SIGNED-LIST]\n");
    return 2;
}
}

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const QByteArray verb = argv[1];
    if (verb == "keygen" && argc == 4) {
        const QString privateFile = QFile::decodeName(argv[2]);
        const QString publicFile = QFile::decodeName(argv[3]);
        if (QFile::exists(privateFile) || QFile::exists(publicFile))
            return fail(QStringLiteral("a key file already exists; remove it first"));
        const auto pair = UpdateSignature::generate();
        const QByteArray note = "# Ed25519 key for Telvarino update lists\n";
        if (!writeFile(privateFile, note + UpdateSignature::keyText(pair.privateKey),
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail(QStringLiteral("cannot write ") + privateFile);
        if (!writeFile(publicFile, note + UpdateSignature::keyText(pair.publicKey),
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther))
            return fail(QStringLiteral("cannot write ") + publicFile);
        std::printf("%s", UpdateSignature::keyText(pair.publicKey).constData());
        return 0;
    }
    if (verb == "sign" && (argc == 4 || argc == 5)) {
        QByteArray keyFile, list;
        if (!readFile(QFile::decodeName(argv[2]), &keyFile))
            return fail(QStringLiteral("cannot read the private key"));
        const QByteArray key = UpdateSignature::readKey(keyFile);
        if (key.isEmpty())
            return fail(QStringLiteral("the private key file does not hold a key"));
        const QString listFile = QFile::decodeName(argv[3]);
        if (!readFile(listFile, &list))
            return fail(QStringLiteral("cannot read ") + listFile);
        const QString out = argc == 5 ? QFile::decodeName(argv[4]) : listFile;
        if (!writeFile(out, UpdateSignature::signList(key, list),
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                           | QFileDevice::ReadOther))
            return fail(QStringLiteral("cannot write ") + out);
        return 0;
    }
    return usage();
}
