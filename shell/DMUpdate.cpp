/*
 * Reads the migration material kept under one root folder: the ordered version keys from
 * versions.txt, one S<key>.sql script per key, a shared prelude, the base schema's CREATE TABLE
 * statements and the definition files. The constructor loads the keys once, and every other member
 * method reads its files again on each call. The static helpers convert between keys, shown
 * versions and version numbers.
 */
#include "DMUpdate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

TDMUpdate::TDMUpdate(const QString &root)
    : m_root(root)
{
    QFile f(m_root + QStringLiteral("/versions.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Each line is trimmed, so a carriage return or indentation never reaches a key; blank lines
    // and lines starting with '#' are skipped, and an unreadable list leaves no keys.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            m_keys.append(line);
    }
}

bool TDMUpdate::script(const QString &key, QString *text) const
{
    QFile f(m_root + QStringLiteral("/S") + key + QStringLiteral(".sql"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(f.readAll());
    return true;
}

bool TDMUpdate::prelude(QString *text) const
{
    QFile f(m_root + QStringLiteral("/prelude.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(f.readAll());
    return true;
}

bool TDMUpdate::baseTable(const QString &table, QString *statement) const
{
    // "CREATE TABLE <name> (" at the start of a line, up to the ");" that
    // closes it at the start of a line.
    const QRegularExpression create(QStringLiteral("^CREATE TABLE %1 \\(.*?^\\);")
                                        .arg(QRegularExpression::escape(table)),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption
                                        | QRegularExpression::DotMatchesEverythingOption);
    const QDir dir(m_root + QStringLiteral("/base"));
    // Files are searched in name order and the first match wins; the lazy .*? stops at the first
    // line that opens with ");", so the statement ends with its own closing line and not with a
    // later table's.
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QRegularExpressionMatch m = create.match(QString::fromUtf8(f.readAll()));
        if (m.hasMatch()) {
            *statement = m.captured(0);
            return true;
        }
    }
    return false;
}

QStringList TDMUpdate::definitionFiles() const
{
    const QDir dir(m_root + QStringLiteral("/definitions"));
    QStringList files;
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        files << dir.filePath(name);
    return files;
}

QString TDMUpdate::shownVersion(const QString &key)
{
    QString shown = key;
    // Only the first 'a' changes: 4a2a7 shows as 4.2a7, and 5a10 shows as 5.10.
    const qsizetype at = shown.indexOf(QLatin1Char('a'));
    if (at >= 0)
        shown[at] = QLatin1Char('.');
    return shown;
}

bool TDMUpdate::versionNumbers(const QString &key, int *major, int *minor, int *release, int *build)
{
    const QStringList parts = key.split(QLatin1Char('a'));
    // Two or three parts are accepted: 5a10 gives 5, 10, 0, 0, while 5a10a fails because its empty
    // third part is not a number.
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok || numbers[i] < 0)
            return false;
    }
    *major = numbers[0];
    *minor = numbers[1];
    *release = numbers[2];
    *build = 0;
    return true;
}

QString TDMUpdate::keyOf(int major, int minor, int release)
{
    QString key = QString::number(major) + QLatin1Char('a') + QString::number(minor);
    // A zero release is left out, the reverse of versionNumbers: keyOf(5, 10, 0) is 5a10 and
    // keyOf(4, 2, 7) is 4a2a7.
    if (release > 0)
        key += QLatin1Char('a') + QString::number(release);
    return key;
}

QString TDMUpdate::definitionsDigest() const
{
    // Contents are fed back to back in the order definitionFiles returns, so editing, adding or
    // reordering any file changes the digest.
    QCryptographicHash hash(QCryptographicHash::Md5);
    const QStringList files = definitionFiles();
    for (const QString &path : files) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
        else   // a file that can't be read never matches a stamp
            hash.addData(path.toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}
