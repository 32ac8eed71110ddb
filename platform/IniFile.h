#pragma once
#include <QString>
#include <QStringList>

// An initialisation file ("InitPrg.ini") read and written the way the
// station's settings files have always been read: sections and keys without
// regard to letter case, values exactly as typed (backslashes, commas and
// semicolons inside a value are part of it; only the blanks around a value and
// one pair of enclosing quotes are dropped), comment and unknown lines kept
// when the file is written back, CRLF or LF line ends and the file's encoding
// (UTF-8, or code page 1256 for files that are not valid UTF-8) preserved.
//
// Every write goes to disk at once (through a temporary file that replaces the
// old one), so a failed write never leaves half a settings file behind.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);

    QString fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Key names of a section, as spelt in the file, in file order.
    QStringList readSection(const QString &section) const;
    QStringList readSections() const;

    // Each returns false when the file could not be written; the file is then
    // left as it was.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);
    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);

    // Reads the file again (another program may have changed it).
    void reload();

private:
    struct Range { int header = -1; int begin = -1; int end = -1; };
    Range findSection(const QString &section) const;
    int findKey(const Range &range, const QString &key) const;
    bool save();

    QString m_fileName;
    QStringList m_lines;
    bool m_crlf = false;
    bool m_cp1256 = false;
    bool m_bom = false;
};
