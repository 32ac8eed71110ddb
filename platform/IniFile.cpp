/*
 * Keeps an ini file as a list of raw lines and edits that list in place, so lines the parser does
 * not understand survive a write. reload decodes the bytes, splits them into lines and records the
 * BOM, the code page and the line-end style. findSection and findKey locate entries, and every
 * read goes through them. Each write edits m_lines and then calls save, which writes all lines
 * back and restores the previous list when the write fails.
 */
#include "IniFile.h"

#include "Cp1256.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
// The section named by a header line, or a null string for other lines.
QString headerName(const QString &line)
{
    // A null result marks "not a header". "[]" gives an empty but non-null name, so it still ends
    // the section before it. "[Main" gives "Main" and "[ Net ] x" gives "Net".
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const int close = t.indexOf(QLatin1Char(']'));
    const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return name.isNull() ? QStringLiteral("") : name;
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// Position of the "=" of a key line, -1 for other lines.
int separatorOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t) || t.startsWith(QLatin1Char('[')))
        return -1;
    // The first "=" of the untrimmed line is taken, so the index fits the raw line: "a=b=c" has
    // key "a" and value "b=c", while "=x" has no key and is not an entry.
    const int eq = line.indexOf(QLatin1Char('='));
    return eq > 0 && !line.left(eq).trimmed().isEmpty() ? eq : -1;
}

QString unquoted(QString value)
{
    // '"x"' gives x. A lone quote, or quotes that do not match, stay part of the value.
    value = value.trimmed();
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// A value must stay on its line.
QString oneLine(QString value)
{
    // A line break inside a value would split it into a new line on the next reload.
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}
}

TIniFile::TIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    reload();
}

void TIniFile::reload()
{
    m_lines.clear();
    // The flags are reset, so a file that cannot be read acts as empty, and a later write creates
    // it as UTF-8 with LF line ends.
    m_crlf = m_cp1256 = m_bom = false;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // A single invalid UTF-8 sequence makes the whole file decode as code page 1256.
    if (utf8.hasError()) {
        // Written by a Windows station in its ANSI code page.
        text = Cp1256::decode(bytes);
        m_cp1256 = true;
    }
    // One CRLF anywhere makes save write every line with CRLF.
    m_crlf = text.contains(QLatin1String("\r\n"));
    // The final line end is dropped, so split gives no extra empty line; save adds it back.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // An empty file has no lines at all, rather than one empty line.
    if (text.isEmpty() && bytes.isEmpty())
        return;
    m_lines = text.split(QLatin1Char('\n'));
    for (QString &line : m_lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
}

TIniFile::Range TIniFile::findSection(const QString &section) const
{
    Range r;
    const QString wanted = section.trimmed();
    // The first header with the wanted name wins, and its range ends at the next header of any
    // name. For "[A]", "x=1", "[B]", A has header 0, begin 1 and end 2. Later copies of the same
    // section are never read.
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString name = headerName(m_lines.at(i));
        if (name.isNull())
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (name.compare(wanted, Qt::CaseInsensitive) == 0) {
            r.header = i;
            r.begin = i + 1;
        }
    }
    // The last section runs to the end of the file.
    if (r.header >= 0)
        r.end = m_lines.size();
    return r;
}

int TIniFile::findKey(const Range &range, const QString &key) const
{
    if (range.header < 0)
        return -1;
    const QString wanted = key.trimmed();
    for (int i = range.begin; i < range.end; ++i) {
        const int eq = separatorOf(m_lines.at(i));
        // Keys match without regard to case, and the first matching line wins.
        if (eq > 0 && m_lines.at(i).left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TIniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = findKey(findSection(section), key);
    if (i < 0)
        return defaultValue;
    const QString &line = m_lines.at(i);
    // The value is everything after the first "=". "Path = C:\a;b " gives "C:\a;b".
    return unquoted(line.mid(separatorOf(line) + 1));
}

int TIniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const QString text = readString(section, key);
    int value = text.toInt(&ok);
    // "0x1F" gives 31. Empty or other text, such as "abc", gives the default.
    if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    return ok ? value : defaultValue;
}

bool TIniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any non-zero number is true. Words like "true" are not integers, so they give the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::sectionExists(const QString &section) const
{
    return findSection(section).header >= 0;
}

bool TIniFile::valueExists(const QString &section, const QString &key) const
{
    return findKey(findSection(section), key) >= 0;
}

QStringList TIniFile::readSection(const QString &section) const
{
    QStringList keys;
    const Range r = findSection(section);
    if (r.header < 0)
        return keys;
    for (int i = r.begin; i < r.end; ++i) {
        const int eq = separatorOf(m_lines.at(i));
        if (eq > 0)
            keys << m_lines.at(i).left(eq).trimmed();
    }
    return keys;
}

QStringList TIniFile::readSections() const
{
    QStringList names;
    for (const QString &line : m_lines) {
        const QString name = headerName(line);
        if (!name.isNull())
            names << name;
    }
    return names;
}

bool TIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QStringList before = m_lines;
    const Range r = findSection(section);
    const int i = findKey(r, key);
    if (i >= 0) {
        const QString &line = m_lines.at(i);
        // The key's spelling and spacing before "=" are kept: "Port = 80" set to 81 becomes "Port
        // =81".
        m_lines[i] = line.left(separatorOf(line) + 1) + oneLine(value);
    } else if (r.header >= 0) {
        // After the section's last entry, before the blank lines that part it
        // from the next section.
        int at = r.end;
        while (at > r.begin && m_lines.at(at - 1).trimmed().isEmpty())
            --at;
        m_lines.insert(at, key.trimmed() + QLatin1Char('=') + oneLine(value));
    } else {
        // A new section is added at the end, preceded by one blank line unless the last line is
        // already blank.
        if (!m_lines.isEmpty() && !m_lines.constLast().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']')
                << key.trimmed() + QLatin1Char('=') + oneLine(value);
    }
    if (save())
        return true;
    m_lines = before;
    return false;
}

bool TIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool TIniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::deleteKey(const QString &section, const QString &key)
{
    const int i = findKey(findSection(section), key);
    // A key that does not exist counts as deleted, and nothing is written.
    if (i < 0)
        return true;
    const QStringList before = m_lines;
    m_lines.removeAt(i);
    if (save())
        return true;
    m_lines = before;
    return false;
}

bool TIniFile::eraseSection(const QString &section)
{
    const Range r = findSection(section);
    if (r.header < 0)
        return true;
    const QStringList before = m_lines;
    // The header and every line up to the next header are removed, including the blank lines
    // before it.
    m_lines.remove(r.header, r.end - r.header);
    if (save())
        return true;
    m_lines = before;
    return false;
}

bool TIniFile::save()
{
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = m_lines.join(eol);
    if (!m_lines.isEmpty())
        text += eol;
    // A legacy file stays in its code page as long as every value fits it.
    const bool asCp1256 = m_cp1256 && Cp1256::canEncode(text);
    QByteArray bytes = asCp1256 ? Cp1256::encode(text) : text.toUtf8();
    if (m_bom && !asCp1256)
        bytes.prepend("\xEF\xBB\xBF");
    QSaveFile file(m_fileName);
    // QSaveFile writes to a temporary file. Without commit the old file is left untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    if (!file.commit())
        return false;
    // The encoding flag changes only once the new file is in place.
    m_cp1256 = asCp1256;
    return true;
}
